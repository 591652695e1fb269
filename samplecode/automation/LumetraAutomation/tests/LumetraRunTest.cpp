// Runs of the fabric simulation plug-in on the host stand-in: the refusals
// of unsupported documents, the simulation data read from 'XLM ' and from
// the older binary resources and written back after OK, the panels' masks
// and shadows bound again to the document's channels, the change test, and
// the end of the run that leaves nothing of the run behind.
#include "LumetraTesting.h"

#include "CLayout.h"
#include "ColourTestSupport.h"
#include "CPIGridComponent.h"
#include "CPIGridTextureComponent.h"
#include "CPIRuleComponent.h"
#include "NString.h"
#include "PSStandardResources.h"
#include "SettingsResources.h"
#include "SettingsResourcesHostCaller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

namespace lumetratest {
namespace {

using qelhost::Document;
using qelhost::ImageMode;


// The helpers are public because the lambdas of the refusal table reach them through a
// LumetraRunTest reference, which a test class derived from it could not do with protected
// members.
class LumetraRunTest : public LumetraHost {
public:
    Document& design(int w = 40, int h = 30, double resolution = 72)
    {
        return rgbDocument(w, h, resolution, "Shirt.psd");
    }
    // Alphas are numbered after the colour channels in the order they are added: in an RGB
    // document the first is channel 3. The plane takes the document's size at this moment.
    void addAlpha(Document& doc, const std::string& name)
    {
        doc.alphas.push_back(doc.newAlphaChannel(std::make_shared<qelhost::Plane>(doc.width, doc.height, 8, 0)));
        doc.alphas.back().name = name;
    }
    // Writes the eight bytes of the double with the most significant first, whatever the byte
    // order of the machine: 150 is stored as 40 62 C0 and five zero bytes in hexadecimal. A failed
    // ASSERT returns from this helper only; the test that called it goes on.
    static void writeDouble(uint32_t type, double value)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, 8);
        uint8_t bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = uint8_t(bits >> (56 - 8 * i));
        ASSERT_EQ(WriteStandardResource(nullptr, bytes, 8, type, true), 0);
    }
    void storeOlderPanels(int count)
    {
        CLumetraData old(&memory, 40, 30, 72);
        for (int i = 0; i < count; ++i)
            colourPanel(old, qelTypes::VRect{0, 0, 10, 10}, {1, 2, 3});
        SettingsResourcesHostCaller caller;
        ASSERT_EQ(WriteLumetraResource(&caller, caller.Memory(), &old), 0);
    }
};

// For a row whose dialogs is 1 the result is not compared: the test cancels that dialog and
// expects -128 instead.
struct Refusal {
    const char* name;
    std::function<void(Document&, LumetraRunTest&)> change;
    int32 result;
    std::vector<int32> told;
    int dialogs;
};

TEST_F(LumetraRunTest, UnsupportedDocumentsAreRefusedInTheirOrder)
{
    // The three colour channels count towards the limit: 3 + 53 alphas make 56 and reach the
    // dialog, 3 + 54 make 57 and are refused. Refusals differ in their result: too many channels
    // and Lab give -128, while 16 bits and two selected layers show a message and return 0.
    const Refusal cases[] = {
        {"56 channels run", [](Document& d, LumetraRunTest& t) { for (int i = 0; i < 53; ++i) t.addAlpha(d, "A" + std::to_string(i)); }, 0, {}, 1},
        {"57 channels", [](Document& d, LumetraRunTest& t) { for (int i = 0; i < 54; ++i) t.addAlpha(d, "A" + std::to_string(i)); }, -128, {16014}, 0},
        {"16 bits", [](Document& d, LumetraRunTest&) { d.depth = 16; }, 0, {16015}, 0},
        {"two selected layers", [](Document& d, LumetraRunTest&) { d.targetLayers = {addLayer(d, "A"), addLayer(d, "B")}; }, 0, {16002}, 0},
        {"one selected layer", [](Document& d, LumetraRunTest&) { addLayer(d, "A"); }, 0, {}, 1},
        {"Lab", [](Document& d, LumetraRunTest&) { d.mode = ImageMode::Lab; }, -128, {16011}, 0},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        Document& doc = design();
        c.change(doc, *this);
        run = std::make_unique<TestRun>();
        run->dialogAnswer = 2;
        const int32 result = play(1);
        EXPECT_EQ(result, c.dialogs ? -128 : c.result);
        EXPECT_EQ(run->told, c.told);
        EXPECT_EQ(run->dialogs, c.dialogs);
        host().close(doc.id);
    }
}

