// The indexed-to-multichannel run over the host stand-in and the hidden
// indexed import bundle: the channels it names and colours, its alerts and
// codes, the busy caller.
#include "HostFixture.h"
#include "IndexedTestFiles.h"
#include "PaletteChannelsRun.h"
#include "QelFilePanels.h"
#include "TvexErrorMessage.h"

#include <gtest/gtest.h>

using namespace qelhost;
using namespace qelhost::testing;
using namespace indexedtest;

namespace {

// The run with the plug-ins' own chooser, whose panel answers the chosen
// file (or a cancel) as the platform's panel does.
class TestRun : public PaletteChannelsRun {
public:
    std::string chosen;
    bool cancel = false;
    int chooserShown = 0;
    std::vector<qelmacui::PanelRequest> panels;
    std::vector<std::string> errors;

protected:
    int ChooseFile(std::string& path) override
    {
        ++chooserShown;
        qelmacui::SetFilePanelResponder([this](const qelmacui::PanelRequest& r) {
            panels.push_back(r);
            return cancel ? std::nullopt : std::optional<std::vector<std::string>>({chosen});
        });
        const int answer = PaletteChannelsRun::ChooseFile(path);
        qelmacui::SetFilePanelResponder(nullptr);
        return answer;
    }
    void ShowError(const std::string& text) override { errors.push_back(text); }
};

std::vector<std::string> gReplyAlerts;

class PaletteChannels : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        gReplyAlerts.clear();
        SetTvexErrorAlertProc([](const std::string& text) { gReplyAlerts.push_back(text); });
    }
    void TearDown() override
    {
        SetTvexErrorAlertProc(nullptr);
        HostFixture::TearDown();
    }
};

} // namespace

TEST_F(PaletteChannels, EveryUsedColourBecomesANamedColouredMaskChannelShown)
{
    Image image = Bands(6, 4, {9, 1, 250});
    image.red[1] = 255, image.green[1] = 0, image.blue[1] = 0;
    image.red[9] = 12, image.green[9] = 34, image.blue[9] = 56;
    image.red[250] = 0, image.green[250] = 0, image.blue[250] = 0;
    // The panel's answer is the chooser's: the UTF-8 name behind its mark.
    const std::string file = dir() / "Gr\xC3\xBCn drei.tif";
    ASSERT_TRUE(WriteTiff(file, image));
    TestRun run;
    run.chosen = file;
    const size_t first = host().documents().size();
    ASSERT_EQ(run.Execute(), 0);
    EXPECT_TRUE(run.errors.empty());
    EXPECT_EQ(run.mFilePath, file);
    ASSERT_EQ(host().documents().size(), first + 1);
    Document& doc = *host().documents().back();
    ASSERT_EQ(doc.alphas.size(), 3u);
    const char* names[] = {"RGB (255,0,0)", "RGB (12,34,56)", "RGB (0,0,0)"};
    const double colours[][3] = {{255, 0, 0}, {12, 34, 56}, {0, 0, 0}};
    for (size_t k = 0; k < 3; ++k) {
        const AlphaChannel& a = doc.alphas[k];
        EXPECT_EQ(a.name, names[k]);
        EXPECT_EQ(a.opacity, 100);
        EXPECT_EQ(a.colorIndicates, code("MskA"));
        EXPECT_EQ(a.colorClass, code("RGBC"));
        EXPECT_TRUE(a.visible);
        EXPECT_DOUBLE_EQ(*a.color.real(code("Rd  ")), colours[k][0]);
        EXPECT_DOUBLE_EQ(*a.color.real(code("Grn ")), colours[k][1]);
        EXPECT_DOUBLE_EQ(*a.color.real(code("Bl  ")), colours[k][2]);
    }
    // A silent run converts the kept file again into a new document.
    run.mPlayMode = 2;
    ASSERT_EQ(run.Execute(), 0);
    EXPECT_EQ(run.chooserShown, 1);
    EXPECT_EQ(host().documents().size(), first + 2);
}

