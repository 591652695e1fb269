// The rapport plug-in end to end through the headless host program, on a
// layered design: ImageMagick's "rose:" tiled two by two by libvips into a
// TIFF, opened with its background duplicated into a second layer. A
// silent 'RpNO' play moves every layer to the new tile origin; the saved
// PSD reads back with the pixels shifted round the tile and the new 'VRap',
// and the host's watcher got the report. A 'Read' play reports the tile and
// changes nothing.
#include "HostFixture.h"
#include "HostScriptRun.h"
#include "PSRapportRecords.h"
#include "PeerProgram.h"
#include "TempDir.h"
#include "VipsIO.h"
#include "io/FileFormats.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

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

std::string property(const char* id, const std::string& value)
{
    return std::string("<property id = \"") + id + "\" ><string>" + value + "</string></property>";
}

class RapportEndToEnd : public HostFixture {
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
    // The design: rose: tiled 2 x 2 (140 x 92); false when a peer is missing.
    bool makeDesign()
    {
        const std::string convert = qeltest::FindProgram("convert");
        if (convert.empty())
            return false;
        const fs::path rose = dir().path() / "rose.tif";
        const auto made = qeltest::RunProgram({convert, "rose:", "-depth", "8", rose.string()});
        EXPECT_TRUE(made.ok()) << made.err;
        EXPECT_EQ(VIPS_INIT("rapport"), 0);
        VipsImage* in = vips_image_new_from_file(rose.c_str(), nullptr);
        EXPECT_NE(in, nullptr) << vips_error_buffer();
        if (!in)
            return false;
        VipsImage* tiled = nullptr;
        EXPECT_EQ(vips_replicate(in, &tiled, 2, 2, nullptr), 0) << vips_error_buffer();
        EXPECT_EQ(vips_tiffsave(tiled, design().c_str(), nullptr), 0) << vips_error_buffer();
        g_object_unref(tiled);
        g_object_unref(in);
        return true;
    }
    fs::path design() const { return dir().path() / "design.tif"; }
    // Runs the host program on the play; its journal.
    std::string run(const std::string& play, const fs::path& saved)
    {
        return script("play     \"TessoloAutomation_UniqueString\" silent " + play + "\n" +
                          "expect   reply 'Rslt' == enum('TRsl','OK  ')\n",
                      saved);
    }
    // Runs the host program on the lines after the layer is duplicated; its journal.
    std::string script(const std::string& lines, const fs::path& saved)
    {
        const fs::path journal = dir().path() / "run.journal";
        std::ofstream(dir().path() / "run.qhs")
            << "plugins  " << QEL_HIDDEN_FILTERS << "\n"
            << "plugins  " << QEL_TESSOLO_PLUGINS << "\n"
            << "open     " << qeltest::ScriptWord(design()) << "\n"
            << "play     'Dplc' silent {'null': ref[enum('Lyr ','Ordn','Trgt')]; 'Nm  ': \"Copy\"}\n"
            << lines << "save     " << qeltest::ScriptWord(saved) << "\n"
            << "journal  " << qeltest::ScriptWord(journal) << "\n";
        const fs::path root = dir().path() / "root";
        fs::create_directories(root);
        qeltest::ScopedEnv platformRoot("QEL_PLATFORM_ROOT", root.string());
        const auto ran = qeltest::RunProgram({QEL_HOST_PROGRAM, (dir().path() / "run.qhs").string()});
        EXPECT_TRUE(ran.ok()) << ran.err << ran.out << readAll(journal);
        return readAll(journal);
    }
};

