// Item fonts, font sizes, item types, tips, colours, pictures, lists and
// sizes.
#include "GuiItemSupport.h"
#include "qelADMBasic.h"

#include <qelsdk/PIUSupport.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

using qeltest::ItemDialog;

// Puts the shared font sizes back as they were when it goes.
class FontSizes {
public:
    // The table belongs to the class, not to a test, so sizes set here would outlive the test. The
    // item fonts test expects 9 and 12 points and would fail if it ran after a test that left 10,
    // 13 and 15 behind.
    ~FontSizes() { qelADMItemSuite::SetFontSizes(9, 12, 14); }
};

} // namespace

TEST_F(ItemDialog, FontsComeFromTheSharedTable)
{
    auto* label = item(10);
    // A size is given before the font, so that the check further down shows that SetFont leaves
    // the item's bounds alone and does not fit them to the new text height.
    label->SetSize(wxSize(80, 20));
    items.SetFont(label, kADMBoldPaletteFont);
    const wxFont f = label->GetFont();
    EXPECT_EQ(f.GetPointSize(), 9);
    EXPECT_EQ(f.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(f.GetStyle(), wxFONTSTYLE_NORMAL);
    // A palette font also moves the control to the toolkit's mini variant, so SetFont changes more
    // than the font itself.
    EXPECT_EQ(label->GetWindowVariant(), wxWINDOW_VARIANT_MINI);
    EXPECT_EQ(label->GetSize(), wxSize(80, 20));
    // The code is found again from the font the control has, as the 17 point case below shows: it
    // answers 0 although a table font was set before.
    EXPECT_EQ(items.GetFont(label), kADMBoldPaletteFont);
    EXPECT_EQ(items.GetFontPointSize(label), 9);

    struct Row {
        ADMFont code;
        int size;
        wxFontStyle style;
        wxFontWeight weight;
    } rows[] = {{kADMDialogFont, 12, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL},
                {kADMItalicPaletteFont, 9, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_NORMAL},
                {kADMBoldItalicDialogFont, 12, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD},
                {kADMBoldFixedWidthFont, 12, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD},
                {kADMJavaScriptEditorFont, 12, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL}};
    for (const Row& r : rows) {
        const wxFont& font = qelADMItemSuite::FontOf(r.code);
        EXPECT_EQ(font.GetPointSize(), r.size) << r.code;
        EXPECT_EQ(font.GetStyle(), r.style) << r.code;
        EXPECT_EQ(font.GetWeight(), r.weight) << r.code;
    }
    EXPECT_EQ(qelADMItemSuite::FontOf(kADMDialogFont).GetFaceName(), "Helvetica");

    // Codes outside the table change nothing; unknown fonts read 0.
    items.SetFont(label, 20);
    EXPECT_EQ(label->GetFont(), f);
    label->SetFont(wxFont(17, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    EXPECT_EQ(items.GetFont(label), 0);
    // Scroll bars keep theirs.
    const wxFont barFont = item(8)->GetFont();
    items.SetFont(item(8), kADMBoldDialogFont);
    EXPECT_EQ(item(8)->GetFont(), barFont);
}

TEST(FontSizes, SharedSizesAndTheFontInformation)
{
    FontSizes restore;
    qelADMItemSuite::SetFontSizes(10, 13, 15);
    // Types 0 to 2 answer 9, 12 and 14 whatever the shared sizes are, and 3 to 5 answer the sizes
    // just set. Numbers on either side of the range, 8 and -1, answer -1.
    const std::pair<int32, int32> cases[] = {{0, 9}, {1, 12}, {2, 14}, {3, 10}, {4, 13},
                                             {5, 15}, {6, 2}, {7, 2}, {8, -1}, {-1, -1}};
    for (const auto& [type, value] : cases)
        EXPECT_EQ(qelADMItemSuite::GetFontInfo(type), value) << type;
    EXPECT_EQ(qelADMItemSuite::FontOf(kADMPaletteFont).GetPointSize(), 10);
    EXPECT_EQ(qelADMItemSuite::FontOf(kADMDialogFont).GetPointSize(), 13);
    // The sizes that GetFontInfo reports and the font objects of FontOf are separate state. This
    // call puts type 3 back to 9 but leaves the dialog font at 13, so the guard at the top has to
    // use SetFontSizes to restore both.
    qelADMItemSuite::UpdateFontSizesFromPS();
    EXPECT_EQ(qelADMItemSuite::GetFontInfo(3), 9);
    EXPECT_EQ(qelADMItemSuite::GetFontInfo(6), 0);
    EXPECT_EQ(qelADMItemSuite::FontOf(kADMDialogFont).GetPointSize(), 13); // the fonts stay
}

TEST_F(ItemDialog, ItemTypesOfTheControls)
{
    // Both controls are children of the dialog, which deletes them with itself. They show that a
    // plain combo box and the toolkit's own variant answer the same type as the popup menu item.
    auto* combo = new wxComboBox(dialog, 40, "");
    auto* own = new qelComboCtrl(dialog, 41);
    const std::pair<wxControl*, const char*> cases[] = {
        {item(1), "ADM User Type"},           {item(10), "ADM Text Static Type"},
        {item(3), "ADM Text Edit Type"},      {item(11), "ADM Text Check Box Type"},
        {item(8), "ADM Scrollbar Type"},      {item(9), "ADM Slider Type"},
        {item(4), "ADM Popup Menu Type"},     {combo, "ADM Popup Menu Type"},
        {own, "ADM Popup Menu Type"},         {item(6), "ADM Text Push Button Type"},
        {item(13), "ADM Unknown Type"},       {nullptr, "ADM Unknown Type"},
    };
    for (const auto& [control, type] : cases)
        EXPECT_STREQ(items.GetItemType(control), type);
    EXPECT_EQ(items.GetID(item(6)), 6);
    EXPECT_EQ(items.GetID(nullptr), -1);
}

TEST_F(ItemDialog, TipsColoursAndSizes)
{
    auto* button = item(6);
    items.SetTipString(button, "A helpful tip");
    EXPECT_EQ(items.GetTipStringLength(button), 13);
    // Five bytes hold four characters and the closing NUL, so the tip of 13 characters is cut to
    // "A he". The length asked for above is that of the whole text, not of what fits.
    char shortBuffer[5];
    items.GetTipString(button, shortBuffer, sizeof shortBuffer);
    EXPECT_STREQ(shortBuffer, "A he");

    // Channels have 16 bits, of which the toolkit keeps the upper eight; reading multiplies them
    // by 257 to fill 16 bits again. 0x1234 becomes 0x12 and reads 0x1212, 0xFF00 reads 0xFFFF, and
    // 0x00FF is lost and reads 0.
    items.SetItemForegroundColour(button, ADMRGBColor{0x1234, 0xFF00, 0x00FF});
    const ADMRGBColor fg = items.GetItemForegroundColour(button);
    EXPECT_EQ(fg.red, 0x12 * 257);
    EXPECT_EQ(fg.green, 0xFF * 257);
    EXPECT_EQ(fg.blue, 0);
    items.SetItemBackgroundColour(button, ADMRGBColor{0, 0x8000, 0});
    EXPECT_EQ(items.GetItemBackgroundColour(button).green, 0x80 * 257);

    auto* label = item(10);
    ADMPoint best{};
    items.GetBestSize(label, &best);
    // The best height is one line of text plus half the height of "gp", by integer division, while
    // the width has no margin. The extents are measured here because they depend on the fonts of
    // the machine.
    const wxSize text = label->GetTextExtent("AbcW");
    EXPECT_EQ(best.h, text.x);
    EXPECT_EQ(best.v, text.y + label->GetTextExtent("gp").y / 2);
}

TEST_F(ItemDialog, PicturesOfTheDialogsPlugin)
{
    const auto root = dir.path() / "Pictures.plugin";
    // The picture's id is its file name under the bundle's resources. Width and height differ, so
    // a mix-up of the two would fail the checks.
    dir.write("Pictures.plugin/Contents/Resources/16013.png", qeltest::pngBytes(12, 6, 1, 0, 0, 1));
    SPPlatformFileSpecification spec;
    ASSERT_EQ(SPFileSpecFromPath(root.c_str(), &spec), 0);
    qelADMBasicSuite4::SetPluginFileSpec(plugin, spec);
    auto* bitmap = item<wxStaticBitmap>(13);
    items.SetPictureID(bitmap, 16013, 0, 0);
    EXPECT_EQ(bitmap->GetBitmap().GetWidth(), 12);
    EXPECT_EQ(bitmap->GetBitmap().GetHeight(), 6);
    items.SetPictureID(bitmap, 999, 0, 0); // missing: unchanged
    EXPECT_EQ(bitmap->GetBitmap().GetWidth(), 12);
    EXPECT_EQ(items.GetPictureID(bitmap), -1);
    qelADMBasicSuite4::CleanUpPlugin(plugin);
}