TEST_F(PaletteChannels, CancelRefusalsAndFailuresEndWithMinus128AndTheirTexts)
{
    const size_t first = host().documents().size();
    TestRun cancelled;
    cancelled.cancel = true;
    EXPECT_EQ(cancelled.Execute(), -128);
    EXPECT_TRUE(cancelled.errors.empty());
    ASSERT_EQ(cancelled.panels.size(), 1u);
    EXPECT_EQ(cancelled.panels[0].types, (std::vector<std::string>{"*", "tif", "tiff", "psd"}));

    // A JPEG is the import's own refusal: its code, no reply message.
    TestRun jpeg;
    jpeg.chosen = dir().write("photo.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11));
    EXPECT_EQ(jpeg.Execute(), -128);
    EXPECT_EQ(jpeg.errors, std::vector<std::string>{"Error: -30000"});

    // A silent run of a fresh bundle has no path: the import fails.
    TestRun fresh;
    fresh.mPlayMode = 2;
    EXPECT_EQ(fresh.Execute(), -128);
    EXPECT_EQ(fresh.errors,
              std::vector<std::string>{"The file to import was not found: no file was chosen."});
    EXPECT_TRUE(gReplyAlerts.empty());

    // A PSD without its resolution fails in the reader: the reply's message, then the code.
    TestRun broken;
    broken.chosen = dir().write("nores.psd", PsdBytes(Bands(3, 3, {1}), true, ResourceBlock(1006, "ab")));
    EXPECT_EQ(broken.Execute(), -128);
    EXPECT_EQ(broken.errors, std::vector<std::string>{"Error: -1"});
    EXPECT_EQ(host().documents().size(), first);
}

// What Python's imaging library writes for a palette image: no
// SamplesPerPixel, no resolution; a file that is not there is not found.
TEST_F(PaletteChannels, ATiffWithoutTheTagsItsWriterLeftOutConvertsAMissingOneIsNotFound)
{
    TiffOptions pil;
    pil.samplesTag = false;
    pil.resolutionTags = false;
    ASSERT_TRUE(WriteTiff(dir() / "pil.tif", Bands(5, 3, {4, 200}), pil));
    TestRun run;
    run.chosen = dir() / "pil.tif";
    ASSERT_EQ(run.Execute(), 0);
    EXPECT_TRUE(run.errors.empty());
    EXPECT_EQ(host().documents().back()->alphas.size(), 2u);

    TestRun missing;
    missing.chosen = dir() / "gone.tif";
    EXPECT_EQ(missing.Execute(), -128);
    EXPECT_EQ(missing.errors, std::vector<std::string>{"The file \"" + std::string(dir() / "gone.tif") +
                                                       "\" was not found."});
}

TEST_F(PaletteChannels, AnImportCallWhileAnotherRunsAnswersBusy)
{
    ASSERT_TRUE(WriteTiff(dir() / "one.tif", Bands(2, 2, {3})));
    uint8_t r[256], g[256], b[256];
    int32_t count = 0;
    TvexPaletteChannelsCaller::mBusy = true;
    TvexPaletteChannelsCaller caller;
    EXPECT_EQ(caller.CallTvexImport(TvexPaletteChannelsCaller::kCommandWrite, dir() / "one.tif", count, r, g, b),
              -36);
    TvexPaletteChannelsCaller::mBusy = false;
    // The flag is cleared after a call, so the next one plays.
    EXPECT_EQ(caller.CallTvexImport(TvexPaletteChannelsCaller::kCommandWrite, dir() / "one.tif", count, r, g, b), 0);
    EXPECT_FALSE(TvexPaletteChannelsCaller::mBusy);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(r[0], 3);
}

TEST(PaletteLists, ParseTrimmedDecimalsIntoTheirLowBytes)
{
    uint8_t table[256] = {};
    EXPECT_EQ(TvexPaletteChannelsCaller::_parseLUT("1, 2 ,255,256", table), 4);
    EXPECT_EQ(table[0], 1);
    EXPECT_EQ(table[1], 2);
    EXPECT_EQ(table[2], 255);
    EXPECT_EQ(table[3], 0);
    EXPECT_EQ(TvexPaletteChannelsCaller::_parseLUT("", table), 0);
    EXPECT_EQ(PaletteChannelsRun::ChannelName(255, 0, 0), "RGB (255,0,0)");
}