TEST_F(LumetraRunTest, AModelIsReadFromXlmAndWrittenBackOnOkWithTheOlderResourcesGone)
{
    design();
    CLumetraData stored(&memory, 40, 30, 72);
    colourPanel(stored, qelTypes::VRect{0, 0, 10, 20}, {200, 10, 10});
    stored.SetRuleSegment({1, 2}, {5, 9});
    storeModel(stored);
    // An older record beside the 'XLM ' data: its 150 must not replace the stored 72,
    // ConvertedFromOld stays false, and OK removes the record.
    writeDouble(LumetraRun::kISIr, 150);
    run->onDialog = [](LumetraRun& r) {
        EXPECT_FALSE(r.ConvertedFromOld());
        ASSERT_EQ(r.Data()->CountItems(), 1);
        EXPECT_FALSE(r.LumetraDataHaveChanges()) << "as read";
        // The stored rule is on the rule component at once.
        EXPECT_NE(r.RuleComponent(), nullptr);
        // Both grid components carry the six cursors: track, point, line,
        // move, rotate, scale.
        for (CPIGridEditComponent* grid :
             std::initializer_list<CPIGridEditComponent*>{r.GridComponent(), r.TextureGrid()}) {
            ASSERT_NE(grid, nullptr);
            const int32_t cursors[6] = {16400, 16401, 16402, 16411, 16409, 16410};
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(grid->GetCursorID(i), cursors[i]) << i;
        }
        char title[64] = {};
        r.PanelLayout()->GetTitle(title, sizeof title);
        EXPECT_STREQ(title + 3, "Panel.lyt");
        r.Data()->NewItem(qelTypes::VRect{10, 10, 20, 20});
        EXPECT_TRUE(r.LumetraDataHaveChanges());
    };
    EXPECT_EQ(play(1), 0);
    CLumetraData back(&memory, 1, 1, 1);
    EXPECT_EQ(storedPanels(back), 2);
    EXPECT_DOUBLE_EQ(back.GetResolution(), 72);
    EXPECT_EQ(back.GetOriginalSizeX(), 40);
    EXPECT_EQ(back.GetOriginalSizeY(), 30);
    // VPoint holds v before h: the start stored as {1, 2} comes back with h 2, the end {5, 9} with
    // v 5.
    qelTypes::VPoint a{}, b{};
    ASSERT_TRUE(back.GetRuleSegment(&a, &b));
    EXPECT_EQ(a.h, 2);
    EXPECT_EQ(b.v, 5);
    int32_t size = 0;
    EXPECT_EQ(SizeStandardResource(nullptr, &size, LumetraRun::kISIr, 1), -109);
}

TEST_F(LumetraRunTest, CancelLeavesTheStoredDataAsItWas)
{
    design();
    CLumetraData stored(&memory, 40, 30, 72);
    colourPanel(stored, qelTypes::VRect{0, 0, 10, 20}, {200, 10, 10});
    storeModel(stored);
    run->dialogAnswer = 2;
    // Empties the run's data before Cancel; the one panel still found afterwards shows that this
    // edit did not reach the document.
    run->onDialog = [](LumetraRun& r) { r.Data()->DisposeAllItems(); };
    EXPECT_EQ(play(1), -128);
    CLumetraData back(&memory, 1, 1, 1);
    EXPECT_EQ(storedPanels(back), 1);
}

