// The item suite's fonts, tips, colours, pictures, item types, style, lists
// and geometry.
#include "qelADMItem.h"
#include "qelADMTesting.h"

#include "qelADMBitmap.h"
#include "qelADMUtils.h"
#include "qelComboCtrl.h"
#include "qelCustomCtrl.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include <array>
#include <cstring>

// Gives the dialog manager's controls their look and place: fonts, tips, colours, pictures, type
// names, lists and rectangles. The shared fonts are globals reached through one table, which is
// filled on first use, and the font methods go through that table. Colours cross between the
// host's 16-bit channels and the toolkit's 8-bit ones in two small converters. Lists are made the
// first time they are asked for and then stay attached to the control. Most of the geometry is
// passed on to qelADMUtils, with a test for a missing item where one may turn up.
int32 qelADMItemSuite::m_fontSizeSmall = 9;
int32 qelADMItemSuite::m_fontSizeNormal = 12;
int32 qelADMItemSuite::m_fontSizeLarge = 14;

wxFont gDefaultFont, gDialogFont, gPaletteFont, gItalicDialogFont, gItalicPaletteFont, gBoldDialogFont,
    gBoldPaletteFont, gBoldItalicDialogFont, gBoldItalicPaletteFont, gFixedWidthFont, gItalicFixedWidthFont,
    gBoldFixedWidthFont, gBoldItalicFixedWidthFont, gJavaScriptEditorFont;

namespace {

// Ties a global font object to the values it is made from. The row holds a pointer, so the table
// can be const while the fonts behind it are still assigned and resized.
struct FontRow {
    wxFont* font;
    int size;
    wxFontFamily family;
    wxFontStyle style;
    wxFontWeight weight;
    const char* face;
};

// In the order of the font codes.
const std::array<FontRow, kADMFontCount> kFonts = {{
    {&gDefaultFont, 12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, "Helvetica"},
    {&gDialogFont, 12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, "Helvetica"},
    {&gPaletteFont, 9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, "Helvetica"},
    {&gItalicDialogFont, 12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_NORMAL, "Helvetica"},
    {&gItalicPaletteFont, 9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_NORMAL, "Helvetica"},
    {&gBoldDialogFont, 12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, "Helvetica"},
    {&gBoldPaletteFont, 9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, "Helvetica"},
    {&gBoldItalicDialogFont, 12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD, "Helvetica"},
    {&gBoldItalicPaletteFont, 9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD, "Helvetica"},
    {&gFixedWidthFont, 12, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, ""},
    {&gItalicFixedWidthFont, 12, wxFONTFAMILY_ROMAN, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_NORMAL, ""},
    {&gBoldFixedWidthFont, 12, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, ""},
    {&gBoldItalicFixedWidthFont, 12, wxFONTFAMILY_ROMAN, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD, ""},
    {&gJavaScriptEditorFont, 12, wxFONTFAMILY_SCRIPT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, ""},
}};

// Picks out the codes that take the small size: SetFontSizes gives them its first argument and
// SetFont turns their controls to the mini variant.
bool isPaletteFont(ADMFont code)
{
    return code == kADMPaletteFont || code == kADMItalicPaletteFont || code == kADMBoldPaletteFont ||
           code == kADMBoldItalicPaletteFont;
}

// The fonts need the toolkit running: they are made on first use.
void buildFonts()
{
    // Later calls must not rebuild the fonts, or they would undo the sizes SetFontSizes has put on
    // them.
    static bool built = false;
    if (built)
        return;
    built = true;
    for (const FontRow& row : kFonts)
        *row.font = wxFont(row.size, row.family, row.style, row.weight, false, row.face);
}

// 257 spreads a byte over the full 16-bit range: 255 * 257 = 65535 and 128 * 257 = 32896 (0x8080).
// The alpha channel is dropped.
ADMRGBColor toADM(const wxColour& c)
{
    return ADMRGBColor{static_cast<uint16>(c.Red() * 257), static_cast<uint16>(c.Green() * 257),
                       static_cast<uint16>(c.Blue() * 257)};
}

// Keeps the high byte of each channel, so a colour made by toADM comes back unchanged: 0x8080 >> 8
// = 0x80. The low byte is lost and the result is opaque.
wxColour fromADM(const ADMRGBColor& c)
{
    return wxColour(c.red >> 8, c.green >> 8, c.blue >> 8, 255);
}

} // namespace

