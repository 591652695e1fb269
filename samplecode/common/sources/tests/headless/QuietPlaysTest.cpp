// A silent play of each plug-in by the headless host on a machine without a
// display prints nothing on the standard error: a silent play has no
// window to make, so none is tried, and the plug-ins' debug lines go to the
// log. Each play runs as its own host script, with the build's plug-in
// folders as ${plugins}, the samples as ${samples} and its scratch folder
// as ${work}.

#include "CNewDataController.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "HeadlessHostRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct TQuietPlay {
    const char* name;
    const char* script;
};

void PrintTo(const TQuietPlay& play, std::ostream* out)
{
    *out << play.name;
}

const TQuietPlay kPlays[] = {
    {"InkCoverage", "plugins  ${plugins}/spandera-plugins\n"
                    "open     ${samples}/design.tif\n"
                    "play     \"SpanderaAutomation_UniqueString\" silent {'Cmd ': enum('TCmd','Exec')}\n"
                    "expect   result 0\n"},
    {"Trapping", "plugins  ${plugins}/marginis-plugins\n"
                 "open     ${samples}/design.tif\n"
                 "play     'CnvM' silent {'T   ': class('MltC')}\n"
                 "resource put 'parT' @${samples}/trap.bin\n"
                 "play     \"MarginisAutomation_UniqueString\" silent {}\n"
                 "expect   result 0\n"},
    {"Halftone",
     "plugins  ${plugins}/dotscreen-plugins\n"
     "open     ${samples}/ramp.tif\n"
     "play     'CnvM' silent {'T   ': class('MltC')}\n"
     "play     \"DotScreenAutomation_UniqueString\" silent {'BMRs': 150.0; 'BMMt': "
     "enum('TpMt','HlfS'); 'HtAp': true; 'HtFr': 20.0; 'HtAn': 45.0; 'HtSh': enum('TpSh','Rnd ')}\n"
     "expect   result 0\n"},
    {"MaskSeparation",
     "plugins  ${plugins}/velaris-plugins\n" QEL_RGB_DESIGN "resource put ' SLV' @" QEL_VELARIS_MASK_XML "\n"
     "play     \"VelarisAutomation_UniqueString\" silent {'kGnM': enum('tGnM','MSep')}\n"
     "expect   result 0\n"},
    {"Separation", "plugins  ${plugins}/varicomp-plugins\n" QEL_RGB_DESIGN
                   "resource put ' peS' \"@${work}/separation.bin\"\n"
                   "play     \"VaricompAutomation_UniqueString\" silent {'kGnM': enum('tGnM','MSep')}\n"
                   "expect   result 0\n"},
    // A photograph of the model's size and resolution, so that nothing is
    // asked about them.
    {"FabricSimulation", "plugins  ${plugins}/lumetra-plugins\n"
                         "new      RGB 8 280 184 150 \"model\"\n"
                         "save     \"${work}/model.tif\"\n"
                         "open     \"${work}/model.tif\"\n"
                         "resource put ' MLX' @" QEL_LUMETRA_MODEL "\n"
                         "play     \"LumetraAutomation_UniqueString\" silent\n"
                         "expect   result 0\n"},
    // A photograph resampled, and one cropped, since the model was made for
    // it: the silent play brings the model in line without asking.
    {"FabricSimulationResampled", "plugins  ${plugins}/lumetra-plugins\n"
                                  "new      RGB 8 560 368 300 \"model\"\n"
                                  "save     \"${work}/model.tif\"\n"
                                  "open     \"${work}/model.tif\"\n"
                                  "resource put ' MLX' @" QEL_LUMETRA_MODEL "\n"
                                  "play     \"LumetraAutomation_UniqueString\" silent\n"
                                  "expect   result 0\n"},
    {"FabricSimulationCropped", "plugins  ${plugins}/lumetra-plugins\n"
                                "new      RGB 8 200 150 150 \"model\"\n"
                                "save     \"${work}/model.tif\"\n"
                                "open     \"${work}/model.tif\"\n"
                                "resource put ' MLX' @" QEL_LUMETRA_MODEL "\n"
                                "play     \"LumetraAutomation_UniqueString\" silent\n"
                                "expect   result 0\n"},
    {"Colorations", "plugins  ${plugins}/deriri-plugins\n"
                    "open     ${samples}/design.tif\n"
                    "play     \"DeririAutomation_UniqueString\" silent {}\n"
                    "expect   result 0\n"},
    // With the repeat watcher registered, which the rapport tells.
    {"Rapport", "plugins  ${plugins}/event-plugins\n"
                "plugins  ${plugins}/tessolo-plugins\n" QEL_RAPPORT},
    {"Repeat", "plugins  ${plugins}/tessolo-plugins\n"
               "plugins  ${plugins}/iterelle-plugins\n" QEL_RAPPORT
               "play     \"IterelleAutomation_UniqueString\" silent {'Cmd ': enum('TCmd','Aply')}\n"
               "expect   result 0\n"},
    {"RepeatPreview", "plugins  ${plugins}/tessolo-plugins\n"
                      "plugins  ${plugins}/tilerun-plugins\n" QEL_RAPPORT
                      "play     \"TilerunAutomation_UniqueString\" silent {}\n"
                      "expect   result 0\n"},
    {"IndexedImport", "plugins  ${plugins}/indexed-import-plugins\n"
                      "play     'Impr' silent {'Usng': object('3Idx'){'idxK': list[object('idxS'){'Cmd ': "
                      "enum('TCmd','Writ'); 'Path': \"${samples}/indexed-palette.tif\"}]}}\n"
                      "expect   result 0\n"},
    // The silent play converts again the file that the menu run chose.
    {"PaletteChannels", "plugins  ${plugins}/indexed-import-plugins\n"
                        "plugins  ${plugins}/palette-plugins\n"
                        "file     ${samples}/indexed-palette.tif\n"
                        "menu     PaletteChannelsAutomation\n"
                        "play     \"PaletteChannelsAutomation_UniqueString\" silent\n"
                        "expect   result 0\n"},
};

// A separation of two visible items, as the separation plug-in stores it.
void writeSeparation(const fs::path& file)
{
    CNewDataController memory;
    CSeparation set(&memory);
    for (int i = 0; i < 2; ++i) {
        CSeparationItem* item = set.NewItem(nullptr);
        item->SetName(i == 0 ? "Ink A" : "Ink B");
        const uint8_t colour[4] = {uint8_t(200 * i), 40, uint8_t(200 * (1 - i)), 0};
        item->SetColorBase(colour, 0);
        item->SetVisible(1);
    }
    std::string bytes(set.GetStreamSize(), '\0');
    int used = 0;
    ASSERT_EQ(set.SaveToStreamOffset(bytes.data(), &used), 0);
    std::ofstream(file, std::ios::binary) << bytes;
}

class QuietPlays : public ::testing::TestWithParam<TQuietPlay> {};

TEST_P(QuietPlays, ASilentPlayWithoutADisplayPrintsNothingOnTheStandardError)
{
    qeltest::TempDir dir;
    const fs::path root = dir.path() / "root";
    fs::create_directories(root);
    writeSeparation(dir.path() / "separation.bin");
    const std::string script = headlesstest::WithWork(GetParam().script, dir.path());

    const qeltest::ProgramRun run = headlesstest::RunHeadlessHost(dir.path(), root, script);
    ASSERT_TRUE(run.ok()) << run.err << run.out;
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(EachPlugIn, QuietPlays, ::testing::ValuesIn(kPlays),
                         [](const ::testing::TestParamInfo<TQuietPlay>& info) { return info.param.name; });

} // namespace
