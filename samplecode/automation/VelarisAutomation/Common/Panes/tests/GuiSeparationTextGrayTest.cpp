// The grey read-out over an item of a loaded dialog, in both forms: the
// coverage of the visible separations from an eyedropper sample, the
// offsets of the mask form, the field's options, the size menu on an
// Option-click, and the text drawn into the offscreen.
#include "SeparationTextGrayPane.h"

#include "CSeparation.h"
#include "CSeparationItem.h"
#include "NMSeparation.h"
#include "NMSeparationItem.h"

#include "CLayoutFieldItem.h"
#include "CListener.h"
#include "GuiItemSupport.h"
#include "NOffscreen.h"
#include "StdContextualPopup.h"
#include "qelADMList.h"
#include "qelADMTesting.h"
#include "qelADMTracker.h"

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Sample = CPIEyedropperComponent::TSample;

// Records the messages it hears in order. The size is copied during the call because the data
// points to a local variable of the sender.
class Ear : public CListener {
public:
    Ear() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        heard.push_back(message);
        if (message == 18330 && data)
            size = *static_cast<int64_t*>(data);
    }
    std::vector<int32_t> heard;
    int64_t size = -1;
};

// The pane with its drawing, tracking and menu reachable.
class Pane : public SeparationTextGrayPane {
public:
    using SeparationTextGrayPane::Draw;
    using SeparationTextGrayPane::Init;
    using SeparationTextGrayPane::SeparationTextGrayPane;
    using SeparationTextGrayPane::Track;
    // Stands in for the real popup, so no user is needed: it notes which entries are checked and
    // answers with the preset choice, where -1 means nothing was chosen.
    int ShowSizeMenu(StdContextualPopup& popup, ADMPoint) override
    {
        checked.clear();
        for (int i = 0; i < popup.CountItems(); ++i)
            checked.push_back(popup.GetList()->IndexEntry(i)->IsChecked());
        return choice;
    }
    int choice = -1;
    std::vector<bool> checked;
};

class GreyReadout : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        // Track opens no size menu while the dialog suite is unset.
        ItemADMPane::SetDialogSuite(&dialogs);
        set.InitSeparation();
        for (int i = 0; i < 3; ++i)
            set.NewItem(nullptr)->SetVisible(1);
        // With false the list takes the object itself rather than a copy.
        for (int i = 0; i < 3; ++i)
            mask.PushBack(new NMSeparationItem(), false);
    }
    // A sample of `bytes` whose alpha mask has `alpha`.
    Sample sample(std::vector<uint8_t>& bytes, uint64_t alpha, uint64_t composite = 0,
                  uint64_t transparency = 0)
    {
        // The record only points into the vector, so the vector has to live as long as the sample
        // is used.
        Sample s{};
        s.values = bytes.data();
        s.map.extra = alpha;
        s.map.composite = composite;
        s.map.transparency = transparency;
        return s;
    }

    CSeparation set{ItemPane::MemoryController()};
    NMSeparation mask;
};

TEST_F(GreyReadout, TheAutomaticFormReadsTheVisibleSeparationsFromByteFour)
{
    Pane pane(items, item(1), &set);
    pane.Init();
    EXPECT_EQ(pane.DoString(), "0 / 0%");

    // The first four bytes lie before the alpha values and would change the sums if they were
    // read. Three set bits take 0, 0 and 128; the two 9s lie past the walk.
    std::vector<uint8_t> bytes{1, 2, 3, 4, 0, 0, 128, 9, 9};
    Sample s = sample(bytes, 0b111);
    pane.ListenToMessage(16246, &s);
    EXPECT_EQ(pane.Count(), 3);
    EXPECT_EQ(pane.DoString(), "100 / 250%") << "0, 0 and 128: 100 + 100 + 50";

    set.GetSeparationItem(0)->SetVisible(0);
    set.GetSeparationItem(1)->SetVisible(0);
    // Visibility messages need no data, since they work from the greys kept in the table.
    pane.ListenToMessage(16119, nullptr);
    EXPECT_EQ(pane.DoString(), "50 / 50%");
    for (int i = 0; i < 3; ++i)
        set.GetSeparationItem(i)->SetVisible(0);
    pane.ListenToMessage(16118, nullptr);
    EXPECT_EQ(pane.DoString(), "0 / 0%") << "none visible";

    // The walk stops at the first clear bit.
    set.GetSeparationItem(2)->SetVisible(1);
    // Bit 0 takes 51 and the clear bit 1 ends the walk, so 53 never reaches entry 2, which belongs
    // to the only visible separation.
    std::vector<uint8_t> more{0, 0, 0, 0, 51, 52, 53};
    Sample gap = sample(more, 0b101);
    pane.ListenToMessage(16247, &gap);
    EXPECT_EQ(pane.Count(), 1);
    EXPECT_EQ(pane.TableAt(2), 128) << "entries past the walk keep the last sample";
}