const wxFont& qelADMItemSuite::FontOf(ADMFont code)
{
    buildFonts();
    // at() throws std::out_of_range for a code outside the table, so callers check the code first,
    // as SetFont does.
    return *kFonts.at(static_cast<size_t>(code)).font;
}

// ---- fonts ----

void qelADMItemSuite::SetFont(wxControl* item, ADMFont font)
{
    // The range test keeps FontOf from throwing; scroll bars keep the font they have.
    if (!item || dynamic_cast<wxScrollBar*>(item) || font < 0 || font >= kADMFontCount)
        return;
    // A new variant or font may resize the control, so its size is taken here and put back at the
    // end.
    const wxSize size = item->GetSize();
    // The variant goes first because changing it adjusts the window's font as well; the font set
    // after it wins. Other fonts leave the variant as it is.
    if (isPaletteFont(font))
        item->SetWindowVariant(wxWINDOW_VARIANT_MINI);
    item->SetFont(FontOf(font));
    item->SetSize(size);
}

ADMFont qelADMItemSuite::GetFont(wxControl* item)
{
    buildFonts();
    const wxFont current = item->GetFont();
    // Fonts are compared by value and the first equal row wins. The default and dialog rows are
    // alike, so a control given code 1 answers 0, as does a font that is not in the table.
    for (size_t i = 0; i < kFonts.size(); ++i)
        if (*kFonts[i].font == current)
            return static_cast<ADMFont>(i);
    return 0;
}

int32 qelADMItemSuite::GetFontPointSize(wxControl* item)
{
    return item->GetFont().GetPointSize();
}

void qelADMItemSuite::SetFontSizes(int32 small, int32 normal, int32 large)
{
    // The fonts must exist before they are resized; built later, they would also come out in the
    // table's sizes instead of these.
    buildFonts();
    m_fontSizeSmall = small;
    m_fontSizeNormal = normal;
    // Kept for GetFontInfo only; the shared fonts take the small or the normal size.
    m_fontSizeLarge = large;
    // The row index is the font code. With sizes 10, 13 and 16, rows 2, 4, 6 and 8 become 10 and
    // the others 13. wxFont copies its data on write, so a control that was given a font earlier
    // keeps the old size until SetFont is called again.
    for (size_t i = 0; i < kFonts.size(); ++i)
        kFonts[i].font->SetPointSize(isPaletteFont(static_cast<ADMFont>(i)) ? small : normal);
}

void qelADMItemSuite::UpdateFontSizesFromPS()
{
    // Nothing is read from outside: the sizes return to their starting values, and the shared
    // fonts are left alone.
    m_fontSizeSmall = 9;
    m_fontSizeNormal = 12;
    m_fontSizeLarge = 14;
}

int32 qelADMItemSuite::GetFontInfo(int32 type)
{
    // The cases follow qelADMFontInfo::Type: fixed sizes, current sizes, then the two differences
    // from the fixed ones. Other types answer -1.
    switch (type) {
    case 0: return 9;
    case 1: return 12;
    case 2: return 14;
    case 3: return m_fontSizeSmall;
    case 4: return m_fontSizeNormal;
    case 5: return m_fontSizeLarge;
    // The scaled difference is cut towards zero: a small size of 11 gives 2 * 72 / 25.4 = 5.67, so
    // 5, and a size of 8 gives -2.
    case 6: return static_cast<int32>((m_fontSizeSmall - 9) * 72 / 25.4);
    case 7: return static_cast<int32>((m_fontSizeNormal - 12) * 72 / 25.4);
    default: return -1;
    }
}

// ---- tips ----

void qelADMItemSuite::SetTipString(wxControl* item, const char* text)
{
    // Null text sets an empty tip. The bytes are read in the C library's current locale encoding,
    // the same converter GetTipString writes with.
    item->SetToolTip(wxString(text ? text : "", wxConvLibc));
}

void qelADMItemSuite::GetTipString(wxControl* item, char* buffer, int32 length)
{
    if (!buffer || length <= 0)
        return;
    const std::string bytes(item->GetToolTipText().mb_str(wxConvLibc));
    // One byte is kept for the terminator: a length of 5 takes at most 4 bytes of the tip. The cut
    // counts bytes, not characters.
    const size_t n = std::min(bytes.size(), static_cast<size_t>(length - 1));
    std::memcpy(buffer, bytes.data(), n);
    buffer[n] = 0;
}

