/*
 * Writes a user's change straight into the trapping element a pane shows and keeps the other panes
 * in step by messages. A cell pane gets its element through SetData and keeps the bare pointer
 * without owning it, so the element must live as long as the pane may use it. Panes that hear of a
 * change run SetData again on the pointer they already hold; the element, not the message, carries
 * the new values. The tolerance panes hold no element and pass percents to each other. Numbers
 * travel as the address of a local int64_t, so a listener must read them during the call.
 */
#include "TrappingPanes.h"

#include "ButtonPaneSupport.h"
#include "CTrapping.h"
#include "UPopupMenu.h"
#include "UUnitConvert.h"
#include "qelADMBasic.h"
#include "qelADMDrawer.h"

#include <wx/control.h>
#include <wx/dialog.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace trappingmsg;

namespace {

constexpr const char* kUserChanged = "ADM User Changed Notifier";
constexpr const char* kIntermediate = "ADM Intermediate Changed Notifier";

bool isType(IADMNotifier notifier, const char* type)
{
    // A null notifier or one without a type matches nothing, so callers need no test of their own.
    return notifier && notifier->type && std::strcmp(notifier->type, type) == 0;
}

// The plug-in's string (entry 1), without a byte-order mark.
std::string pluginString(SPPluginRef plugin, int id)
{
    char buffer[256] = {};
    // The size passed is one less than the buffer, which leaves the zeroed last byte to end a text
    // that fills the rest.
    qelADMBasicSuite4::GetIndexString(plugin, id, 1, buffer, sizeof buffer - 1);
    std::string text = buffer;
    // A text shorter than three bytes compares as different, so nothing is erased from it.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    return text;
}

std::string channelName(const NString& name)
{
    return name.Data();
}

// Whether a cell pane hears its element again.
bool refreshes(int32_t message)
{
    return message == kSettings || message == kItem || message == kElement;
}

// The fill goes first and the frame is drawn over it at the full bounds. With an inset of 1 the
// two do not overlap; a null fill leaves the inside as it is and draws the frame alone.
void frameAndFill(BaseADMItem& pane, IADMDrawer drawer, const ADMRGBColor* fill, int inset)
{
    qelADMDrawerSuite5 d;
    const ADMRect local = buttonpane::LocalRect(pane);
    if (fill) {
        ADMRect inside = local;
        inside.left = short(inside.left + inset);
        inside.top = short(inside.top + inset);
        inside.right = short(inside.right - inset);
        inside.bottom = short(inside.bottom - inset);
        d.SetRGBColor(drawer, *fill);
        d.FillRect(drawer, inside);
    }
    d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(11));
    d.DrawRect(drawer, local, 1.0f, 0);
}

} // namespace

int32_t TolerancePercent(int32_t tolerance)
{
    // Computed in double so that the fraction reaches lround: 2 gives 0.78 and becomes 1, 3 gives
    // 1.18 and also becomes 1. Integer division would cut 2 down to 0.
    return int32_t(std::lround(double(tolerance) * 100.0 / 255.0));
}

void SkinTrappingItems(qelADMItemSuite& items, wxDialog* dialog)
{
    const ADMRGBColor text = *GlobalsADMItem::ColorPart(29), back = *GlobalsADMItem::ColorPart(1);
    for (wxWindow* child : dialog->GetChildren())
        if (auto* item = dynamic_cast<wxControl*>(child)) {
            // The font is set before the type test, so text edits get it too and skip just the
            // colours.
            items.SetFont(item, 2);
            const char* type = items.GetItemType(item);
            if (type && std::strcmp(type, kADMTextEditType) == 0)
                continue;
            items.SetItemForegroundColour(item, text);
            items.SetItemBackgroundColour(item, back);
        }
}

