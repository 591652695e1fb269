// The repeat plug-in end to end through the headless host program, on a
// real design: ImageMagick's "rose:" as a TIFF, given a tile record of the
// whole design with a final size of two tiles across and three down. A
// silent 'Aply' makes "R-design" whose pixels are libvips' replicate of the
// tile cut to the final rectangle; a 'Save' play writes a PNG preview that
// libvips opens at the size the report gives.
#include "HostFixture.h"
#include "HostScriptRun.h"
#include "PSRapportRecords.h"
#include "PeerProgram.h"
#include "TempDir.h"
#include "VipsIO.h"
#include "io/FileFormats.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qelhost::testing {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A script text: the XML's quotes escaped.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// The text of a string or number property of a report in the journal,
// where its quotes and backslashes are escaped and the bytes outside
// printable ASCII (a path's accent) are written \xHH.
std::string reported(const std::string& journal, const std::string& id)
{
    std::string report;
    for (size_t i = 0; i < journal.size(); ++i) {
        if (journal[i] != '\\' || i + 1 == journal.size()) {
            report += journal[i];
        } else if (journal[i + 1] == 'x' && i + 3 < journal.size()) {
            report += char(std::stoi(journal.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            report += journal[++i];
        }
    }
    const std::string key = "\"" + id + "\" >";
    const size_t at = report.find(key);
    if (at == std::string::npos)
        return {};
    const size_t open = report.find('>', report.find('<', at + key.size())) + 1;
    const size_t close = report.find('<', open);
    return report.substr(open, close - open);
}

class RepeatEndToEnd : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        addEngineFileFormats();
    }
    void TearDown() override
    {
        HostFixture::TearDown();
        endEngine();
    }
    // The design, rose: (70 x 46), and its tile record; false when a peer is missing.
    bool makeDesign()
    {
        const std::string convert = qeltest::FindProgram("convert");
        if (convert.empty())
            return false;
        const auto made = qeltest::RunProgram({convert, "rose:", "-depth", "8", design().string()});
        EXPECT_TRUE(made.ok()) << made.err;
        qelTypes::TVRapportInfo tile{};
        tile.horizontal = 1;
        tile.dropNumerator = 1;
        tile.dropDenominator = 1;
        tile.rapportRect = {0, 0, 46, 70};
        tile.finalRect = {0, 0, 3 * 46, 2 * 70};
        const std::string stored = psrapport::VRapportToStored(tile);
        std::ofstream(record(), std::ios::binary).write(stored.data(), std::streamsize(stored.size()));
        return made.ok();
    }
    fs::path design() const { return dir().path() / "design.tif"; }
    fs::path record() const { return dir().path() / "tile.VRap"; }
    // Runs the host program on the play and the lines after it; its journal.
    std::string run(const std::string& play, const std::string& after)
    {
        return script("play     \"IterelleAutomation_UniqueString\" silent " + play + "\n" + after);
    }
    // Runs the host program on the lines after the design is open; its journal.
    std::string script(const std::string& lines)
    {
        const fs::path journal = dir().path() / "run.journal";
        std::ofstream(dir().path() / "run.qhs")
            << "plugins  " << QEL_HIDDEN_FILTERS << "\n"
            << "plugins  " << QEL_ITERELLE_PLUGINS << "\n"
            << "open     " << qeltest::ScriptWord(design())
            << "\n"
            // Resource types are stored as the plug-ins send them, byte-swapped.
            << "resource put 'paRV' " << qeltest::ScriptWord("@" + std::string(record())) << "\n"
            << lines << "journal  " << qeltest::ScriptWord(journal) << "\n";
        const fs::path root = dir().path() / "root";
        fs::create_directories(root);
        qeltest::ScopedEnv platformRoot("QEL_PLATFORM_ROOT", root.string());
        const auto ran = qeltest::RunProgram({QEL_HOST_PROGRAM, (dir().path() / "run.qhs").string()});
        EXPECT_TRUE(ran.ok()) << ran.err << ran.out << readAll(journal);
        return readAll(journal);
    }
};

