// The layout field editors: the text editor over an edit item of a dialog
// whose view container shows 30 test items (cells 30 pixels high from the
// pane's inner top, the pane's bounds from (10, 10)): opened by a double
// click over the field, Escape restoring, Return committing, Tab moving on
// on the timer (after scrolling, a tick later), its geometry at the pane's right edge,
// the committed text's length; and the colour editor over the host
// stand-in's scripted picker for colours and gradient stops.
#include "EditLayoutColor.h"
#include "CStPrefFileXML.h"
#include "EditLayoutTextPane.h"
#include "NPath.h"
#include "UPSColorPickerDialog.h"
#include "PreviewTestSupport.h"
#include "Responders.h"
#include "UColor32.h"
#include "ViewContainerTestSupport.h"
#include "qelADMTesting.h"

#include <wx/timer.h>

#include <cstring>
#include <memory>

namespace previewtest {
namespace {

using viewtest::Items;

constexpr const char* kBOM = "\xEF\xBB\xBF";
constexpr uint32_t kFieldClass = 0x4C494620, kColourClass = 0x4C494320, kGradientClass = 0x4C494720;

// What the editors send: each record they announce.
class Records : public CListener {
public:
    Records() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        if (message == 18075 && data)
            records.push_back(*static_cast<TViewItemInfo*>(data));
    }
    std::vector<TViewItemInfo> records;
};

class Editors : public PreviewFixture {
protected:
    void SetUp() override
    {
        PreviewFixture::SetUp();
        // The editors pick through the host's picker, which the host
        // stand-in answers from the script.
        prefs = std::make_unique<CStPrefFileXML>(NPath((dir().path() / "prefs.xml").string()));
        ASSERT_TRUE(CStPrefFileXML::SetInt32(UPSColorPickerDialog::kPickerTypeKey, 1));
        show();
    }
    void TearDown() override
    {
        prefs.reset();
        PreviewFixture::TearDown();
    }
    std::unique_ptr<CStPrefFileXML> prefs;
    wxControl* editItem()
    {
        const ADMRect r{300, 300, 320, 400};
        return dialogs.CreateItem(dialog, 60, "ADM Text Edit Type", &r, nullptr, nullptr, 0);
    }
    bool track(wxControl* item, int32 action, short h, short v, unsigned short modifiers = 0, uint16 key = 0)
    {
        qeladm::TrackerEvent event;
        event.action = action;
        event.point = ADMPoint{v, h};
        event.modifiers = modifiers;
        event.virtualKey = key;
        return qeladm::SendTrackerEvent(items, item, event);
    }
    void doubleClick(ViewContainerPaneDD& p, short h, short v)
    {
        track(p.GetItemRef(), 2, h, v, 2048);
        track(p.GetItemRef(), -2, h, v, 2048);
    }
    std::string text(wxControl* item)
    {
        char buffer[600] = {};
        items.GetText(item, buffer, int32(sizeof buffer));
        const std::string t = buffer;
        return t.rfind(kBOM, 0) == 0 ? t.substr(3) : t;
    }
    ADMRect bounds(wxControl* item)
    {
        ADMRect r{};
        items.GetBoundsRect(item, &r);
        return r;
    }
    static TViewItemInfo colourRecord(uint32_t classID, uint8_t type)
    {
        TViewItemInfo info;
        info.Clear();
        info.item.classID = classID;
        info.item.fieldType = type;
        return info;
    }