// The channel is not copied, so the target stays the element of its own channel. Source and target
// may be the same element, as happens when the fill button walks a whole item.
void CopyTrappingValues(const CTrappingItemElement& from, CTrappingItemElement& to)
{
    to.SetRadix(from.GetRadix());
    to.SetHardness(from.GetHardness());
    to.SetShape(from.GetShape());
    to.SetMethod(from.GetMethod());
}

// ---- tolerance ----

TrappingSliderTolerancePane::TrappingSliderTolerancePane(qelADMItemSuite& suite, IADMItem item, int32_t percent)
    : SliderPane(suite, item)
{
    // The range comes before the value, so the percent is set against 0 to 100 and not against the
    // range the item had before.
    Suite().SetMinMaxIntValue(GetItemRef(), 0, 100);
    Suite().SetIntValue(GetItemRef(), percent);
}

// Movement during a drag goes out as kToleranceDrag and the final value as kTolerance, so a
// listener can follow the drag yet act on the end result alone. Other notices are dropped.
void TrappingSliderTolerancePane::Notify(IADMNotifier notifier)
{
    int64_t value = Suite().GetIntValue(GetItemRef());
    if (isType(notifier, kIntermediate))
        Announce(kToleranceDrag, &value);
    else if (isType(notifier, kUserChanged))
        Announce(kTolerance, &value);
}

void TrappingSliderTolerancePane::NotifyValueMessage(long value)
{
    int64_t v = value;
    Announce(kTolerance, &v);
}

// A kToleranceDrag from elsewhere is swallowed here and does not reach the base class; a
// kTolerance without data does.
void TrappingSliderTolerancePane::ListenToMessage(int32_t message, void* data)
{
    if (message == kTolerance && data)
        Suite().SetIntValue(GetItemRef(), int32_t(*static_cast<const int64_t*>(data)));
    else if (message != kToleranceDrag)
        SliderPane::ListenToMessage(message, data);
}

TrappingETextTolerancePane::TrappingETextTolerancePane(qelADMItemSuite& suite, IADMItem item, int32_t percent)
    : EditTextIntValuePane(suite, item)
{
    // Has the base class announce an edit as kTolerance, the message the slider listens for; that
    // is why this class has no Notify.
    ChangeMessage(int(kMsgSetAndAnnounce), kTolerance);
    Suite().SetMinMaxIntValue(GetItemRef(), 0, 100);
    Suite().SetIntValue(GetItemRef(), percent);
}

void TrappingETextTolerancePane::ListenToMessage(int32_t message, void* data)
{
    // Takes the drag message as well, so the number runs along while the slider is still moving.
    if ((message == kTolerance || message == kToleranceDrag) && data)
        Suite().SetIntValue(GetItemRef(), int32_t(*static_cast<const int64_t*>(data)));
    else
        EditTextIntValuePane::ListenToMessage(message, data);
}

// ---- swatches and frames ----

ChannelColorPane::ChannelColorPane(qelADMItemSuite& suite, IADMItem item) : ItemADMPane(suite, item) {}

void ChannelColorPane::SetColor(uint16_t red, uint16_t green, uint16_t blue)
{
    _color[0] = red;
    _color[1] = green;
    _color[2] = blue;
    Suite().Invalidate(GetItemRef());
}

void ChannelColorPane::Draw(IADMDrawer drawer)
{
    const ADMRGBColor colour{_color[0], _color[1], _color[2]};
    frameAndFill(*this, drawer, &colour, 1);
}

UserFramePane::UserFramePane(qelADMItemSuite& suite, IADMItem item) : ItemADMPane(suite, item) {}

void UserFramePane::Draw(IADMDrawer drawer)
{
    // A fill of -1 must not reach ColorPart as an index, so it is turned into a null colour here.
    frameAndFill(*this, drawer, _fill == -1 ? nullptr : GlobalsADMItem::ColorPart(_fill), 1);
}

// ---- size ----

ChannelSizeETextPane::ChannelSizeETextPane(qelADMItemSuite& suite, IADMItem item, int32_t units, double resolution)
    : ItemADMPane(suite, item), _units(units), _resolution(resolution)
{
}

