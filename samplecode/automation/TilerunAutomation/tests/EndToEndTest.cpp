// The repeat preview plug-in end to end through the headless host program,
// on a real design: ImageMagick's "rose:" as a TIFF, given a tile record of
// the whole design with a final size of two tiles across and three down. A
// silent play makes "qelRep design", whose pixels are libvips' replicate of
// the tile cut to the final rectangle; so does the menu's run with a
// scripted user in its dialogs.
#include "HostFixture.h"
#include "HostScriptRun.h"
#include "PSRapportRecords.h"
#include "PeerProgram.h"
#include "TempDir.h"
#include "VipsIO.h"
#include "io/FileFormats.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <algorithm>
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

class PreviewEndToEnd : public HostFixture {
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
    // The design, rose: (70 x 46), and its tile record, with the preview
    // at the given resolution (the design's own is 72); false when a peer
    // is missing.
    bool makeDesign(int32_t previewResolution = 72)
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
        // Output at the design's own resolution.
        qelTypes::TRepeatInfo repeat{};
        repeat.version = 16;
        repeat.blendMode = 0x4E726D6C; // 'Nrml'
        repeat.firstResolution = 72;
        repeat.secondResolution = previewResolution;
        repeat.firstPercentage = 100;
        repeat.secondPercentage = previewResolution * 100 / 72;
        const std::string spacing = psrapport::RepeatToStored(repeat);
        std::ofstream(repeatRecord(), std::ios::binary).write(spacing.data(), std::streamsize(spacing.size()));
        return made.ok();
    }
    fs::path design() const { return dir().path() / "design.tif"; }
    fs::path record() const { return dir().path() / "tile.VRap"; }
    fs::path repeatRecord() const { return dir().path() / "repeat.RapD"; }
    // Runs the host program on the design's run (a silent play unless
    // told) and the lines after it; its journal.
    std::string run(const std::string& after,
                    const std::string& how = "play     \"TilerunAutomation_UniqueString\" silent {}\n")
    {
        const fs::path journal = dir().path() / "run.journal";
        std::ofstream(dir().path() / "run.qhs")
            << "plugins  " << QEL_HIDDEN_FILTERS << "\n"
            << "plugins  " << QEL_TILERUN_PLUGINS << "\n"
            << "open     " << qeltest::ScriptWord(design())
            << "\n"
            // Resource types are stored as the plug-ins send them, byte-swapped.
            << "resource put 'paRV' " << qeltest::ScriptWord("@" + std::string(record())) << "\n"
            << "resource put 'DpaR' " << qeltest::ScriptWord("@" + std::string(repeatRecord())) << "\n"
            << how << after << "journal  " << qeltest::ScriptWord(journal) << "\n";
        const fs::path root = dir().path() / "root";
        fs::create_directories(root);
        qeltest::ScopedEnv platformRoot("QEL_PLATFORM_ROOT", root.string());
        const auto ran = qeltest::RunProgram({QEL_HOST_PROGRAM, (dir().path() / "run.qhs").string()});
        EXPECT_TRUE(ran.ok()) << ran.err << ran.out << readAll(journal);
        return readAll(journal);
    }
    // The saved preview is libvips' replicate of the tile, cut to the final
    // rectangle (the tile's drop of 1/1 and no gaps).
    // At a reduced preview resolution the tile is first shrunk by that
    // factor (libvips' box shrink, which rounds each of its two passes, so
    // a sample may be one off), and then replicated. The largest difference
    // of a sample is answered.
    int expectTheTileReplicated(const fs::path& saved, int shrink = 1)
    {
        int largest = 256;
        [&] {
            ASSERT_TRUE(fs::exists(saved));
            ASSERT_EQ(VIPS_INIT("preview"), 0);
            VipsImage* source = vips_image_new_from_file(design().c_str(), nullptr);
            VipsImage* made = vips_image_new_from_file(saved.c_str(), nullptr);
            ASSERT_NE(source, nullptr) << vips_error_buffer();
            ASSERT_NE(made, nullptr) << vips_error_buffer();
            VipsImage* tile = nullptr;
            ASSERT_EQ(vips_shrink(source, &tile, double(shrink), double(shrink), nullptr), 0);
            VipsImage* replicated = nullptr;
            VipsImage* expected = nullptr;
            const int w = 140 / shrink, h = 138 / shrink;
            ASSERT_EQ(vips_replicate(tile, &replicated, 3, 4, nullptr), 0);
            ASSERT_EQ(vips_crop(replicated, &expected, 0, 0, w, h, nullptr), 0);
            ASSERT_EQ(vips_image_get_width(made), w);
            ASSERT_EQ(vips_image_get_height(made), h);
            ASSERT_GE(vips_image_get_bands(made), 3);
            size_t madeSize = 0, expectedSize = 0;
            VipsImage* madeColour = nullptr;
            ASSERT_EQ(vips_extract_band(made, &madeColour, 0, "n", 3, nullptr), 0);
            auto* madeBytes = static_cast<uint8_t*>(vips_image_write_to_memory(madeColour, &madeSize));
            auto* expectedBytes = static_cast<uint8_t*>(vips_image_write_to_memory(expected, &expectedSize));
            ASSERT_EQ(madeSize, expectedSize);
            largest = 0;
            for (size_t i = 0; i < madeSize; ++i)
                largest = std::max(largest, std::abs(int(madeBytes[i]) - int(expectedBytes[i])));
            g_free(madeBytes);
            g_free(expectedBytes);
            for (VipsImage* image : {source, tile, made, replicated, expected, madeColour})
                g_object_unref(image);
        }();
        return largest;
    }
};