TEST_F(LumetraRunTest, OlderResourcesAreConvertedAfterTheQuestionAndDeletedAfterOk)
{
    design();
    storeOlderPanels(2);
    // The rate is the reciprocal of this record: 4 becomes 0.25.
    writeDouble(LumetraRun::kISIs, 4);
    writeDouble(LumetraRun::kISIr, 72);
    // Two 16-bit numbers, high byte first: 0x0258 is 2 x 256 + 88 = 600. They differ from the
    // document's 40 by 30, which is what opens the size alert.
    const uint8_t size[4] = {0x02, 0x58, 0x01, 0x90}; // height 600, width 400
    ASSERT_EQ(WriteStandardResource(nullptr, size, 4, LumetraRun::kISIz, true), 0);
    run->sizeAnswer = 2;
    run->onDialog = [](LumetraRun& r) {
        EXPECT_TRUE(r.ConvertedFromOld());
        EXPECT_EQ(r.Data()->CountItems(), 2);
        EXPECT_DOUBLE_EQ(r.Data()->GetOriginalRate(), 0.25);
        EXPECT_EQ(r.Data()->GetOriginalSizeX(), 400) << "the size alert was cancelled";
        EXPECT_EQ(r.Data()->GetOriginalSizeY(), 600);
        EXPECT_FALSE(r.LumetraDataHaveChanges()) << "converted and left as it was";
    };
    // OK writes the 'XLM ' data even though the change test was false in the dialog; without that,
    // deleting the older resources would lose the panels.
    EXPECT_EQ(play(1), 0);
    EXPECT_EQ(run->asked, std::vector<int32>{16005});
    EXPECT_EQ(run->sizeAlerts, 1);
    CLumetraData back(&memory, 1, 1, 1);
    EXPECT_EQ(storedPanels(back), 2);
    for (uint32_t type : {LumetraRun::kISPn, LumetraRun::kISIs, LumetraRun::kISIr, LumetraRun::kISIz}) {
        int32_t stored = 0;
        EXPECT_EQ(SizeStandardResource(nullptr, &stored, type, 1), -109) << type;
    }
}

TEST_F(LumetraRunTest, DecliningTheConversionEndsTheRunWithNothingWritten)
{
    design();
    storeOlderPanels(1);
    // Button 2 declines. The run then returns 0, not the -128 of a cancelled dialog, and the older
    // panels stay in the document.
    run->answers[16005] = 2;
    EXPECT_EQ(play(1), 0);
    EXPECT_EQ(run->dialogs, 0);
    int32_t stored = 0;
    EXPECT_EQ(SizeStandardResource(nullptr, &stored, LumetraRun::kISPn, 1), 0);
    EXPECT_EQ(SizeStandardResource(nullptr, &stored, LumetraRun::kXLM, 1), -109);
}

TEST_F(LumetraRunTest, OlderRecordsOfAnotherSizeOrWithoutAPositiveRateAreIgnored)
{
    // None of these has a usable reciprocal: 0 would give infinity, infinity would give 0, and a
    // negative or NaN value stays one. The rate is then 1.0.
    const double bad[] = {0.0, -2.0, std::numeric_limits<double>::infinity(), std::nan("")};
    for (double value : bad) {
        SCOPED_TRACE(value);
        Document& doc = design();
        storeOlderPanels(1);
        writeDouble(LumetraRun::kISIs, value);
        // The first four bytes alone would read as height 10 and width 20; the width of 40 seen in
        // the dialog shows that the longer record is dropped whole, not cut. The size then agrees
        // with the document, so no size alert opens.
        const uint8_t longer[6] = {0, 10, 0, 20, 0, 0};
        ASSERT_EQ(WriteStandardResource(nullptr, longer, 6, LumetraRun::kISIz, true), 0);
        run = std::make_unique<TestRun>();
        run->onDialog = [](LumetraRun& r) {
            EXPECT_DOUBLE_EQ(r.Data()->GetOriginalRate(), 1.0);
            EXPECT_EQ(r.Data()->GetOriginalSizeX(), 40) << "the 6-byte size record is no size";
        };
        run->dialogAnswer = 2;
        EXPECT_EQ(play(1), -128);
        EXPECT_EQ(run->sizeAlerts, 0);
        host().close(doc.id);
    }
}