// The range is kept in pixels, 0 to kMaxRadius, and converted to the display unit, so it has to be
// set again whenever _units changes. Pixels show no decimals, other units two.
void ChannelSizeETextPane::_limits()
{
    const auto limit = [&](double pixels) {
        return float(UUnitConvert::Convert(pixels, _resolution, 0, UUnitConvert::kPixels, short(_units)));
    };
    Suite().SetMinFloatValue(GetItemRef(), limit(0));
    Suite().SetMaxFloatValue(GetItemRef(), limit(kMaxRadius));
    Suite().SetPrecision(GetItemRef(), _units == UUnitConvert::kPixels ? 0 : 2);
}

// The limits are set before the value so that it meets the range of the current unit. With a null
// element the field keeps its last number and is merely redrawn.
void ChannelSizeETextPane::SetData(CTrappingItemElement* element)
{
    _element = element;
    if (_element) {
        _limits();
        Suite().SetFloatValue(GetItemRef(), float(UUnitConvert::Convert(_element->GetRadix(), _resolution, 0,
                                                                        UUnitConvert::kPixels, short(_units))));
    }
    Suite().Invalidate(GetItemRef());
}

void ChannelSizeETextPane::Notify(IADMNotifier notifier)
{
    if (_element && isType(notifier, kUserChanged)) {
        const double shown = Suite().GetFloatValue(GetItemRef());
        // In pixels the typed value is cut; from another unit it is first
        // rounded to whole pixels.
        const double pixels = _units == UUnitConvert::kPixels
                                  ? shown
                                  : UUnitConvert::Convert(shown, _resolution, 0, short(_units), UUnitConvert::kPixels);
        int32_t radius = int32_t(std::trunc(pixels));
        // Clamped after the cut: typed in pixels, 7.9 becomes 7, 60 becomes 50 and -3 becomes 0.
        // If the result equals the stored radius, nothing is written or announced.
        radius = radius < 0 ? 0 : radius > kMaxRadius ? kMaxRadius : radius;
        if (radius != _element->GetRadix()) {
            _element->SetRadix(radius);
            Announce(kElement, _element);
        }
    }
    ItemADMPane::Notify(notifier);
}

void ChannelSizeETextPane::ListenToMessage(int32_t message, void* data)
{
    if (message == kSettings || message == kItem) {
        SetData(_element);
    } else if (message == kUnits && data) {
        const int32_t units = int32_t(*static_cast<const int64_t*>(data));
        // The number is read before _limits() changes the range and precision, and it is then
        // converted from the former unit to the new one. The element's radius is not touched by a
        // change of unit.
        const double shown = Suite().GetFloatValue(GetItemRef());
        const int32_t former = _units;
        _units = units;
        _limits();
        Suite().SetFloatValue(GetItemRef(),
                              float(UUnitConvert::Convert(shown, _resolution, 0, short(former), short(units))));
    }
}

// ---- hardness ----

ChannelHardnessSliderPane::ChannelHardnessSliderPane(qelADMItemSuite& suite, IADMItem item) : SliderPane(suite, item)
{
    Suite().SetMinMaxIntValue(GetItemRef(), 0, 100);
}

// Shows the element's hardness, hides the slider at radius 0, and announces the percent so that a
// listening text shows the same number even when no user moved the slider.
void ChannelHardnessSliderPane::SetData(CTrappingItemElement* element)
{
    _element = element;
    if (!_element)
        return;
    Suite().SetIntValue(GetItemRef(), _element->GetHardness());
    if (_element->GetRadix() != 0)
        DoShow(1);
    else
        DoHide();
    int64_t value = _element->GetHardness();
    Announce(kHardness, &value);
}

