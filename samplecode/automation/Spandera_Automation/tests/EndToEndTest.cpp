// The ink coverage plug-in end to end: the headless host program runs the
// sample script on a CMYK TIFF with two spot channels written by libvips; the
// 'Exec' play's XML report equals the readings computed here from libvips'
// own histogram of each band, and the play with another command answers
// 'Unkn' and writes the text report beside the document.
#include "Descriptor.h"
#include "HostScriptRun.h"
#include "NXML.h"
#include "PeerProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void replaceAll(std::string& text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Two decimals, half away from zero, as the report writes them.
std::string reading(long double value)
{
    const double x = double(value) * 100.0;
    const double r = x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", double(int32_t(r)) / 100.0);
    return text;
}

struct Expected {
    std::string gray, coverage;
};

// The readings of each band from libvips' histogram of the band.
std::vector<Expected> histogramReadings(const fs::path& tiff)
{
    std::vector<Expected> out;
    VipsImage* image = vips_image_new_from_file(tiff.c_str(), nullptr);
    EXPECT_NE(image, nullptr) << vips_error_buffer();
    if (!image)
        return out;
    for (int b = 0; b < image->Bands; ++b) {
        VipsImage* hist = nullptr;
        EXPECT_EQ(vips_hist_find(image, &hist, "band", b, nullptr), 0) << vips_error_buffer();
        size_t size = 0;
        EXPECT_EQ(hist->BandFmt, VIPS_FORMAT_UINT);
        auto* bins = static_cast<unsigned int*>(vips_image_write_to_memory(hist, &size));
        std::vector<long double> counts(256, 0);
        // The file's CMYK bands hold 255 for full ink; the host's ink
        // channels hold 0 for full ink, as the plug-in reads them.
        const bool ink = b < 4;
        for (size_t v = 0; v < size / sizeof(unsigned int) && v < 256; ++v)
            counts[ink ? 255 - v : v] = bins[v];
        g_free(bins);
        long double pixels = 0, sum = 0;
        for (int v = 0; v < 256; ++v) {
            pixels += counts[size_t(v)];
            sum += (long double)v * counts[size_t(v)];
        }
        const double g = double(-100.0L * (sum / pixels) / 255.0L);
        const double gray = (g + 100.0) * 100.0 / 100.0;
        const long double covered = (pixels - counts[255]) * 100.0L / pixels;
        out.push_back({reading(gray), reading(covered)});
        g_object_unref(hist);
    }
    g_object_unref(image);
    return out;
}

