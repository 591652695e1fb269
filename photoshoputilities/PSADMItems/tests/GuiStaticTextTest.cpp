// The static text panes over items of a loaded dialog: the text pane's
// alignment, frame and set-text message, and the colour readout's
// compositions, arrangement, colour records and picture at the screen's
// resolution.
#include "StaticTextPanes.h"

#include "CLayoutFilterColorItem.h"
#include "ColorPixel.h"
#include "GlobalsADMItem.h"
#include "GuiItemSupport.h"
#include "NOffscreen.h"

#include <memory>

namespace {

// Every test works on item 1 of a dialog loaded by the base fixture, stretched so that positions
// can be checked in round numbers.
class StaticTexts : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        // The order is top, left, bottom, right, so 210 - 10 gives the width of 200 and 40 - 10
        // the height of 30.
        items.SetBoundsRect(item(1), ADMRect{10, 10, 40, 210}); // 200 x 30
    }
    void TearDown() override
    {
        // The resolution is static, shared by all panes, so the test that raises it to 144 would
        // otherwise change the picture sizes in whatever test runs next.
        ItemADMPane::SetScreenResolution(72);
        ItemDialog::TearDown();
    }
    // Calls the item's draw procedure directly on an offscreen picture, without waiting for a
    // paint event. The caller owns the picture. The drawer has to be ended before the pixels are
    // read.
    std::unique_ptr<NOffscreen> drawn(wxControl* c, int w, int h)
    {
        auto picture = std::make_unique<NOffscreen>(w, h, 0L);
        NDrawer* d = picture->BeginDrawer();
        items.GetDrawProc(c)(c, d);
        picture->EndDrawer(d);
        return picture;
    }
    // The columns and rows where the drawing differs from transparent.
    static void inked(NOffscreen& p, int& left, int& right, int& top, int& bottom, int skipFrame = 0)
    {
        // The starting values are impossible on purpose: a blank picture leaves right and bottom
        // at -1 and left and top at 1 << 20. Callers test the right edge against -1 to tell
        // "nothing drawn" from "drawn at column 0".
        left = top = 1 << 20;
        right = bottom = -1;
        const auto* base = static_cast<const uint8_t*>(p.BeginBaseAddressAccess());
        for (long y = skipFrame; y < p.GetHeight() - skipFrame; ++y)
            for (long x = skipFrame; x < p.GetWidth() - skipFrame; ++x) {
                // Rows are addressed from the bottom up: in a picture 30 high, y = 0 reads stored
                // row 29. Without the flip, top and bottom would come out swapped. Each pixel
                // takes four bytes.
                const uint8_t* q = base + (p.GetHeight() - 1 - y) * p.GetByteWidth() + x * 4;
                if (q[0] || q[1] || q[2] || q[3]) {
                    left = std::min(left, int(x));
                    right = std::max(right, int(x));
                    top = std::min(top, int(y));
                    bottom = std::max(bottom, int(y));
                }
            }
        p.EndBaseAddressAccess();
    }
    // Copies the item's four components out as a vector; the ink flag and the profile name are
    // fetched only because the call delivers them too.
    std::vector<float> floats(CLayoutFilterColorItem& item)
    {
        float c[4] = {};
        uint8_t s = 0;
        char profile[256] = {};
        item.GetFieldAsFilterColor(c, &s, profile, sizeof profile);
        return {c[0], c[1], c[2], c[3]};
    }
};

TEST_F(StaticTexts, TheTextIsCentredOrAlignedByTheJustification)
{
    struct Case {
        ADMJustify justify;
        const char* where;
    } const cases[] = {{0, "left"}, {1, "centre"}, {2, "right"}, {5, "none"}};
    // The ids count up from 100, so each case gets an item of its own.
    long id = 100;
    for (const Case& c : cases) {
        // A static text of 200 x 30 for each case: a pane takes its item with it.
        const ADMRect bounds{100, 10, 130, 210};
        wxControl* text = dialogs.CreateItem(dialog, id++, kADMTextStaticType, &bounds, nullptr, nullptr, 0);
        ASSERT_NE(text, nullptr);
        // The case with 5 does two jobs: it lies outside the three justifications, and it is the
        // one case built with a frame.
        const bool framed = c.justify == 5;
        StaticTextPane pane(items, text, 2, c.justify, framed);
        if (c.justify <= 2) {
            EXPECT_EQ(items.GetJustify(text), c.justify);
        }
        pane.ListenToMessage(StaticTextPane::kMsgSetText, const_cast<char*>("Mm"));
        auto p = drawn(text, 200, 30);
        int l, r, t, b;
        // Skipping two pixels on each side leaves the frame out of the scan, so in the framed case
        // any ink found here would have to be text.
        inked(*p, l, r, t, b, framed ? 2 : 0); // the frame inside its first two pixels
        if (framed) {
            EXPECT_EQ(r, -1) << "no text, only the frame";
            int fl, fr, ft, fb;
            // The second scan skips nothing. Ink that shows up now but not before must belong to
            // the outermost two pixels, which is how the frame is told from text.
            inked(*p, fl, fr, ft, fb);
            EXPECT_GE(fr, 190) << "the frame";
            EXPECT_EQ(ft, 0) << "the frame";
            continue;
        }
        ASSERT_GE(r, 0) << c.where;
        // One line centred vertically.
        EXPECT_NEAR((t + b) / 2.0, 15, 3) << c.where;
        // The limits allow for side bearings of the glyphs. In a pane 200 wide, left text starts
        // before column 4, centred text has its middle within 3 of column 100, and right text ends
        // after column 193.
        if (c.justify == 0) {
            EXPECT_LT(l, 4);
        } else if (c.justify == 1) {
            EXPECT_NEAR((l + r) / 2.0, 100, 3);
        } else {
            EXPECT_GT(r, 193);
        }
    }
}

