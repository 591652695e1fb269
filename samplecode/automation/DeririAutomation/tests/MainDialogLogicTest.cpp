// The main dialog's decisions: its preferences, banner, Cancel, bounds
// changes, key commands and the colorations layout it loads.
#include "ColorationsMainDialogLogic.h"

#include "CLayout.h"
#include "CLayoutBody.h"
#include "CNewDataController.h"
#include "CStPrefFileXML.h"
#include "NColoration.h"
#include "NPath.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

using namespace maindialog;

TEST(MainDialogLogic, PreferencesDefaultAndAreWrittenWithoutTheMainScreen)
{
    qeltest::TempDir dir;
    CStPrefFileXML prefs(NPath(qeltest::Utf8(dir.path() / "p.xprf")));
    TPreferences p = ReadPreferences();
    EXPECT_TRUE(p.collapsed);
    EXPECT_TRUE(p.libraryShow);
    EXPECT_EQ(p.libraryWidth, 0);
    EXPECT_EQ(p.mainScreen, 0);
    EXPECT_FALSE(p.drawTile);
    EXPECT_FALSE(p.infoColorSpace);

    p = {false, false, 420, 1, true, int16_t(3)};
    WritePreferences(p);
    int32_t screen = 0;
    EXPECT_FALSE(CStPrefFileXML::GetInt32("Interface.MainDialog.MainScreen", &screen));
    const TPreferences back = ReadPreferences();
    EXPECT_FALSE(back.collapsed);
    EXPECT_FALSE(back.libraryShow);
    EXPECT_EQ(back.libraryWidth, 420);
    EXPECT_EQ(back.mainScreen, 0);
    EXPECT_TRUE(back.drawTile);
    EXPECT_EQ(back.infoColorSpace, int16_t(3));
    CStPrefFileXML::SetInt32("Interface.MainDialog.MainScreen", 1);
    EXPECT_EQ(ReadPreferences().mainScreen, 1);
}

TEST(MainDialogLogic, TheBannerByThePluginsFileName)
{
    EXPECT_EQ(BannerPicture("/plug-ins/DeririAutomation.plugin"), kBannerStandard);
    EXPECT_EQ(BannerPicture("/plug-ins/DeririAutomation_b0.plugin/"), kBannerB0);
    EXPECT_EQ(BannerPicture("/B0/DeririAutomation.plugin"), kBannerStandard);
    EXPECT_EQ(BannerPicture(""), kBannerStandard);
}

TEST(MainDialogLogic, CancelWithAndWithoutChanges)
{
    int asked = 0;
    EXPECT_EQ(CancelOutcome(false, [&] { return ++asked, 1; }), 2);
    EXPECT_EQ(asked, 0);
    for (const auto& [answer, outcome] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 0}}) {
        const int given = answer; // a lambda captures a variable, not a binding
        EXPECT_EQ(CancelOutcome(true, [&] { return given; }), outcome) << answer;
    }
}

TEST(MainDialogLogic, OnlyASizeChangeIsAnnounced)
{
    EXPECT_FALSE(BoundsChange(700, 1000, 700, 1000));
    const auto d = BoundsChange(700, 1000, 720, 990);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->height, 20);
    EXPECT_EQ(d->width, -10);
}

TEST(MainDialogLogic, KeyCommandsOnlyWithTheirModifiers)
{
    NColoration coloration;
    std::vector<int32_t> heard;
    int undos = 0, redos = 0;
    TCommandTargets t{&coloration,
                      [&](int32_t m, void* d) {
                          EXPECT_EQ(d, &coloration);
                          heard.push_back(m);
                      },
                      [&] { ++undos; }, [&] { ++redos; }};
    const auto cmd = [](char key, uint16_t modifiers) {
        return int32_t((uint32_t(uint8_t(key)) << 16) | modifiers);
    };
    EXPECT_TRUE(ObeyCommand(cmd('Y', 0x40), t));
    EXPECT_EQ(heard, (std::vector<int32_t>{kMsgProofingChanged, kMsgProofingOn}));
    bool active = false;
    coloration.ProofingAddr()->AttributeForKey("Active", &active);
    EXPECT_TRUE(active);
    heard.clear();
    EXPECT_TRUE(ObeyCommand(cmd('y', 0x40 | 0x1000), t));
    EXPECT_EQ(heard, (std::vector<int32_t>{kMsgProofingChanged, kMsgProofingOff}));

    struct Case {
        char key;
        uint16_t modifiers;
        bool handled;
        int undos, redos;
    };
    for (const Case& c :
         {Case{'Z', 0x40, true, 1, 0}, Case{'z', 0x40 | 0x20, true, 0, 1}, Case{'Z', 0x20, false, 0, 0},
          Case{'Y', 0, false, 0, 0}, Case{'y', 0x80, false, 0, 0}, Case{'A', 0x40, false, 0, 0}}) {
        undos = redos = 0;
        heard.clear();
        EXPECT_EQ(ObeyCommand(cmd(c.key, c.modifiers), t), c.handled) << c.key << c.modifiers;
        EXPECT_EQ(undos, c.undos);
        EXPECT_EQ(redos, c.redos);
        EXPECT_TRUE(heard.empty());
    }
    // Command-Y without a current coloration is still taken.
    t.current = nullptr;
    EXPECT_TRUE(ObeyCommand(cmd('Y', 0x40), t));
    EXPECT_TRUE(heard.empty());
}

TEST(MainDialogLogic, ALayoutThatCannotBeReadChangesNothing)
{
    qeltest::TempDir dir;
    CNewDataController memory;
    CLayout layout(&memory, nullptr);
    ASSERT_EQ(layout.LoadFromStream("<BODY\tWIDTH=\"80\"\tHEIGHT=\"40\">", 29, ""), 0);
    NPath path(std::string("/kept.lyt"));
    int sent = 0;
    const auto broadcast = [&](int32_t m, void* d) {
        EXPECT_EQ(m, kMsgLayoutChanged);
        EXPECT_EQ(d, &layout);
        ++sent;
    };
    EXPECT_FALSE(LoadColorationsLayout(&memory, layout, (dir.path() / "none.lyt").string(), path, broadcast));
    EXPECT_EQ(layout.GetBody()->GetWidthPix(72, 1, 0), 80);
    EXPECT_EQ(path.Data(4), "/kept.lyt");
    EXPECT_EQ(sent, 0);

    const auto file = dir.path() / "new.lyt";
    std::ofstream(file) << "<BODY\tWIDTH=\"124\"\tHEIGHT=\"130\">";
    EXPECT_TRUE(LoadColorationsLayout(&memory, layout, file.string(), path, broadcast));
    EXPECT_EQ(layout.GetBody()->GetWidthPix(72, 1, 0), 124);
    EXPECT_EQ(path.Data(4), file.string());
    EXPECT_EQ(sent, 1);
}

} // namespace