void ChannelHardnessSliderPane::Notify(IADMNotifier notifier)
{
    int64_t value = Suite().GetIntValue(GetItemRef());
    if (isType(notifier, kIntermediate)) {
        // While dragging, only the percent is announced; the element is not written until the
        // final value comes.
        Announce(kHardness, &value);
    } else if (isType(notifier, kUserChanged)) {
        if (_element && _element->GetHardness() != int32_t(value)) {
            _element->SetHardness(int32_t(value));
            Announce(kElement, _element);
        }
        // Sent even if the hardness is unchanged: after a drag from 40 to 70 and back to 40 there
        // is no kElement, but the text still has to end at 40.
        Announce(kHardness, &value);
    }
}

void ChannelHardnessSliderPane::ListenToMessage(int32_t message, void* data)
{
    if (refreshes(message))
        SetData(_element);
    else if (message != kHardness)
        SliderPane::ListenToMessage(message, data);
}

ChannelHardnessSTextPane::ChannelHardnessSTextPane(qelADMItemSuite& suite, IADMItem item)
    : StaticTextPane(suite, item, ADMFont(2), ADMJustify(2), false)
{
}

void ChannelHardnessSTextPane::_show(int64_t percent)
{
    Suite().SetText(GetItemRef(), (std::to_string(percent) + " %").c_str());
}

void ChannelHardnessSTextPane::SetData(CTrappingItemElement* element)
{
    _element = element;
    if (!_element)
        return;
    _show(_element->GetHardness());
    if (_element->GetRadix() != 0)
        DoShow(1);
    else
        DoHide();
}

void ChannelHardnessSTextPane::ListenToMessage(int32_t message, void* data)
{
    if (refreshes(message))
        SetData(_element);
    else if (message == kHardness && data)
        _show(*static_cast<const int64_t*>(data));
    else
        StaticTextPane::ListenToMessage(message, data);
}

// ---- shape and method ----

ChannelChoiceMenuButtonPane::ChannelChoiceMenuButtonPane(qelADMItemSuite& suite, IADMItem item, Field field,
                                                         int32_t pictureBase)
    : PictureMenuButtonPane(suite, item, pictureBase + (field == kShape ? 16110 : 16120),
                            pictureBase + (field == kShape ? 16111 : 16121),
                            pictureBase + (field == kShape ? 16112 : 16122)),
      _field(field), _base(pictureBase)
{
    // Called from a constructor, this runs the FillMenu of this class even if a derived class
    // overrides it.
    FillMenu();
}

void ChannelChoiceMenuButtonPane::FillMenu()
{
    SetMenuStrRangeID(_field == kShape ? 16110 : 16120, _field == kShape ? 16111 : 16122);
}

// Needs a non-null _element; the callers test for it first.
int32_t ChannelChoiceMenuButtonPane::_value() const
{
    return _field == kShape ? _element->GetShape() : _element->GetMethod();
}

void ChannelChoiceMenuButtonPane::UpdateIcons()
{
    if (!_element)
        return;
    const int32_t v = _value();
    int32_t first = 0;
    // Each value has three pictures in a row, and the values lie five apart: shape 2 starts at
    // 16115, method 2 at 16130, each plus _base. A value out of range leaves first at 0 and the
    // pictures as they were.
    if (_field == kShape && (v == 1 || v == 2))
        first = v == 1 ? 16110 : 16115;
    else if (_field == kMethod && v >= 0 && v <= 2)
        first = 16120 + 5 * v;
    if (first)
        SetPictures(_base + first, _base + first + 1, _base + first + 2);
    Suite().Invalidate(GetItemRef());
}

void ChannelChoiceMenuButtonPane::SetData(CTrappingItemElement* element)
{
    _element = element;
    if (!_element)
        return;
    // Shapes count from 1 but menu entries from 0, so shape 2 is entry 1, while methods match
    // their entries. A value without an entry gives -1 and selects nothing.
    const int32_t entry = _field == kShape ? _value() - 1 : _value();
    _checked = entry >= 0 && entry < _entries() ? entry : -1;
    if (_checked >= 0)
        SelectItemPopup(Suite(), GetItemRef(), _checked);
    UpdateIcons();
    if (_element->GetRadix() != 0)
        DoShow(1);
    else
        DoHide();
}

