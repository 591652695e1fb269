/*
 * Shows text in two ways. One pane draws its item's string directly through the drawer suite; the
 * other hands options and colours to a layout item, lets it paint into an offscreen picture and
 * copies that picture into the dialog. Messages only change stored state, and the next draw reads
 * it. The colour pane sets up its layout item at the first draw and owns both that item and the
 * picture.
 */
#include "StaticTextPanes.h"

#include "CLayoutFilterColorItem.h"
#include "ColorPixel.h"
#include "GlobalsADMItem.h"
#include "NDrawer.h"
#include "NOffscreen.h"
#include "qelADMBasic.h"
#include "qelADMDrawer.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

void option(CLayoutFilterColorItem& item, const char* name, const std::string& value)
{
    item.SetOptionValue(name, value.c_str(), long(value.size()), nullptr);
}

std::string number(float value)
{
    char text[16] = {};
    // The call is offered 15 of the 16 bytes, and the last byte is then zeroed, so the string ends
    // inside the buffer.
    qelADMBasicSuite4().ValueToString(value, text, 15, 0, 0, false);
    text[sizeof text - 1] = 0;
    return text;
}

// The order is fixed by SetColorSpace, which uses the space plus one as index: -1 is "NATIVE", 0
// is "RGB" and 6 is "XYZ".
constexpr const char* kCompositions[] = {"NATIVE", "RGB", "HSB", "CMYK", "LAB", "GRAY", "HSL", "XYZ"};

} // namespace

// ---- StaticTextPane ----

StaticTextPane::StaticTextPane(qelADMItemSuite& suite, IADMItem item, ADMFont font, ADMJustify justify,
                               bool framed, void* userData)
    : ItemADMPane(suite, item, userData), _framed(framed), _justify(justify)
{
    if (item) {
        Suite().SetText(item, "");
        Suite().SetFont(item, font);
        Suite().SetJustify(item, justify);
    }
}

StaticTextPane::~StaticTextPane() = default;

ItemPane* StaticTextPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    // The constructor sets font and justification on the copied item, so the source's are read and
    // passed in. It also empties the text, so a clone starts blank.
    auto* pane = new StaticTextPane(Suite(), copy, Suite().GetFont(GetItemRef()),
                                    Suite().GetJustify(GetItemRef()), _framed, nullptr);
    pane->Copy(this);
    return pane;
}

void StaticTextPane::Copy(StaticTextPane* other)
{
    Suite().SetFont(GetItemRef(), other->Suite().GetFont(other->GetItemRef()));
    Suite().SetJustify(GetItemRef(), other->Suite().GetJustify(other->GetItemRef()));
    // Copied apart from the item's own justification, because a value outside 0 to 2 lives only in
    // this field.
    _justify = other->_justify;
    _framed = other->_framed;
    _msgOffset = other->_msgOffset;
    _msgInflate = other->_msgInflate;
    _msgSetText = other->_msgSetText;
}

void StaticTextPane::ChangeMessage(int oldID, int newID)
{
    for (int64_t* id : {&_msgOffset, &_msgInflate, &_msgSetText})
        if (*id == oldID)
            *id = newID;
}

void StaticTextPane::ListenToMessage(int32_t message, void* data)
{
    if (!data)
        return;
    // The data is a point only for the offset and inflate messages; nothing is read through this
    // pointer in the text branch.
    const auto* point = static_cast<const int16_t*>(data); // vertical, horizontal
    if (message == _msgOffset)
        DoOffset(point[1], point[0]);
    else if (message == _msgInflate)
        DoInflate(point[1], point[0]);
    else if (message == _msgSetText)
        Suite().SetText(GetItemRef(), static_cast<const char*>(data));
}

void StaticTextPane::Draw(IADMDrawer drawer)
{
    if (!Visible())
        return;
    qelADMDrawerSuite5 d;
    // The skin matrix stays set on the drawer until ResetTransform at the end, so no early return
    // may be added in between.
    d.SetTransform(drawer, GlobalsADMItem::Matrix());
    ADMRect local{};
    Suite().GetLocalRect(GetItemRef(), &local);
    // The margins narrow only the text's rectangle; the frame below uses the full local one.
    ADMRect r{int16(local.top + _marginTop), int16(local.left + _marginLeft),
              int16(local.bottom - _marginBottom), int16(local.right - _marginRight)};
    char text[257] = {};
    Suite().GetText(GetItemRef(), text, sizeof text);
    // Ends the text inside the buffer even if it fills all 257 bytes, which the comparison and the
    // drawing calls rely on.
    text[sizeof text - 1] = 0;
    // These three bytes are the UTF-8 byte order mark, which is skipped so that it is not drawn.
    const char* utf8 = std::strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3 : text;
    d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(29));
    d.SetFont(drawer, 2);
    ADMFontInfo info{};
    // Must follow SetFont, as the height used for centring is that of the font now set.
    d.GetFontInfo(drawer, &info);
    // Moves only the top edge. With top 10, bottom 30 and a height of 12 it becomes 10 + 10 - 6 =
    // 14, so the line spans 14 to 26.
    r.top = int16(r.top + (r.bottom - r.top) / 2 - long(info.height) / 2);
    // Within 0 to 2 the item is asked, so a later change made on it counts. Any other value is
    // used directly and falls to the default case: no text, but still a frame if one is wanted.
    const ADMJustify justify = _justify >= 0 && _justify <= 2 ? Suite().GetJustify(GetItemRef()) : _justify;
    switch (justify) {
    case 0:
        d.DrawTextLeft(drawer, utf8, r);
        break;
    case 1:
        d.DrawTextCentered(drawer, utf8, r);
        break;
    case 2:
        d.DrawTextRight(drawer, utf8, r);
        break;
    default:
        break;
    }
    if (_framed) {
        d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(11));
        d.DrawRect(drawer, local, 1, 0);
    }
    d.ResetTransform(drawer);
}