int32 qelADMItemSuite::GetTipStringLength(wxControl* item)
{
    return static_cast<int32>(item->GetToolTipText().length());
}

// ---- colours ----

void qelADMItemSuite::SetItemForegroundColour(wxControl* item, const ADMRGBColor& colour)
{
    item->SetForegroundColour(fromADM(colour));
}

void qelADMItemSuite::SetItemBackgroundColour(wxControl* item, const ADMRGBColor& colour)
{
    item->SetBackgroundColour(fromADM(colour));
}

ADMRGBColor qelADMItemSuite::GetItemForegroundColour(wxControl* item)
{
    return toADM(item->GetForegroundColour());
}

ADMRGBColor qelADMItemSuite::GetItemBackgroundColour(wxControl* item)
{
    return toADM(item->GetBackgroundColour());
}

// ---- pictures ----

void qelADMItemSuite::SetPictureID(wxControl* item, int32 pictureID, float, float)
{
    // Only static bitmaps show a picture here; other controls are left alone, and the two scale
    // arguments are not used.
    auto* bitmapControl = dynamic_cast<wxStaticBitmap*>(item);
    if (!bitmapControl)
        return;
    const wxBitmap bitmap = qelADMPictureBitmap(GetPluginRef(item), pictureID, 72.0);
    // When no bitmap could be made, the control keeps the picture it has.
    if (bitmap.IsOk())
        bitmapControl->SetBitmap(bitmap);
}

// ---- type, style, identity ----

const char* qelADMItemSuite::GetItemType(wxControl* item)
{
    // The first class that matches decides, so a class derived from another in this chain has to
    // be tested before its base.
    if (!item)
        return kADMUnknownType;
    if (dynamic_cast<qelCustomCtrl*>(item))
        return kADMUserType;
    // The base class is tested so that the native and the generic static text both match.
    if (dynamic_cast<wxStaticTextBase*>(item))
        return kADMTextStaticType;
    if (dynamic_cast<wxTextCtrl*>(item))
        return kADMTextEditType;
    if (dynamic_cast<wxCheckBox*>(item))
        return kADMTextCheckBoxType;
    if (dynamic_cast<wxRadioButton*>(item))
        return kADMTextRadioButtonType;
    if (dynamic_cast<wxScrollBar*>(item))
        return kADMScrollbarType;
    if (dynamic_cast<wxSlider*>(item))
        return kADMSliderType;
    if (dynamic_cast<wxChoice*>(item) || dynamic_cast<qelComboCtrl*>(item) || dynamic_cast<wxComboBox*>(item))
        return kADMPopupMenuType;
    if (dynamic_cast<wxButton*>(item))
        return kADMTextPushButtonType;
    return kADMUnknownType;
}

void qelADMItemSuite::SetItemStyle(wxControl* item, long style)
{
    item->SetWindowStyleFlag(style);
}

long qelADMItemSuite::GetItemStyle(wxControl* item)
{
    return item->GetWindowStyleFlag();
}

void qelADMItemSuite::SetItemVariant(wxControl* item, wxWindowVariant variant)
{
    item->SetWindowVariant(variant);
}

wxWindowVariant qelADMItemSuite::GetItemVariant(wxControl* item)
{
    return item->GetWindowVariant();
}

long qelADMItemSuite::GetID(wxControl* item)
{
    return item ? item->GetId() : -1;
}

void* qelADMItemSuite::GetWindowRef(wxControl* item)
{
    return item ? static_cast<void*>(item->GetHandle()) : nullptr;
}

qelADMList* qelADMItemSuite::GetList(wxControl* item)
{
    if (!item)
        return nullptr;
    // A list already attached is returned, so repeated calls give the same object.
    if (qelADMList* list = qelADMListOf(item))
        return list;
    qelADMList* list = nullptr;
    if (auto* choice = dynamic_cast<wxChoice*>(item)) {
        list = new qelADMListDropDown<wxChoice>(choice);
    } else if (auto* combo = dynamic_cast<wxComboBox*>(item)) {
        list = new qelADMListDropDown<wxComboBox>(combo);
    } else if (auto* own = dynamic_cast<qelComboCtrl*>(item)) {
        own->SetupPopup();
        list = new qelADMListDropDown<qelComboCtrl>(own);
    } else {
        // Any other control gets a menu list, and this changes how it behaves: HandleMouseEvent
        // then no longer captures the mouse for it and opens the menu on a left press.
        list = new qelADMListMenu(new wxMenu());
    }
    // Attaching is what lets qelADMListOf find the list on the next call; without it each call
    // would make a new one.
    qelADMAttachList(item, list);
    return list;
}

