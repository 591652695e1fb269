// A page-setup export that fails, as the user and a script see it: each
// kind of failure the export can meet (a library's exception, an
// allocation that fails, a file that cannot be written, a host code) ends
// the run with an error code, never the cancel's -128, closes the document
// being made and shows the error alert with the code and the cause in
// words; the user's stop and cancel end it quietly.
#include "PagSetupExportRun.h"
#include "PagSetupExportSteps.h"

#include "GuiItemSupport.h"
#include "NException.h"
#include "VError.h"
#include "qelADMBasic.h"
#include "qelADMMessage.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kExportText = "The export could not be completed. Error:";
constexpr const char* kSamplesText = "The samples could not be written. Error:";

struct TShown {
    std::string message;
    long style = 0;
};

class PagSetupExportFailure : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        auto& strings = qelADMBasicSuite4::m_pluginString[plugin];
        strings["16001"] = kExportText;
        strings["16005"] = kSamplesText;
        previous = qeladm::SetMessageResponder([this](const wxString& message, const wxString&, long style) {
            shown.push_back({message.utf8_string(), style});
            return wxOK;
        });
    }
    void TearDown() override
    {
        qeladm::SetMessageResponder(previous);
        qelADMBasicSuite4::m_pluginString.erase(plugin);
        ItemDialog::TearDown();
    }

    // The timed export's frame over a run that does `run`, as the card and
    // multicoloration page setups give it.
    int32_t Export(const std::function<int32_t()>& run, long text = 16001)
    {
        return UPagSetupExportRun::Run(
            [this] {
                ++started;
                return 0;
            },
            run, UPagSetupExportRun::UnlessStopped([this] { ++closed; }), [this] { ++finished; }, plugin,
            text, dialog);
    }

    qeladm::MessageResponder previous;
    std::vector<TShown> shown;
    int started = 0, closed = 0, finished = 0;
};

// The file the export could not write: a page saved into a folder the
// system refuses, and a stream that fails to open its file.
void WriteInto(const fs::path& folder)
{
    throw fs::filesystem_error("cannot write the page", folder / "Card.psd",
                               std::make_error_code(std::errc::permission_denied));
}

TEST_F(PagSetupExportFailure, EachKindOfFailureIsAlertedWithItsCodeAndCause)
{
    const fs::path missing = dir.path() / "missing" / "Card.psd";
    const struct {
        const char* what;
        std::function<int32_t()> run;
        int32_t code;
        std::string cause; // words the alert says after the code's line
    } cases[] = {
        {"a library's exception",
         []() -> int32_t { throw vips::VError("vips_image_new_memory: the tile cache is full"); }, 0x66626172,
         "vips_image_new_memory: the tile cache is full"},
        {"the framework's exception",
         []() -> int32_t { throw QelDataFormatException("The card has no slot", "Card.crd"); }, 0x66626172,
         "Bad data format: The card has no slot:Card.crd"},
        {"an allocation that fails", []() -> int32_t { throw std::bad_alloc(); }, -108, "Not enough memory."},
        {"a file that cannot be written",
         [this]() -> int32_t {
             WriteInto(dir.path() / "locked");
             return 0;
         },
         -61, (dir.path() / "locked" / "Card.psd").string()},
        {"a file whose folder is not there",
         [&missing]() -> int32_t {
             std::ofstream out;
             out.exceptions(std::ios::failbit);
             out.open(missing);
             return 0;
         },
         -36, "basic_ios::clear"},
        {"the framework's file that cannot be written",
         [&missing]() -> int32_t { throw QelFileAccessDeniedException(missing.string()); }, -61,
         "Access to file denied: " + missing.string()},
        {"a host code", []() -> int32_t { throw int32_t(-36); }, -36, ""},
        {"a host code answered", [] { return int32_t(-43); }, -43, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        started = closed = finished = 0;
        EXPECT_EQ(Export(c.run), c.code);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(finished, 1);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].style & wxICON_ERROR);
        const std::string first = std::string(kExportText) + std::to_string(c.code);
        EXPECT_EQ(shown[0].message.rfind(first, 0), 0u) << shown[0].message;
        if (c.cause.empty()) {
            EXPECT_EQ(shown[0].message, first);
        } else {
            EXPECT_EQ(shown[0].message.rfind(first + "\n", 0), 0u) << shown[0].message;
            EXPECT_NE(shown[0].message.find(c.cause), std::string::npos) << shown[0].message;
        }
    }
}

// Only the user ends an export quietly: the stop at the progress bar (or a
// declined replace) keeps the document being made, a cancel answered by
// the host closes it; neither shows an alert.
TEST_F(PagSetupExportFailure, TheUsersStopAndCancelEndQuietly)
{
    const struct {
        const char* what;
        std::function<int32_t()> run;
        int32_t code;
        int closed;
    } cases[] = {
        {"stopped", []() -> int32_t { throw int32_t(20304); }, 20304, 0},
        {"cancelled", [] { return int32_t(-128); }, -128, 1},
        {"done", [] { return int32_t(0); }, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        started = closed = finished = 0;
        EXPECT_EQ(Export(c.run), c.code);
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(finished, 1);
        EXPECT_TRUE(shown.empty()) << shown[0].message;
    }
}

// The colour library sheet's export alerts with its own text.
TEST_F(PagSetupExportFailure, TheAlertTakesTheDialogsText)
{
    EXPECT_EQ(Export([]() -> int32_t { throw std::bad_alloc(); }, 16005), -108);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, std::string(kSamplesText) + "-108\nNot enough memory.");
}

// A failure while the pixels are written inside the history step is shown
// there, with its code and cause, and answered as the step's result.
TEST_F(PagSetupExportFailure, AFailedWriteInsideTheHistoryStepSaysItsCause)
{
    const int32_t code = UPagSetupExportSteps::HistoryWrite(
        [] { throw QelOutOfMemoryException("the channel's pixels"); }, plugin, 16005, dialog);
    EXPECT_EQ(code, -108);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message.rfind(std::string(kSamplesText) + "-108\n", 0), 0u) << shown[0].message;
    EXPECT_NE(shown[0].message.find("Out of memory: the channel's pixels"), std::string::npos)
        << shown[0].message;
}

} // namespace