    viewtest::Filler filler;
    viewtest::Heard heard;
    viewtest::Layout body{viewtest::kBody};
    Items container{30};
};

TEST_F(Editors, TheTextEditorOpensOverTheFieldRestoresOnEscapeAndCommitsOnReturn)
{
    ViewContainerPaneDD pane(items, item(1), nullptr, &container, &body.layout, &filler);
    pane.SetCTRL(&container, &body.layout, &filler);
    wxControl* edit = editItem();
    EditLayoutTextPane editor(items, edit);
    EXPECT_EQ(bounds(edit).left, -30000);
    EXPECT_FALSE(items.IsEnabled(edit));
    pane.AddListener(&editor);
    editor.AddListener(&pane);
    pane.AddListener(&heard);

    doubleClick(pane, 10, 1 + 60 + 3); // the field "Name" of item 2
    ASSERT_TRUE(editor.Editing());
    EXPECT_TRUE(pane.Editing());
    EXPECT_TRUE(items.IsEnabled(edit));
    EXPECT_EQ(text(edit), "i2");
    // The field (0, 0, 9, 40) of the cell at (61, 1) of the pane at (10, 10).
    const ADMRect over = bounds(edit);
    EXPECT_EQ(over.left, 11 - 4);
    EXPECT_EQ(over.top, 71 - 3);
    EXPECT_EQ(over.right - over.left, 40 + 8);
    EXPECT_EQ(over.bottom - over.top, 9 + 6);

    items.SetText(edit, "typed");
    track(edit, -15, 0, 0, 0, 27);
    EXPECT_EQ(text(edit), "i2");
    EXPECT_TRUE(editor.Editing());

    heard.heard.clear();
    filler.journal.clear();
    items.SetText(edit, "new name");
    track(edit, -15, 0, 0, 0, 13);
    EXPECT_FALSE(editor.Editing());
    EXPECT_FALSE(pane.Editing());
    EXPECT_EQ(editor.Record().changeFlags, 1);
    EXPECT_STREQ(editor.Record().value.text, (std::string(kBOM) + "new name").c_str());
    EXPECT_EQ(heard.heard, std::vector<std::string>{"18075:2/0"});
    EXPECT_EQ(filler.journal, std::vector<std::string>{"element 2"});
    EXPECT_EQ(bounds(edit).left, -30000);
    EXPECT_FALSE(items.IsEnabled(edit));

    // Idle, the editor answers neither the end of an edit nor its item.
    heard.heard.clear();
    editor.ListenToMessage(18076, nullptr);
    editor.Deactivate();
    EXPECT_TRUE(heard.heard.empty());
}

TEST_F(Editors, TabMovesTheEditorOnAtOnceOrAfterScrollingTheItemIntoView)
{
    ViewContainerPaneDD pane(items, item(1), nullptr, &container, &body.layout, &filler);
    pane.SetCTRL(&container, &body.layout, &filler);
    wxControl* edit = editItem();
    EditLayoutTextPane editor(items, edit);
    pane.AddListener(&editor);
    editor.AddListener(&pane);

    doubleClick(pane, 10, 1 + 60 + 3);
    track(edit, -15, 0, 0, 0, 9);
    // Item 2 is in view: the next field ("__USR_DOC_Note", 10 below) on the
    // timer's first tick.
    EXPECT_FALSE(editor.Editing());
    ASSERT_NE(pane.FieldStepTimer(), nullptr);
    pane.FieldStepTimer()->Notify();
    ASSERT_TRUE(editor.Editing());
    EXPECT_EQ(editor.Record().item.index, 1);
    EXPECT_EQ(bounds(edit).top, 10 + 61 + 10 - 3);
    track(edit, -15, 0, 0, 0, 13);

    // Item 6 reaches below the view: the pane scrolls, the editor follows
    // on the timer's tick at the cell's new place.
    doubleClick(pane, 10, 1 + 180 + 3);
    ASSERT_TRUE(editor.Editing());
    track(edit, -15, 0, 0, 0, 9);
    EXPECT_FALSE(editor.Editing());
    ASSERT_NE(pane.FieldStepTimer(), nullptr);
    pane.FieldStepTimer()->Notify();
    EXPECT_FALSE(editor.Editing());
    EXPECT_EQ(pane.GetOriginV(), 6 * 30 + 29 - 201);
    pane.FieldStepTimer()->Notify();
    ASSERT_TRUE(editor.Editing());
    EXPECT_EQ(editor.Record().dataIndex, 6);
    EXPECT_EQ(bounds(edit).top, 10 + 1 + 180 - pane.GetOriginV() + 10 - 3);
}

TEST_F(Editors, TheTextEditorStopsInsideThePanesRightEdgeAndKeepsWholeCharacters)
{
    wxControl* edit = editItem();
    EditLayoutTextPane editor(items, edit);
    Records records;
    editor.AddListener(&records);
    TViewItemInfo info;
    info.Clear();
    info.bounds = Rect{10, 10, 212, 112};
    info.itemRect = Rect{1, 1, 31, 101};
    info.item.classID = kFieldClass;
    info.item.top = 0, info.item.left = 90, info.item.bottom = 9, info.item.right = 130;
    std::strcpy(info.value.text, "old");
    editor.ListenToMessage(18204, &info);
    EXPECT_EQ(info.handled, 1);
    EXPECT_EQ(bounds(edit).right, 112 - 2);
    EXPECT_EQ(bounds(edit).left, 10 + 1 + 90 - 4);

    std::string longText = "a";
    for (int i = 0; i < 150; ++i)
        longText += "\xC3\xA4";
    items.SetText(edit, (kBOM + longText).c_str());
    editor.ListenToMessage(18076, nullptr);
    ASSERT_EQ(records.records.size(), 1u);
    const std::string stored = records.records[0].value.text;
    EXPECT_EQ(stored.size(), 3u + 251u);
    EXPECT_EQ(stored, kBOM + longText.substr(0, 251));

    // A field of another class only keeps the record.
    TViewItemInfo colour = colourRecord(kColourClass, 100);
    editor.ListenToMessage(18204, &colour);
    EXPECT_EQ(colour.handled, 0);
    EXPECT_FALSE(editor.Editing());
}

TEST_F(Editors, TheColourEditorPicksAndAnnouncesAlsoAnUnchangedColour)
{
    EditLayoutColor editor;
    Records records;
    editor.AddListener(&records);
    TViewItemInfo info = colourRecord(kColourClass, 100); // RGB bytes
    const unsigned char start[4] = {10, 20, 30, 0};
    std::memcpy(info.value.colour, start, 4);

    host().responders().pickedColor = std::array<uint8_t, 3>{255, 0, 51};
    editor.ListenToMessage(18204, &info);
    ASSERT_EQ(records.records.size(), 1u);
    EXPECT_EQ(records.records[0].changeFlags, 1);
    EXPECT_EQ(std::vector<int>(records.records[0].value.colour, records.records[0].value.colour + 3),
              (std::vector<int>{255, 0, 51}));

    host().responders().pickedColor = std::array<uint8_t, 3>{10, 20, 30};
    editor.ListenToMessage(18204, &info);
    ASSERT_EQ(records.records.size(), 2u);
    EXPECT_EQ(records.records[1].changeFlags, 0);

    // Cancelled, refused types and classes: nothing is sent.
    host().responders().pickedColor.reset();
    editor.ListenToMessage(18204, &info);
    host().responders().pickedColor = std::array<uint8_t, 3>{1, 2, 3};
    for (TViewItemInfo refused : {colourRecord(kColourClass, 99), colourRecord(kColourClass, 142),
                                  colourRecord(kColourClass, 107), colourRecord(kGradientClass, 100)})
        editor.ListenToMessage(18204, &refused);
    EXPECT_EQ(records.records.size(), 2u);

    // The end of an edit sends the record again.
    editor.ListenToMessage(18076, nullptr);
    EXPECT_EQ(records.records.size(), 3u);
}

TEST_F(Editors, ASixteenBitLabColourGoesToThePickerAsFloatsAndComesBackInSixteenBits)
{
    EditLayoutColor editor;
    Records records;
    editor.AddListener(&records);
    TViewItemInfo info = colourRecord(kColourClass, 114 + 3);
    const float grey[4] = {50, 0, 0, 0};
    unsigned short words[4];
    UColor32::Color32ToColor16(grey, words, 3);
    std::memcpy(info.value.colour, words, sizeof words);
    host().responders().pickedColor = std::array<uint8_t, 3>{255, 255, 255};
    editor.ListenToMessage(18204, &info);
    ASSERT_EQ(records.records.size(), 1u);
    EXPECT_EQ(records.records[0].changeFlags, 1);
    unsigned short back[4];
    std::memcpy(back, records.records[0].value.colour, sizeof back);
    float floats[4];
    UColor32::Color16ToColor32(back, floats, 3);
    EXPECT_GT(floats[0], 90.0f); // white: L near 100
    EXPECT_NEAR(floats[1], 0.0f, 2.0f);
}

TEST_F(Editors, AGradientStopTakesThePickedColourAndShiftRunsItStraightToTheEnd)
{
    EditLayoutColor editor;
    Records records;
    editor.AddListener(&records);
    TViewItemInfo info = colourRecord(kGradientClass, 107); // RGB bytes
    auto& table = *reinterpret_cast<qelTypes::TGradientType8*>(info.value.gradient);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            table.colors[i][c] = uint8_t(i);
    table.stops[0] = table.stops[100] = table.stops[255] = 255;
    info.item.gradientPercentage = 10;
    info.modifiers = 32;
    host().responders().pickedColor = std::array<uint8_t, 3>{200, 0, 0};
    editor.ListenToMessage(18204, &info);
    ASSERT_EQ(records.records.size(), 1u);
    const auto& out = *reinterpret_cast<const qelTypes::TGradientType8*>(records.records[0].value.gradient);
    EXPECT_EQ(records.records[0].changeFlags, 1);
    EXPECT_EQ(out.stops[10], 255);
    EXPECT_EQ(out.stops[100], 0);
    EXPECT_EQ(out.stops[255], 255);
    EXPECT_EQ(std::vector<int>(out.colors[10], out.colors[10] + 3), (std::vector<int>{200, 0, 0}));
    // Between stop 0 and stop 10 the red rises, beyond it towards the white
    // of stop 255 green rises too.
    EXPECT_LT(out.colors[2][0], out.colors[5][0]);
    EXPECT_LT(out.colors[5][0], out.colors[9][0]);
    EXPECT_LT(out.colors[20][1], out.colors[200][1]);
    // A stop outside the gradient is refused.
    info.item.gradientPercentage = 256;
    editor.ListenToMessage(18204, &info);
    EXPECT_EQ(records.records.size(), 1u);
}

} // namespace
} // namespace previewtest