// ---- geometry ----

// A missing item (a pane whose item went with an earlier pane, or was
// never found) has an empty rectangle and ignores moves and sizes, as
// Destroy ignores it.
void qelADMItemSuite::SetLocalRect(wxControl* item, const ADMRect& rect)
{
    if (item)
        qelADMUtils::SetLocalRect(item, rect);
}
void qelADMItemSuite::GetLocalRect(wxControl* item, ADMRect* rect)
{
    if (item)
        qelADMUtils::GetLocalRect(item, rect);
    else
        *rect = ADMRect{};
}
void qelADMItemSuite::SetBoundsRect(wxControl* item, const ADMRect& rect)
{
    if (item)
        qelADMUtils::SetBoundsRect(item, rect);
}
void qelADMItemSuite::GetBoundsRect(wxControl* item, ADMRect* rect)
{
    if (item)
        qelADMUtils::GetBoundsRect(item, rect);
    else
        *rect = ADMRect{};
}
void qelADMItemSuite::Move(wxControl* item, int32 x, int32 y)
{
    if (item)
        qelADMUtils::Move(item, x, y);
}
void qelADMItemSuite::Size(wxControl* item, int32 width, int32 height)
{
    if (item)
        qelADMUtils::Size(item, width, height);
}
void qelADMItemSuite::LocalToScreenPoint(wxControl* item, ADMPoint* point)
{
    // From here on the item is passed to qelADMUtils without a null test of its own.
    qelADMUtils::LocalToScreenPoint(item, point);
}
void qelADMItemSuite::ScreenToLocalPoint(wxControl* item, ADMPoint* point)
{
    qelADMUtils::ScreenToLocalPoint(item, point);
}
void qelADMItemSuite::LocalToScreenRect(wxControl* item, ADMRect* rect) { qelADMUtils::LocalToScreenRect(item, rect); }
void qelADMItemSuite::ScreenToLocalRect(wxControl* item, ADMRect* rect) { qelADMUtils::ScreenToLocalRect(item, rect); }
void qelADMItemSuite::Show(wxControl* item, bool show) { qelADMUtils::Show(item, show); }
bool qelADMItemSuite::IsVisible(wxControl* item) { return qelADMUtils::IsVisible(item); }
void qelADMItemSuite::Enable(wxControl* item, bool enable) { qelADMUtils::Enable(item, enable); }
bool qelADMItemSuite::IsEnabled(wxControl* item) { return qelADMUtils::IsEnabled(item); }
void qelADMItemSuite::Invalidate(wxControl* item) { qelADMUtils::Invalidate(item); }
void qelADMItemSuite::InvalidateRect(wxControl* item, const ADMRect& rect) { qelADMUtils::InvalidateRect(item, rect); }
void qelADMItemSuite::Update(wxControl* item) { qelADMUtils::Update(item, false); }

void qelADMItemSuite::GetBestSize(wxControl* item, ADMPoint* size)
{
    if (dynamic_cast<wxStaticTextBase*>(item)) {
        // A positive fixed advance means that texts are measured by that advance rather than by
        // the font; one extra advance is added as room.
        if (qeladm::FixedTextAdvance() > 0) {
            const wxString text = item->GetLabel();
            // Both the string and the buffer are named because the UTF-8 bytes may lie in the
            // string itself and must live until the width is taken.
            const wxScopedCharBuffer label = text.utf8_str();
            size->h = static_cast<int16>(qeladm::FixedTextWidth(label.data()) + qeladm::FixedTextAdvance());
            // One and a half line heights: a height of 16 gives 24.
            size->v = static_cast<int16>(item->GetTextExtent("gp").y * 3 / 2);
            return;
        }
        // The added "W" leaves room for one wide letter, as the extra advance does above.
        const wxSize text = item->GetTextExtent(item->GetLabel() + "W");
        const wxSize gp = item->GetTextExtent("gp");
        size->h = static_cast<int16>(text.x);
        // Half a line is added to the text's height, so 16 + 8 = 24, which agrees with the fixed
        // branch when both heights are equal.
        size->v = static_cast<int16>(text.y + gp.y / 2);
        return;
    }
    qelADMUtils::GetBestSize(item, size);
}