// ---- StaticTextColorValuePane ----

StaticTextColorValuePane::StaticTextColorValuePane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : ItemADMPane(suite, item, userData),
      _item(new CLayoutFilterColorItem(ItemPane::MemoryController(), nullptr, nullptr))
{
    if (item)
        Suite().SetText(item, "");
}

StaticTextColorValuePane::~StaticTextColorValuePane()
{
    delete _item;
    // Still null if the pane was never drawn, and delete then does nothing.
    delete _picture;
}

ItemPane* StaticTextColorValuePane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new StaticTextColorValuePane(Suite(), copy, nullptr);
    pane->Copy(this);
    return pane;
}

// Space and arrangement are only stored here; a fresh clone passes them to its layout item when
// its first draw runs Init.
void StaticTextColorValuePane::Copy(StaticTextColorValuePane* other)
{
    _space = other->_space;
    _arrange = other->_arrange;
    _msgOffset = other->_msgOffset;
    _msgInflate = other->_msgInflate;
    _msgColour = other->_msgColour;
    _msgComposition = other->_msgComposition;
}

void StaticTextColorValuePane::ChangeMessage(int oldID, int newID)
{
    for (int64_t* id : {&_msgOffset, &_msgInflate, &_msgColour, &_msgComposition})
        if (*id == oldID)
            *id = newID;
}

int StaticTextColorValuePane::Init()
{
    ADMRect l{};
    Suite().GetLocalRect(GetItemRef(), &l);
    option(*_item, "NAME=", "Color");
    option(*_item, "TOP=", "0");
    option(*_item, "LEFT=", "0");
    option(*_item, "WIDTH=", number(float(l.right - l.left)));
    option(*_item, "HEIGHT=", number(float(l.bottom - l.top)));
    option(*_item, "FONT_NAME=", "Geneva");
    option(*_item, "FONT_SIZE=", "9");
    _item->Scale(GlobalsADMItem::ScaleX());
    // The setters are called with the values already stored, because this is what writes them into
    // the layout item as options.
    SetColorSpace(_space);
    SetArrange(_arrange);
    _needsInit = false;
    return 0;
}

void StaticTextColorValuePane::SetColorSpace(short space)
{
    // Keeps the table index within 0 to 7; a space outside the range leaves both the option and
    // _space as they were.
    if (space < -1 || space > 6)
        return;
    option(*_item, "COMPOSITION=", kCompositions[space + 1]);
    _space = space;
}

void StaticTextColorValuePane::SetArrange(bool sideBySide)
{
    option(*_item, "ARRANGE=", sideBySide ? "H" : "V");
    _arrange = sideBySide;
}

void DrawLayoutFieldThroughPicture(ItemADMPane& pane, ItemADMOffscreen& offscreen, CLayoutFieldItem& field,
                                   NOffscreen*& picture, IADMDrawer drawer)
{
    const double r = ItemADMPane::GetScreenResolution();
    // Bounds are taken at 72 units to the inch. At a resolution of 144 the scale is 2, so a pane
    // of 100 by 20 gets a picture of 200 by 40.
    const double s = r / 72;
    Rect b{};
    pane.GetBounds(&b);
    const long w = long(std::round((b.right - b.left) * s)), h = long(std::round((b.bottom - b.top) * s));
    if (!picture || picture->GetWidth() != w || picture->GetHeight() != h || picture->GetResolution() != float(r)) {
        delete picture;
        // The pointer is the caller's own. If the constructor throws, it must not keep the address
        // of the deleted picture, which would be used at the next draw or deleted again.
        picture = nullptr;
        try {
            picture = new NOffscreen(w, h, float(r), 0L);
        } catch (int) {
            return; // no picture can be made: nothing is drawn
        }
    }
    NDrawer* into = picture->BeginDrawer();
    // A reused picture still holds the previous drawing.
    into->Clear();
    const ADMRGBColor* text = GlobalsADMItem::ColorPart(29);
    // Set at each draw, so a changed skin colour shows without rebuilding the field.
    field.SetForeColor(RGBColor{text->red, text->green, text->blue});
    field.DrawSelf(into, s);
    // The drawer is closed before the picture is copied to the item.
    picture->EndDrawer(into);
    offscreen.Draw(drawer, 0, 0, picture);
}

void StaticTextColorValuePane::Draw(IADMDrawer drawer)
{
    if (_needsInit)
        Init();
    if (!Visible())
        return;
    DrawLayoutFieldThroughPicture(*this, Offscreen(), *_item, _picture, drawer);
}

void StaticTextColorValuePane::ListenToMessage(int32_t message, void* data)
{
    if (message == _msgColour && data) {
        UColorPixel::ApplyToItem(*_item, *static_cast<const TPixel*>(data), true);
        Suite().Invalidate(GetItemRef());
    } else if (message == _msgComposition && data) {
        // Goes straight to the layout item; _space is not changed by this message.
        _item->SetColorSpaceComposition(*static_cast<const int16_t*>(data));
        Suite().Invalidate(GetItemRef());
    }
    // Reached for every message, including those handled above and those with null data.
    ItemPane::ListenToMessage(message, data);
}
