// The trapping plug-in end to end: the headless host program runs the sample
// script on a CMYK TIFF written by libvips, made a multichannel document of
// four spot channels, with stored settings spreading cyan 3 pixels into
// magenta. The trapped cyan equals a brute-force trapping computed here (each
// pixel's window scanned directly), the spread lies only along the border,
// the stored settings come back unchanged, and undo restores the channel.
#include "HostScriptRun.h"
#include "PeerProgram.h"
#include "TempDir.h"
#include "TrapSettingsStream.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 64, kHeight = 48, kRadius = 3;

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

// The samples of a binary PGM of the test's size.
std::vector<uint8_t> pgm(const fs::path& file)
{
    const std::string bytes = readAll(file);
    const std::string header = "P5\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
    EXPECT_EQ(bytes.rfind(header, 0), 0u) << file;
    if (bytes.size() != header.size() + size_t(kWidth) * kHeight)
        return {};
    return std::vector<uint8_t>(bytes.begin() + long(header.size()), bytes.end());
}

// Host samples (0 solid ink, 255 paper) of the two inks: cyan a block in the
// middle, magenta around it up to a paper strip along the right edge.
bool cyanAt(int x, int y)
{
    return x >= 16 && x < 40 && y >= 12 && y < 36;
}
bool magentaAt(int x, int y)
{
    return !cyanAt(x, y) && x < kWidth - 8;
}

// Tolerance 0 and a hard square of the radius: a paper cyan pixel over solid
// magenta takes solid ink when its window holds solid cyan.
std::vector<uint8_t> bruteForce(const std::vector<uint8_t>& cyan, const std::vector<uint8_t>& magenta)
{
    std::vector<uint8_t> out = cyan;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const size_t at = size_t(y) * kWidth + x;
            if (cyan[at] != 255 || magenta[at] != 0)
                continue;
            for (int v = y - kRadius; v <= y + kRadius; ++v)
                for (int u = x - kRadius; u <= x + kRadius; ++u)
                    if (u >= 0 && v >= 0 && u < kWidth && v < kHeight && cyan[size_t(v) * kWidth + u] == 0)
                        out[at] = 0;
        }
    return out;
}