TEST_F(GreyReadout, TheMaskFormSkipsTheCompositeAndTransparencyBytes)
{
    struct Case {
        uint64_t composite, transparency;
        int offset;
    };
    // The expected offsets are 3 + 1, 3 + 0 and 0.
    for (Case c : {Case{0b111, 1, 4}, Case{0b111, 0, 3}, Case{0, 0, 0}}) {
        Pane pane(items, item(1), &mask);
        // Only the byte at the expected offset is 0. Any other offset would read 255 and show no
        // coverage.
        std::vector<uint8_t> bytes(8, 255);
        bytes[size_t(c.offset)] = 0;
        Sample s = sample(bytes, 0b1, c.composite, c.transparency);
        pane.ListenToMessage(16246, &s);
        EXPECT_EQ(pane.TableAt(0), 0) << c.offset;
        EXPECT_EQ(pane.DoString(), "100 / 100%") << c.offset;
        mask.GetAt(0)->SetAttributeForKey("Visible", "0");
        pane.ListenToMessage(16119, nullptr);
        EXPECT_EQ(pane.DoString(), "0 / 0%") << c.offset;
        // The fixture's mask is shared by the cases, so the item has to be visible again for the
        // next one.
        mask.GetAt(0)->SetAttributeForKey("Visible", "1");
    }
    Pane pane(items, item(1), &mask);
    // The sum is not capped at 100. The third separation is visible too, but its table entry is
    // still white and adds 0.
    std::vector<uint8_t> bytes(8, 0);
    Sample s = sample(bytes, 0b11);
    pane.ListenToMessage(16247, &s);
    EXPECT_EQ(pane.DoString(), "100 / 200%") << "two full inks";
}

TEST_F(GreyReadout, CoverageRoundsHalvesUp)
{
    struct Case {
        int grey, coverage;
    };
    // Grey 127 gives 128 x 200 + 255 = 25855, cut to 50 after the division by 510. Grey 254 gives
    // 455, which is below 510 and so 0.
    for (Case c : {Case{0, 100}, Case{255, 0}, Case{128, 50}, Case{127, 50}, Case{249, 2}, Case{254, 0}})
        EXPECT_EQ(SeparationTextGrayPane::Coverage(c.grey), c.coverage) << c.grey;
}

TEST_F(GreyReadout, InitLaysTheFieldOutAndDrawsTheText)
{
    show();
    Pane pane(items, item(1), &set);
    pane.Init();
    char caption[32] = {}, name[32] = {};
    pane.Field().GetCaption(caption, sizeof caption);
    pane.Field().GetFieldName(name, sizeof name);
    // The three bytes before the K are the UTF-8 byte order mark, which the field returns in front
    // of its text.
    EXPECT_STREQ(caption, "\xEF\xBB\xBFK") << "marked UTF-8";
    EXPECT_STREQ(name, "\xEF\xBB\xBF"
                       "Color");

    std::vector<uint8_t> bytes{0, 0, 0, 0, 0};
    Sample s = sample(bytes, 0b1);
    pane.ListenToMessage(16246, &s);
    // The picture stays null until a first draw, so the dialog is repainted until there is one.
    qeltest::repaintUntil(item(1), [&] { return pane.Picture() != nullptr; });
    ASSERT_NE(pane.Picture(), nullptr);
    cairo_surface_t* snapshot = pane.Picture()->CreateSnapshot();
    ASSERT_NE(snapshot, nullptr);
    // Cairo asks for a flush before the pixels of a surface are read directly.
    cairo_surface_flush(snapshot);
    const unsigned char* data = cairo_image_surface_get_data(snapshot);
    const int stride = cairo_image_surface_get_stride(snapshot);
    // Rows lie stride bytes apart, which can be more than four times the width. Byte 3 of a pixel
    // is its alpha in ARGB32 on a little-endian machine, so any pixel that is not fully
    // transparent counts.
    int inked = 0;
    for (int y = 0; y < cairo_image_surface_get_height(snapshot); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(snapshot); ++x)
            if (data[y * stride + x * 4 + 3] != 0)
                ++inked;
    cairo_surface_destroy(snapshot);
    EXPECT_GT(inked, 0) << "the read-out's text is drawn";
}

TEST_F(GreyReadout, AnOptionClickOpensTheSizeMenuAndBroadcastsTheChoice)
{
    Pane pane(items, item(1), &set);
    Ear ear;
    pane.AddListener(&ear);
    // Size 3 is entry 1 of the menu, the one expected to be checked; the preset choice 2 is the
    // entry for size 5.
    pane.SetDropperSize(3);
    pane.choice = 2;
    qelADMTracker up(nullptr, nullptr);
    // This is the button-up action. The modifier is still missing, so Track goes straight to the
    // base class.
    up.action = -2;
    pane.Track(&up);
    EXPECT_TRUE(ear.heard.empty()) << "a plain click opens no menu";

    up.modifiers = 256;
    pane.Track(&up);
    EXPECT_EQ(pane.checked, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{18330}));
    EXPECT_EQ(ear.size, 5);
    EXPECT_EQ(pane.GetDropperSize(), 5);

    // 7 is not one of the menu's sizes, so the check mark falls on entry 0. The choice -1 then has
    // to pass without a broadcast.
    pane.SetDropperSize(7);
    pane.choice = -1;
    ear.heard.clear();
    pane.Track(&up);
    EXPECT_EQ(pane.checked, (std::vector<bool>{true, false, false, false}))
        << "another size checks the first";
    EXPECT_TRUE(ear.heard.empty());
}

} // namespace