TEST_F(PreviewEndToEnd, ASilentPlayMakesThePreviewDocument)
{
    QEL_REQUIRE_PEER(makeDesign(), "ImageMagick's convert");
    const fs::path saved = dir().path() / "preview.tif";
    run("play     'slct' silent {'null': ref[index('Dcmn',2)]}\n"
        "save     " +
        qeltest::ScriptWord(saved) + "\n");
    EXPECT_EQ(expectTheTileReplicated(saved), 0);
}

// At half the design's resolution each preview pixel is the mean of the
// four design pixels it covers, not one of them: a nearest-pixel preview
// of the rose differs from the shrunk design by up to 92 levels.
TEST_F(PreviewEndToEnd, APreviewAtHalfTheResolutionAveragesTheDesign)
{
    QEL_REQUIRE_PEER(makeDesign(36), "ImageMagick's convert");
    const fs::path saved = dir().path() / "preview.tif";
    run("play     'slct' silent {'null': ref[index('Dcmn',2)]}\n"
        "save     " +
        qeltest::ScriptWord(saved) + "\n");
    EXPECT_LE(expectTheTileReplicated(saved, 2), 1);
}

TEST_F(PreviewEndToEnd, TheMenusDialogDrivenByAScriptedUserMakesThePreviewDocument)
{
    QEL_REQUIRE_PEER(makeDesign(), "ImageMagick's convert");
    const fs::path saved = dir().path() / "preview.tif";
    // The user opens the distance dialog from the repeat preview dialog,
    // leaves it with OK, and presses OK: each dialog opens as queued and
    // none is ended by the watchdog.
    const std::string journal = run("expect   result 0\n"
                                    "expect   dialogs\n"
                                    "select   \"qelRep design\"\n"
                                    "save     " +
                                        qeltest::ScriptWord(saved) + "\n",
                                    "dialog   16000 press 1 {press 45}\n"
                                    "dialog   16300 press 1\n"
                                    "menu     TilerunAutomation\n");
    EXPECT_NE(journal.find("Qz Repeat View"), std::string::npos) << journal;
    EXPECT_EQ(expectTheTileReplicated(saved), 0);
}

} // namespace
} // namespace qelhost::testing