TEST_F(StaticTexts, TheSetTextMessageReplacesTheTextUnlessItsIdWasRenamed)
{
    StaticTextPane pane(items, item(10), 2, 0, false);
    pane.ListenToMessage(18041, const_cast<char*>("first"));
    char t[64] = {};
    items.GetText(item(10), t, sizeof t);
    EXPECT_NE(std::string(t).find("first"), std::string::npos);
    // From here the pane answers to 19041 instead of 18041. The next two messages check both
    // halves: the old number leaves the text alone, the new one replaces it.
    pane.ChangeMessage(18041, 19041);
    pane.ListenToMessage(18041, const_cast<char*>("second"));
    items.GetText(item(10), t, sizeof t);
    EXPECT_EQ(std::string(t).find("second"), std::string::npos);
    pane.ListenToMessage(19041, const_cast<char*>("third"));
    items.GetText(item(10), t, sizeof t);
    EXPECT_NE(std::string(t).find("third"), std::string::npos);
    // Clone hands over ownership, and the cast checks that the copy is the derived pane and not
    // just a base ItemPane.
    std::unique_ptr<ItemPane> copy(pane.Clone());
    ASSERT_NE(dynamic_cast<StaticTextPane*>(copy.get()), nullptr);
}

TEST_F(StaticTexts, TheReadoutTakesCompositionsArrangementsAndColourRecords)
{
    StaticTextColorValuePane pane(items, item(1));
    pane.SetColorSpace(2);
    EXPECT_EQ(pane.LayoutItem().GetColorSpaceComposition(), 2);
    pane.SetColorSpace(-1);
    EXPECT_EQ(pane.LayoutItem().GetColorSpaceComposition(), -1);
    // A composition outside the accepted ones is dropped and the previous one stays, here -1.
    pane.SetColorSpace(7); // not taken
    EXPECT_EQ(pane.GetColorSpace(), -1);
    // The flag maps to the layout item's numbers 2 for false and 1 for true, not to 0 and 1.
    pane.SetArrange(false);
    EXPECT_EQ(pane.LayoutItem().GetArrangement(), 2);
    pane.SetArrange(true);
    EXPECT_EQ(pane.LayoutItem().GetArrangement(), 1);
    // The message reads its data as a pointer to a 16-bit integer, so the variable must have
    // exactly that width.
    int16_t hsl = 5;
    pane.ListenToMessage(18251, &hsl);
    EXPECT_EQ(pane.LayoutItem().GetColorSpaceComposition(), 5);

    // An 8-bit Lab colour (128, 128, 128): L 50.196, a 0, b 0.
    unsigned char lab[4] = {128, 128, 128, 0};
    TPixel p{};
    p.version = 4;
    p.depth = 8;
    p.colour = lab;
    p.space = 3;
    p.inkFlag = 1; // carries levels, which version 4 does not make valid
    // Switched on beforehand so that the later false result proves the record turned it off, and
    // is not merely the starting state.
    pane.LayoutItem().SetInkEnable(true);
    pane.ListenToMessage(18250, &p);
    const std::vector<float> got = floats(pane.LayoutItem());
    EXPECT_NEAR(got[0], 50.196, 1e-3);
    EXPECT_NEAR(got[1], 0, 1e-6);
    EXPECT_NEAR(got[2], 0, 1e-6);
    EXPECT_FALSE(pane.LayoutItem().IsInkEnable());
    // The same record, changed in its version alone, now has its ink flag honoured and also turns
    // the percent composition on.
    p.version = 5;
    pane.ListenToMessage(18250, &p);
    EXPECT_TRUE(pane.LayoutItem().IsInkEnable());
    EXPECT_TRUE(pane.LayoutItem().GetCompositionPercent());
    // Copies keep the space and the arrangement for their next Init.
    pane.SetColorSpace(3);
    std::unique_ptr<ItemPane> copy(pane.Clone());
    auto* other = dynamic_cast<StaticTextColorValuePane*>(copy.get());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetColorSpace(), 3);
}

TEST_F(StaticTexts, TheReadoutIsDrawnAtTheScreensResolution)
{
    StaticTextColorValuePane pane(items, item(1));
    // 144 is twice 72, so the item's 200 x 30 becomes a picture of 400 x 60.
    ItemADMPane::SetScreenResolution(144);
    // The returned picture is dropped; drawing is done for its effect on the pane's own picture,
    // which is inspected next.
    drawn(pane.GetItemRef(), 200, 30);
    ASSERT_NE(pane.Picture(), nullptr);
    EXPECT_EQ(pane.Picture()->GetWidth(), 400);
    EXPECT_EQ(pane.Picture()->GetHeight(), 60);
    EXPECT_EQ(pane.Picture()->GetResolution(), 144.0f);
    // Drawing again after the resolution changed must rebuild the pane's picture, not reuse the
    // one of 400 x 60.
    ItemADMPane::SetScreenResolution(72);
    drawn(pane.GetItemRef(), 200, 30);
    EXPECT_EQ(pane.Picture()->GetWidth(), 200);
    RGBColor fore{};
    pane.LayoutItem().GetForeColor(fore);
    // Colour components have 16 bits; comparing the high bytes ignores differences below the 8-bit
    // step.
    EXPECT_EQ(fore.red >> 8, GlobalsADMItem::ColorPart(29)->red >> 8);
}

} // namespace