TEST_F(RapportEndToEnd, ASilentRpNOMovesEveryLayerAndStoresTheTile)
{
    QEL_REQUIRE_PEER(makeDesign(), "ImageMagick's convert");
    const std::string rap = "<object>" + property("Drop_Units", "1/1") + "</object>";
    const std::string off = "<object>" + property("OffsetHorizontal_Units", "30 px") +
                            property("OffsetVertical_Units", "20 px") + "</object>";
    const fs::path saved = dir().path() / "moved.psd";
    const std::string journal =
        run("{'Cmd ': enum('TCmd','RpNO'); 'XRap': " + quoted(rap) + "; 'XOff': " + quoted(off) + "}", saved);
    // The watcher got the report of the run: the automatic repeat off.
    EXPECT_NE(journal.find("repeat watch"), std::string::npos) << journal;

    const std::unique_ptr<Document> read = fileFormatForExtension(".tif")->read(design().string());
    const std::unique_ptr<Document> written = fileFormatForExtension(".psd")->read(saved.string());
    const Document& before = *read;
    const Document& after = *written;
    ASSERT_EQ(after.layers.size(), 2u);
    ASSERT_EQ(after.width, 140);
    ASSERT_EQ(after.height, 92);
    // The tile is the whole design; its origin moved by (20, 30): what was at
    // (x + 30, y + 20) is now at (x, y), round the tile's edges.
    for (const Layer& layer : after.layers)
        for (size_t c = 0; c < 3; ++c)
            for (int32_t y = 0; y < 92; y += 7)
                for (int32_t x = 0; x < 140; x += 5)
                    ASSERT_EQ(layer.planes[c]->sample(x, y),
                              before.layers[0].planes[c]->sample((x + 30) % 140, (y + 20) % 92))
                        << layer.name << " " << c << " " << x << "," << y;
    const std::vector<std::string> stored = resources(after, "VRap");
    ASSERT_EQ(stored.size(), 1u);
    qelTypes::TVRapportInfo tile{};
    ASSERT_TRUE(psrapport::VRapportFromStored(stored[0].data(), stored[0].size(), tile));
    EXPECT_EQ(tile.offsetHorizontal, 30);
    EXPECT_EQ(tile.offsetVertical, 20);
    EXPECT_EQ(tile.rapportRect.right, 140);
    EXPECT_EQ(tile.rapportRect.bottom, 92);
}

TEST_F(RapportEndToEnd, TheMenuOpensTheDialogWhoseOffsetShiftsTheLayers)
{
    QEL_REQUIRE_PEER(makeDesign(), "ImageMagick's convert");
    const fs::path saved = dir().path() / "shifted.psd";
    // The user types a drop of 1/2 and an offset of (20, 30) pixels and presses OK.
    const std::string journal = script("dialog   16000 press 1 {enter 8 \"1/2\"; enter 17 \"30\"; enter 18 \"20\"}\n"
           "menu     TessoloAutomation\n"
           "expect   dialogs\n",
           saved);
    const std::unique_ptr<Document> read = fileFormatForExtension(".tif")->read(design().string());
    const std::unique_ptr<Document> written = fileFormatForExtension(".psd")->read(saved.string());
    ASSERT_TRUE(read && written);
    const Document& before = *read;
    const Document& after = *written;
    ASSERT_EQ(after.layers.size(), 2u);
    const std::vector<std::string> stored = resources(after, "VRap");
    ASSERT_EQ(stored.size(), 1u);
    qelTypes::TVRapportInfo tile{};
    ASSERT_TRUE(psrapport::VRapportFromStored(stored[0].data(), stored[0].size(), tile));
    EXPECT_EQ(tile.dropNumerator, 1);
    EXPECT_EQ(tile.dropDenominator, 2);
    EXPECT_EQ(tile.offsetHorizontal, 30);
    EXPECT_EQ(tile.offsetVertical, 20);
    // The tile is the whole design: what was at (x + 30, y + 20) is now at (x, y).
    for (const Layer& layer : after.layers)
        for (int32_t y = 0; y < 92; y += 7)
            for (int32_t x = 0; x < 140; x += 5)
                ASSERT_EQ(layer.planes[0]->sample(x, y),
                          before.layers[0].planes[0]->sample((x + 30) % 140, (y + 20) % 92))
                    << layer.name << " " << x << "," << y << journal;
}