TEST(CoverageEndToEnd, AnExecPlayAnswersTheReportOfLibvipsHistograms)
{
    ASSERT_EQ(VIPS_INIT("coverage"), 0);
    qeltest::TempDir dir;
    const fs::path tiff = dir.path() / "design.tif";
    {
        // Six bands of different patterns: the CMYK channels and two spots,
        // one of them all paper.
        constexpr int w = 97, h = 61, bands = 6;
        std::vector<uint8_t> pixels(size_t(w) * h * bands);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &pixels[(size_t(y) * w + x) * bands];
                p[0] = uint8_t(x * 255 / (w - 1));
                p[1] = x < w / 3 ? 0 : 255;
                p[2] = uint8_t((x * 7 + y * 13) & 0xFF);
                p[3] = 128;
                p[4] = (x + y) % 5 == 0 ? 254 : 255;
                p[5] = 255;
            }
        VipsImage* image = vips_image_new_from_memory_copy(pixels.data(), pixels.size(), w, h, bands,
                                                           VIPS_FORMAT_UCHAR);
        ASSERT_NE(image, nullptr);
        image->Type = VIPS_INTERPRETATION_CMYK;
        ASSERT_EQ(vips_tiffsave(image, tiff.c_str(), nullptr), 0) << vips_error_buffer();
        g_object_unref(image);
    }
    const std::vector<Expected> expected = histogramReadings(tiff);
    ASSERT_EQ(expected.size(), 6u);

    std::string script = readAll(QEL_SPANDERA_SAMPLE);
    ASSERT_FALSE(script.empty());
    const fs::path journal = dir.path() / "coverage.journal";
    replaceAll(script, "${plugins}/hidden-filters", QEL_HIDDEN_FILTERS);
    replaceAll(script, "${plugins}/spandera-plugins", QEL_SPANDERA_PLUGINS);
    replaceAll(script, "${samples}/design.tif", qeltest::ScriptWord(tiff));
    replaceAll(script, " coverage-design.tif", " " + qeltest::ScriptWord(tiff));
    replaceAll(script, " coverage.journal", " " + qeltest::ScriptWord(journal));
    std::ofstream(dir.path() / "run.qhs") << script;
    const fs::path root = dir.path() / "root";
    fs::create_directories(root);
    qeltest::ScopedEnv platformRoot("QEL_PLATFORM_ROOT", root.string());
    const auto run = qeltest::RunProgram({QEL_HOST_PROGRAM, (dir.path() / "run.qhs").string()});
    ASSERT_TRUE(run.ok()) << run.err << run.out;

    // The 'Exec' play's line: "play ... -> 0 {reply}".
    std::string reply;
    std::istringstream lines(readAll(journal));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("play 0", 0) == 0 && line.find("'Exec'") != std::string::npos) {
            const size_t at = line.find(" -> 0 ");
            ASSERT_NE(at, std::string::npos) << line;
            const qelhost::Descriptor d = qelhost::descriptorFromText(line.substr(at + 6));
            ASSERT_TRUE(d.text(0x58437667).has_value()) << line; // 'XCvg'
            reply = *d.text(0x58437667);
        }
    ASSERT_FALSE(reply.empty()) << readAll(journal);

    NXML xml;
    ASSERT_TRUE(xml.SetAsString(reply)) << reply;
    EXPECT_EQ(xml.GetMainKey(), "Document");
    std::string name, numChannels;
    ASSERT_TRUE(xml.GetMainAttributeByName("name", name));
    EXPECT_EQ(name, "design.tif");
    NDataContainerAttributesList coverage;
    ASSERT_TRUE(xml.GetAttributesForKey("Document.Coverage", coverage));
    ASSERT_EQ(coverage.size(), 1u);
    EXPECT_EQ(coverage[0].value, "6");
    // One "Channel" a band, in order, each with its attributes in order.
    size_t from = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        const size_t at = reply.find("<Channel name=\"", from);
        ASSERT_NE(at, std::string::npos) << reply;
        const size_t end = reply.find("/>", at);
        const std::string element = reply.substr(at, end - at);
        const std::string tail = "\" index=\"" + std::to_string(i) + "\" gray=\"" + expected[i].gray +
                                 "\" coverage=\"" + expected[i].coverage + "\"";
        EXPECT_NE(element.find(tail), std::string::npos) << element << " against " << tail;
        from = end;
    }
    EXPECT_EQ(reply.find("<Channel name=", from), std::string::npos) << reply;

    // The other command measured again and wrote the text report by the
    // export mode (text when none is stored), beside the document.
    const std::string text = readAll(dir.path() / "design.txt");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.rfind("Qz Coverage\r", 0), 0u);
    EXPECT_EQ(text.back(), '\0');
    EXPECT_NE(text.find(expected[1].gray), std::string::npos) << text;
}

// The dialog's OK asks where the report goes. A script that queued no
// answer fails the play at once with its line, naming the question; one
// that answers Cancel leaves the dialog open, and the script's watchdog
// ends the play, saying so and which line queued the dialog. Before, the
// unanswered question was cancelled in silence and the play waited for the
// watchdog's default, then said only that the user cancelled.
TEST(CoverageEndToEnd, AReportQuestionTheScriptLeavesUnansweredFailsThePlayWithItsLine)
{
    qeltest::TempDir dir;
    const fs::path root = dir.path() / "root";
    fs::create_directories(root);
    qeltest::ScopedEnv platformRoot("QEL_PLATFORM_ROOT", root.string());
    const std::string head = std::string("plugins  ") + QEL_HIDDEN_FILTERS + "\nplugins  " +
                             QEL_SPANDERA_PLUGINS + "\nnew      CMYK 8 40 30 72 \"card\"\n";
    const struct {
        const char* what;
        std::string script;
        std::string said; // the last line of the standard error
    } cases[] = {
        {"no answer queued",
         head + "dialog   16000 press 1\nplay     \"SpanderaAutomation_UniqueString\" display\n",
         "line 5: play: a file dialog proposing \"card.txt\" had no answer queued; queue one before the "
         "command with `file PATH` (or `file cancel`) (-128)"},
        {"answered Cancel",
         head + "file     cancel\ndialog   16000 press 1 wait 1000\n"
                "play     \"SpanderaAutomation_UniqueString\" display\n",
         "line 6: play: play failed: the watchdog ended the dialog 16000 of line 5 after its wait of 1000 ms "
         "with the button 2 (the plug-in answered: the user cancelled SpanderaAutomation) (-128)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path script = dir.path() / "dialog.qhs";
        std::ofstream(script) << c.script;
        const auto run = qeltest::RunProgram({QEL_HOST_PROGRAM, script.string()});
        ASSERT_TRUE(run.started) << run.err;
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        EXPECT_EQ(run.out, "");
        ASSERT_FALSE(run.err.empty());
        const size_t last = run.err.rfind('\n', run.err.size() - 2);
        EXPECT_EQ(run.err.substr(last == std::string::npos ? 0 : last + 1), c.said + "\n") << run.err;
    }
}

} // namespace