TEST_F(LumetraRunTest, MasksAndShadowsAreBoundAgainToTheDocumentsChannels)
{
    Document& doc = design();
    addAlpha(doc, "Sleeve");
    addAlpha(doc, "Folds");
    CLumetraData stored(&memory, 40, 30, 72);
    // The first four fields are stored in a panel, the want fields are what the run must make of
    // them. A mask that finds no channel ends empty with number -1; shadows end as ShadowsNone
    // with -2, or as ShadowsImage with -1 when that was their number.
    struct Binding {
        const char* mask;
        int16_t maskNo;
        const char* shadows;
        int16_t shadowsNo;
        const char* wantMask;
        int16_t wantMaskNo;
        const char* wantShadows;
        int16_t wantShadowsNo;
    };
    // Channels: 0 to 2 the colour channels, 3 "Sleeve", 4 "Folds".
    const Binding cases[] = {
        {"Sleeve", 9, "Folds", 9, "Sleeve", 3, "Folds", 4},          // by name
        {"Renamed", 4, "Gone", -1, "Folds", 4, "ShadowsImage", -1},   // by number
        {"Deleted", 12, "Gone", 12, "", -1, "ShadowsNone", -2},       // neither
        {"", -1, "ShadowsNone", 7, "", -1, "ShadowsNone", -2},        // reserved names
        {"", -1, "ShadowsImage", 7, "", -1, "ShadowsImage", -1},
        {"", -1, "Gone", -2, "", -1, "ShadowsNone", -2},
    };
    // One panel per row, in table order, as the dialog looks each up by its index. The name is
    // tried before the number: Sleeve with 9 finds channel 3. Renamed matches no channel, so its
    // number 4 picks Folds; 12 lies past the last channel, 4, and finds nothing. A reserved name
    // wins over the number beside it, here 7.
    for (const Binding& b : cases) {
        CLumetraPanel* p = colourPanel(stored, qelTypes::VRect{0, 0, 5, 5}, {1, 1, 1});
        p->SetMask(b.mask);
        p->SetMaskNo(b.maskNo);
        p->SetShadows(b.shadows);
        p->SetShadowsNo(b.shadowsNo);
    }
    storeModel(stored);
    run->dialogAnswer = 2;
    run->onDialog = [&](LumetraRun& r) {
        ASSERT_EQ(r.Data()->CountItems(), int(std::size(cases)));
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(i);
            CLumetraPanel* p = r.Data()->PanelAt(int(i));
            char text[256];
            p->GetMask(text, sizeof text);
            EXPECT_EQ(NString::RemoveBOMEncoding(text), cases[i].wantMask);
            EXPECT_EQ(p->GetMaskNo(), cases[i].wantMaskNo);
            p->GetShadows(text, sizeof text);
            EXPECT_EQ(NString::RemoveBOMEncoding(text), cases[i].wantShadows);
            EXPECT_EQ(p->GetShadowsNo(), cases[i].wantShadowsNo);
        }
        EXPECT_TRUE(r.LumetraDataHaveChanges()) << "re-bound data counts as changed";
    };
    EXPECT_EQ(play(1), -128);
}

TEST_F(LumetraRunTest, TheEndOfTheRunTakesDownWhatItMade)
{
    Document& doc = design();
    doc.icc = colourtest::RgbProfileBytes("Model RGB");
    // Declared outside the lambda, as the path is read while the dialog is up and tested again
    // once the run has ended.
    std::string profileFile;
    run->onDialog = [&](LumetraRun& r) {
        ASSERT_TRUE(r.HasProfile());
        profileFile = r.TemporaryProfilePath();
        ASSERT_TRUE(std::filesystem::exists(profileFile));
        EXPECT_EQ(std::filesystem::status(profileFile).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_NE(r.SimulationChain(), nullptr);
        EXPECT_NE(r.TextureChain(), nullptr);
        EXPECT_NE(r.MarkedData(), nullptr);
    };
    run->dialogAnswer = 2;
    EXPECT_EQ(play(1), -128);
    // The exists call is false for an empty path, so without this check a dialog that never ran
    // would pass the next line.
    EXPECT_FALSE(profileFile.empty());
    EXPECT_FALSE(std::filesystem::exists(profileFile));
    EXPECT_EQ(run->Data(), nullptr);
    EXPECT_EQ(run->SimulationChain(), nullptr);
    EXPECT_EQ(run->PanelLayout(), nullptr);
    // The relay heard 'Stop' and 'Strt' around the interactive run.
    const std::string journal = journalSince(0);
    EXPECT_NE(journal.find("Stop"), std::string::npos);
    EXPECT_NE(journal.find("Strt"), std::string::npos);
}

} // namespace
} // namespace lumetratest
