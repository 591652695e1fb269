// The three format bundles refuse a document they cannot write in words
// without a display too: the dialog manager's message, which no window can
// show, reaches the standard error with what was refused and why, the save
// fails with 1 and nothing is written.
#include "HostFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qelhost::testing {
namespace {

struct ModeRefusals : HostFixture {};

TEST_F(ModeRefusals, EachFormatSaysWhatItRefusesAndWhyWithoutADisplay)
{
    struct Case {
        const char* file;
        ImageMode mode;
        int32_t depth;
        const char* why;
    } cases[] = {
        {"colour.grt", ImageMode::RGB, 8,
         "The document is RGB Color, 8 bits a channel; GRT files hold 8-bit grayscale images only."},
        {"deep.grt", ImageMode::Gray, 16,
         "The document is Grayscale, 16 bits a channel; GRT files hold 8-bit grayscale images only."},
        {"inks.pub", ImageMode::CMYK, 8,
         "The document is CMYK Color, 8 bits a channel; PUB files hold bitmaps and 8-bit grayscale, indexed "
         "colour or RGB images only."},
        {"deep.pub", ImageMode::RGB, 16,
         "The document is RGB Color, 16 bits a channel; PUB files hold bitmaps and 8-bit grayscale, indexed "
         "colour or RGB images only."},
        {"grey.sep", ImageMode::Gray, 8,
         "The document is Grayscale, 8 bits a channel; SEP files hold bitmaps only."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Document& doc = host().newDocument("Refused", c.mode, c.depth, 8, 8, 254);
        const std::string path = dir() / c.file;
        ::testing::internal::CaptureStderr();
        int code = 0;
        try {
            host().saveWithFormat(doc, path);
        } catch (const HostError& e) {
            code = e.code();
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 1);
        EXPECT_NE(said.find(std::string("This format cannot save a document of this colour mode. ") + c.why),
                  std::string::npos)
            << said;
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

} // namespace
} // namespace qelhost::testing