TEST(TrappingEndToEnd, AScriptedPlaySpreadsCyanByItsWidthAtTheBorderAndUndoRestoresIt)
{
    ASSERT_EQ(VIPS_INIT("trapping"), 0);
    qeltest::TempDir dir;
    {
        // The file's CMYK bands hold 255 for full ink.
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4, 0);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                uint8_t* p = &pixels[(size_t(y) * kWidth + x) * 4];
                p[0] = cyanAt(x, y) ? 255 : 0;
                p[1] = magentaAt(x, y) ? 255 : 0;
            }
        VipsImage* image = vips_image_new_from_memory_copy(pixels.data(), pixels.size(), kWidth, kHeight, 4,
                                                           VIPS_FORMAT_UCHAR);
        ASSERT_NE(image, nullptr);
        image->Type = VIPS_INTERPRETATION_CMYK;
        ASSERT_EQ(vips_tiffsave(image, (dir.path() / "spots.tif").c_str(), nullptr), 0)
            << vips_error_buffer();
        g_object_unref(image);
    }
    // Stored settings: cyan (channel 0) into magenta (channel 1).
    const std::string stored = trappingtest::CyanIntoMagenta(kRadius);
    ASSERT_FALSE(stored.empty());
    std::ofstream(dir.path() / "trap.bin", std::ios::binary) << stored;

    std::string script = readAll(QEL_MARGINIS_SAMPLE);
    ASSERT_FALSE(script.empty());
    replaceAll(script, "${plugins}/hidden-filters", QEL_HIDDEN_FILTERS);
    replaceAll(script, "${plugins}/marginis-plugins", QEL_MARGINIS_PLUGINS);
    // This test's document and settings in place of the sample's.
    replaceAll(script, "${samples}/design.tif", qeltest::ScriptWord(dir.path() / "spots.tif"));
    replaceAll(script, "@${samples}/trap.bin",
               qeltest::ScriptWord("@" + std::string(dir.path() / "trap.bin")));
    for (const char* name : {"cyan-before.pgm", "cyan-trapped.pgm", "trap-after.bin", "cyan-undone.pgm",
                             "trapping.journal"})
        replaceAll(script, std::string(" ") + name, " " + qeltest::ScriptWord(dir.path() / name));
    std::ofstream(dir.path() / "run.qhs") << script;
    const fs::path root = dir.path() / "root";
    fs::create_directories(root);
    qeltest::ScopedEnv platformRoot("QEL_PLATFORM_ROOT", root.string());
    const auto run = qeltest::RunProgram({QEL_HOST_PROGRAM, (dir.path() / "run.qhs").string()});
    ASSERT_TRUE(run.ok()) << run.err << run.out << readAll(dir.path() / "trapping.journal");

    const std::vector<uint8_t> before = pgm(dir.path() / "cyan-before.pgm");
    const std::vector<uint8_t> trapped = pgm(dir.path() / "cyan-trapped.pgm");
    const std::vector<uint8_t> undone = pgm(dir.path() / "cyan-undone.pgm");
    ASSERT_EQ(before.size(), size_t(kWidth) * kHeight);
    std::vector<uint8_t> magenta(before.size());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            ASSERT_EQ(before[size_t(y) * kWidth + x], cyanAt(x, y) ? 0 : 255) << x << "," << y;
            magenta[size_t(y) * kWidth + x] = magentaAt(x, y) ? 0 : 255;
        }

    const std::vector<uint8_t> expected = bruteForce(before, magenta);
    ASSERT_EQ(trapped.size(), expected.size());
    size_t spreadPixels = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const size_t at = size_t(y) * kWidth + x;
            ASSERT_EQ(trapped[at], expected[at]) << x << "," << y;
            if (trapped[at] != before[at]) {
                ++spreadPixels;
                // Only outside the block, within the width of its border.
                ASSERT_FALSE(cyanAt(x, y));
                ASSERT_LE(std::max({16 - x, x - 39, 12 - y, y - 35}), kRadius) << x << "," << y;
            }
        }
    // The ring of width 3 around the 24 x 24 block.
    EXPECT_EQ(spreadPixels, size_t(30 * 30 - 24 * 24));

    EXPECT_EQ(readAll(dir.path() / "trap-after.bin"), stored) << "the stored settings are kept as they were";
    EXPECT_EQ(undone, before);
}

// Trapping refuses an RGB document with its error alert and answers 0: the
// host program says so, without the text's marks, and fails the run,
// unless the script expects the alert.
TEST(TrappingEndToEnd, AnRgbDocumentIsRefusedAndTheRunFailsUnlessTheAlertIsExpected)
{
    const std::string alert = "Trapping works on multichannel documents only.";
    const struct {
        const char* expect;
        bool ok;
    } cases[] = {{"", false}, {"expect alert \"Trapping works on multichannel documents only.\"\n", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ok);
        qeltest::TempDir dir;
        std::ofstream(dir.path() / "run.qhs") << "plugins " << QEL_HIDDEN_FILTERS << "\nplugins " << QEL_MARGINIS_PLUGINS
                                              << "\nnew RGB 8 16 12 72 \"Design\"\n"
                                                 "play \"MarginisAutomation_UniqueString\" silent {}\n"
                                              << c.expect;
        const fs::path root = dir.path() / "root";
        fs::create_directories(root);
        qeltest::ScopedEnv platformRoot("QEL_PLATFORM_ROOT", root.string());
        const auto run = qeltest::RunProgram({QEL_HOST_PROGRAM, (dir.path() / "run.qhs").string()});
        EXPECT_EQ(run.ok(), c.ok) << run.err;
        EXPECT_NE(run.err.find("line 4: play: error alert: " + alert + "\n"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("\xEF\xBB\xBF"), std::string::npos) << run.err;
    }
}

} // namespace