void ChannelChoiceMenuButtonPane::NotifyMenuMessage(int index)
{
    if (!_element || index < 0 || index >= _entries())
        return;
    if (_field == kShape)
        _element->SetShape(index + 1);
    else
        _element->SetMethod(int16_t(index));
    // The mark and the pictures are updated here because the pane does not hear its own
    // announcement.
    _checked = index;
    UpdateIcons();
    Announce(kElement, _element);
}

void ChannelChoiceMenuButtonPane::ListenToMessage(int32_t message, void* data)
{
    if (refreshes(message))
        SetData(_element);
    else
        PictureMenuButtonPane::ListenToMessage(message, data);
}

// ---- fill ----

ChannelFillMenuButtonPane::ChannelFillMenuButtonPane(qelADMItemSuite& suite, IADMItem item, int32_t pictureBase)
    : PictureMenuButtonPane(suite, item, pictureBase + 16150, pictureBase + 16151, pictureBase + 16152)
{
}

// Rebuilds both entries from the current channel names: the first names the item that owns the
// element, the second the element's own channel. Without an element, dots stand in for the names.
// The menu is emptied first, as entries would otherwise pile up with every refresh.
void ChannelFillMenuButtonPane::FillMenu()
{
    EmptyPopup(Suite(), GetItemRef());
    SPPluginRef plugin = Suite().GetPluginRef(GetItemRef());
    const std::string within = pluginString(plugin, 16130), across = pluginString(plugin, 16131);
    std::string first = "... " + within, second = across + " ...";
    if (_element) {
        const CTrappingItem* item = _element->GetSuper();
        first = "'" + (item ? channelName(item->ChannelName()) : std::string()) + "' " + within;
        second = across + " '" + channelName(_element->ChannelName()) + "'";
    }
    AddItemPopup(Suite(), GetItemRef(), first.c_str(), -1);
    AddItemPopup(Suite(), GetItemRef(), second.c_str(), -1);
}

void ChannelFillMenuButtonPane::SetData(CTrappingItemElement* element)
{
    _element = element;
    FillMenu();
}

void ChannelFillMenuButtonPane::NotifyMenuMessage(int index)
{
    if (!_element)
        return;
    CTrappingItem* item = _element->GetSuper();
    // Entry 0 copies to each element of the same item, the source included, and announces once at
    // the end.
    if (index == 0 && item) {
        for (int e = 0; e < item->CountItems(); ++e)
            if (CTrappingItemElement* other = item->ElementAt(e))
                CopyTrappingValues(*_element, *other);
        Announce(kItem, item);
    } else if (index == 1 && item && item->GetSuper()) {
        CTrapping* settings = item->GetSuper();
        for (int i = 0; i < settings->CountItems(); ++i) {
            CTrappingItem* row = settings->ItemAt(i);
            for (int e = 0; row && e < row->CountItems(); ++e) {
                CTrappingItemElement* other = row->ElementAt(e);
                // Matches by channel number and not by position, since the same channel can sit at
                // different places in different items.
                if (other && other->GetChannelNo() == _element->GetChannelNo())
                    CopyTrappingValues(*_element, *other);
            }
            // Goes out after each row, so with three items listeners hear kSettings three times,
            // and only at the last one have all rows been filled.
            Announce(kSettings, settings);
        }
    }
}

void ChannelFillMenuButtonPane::ListenToMessage(int32_t message, void* data)
{
    // Just the names in the menu can go stale, so a changed element (kElement) needs no refill.
    if (message == kSettings || message == kItem)
        FillMenu();
    else
        PictureMenuButtonPane::ListenToMessage(message, data);
}