TEST_F(RapportEndToEnd, AReadPlayReportsTheTileAndChangesNothing)
{
    QEL_REQUIRE_PEER(makeDesign(), "ImageMagick's convert");
    const fs::path saved = dir().path() / "read.psd";
    const std::string journal = run("{'Cmd ': enum('TCmd','Read')}", saved);
    EXPECT_NE(journal.find("RapportSizeHorizontal_Units"), std::string::npos) << journal;
    EXPECT_NE(journal.find("140 px"), std::string::npos);
    const std::unique_ptr<Document> read = fileFormatForExtension(".tif")->read(design().string());
    const std::unique_ptr<Document> written = fileFormatForExtension(".psd")->read(saved.string());
    const Document& before = *read;
    const Document& after = *written;
    ASSERT_EQ(after.layers.size(), 2u);
    EXPECT_EQ(after.layers[0].planes[0]->bytes, before.layers[0].planes[0]->bytes);
    EXPECT_TRUE(resources(after, "VRap").empty());
}

} // namespace
} // namespace qelhost::testing

// The bundle's exported names, as another plug-in reaches them.
#include <dlfcn.h>

#include "TAutoRapportDocument.h"

namespace {

TEST(RapportBundle, ItsFunctionsAndGlobalsAreReachedByName)
{
    const std::string path =
        std::string(QEL_TESSOLO_PLUGINS) + "/TessoloAutomation.plugin/Contents/Linux/TessoloAutomation.so";
    void* bundle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(bundle, nullptr) << dlerror();
    const char* const globals[] = {"sApplyLayerID",
                                   "sApplyLayerCount",
                                   "sApplyLayerBackgroundID",
                                   "sApplyLayerBackgroundName",
                                   "sAutoRapportDocID",
                                   "sAutoRapportActive",
                                   "sEventMoveOffset",
                                   "sEventMoveLayerID",
                                   "sEventMoveLayerCount",
                                   "sEventSelectMultiLayer",
                                   "sEventSelectLayerID",
                                   "sEventSelectLayerCount",
                                   "sSrcDocInfo",
                                   "sSrcLayersInfo",
                                   "sSrcChannelsInfo",
                                   "sImageMaxSize",
                                   "sPSCurrDocIndex"};
    for (const char* name : globals)
        EXPECT_NE(dlsym(bundle, name), nullptr) << name;
    const char* const functions[] = {"Execute",       "GetAutoRapportDocID", "SetAutoRapportDocID",
                                     "SuspendUpdate", "SuspendAcumulate",    "SuspendResize",
                                     "SuspendOffset", "SuspendNoOffset",     "AutoPluginMain"};
    for (const char* name : functions)
        EXPECT_NE(dlsym(bundle, name), nullptr) << name;

    using Get = int32_t (*)(int32_t, uint8_t*);
    using Set = void (*)(int32_t, uint8_t);
    using Callback = int32_t (*)(void*);
    const auto get = reinterpret_cast<Get>(dlsym(bundle, "GetAutoRapportDocID"));
    const auto set = reinterpret_cast<Set>(dlsym(bundle, "SetAutoRapportDocID"));
    const auto* list = static_cast<std::vector<TAutoRapportDocument>*>(dlsym(bundle, "sAutoRapportDocID"));
    ASSERT_TRUE(get && set && list);
    uint8_t active = 5;
    EXPECT_EQ(get(42, &active), 0);
    EXPECT_EQ(active, 5);
    set(42, 1);
    set(43, 0);
    set(42, 0);
    EXPECT_EQ(get(42, &active), 1);
    EXPECT_EQ(active, 0);
    EXPECT_EQ(list->size(), 2u);
    // Without a plug-in object the trampoline and the callbacks refuse.
    for (const char* name : {"Execute", "SuspendOffset", "SuspendResize"})
        EXPECT_EQ(reinterpret_cast<Callback>(dlsym(bundle, name))(nullptr), 0x5061726D) << name; // 'Parm'
    EXPECT_EQ(*static_cast<int32_t*>(dlsym(bundle, "sImageMaxSize")), 300000);
    EXPECT_EQ(*static_cast<int32_t*>(dlsym(bundle, "sPSCurrDocIndex")), -1);
}

} // namespace