TEST_F(RepeatEndToEnd, ASilentAplyMakesTheRepeatedDocument)
{
    QEL_REQUIRE_PEER(makeDesign(), "ImageMagick's convert");
    const fs::path saved = dir().path() / "repeated.tif";
    run("{'Cmd ': enum('TCmd','Aply')}", "expect   reply 'Rslt' == enum('TRsl','OK  ')\n"
                                         "play     'slct' silent {'null': ref[index('Dcmn',2)]}\n"
                                         "save     " +
                                             qeltest::ScriptWord(saved) + "\n");
    ASSERT_TRUE(fs::exists(saved));

    ASSERT_EQ(VIPS_INIT("repeat"), 0);
    VipsImage* tile = vips_image_new_from_file(design().c_str(), nullptr);
    VipsImage* made = vips_image_new_from_file(saved.c_str(), nullptr);
    ASSERT_NE(tile, nullptr) << vips_error_buffer();
    ASSERT_NE(made, nullptr) << vips_error_buffer();
    VipsImage* replicated = nullptr;
    VipsImage* expected = nullptr;
    ASSERT_EQ(vips_replicate(tile, &replicated, 3, 4, nullptr), 0);
    ASSERT_EQ(vips_crop(replicated, &expected, 0, 0, 140, 138, nullptr), 0);
    ASSERT_EQ(vips_image_get_width(made), 140);
    ASSERT_EQ(vips_image_get_height(made), 138);
    ASSERT_GE(vips_image_get_bands(made), 3);
    size_t madeSize = 0, expectedSize = 0;
    void* madeBytes = nullptr;
    VipsImage* madeColour = nullptr;
    ASSERT_EQ(vips_extract_band(made, &madeColour, 0, "n", 3, nullptr), 0);
    madeBytes = vips_image_write_to_memory(madeColour, &madeSize);
    void* expectedBytes = vips_image_write_to_memory(expected, &expectedSize);
    ASSERT_EQ(madeSize, expectedSize);
    EXPECT_EQ(std::memcmp(madeBytes, expectedBytes, madeSize), 0);
    g_free(madeBytes);
    g_free(expectedBytes);
    for (VipsImage* image : {tile, made, replicated, expected, madeColour})
        g_object_unref(image);
}

TEST_F(RepeatEndToEnd, ASavePlayWritesThePreviewAtTheReportedSize)
{
    QEL_REQUIRE_PEER(makeDesign(), "ImageMagick's convert");
    const std::string size =
        "<object><property id = \"PreviewSizeHorizontal_Pix\" ><number>70</number></property>"
        "<property id = \"PreviewSizeVertical_Pix\" ><number>69</number></property></object>";
    const std::string journal = run("{'Cmd ': enum('TCmd','Save'); 'XPsz': " + quoted(size) + "}",
                                    "expect   reply 'Rslt' == enum('TRsl','OK  ')\n");
    const std::string path = reported(journal, "ExportPath");
    ASSERT_FALSE(path.empty()) << journal;
    EXPECT_NE(path.find("/Pavona/Qz Repeat/qelTilerun_"), std::string::npos) << path;
    const double factor = std::strtod(reported(journal, "Factor").c_str(), nullptr);
    EXPECT_DOUBLE_EQ(factor, 0.5);

    ASSERT_EQ(VIPS_INIT("repeat"), 0);
    VipsImage* preview = vips_image_new_from_file(path.c_str(), nullptr);
    ASSERT_NE(preview, nullptr) << path << ": " << vips_error_buffer();
    EXPECT_EQ(vips_image_get_width(preview), int(std::lround(140 * factor)));
    EXPECT_EQ(vips_image_get_height(preview), int(std::lround(138 * factor)));
    g_object_unref(preview);
}

TEST_F(RepeatEndToEnd, TheMenuOpensTheDialogAndItsBuildButtonMakesTheRepeatedDocument)
{
    QEL_REQUIRE_PEER(makeDesign(), "ImageMagick's convert");
    const fs::path saved = dir().path() / "repeated.tif";
    // The user types a drop of 1/2 and builds: rows shifted by half the tile.
    script("dialog   16000 press 3 {enter 62 \"1/2\"}\n"
           "menu     IterelleAutomation\n"
           "expect   dialogs\n"
           "play     'slct' silent {'null': ref[index('Dcmn',2)]}\n"
           "save     " +
           qeltest::ScriptWord(saved) + "\n");
    ASSERT_TRUE(fs::exists(saved));
    ASSERT_EQ(VIPS_INIT("repeat"), 0);
    VipsImage* tile = vips_image_new_from_file(design().c_str(), nullptr);
    VipsImage* made = vips_image_new_from_file(saved.c_str(), nullptr);
    ASSERT_NE(tile, nullptr) << vips_error_buffer();
    ASSERT_NE(made, nullptr) << vips_error_buffer();
    EXPECT_EQ(vips_image_get_width(made), 140);
    EXPECT_EQ(vips_image_get_height(made), 138);
    // The second row of tiles starts half a tile (35 pixels) to the side:
    // its pixel at x = 35 is the tile's first column.
    double madeValue = 0, tileValue = 0;
    double* at = nullptr;
    int n = 0;
    ASSERT_EQ(vips_getpoint(made, &at, &n, 35, 46 + 10, nullptr), 0);
    madeValue = at[0];
    g_free(at);
    ASSERT_EQ(vips_getpoint(tile, &at, &n, 0, 10, nullptr), 0);
    tileValue = at[0];
    g_free(at);
    EXPECT_EQ(madeValue, tileValue);
    // The first row is not shifted.
    ASSERT_EQ(vips_getpoint(made, &at, &n, 35, 10, nullptr), 0);
    madeValue = at[0];
    g_free(at);
    ASSERT_EQ(vips_getpoint(tile, &at, &n, 35, 10, nullptr), 0);
    tileValue = at[0];
    g_free(at);
    EXPECT_EQ(madeValue, tileValue);
    for (VipsImage* image : {tile, made})
        g_object_unref(image);
}

} // namespace
} // namespace qelhost::testing
