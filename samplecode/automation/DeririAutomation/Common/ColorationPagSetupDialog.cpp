/*
 * Runs the page setup dialog, which edits a page's size, origin and rotation and the colour and
 * visibility of the guides. Init loads the controls from config and the preferences; Notify then
 * carries the user's changes into config. Limits are worked out in pixels, converted to a field's
 * unit and set on its control, whose value is read back into config. Size changes go out as
 * kMsgPreset to the preset popup, and the popup's choices come back through ListenToMessage.
 */
#include "ColorationPagSetupDialog.h"

#include "CStPrefFileXML.h"
#include "ColorationsPrefKeys.h"
#include "GlobalsADMItem.h"
#include "NDrawer.h"
#include "PopupPagSetupPane.h"
#include "PopupPanes.h"
#include "PushButtonPanes.h"
#include "TogglePanes.h"
#include "UPopupMenu.h"
#include "UUnitConvert.h"
#include "qelADMList.h"

#include <qelsdk/PIColorSpace.h>
#include <qelsdk/PIUSuites.h>

#include <wx/control.h>

#include <algorithm>
#include <string>

// The edit fields in tab order. Init passes the count 4 along with this table, so the two must
// change together.
const int32 ColorationPagSetup_itemTab[4] = {4, 5, 6, 7};

namespace {

constexpr long kOK = 1, kCancel = 2, kPresets = 3, kRotated = 8, kUpright = 9, kSwatch = 21, kGuides = 22;
constexpr int32 kMouseUp = -2;
constexpr uint32_t kModifierControl = 0x100, kModifierDoubleClick = 0x800, kModifierTripleClick = 0x2000;
const char* const kComponents[3] = {"red", "green", "blue"};

// One click at a time runs the picker, whichever dialog it is in.
bool sSwatchBusy = false;

ColorationPagSetupDialog* dialogOf(wxControl* item)
{
    return item ? static_cast<ColorationPagSetupDialog*>(item->GetClientData()) : nullptr;
}

void swatchDraw(wxControl* item, NDrawer* drawer)
{
    ColorationPagSetupDialog* dialog = dialogOf(item);
    if (!dialog || !drawer)
        return;
    dialog->Items().DefaultDraw(item, drawer);
    ADMRect r{};
    dialog->Items().GetBoundsRect(item, &r);
    const long w = r.right - r.left, h = r.bottom - r.top;
    drawer->SetRGBColor(NRGBColor(0, 0, 0));
    // The rectangles run top, left, bottom, right. A swatch 40 wide and 20 high gets its frame at
    // 1, 1, 19, 39 and its fill one pixel further in, at 2, 2, 18, 38.
    drawer->DrawRect(NRect<long>{1, 1, h - 1, w - 1}, 1, 0);
    drawer->SetRGBColor(NRGBColor(dialog->guidesColor[0], dialog->guidesColor[1], dialog->guidesColor[2]));
    drawer->FillRect(NRect<long>{2, 2, h - 2, w - 2});
}

unsigned char swatchTrack(wxControl* item, qelADMTracker* tracker)
{
    if (ColorationPagSetupDialog* dialog = dialogOf(item); dialog && tracker)
        dialog->PickGuidesColor(tracker->action, uint32_t(tracker->modifiers));
    return 1;
}

} // namespace

ColorationPagSetupDialog::ColorationPagSetupDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items)
    : ColorationsDialogFrame(dialogs, items), CBroadcaster(Memory()), CListener(Memory())
{
}

ColorationPagSetupDialog::~ColorationPagSetupDialog() = default;

// The row order is fixed: PAGSETUP_FIELDS and the _units array go by index, and _margins goes by
// the item numbers 4 to 7. The member pointers let one routine serve all four fields.
const ColorationPagSetupDialog::Field* ColorationPagSetupDialog::_fields()
{
    // Origin H, origin V, width, height: their items, unit popups, values,
    // units and directions.
    static const Field all[4] = {
        {4, 10, &TExportColorationConfig::x, &TExportColorationConfig::unitX, true},
        {5, 11, &TExportColorationConfig::y, &TExportColorationConfig::unitY, false},
        {6, 12, &TExportColorationConfig::width, &TExportColorationConfig::unitWidth, true},
        {7, 13, &TExportColorationConfig::height, &TExportColorationConfig::unitHeight, false},
    };
    return all;
}

#define PAGSETUP_FIELDS                                                                                      \
    [[maybe_unused]] const Field& kOriginH = _fields()[0];                                                   \
    [[maybe_unused]] const Field& kOriginV = _fields()[1];                                                   \
    [[maybe_unused]] const Field& kWidth = _fields()[2];                                                     \
    [[maybe_unused]] const Field& kHeight = _fields()[3]

// Takes the value to be in the field's present unit, so call it before the unit is changed. The
// field's direction picks the length that percentages refer to.
double ColorationPagSetupDialog::_toPixels(const Field& f, double value) const
{
    return UUnitConvert::Convert(value, resolution, f.horizontal ? percentPixelsH : percentPixelsV,
                                 short(config.*f.unit), UUnitConvert::kPixels);
}

double ColorationPagSetupDialog::_fromPixels(const Field& f, double pixels) const
{
    return UUnitConvert::Convert(pixels, resolution, f.horizontal ? percentPixelsH : percentPixelsV,
                                 UUnitConvert::kPixels, short(config.*f.unit));
}

// Reads the control back after setting the limits, so config holds what the control holds under
// them. The control must already show the field's value, or config would lose it. Without a
// control, config is left alone.
void ColorationPagSetupDialog::_setRange(const Field& f, double minimumPixels, double maximumPixels)
{
    wxControl* item = Item(f.item);
    if (!item)
        return;
    qelADMItemSuite& items = Items();
    items.SetMinFloatValue(item, float(_fromPixels(f, minimumPixels)));
    items.SetMaxFloatValue(item, float(_fromPixels(f, maximumPixels)));
    config.*f.value = items.GetFloatValue(item);
}

// Rotation swaps the largest sizes: with 3000 by 2000, a rotated page's width may go up to 2000.
// The upper limit is held at 1 or more, so it can't fall below the minimum even when the largest
// size is 0.
void ColorationPagSetupDialog::GetWidthPixMargins(double* minimum, double* maximum) const
{
    *minimum = 1;
    *maximum = std::max(1, config.rotated ? largestHeight : largestWidth);
}

void ColorationPagSetupDialog::GetHeightPixMargins(double* minimum, double* maximum) const
{
    *minimum = 1;
    *maximum = std::max(1, config.rotated ? largestWidth : largestHeight);
}

// The page must end inside the range, so its extent comes off the highest origin. With originHMin
// 0, originHMax 1000 and an extent of 400 pixels, the origin runs from 0 to 600; an extent of 1200
// would give -200, and the maximum is raised to 0.
void ColorationPagSetupDialog::GetOriginHPixMargins(double* minimum, double* maximum) const
{
    PAGSETUP_FIELDS;
    *minimum = originHMin;
    // On a rotated page the height lies along the horizontal; it is still converted with its own
    // unit and the vertical percent base.
    const double extent =
        config.rotated ? _toPixels(kHeight, config.height) : _toPixels(kWidth, config.width);
    *maximum = std::max(*minimum, double(originHMax) - extent);
}

void ColorationPagSetupDialog::GetOriginVPixMargins(double* minimum, double* maximum) const
{
    PAGSETUP_FIELDS;
    *minimum = originVMin;
    const double extent =
        config.rotated ? _toPixels(kWidth, config.width) : _toPixels(kHeight, config.height);
    *maximum = std::max(*minimum, double(originVMax) - extent);
}

void ColorationPagSetupDialog::_margins(const Field& f, double* minimum, double* maximum) const
{
    switch (f.item) {
    case 4:
        GetOriginHPixMargins(minimum, maximum);
        break;
    case 5:
        GetOriginVPixMargins(minimum, maximum);
        break;
    case 6:
        GetWidthPixMargins(minimum, maximum);
        break;
    default:
        GetHeightPixMargins(minimum, maximum);
        break;
    }
}

void ColorationPagSetupDialog::UpdateMagins()
{
    PAGSETUP_FIELDS;
    // The page's size first: the origins' ranges depend on it.
    for (const Field* f : {&kWidth, &kHeight, &kOriginH, &kOriginV}) {
        double minimum = 0, maximum = 0;
        _margins(*f, &minimum, &maximum);
        _setRange(*f, minimum, maximum);
    }
}

// The record lives on the stack, so a listener must take what it needs during the call. It holds
// sizes and their units but no origin, so origin changes aren't sent.
void ColorationPagSetupDialog::_send()
{
    TPagSetupDefault record;
    record.widthSize = config.width;
    record.heightSize = config.height;
    record.widthUnits = config.unitWidth;
    record.heightUnits = config.unitHeight;
    Rebroadcast(*this, *this, kMsgPreset, &record);
}

void ColorationPagSetupDialog::UpdatePagSetupMenu()
{
    _send();
}

void ColorationPagSetupDialog::_unitChanged(const Field& f)
{
    wxControl* popup = Item(f.popup);
    qelADMList* list = popup ? Items().GetList(popup) : nullptr;
    qelADMEntry* active = list ? list->GetActiveEntry() : nullptr;
    if (!active)
        return;
    // The value goes through pixels, out with the old unit and in with the new. Setting the unit
    // first would read the old number as if it were in the new unit.
    const double pixels = _toPixels(f, config.*f.value);
    config.*f.unit = active->GetIndex();
    config.*f.value = _fromPixels(f, pixels);
    double minimum = 0, maximum = 0;
    _margins(f, &minimum, &maximum);
    wxControl* item = Item(f.item);
    qelADMItemSuite& items = Items();
    // The value is written after the limits, not read back as in _setRange, because the control
    // still shows the number for the old unit.
    items.SetMinFloatValue(item, float(_fromPixels(f, minimum)));
    items.SetMaxFloatValue(item, float(_fromPixels(f, maximum)));
    items.SetFloatValue(item, float(config.*f.value));
    items.Activate(item, true);
    items.SelectAll(item);
}

int ColorationPagSetupDialog::Init()
{
    PAGSETUP_FIELDS;
    // Guides: all three components, or the plug-in's default colour.
    std::array<uint16_t, 3> stored{};
    // The colour is taken from the preferences whole or not at all: if one component is missing,
    // the loop stops and all three come from the default, so the two sources don't mix.
    bool all = true;
    for (int c = 0; c < 3 && all; ++c)
        all = CStPrefFileXML::GetUInt16(
            (std::string(kColorationsGuidesColorPrefStr) + "." + kComponents[c]).c_str(), &stored[size_t(c)]);
    for (int c = 0; c < 3; ++c)
        guidesColor[size_t(c)] = all ? stored[size_t(c)] : colorationsprefs::kGuidesColorDefault[c];
    bool visible = colorationsprefs::kGuidesVisibleDefault;
    guidesVisible = CStPrefFileXML::GetBool(kColorationsGuidesVisiblePrefStr, &visible)
                        ? visible
                        : colorationsprefs::kGuidesVisibleDefault;

    FrameOptions frame;
    frame.positionKey = kPagSetupDLOGPrefStr;
    frame.tabOrder = ColorationPagSetup_itemTab;
    frame.tabCount = 4;
    FrameInit(frame);

    qelADMItemSuite& items = Items();
    for (long id = 14; id <= 20; ++id)
        if (wxControl* text = Item(id))
            items.SetJustify(text, 2);
    colorationsdialog::SetTextTitleGroupStyleWithSeparator(items, Item(23), Item(24));
    colorationsdialog::SetTextTitleGroupStyleWithSeparator(items, Item(25), Item(26));
    for (long id : {24L, 26L, 27L})
        if (wxControl* separator = Item(id))
            items.SetItemBackgroundColour(separator, *GlobalsADMItem::ColorPart(kSeparatorColorPart));

    TPagSetupDefault current;
    current.widthSize = config.width;
    current.heightSize = config.height;
    current.widthUnits = config.unitWidth;
    current.heightUnits = config.unitHeight;
    _presets = std::make_unique<PopupPagSetupPane>(items, Item(kPresets), percentPixelsH, percentPixelsV,
                                                   resolution, &current, nullptr, 0);
    // Dialog and popup listen to each other: the popup's choices arrive in ListenToMessage, and
    // _send reaches the popup.
    _presets->AddListener(this);
    AddListener(_presets.get());

    for (int k = 0; k < 4; ++k) {
        const Field& f = _fields()[k];
        items.SetPrecision(Item(f.item), 2);
        items.SetFloatValue(Item(f.item), float(config.*f.value));
        _units[size_t(k)] = std::make_unique<PopupPane>(items, Item(f.popup), -1);
        // The old entries go before the units are filled in, and the selection comes last; an
        // entry's index is the unit code that _unitChanged stores.
        EmptyPopup(items, Item(f.popup));
        FillPopupUnits(items, Item(f.popup), true);
        SelectItemPopup(items, Item(f.popup), int(config.*f.unit));
    }
    _rotated = std::make_unique<RadioButtonPane>(items, Item(kRotated), config.rotated != 0);
    _upright = std::make_unique<RadioButtonPane>(items, Item(kUpright), config.rotated == 0);
    items.SetBooleanValue(Item(kRotated), config.rotated != 0);
    items.SetBooleanValue(Item(kUpright), config.rotated == 0);
    // The fields must show their values by now, since this call reads them back into config.
    UpdateMagins();

    if (wxControl* swatch = Item(kSwatch)) {
        items.SetUserData(swatch, this);
        swatch->SetClientData(this);
        items.SetDrawProc(swatch, swatchDraw);
        items.SetTrackProc(swatch, swatchTrack);
    }
    _guidesBox = std::make_unique<CheckBoxPane>(items, Item(kGuides), guidesVisible);
    items.SetBooleanValue(Item(kGuides), guidesVisible);
    _ok = std::make_unique<PushButtonPane>(items, Item(kOK));
    _cancel = std::make_unique<PushButtonPane>(items, Item(kCancel));
    return 0;
}

void ColorationPagSetupDialog::Destroy()
{
    _ok.reset();
    _cancel.reset();
    _presets.reset();
    for (auto& unit : _units)
        unit.reset();
    _rotated.reset();
    _upright.reset();
    _guidesBox.reset();
    FrameDestroy();
}

// Acts on a plain single mouse-up while no picker is open; other clicks return false at once. The
// result is true only when a colour was read back, and after a cancelled or failed pick
// guidesColor stays as it was.
bool ColorationPagSetupDialog::PickGuidesColor(int32 action, uint32_t modifiers)
{
    if (action != kMouseUp ||
        (modifiers & (kModifierControl | kModifierDoubleClick | kModifierTripleClick)) || sSwatchBusy)
        return false;
    const PSColorSpaceSuite1* suite = sPSColorSpace.get();
    if (!suite)
        return false;
    sSwatchBusy = true;
    ColorID colour = nullptr;
    bool picked = false;
    if (suite->Make(&colour) == 0) {
        // The host's components: the first is unused, then red, green, blue.
        if (suite->StuffComponents(colour, plugIncolorServicesRGBSpace, 0, uint8(guidesColor[0] >> 8),
                                   uint8(guidesColor[1] >> 8), uint8(guidesColor[2] >> 8)) == 0 &&
            suite->PickColor(&colour, nullptr) == 0) {
            uint8 c[4] = {};
            Boolean gamut = 0;
            if (suite->ExtractComponents(colour, plugIncolorServicesRGBSpace, &c[0], &c[1], &c[2], &c[3],
                                         &gamut) == 0) {
                // Components are kept in 16 bits but picked in 8, so the low byte is lost: 0x80FF
                // goes to the picker as 0x80 and comes back as 0x8000.
                for (int k = 0; k < 3; ++k)
                    guidesColor[size_t(k)] = uint16_t(c[k + 1] * 256);
                picked = true;
            }
        }
        // Once Make has succeeded the colour is deleted whether or not one was picked. Don't
        // return early from here on: sSwatchBusy would stay set and further clicks would be
        // ignored.
        suite->Delete(&colour);
    }
    if (wxControl* swatch = Item(kSwatch))
        Items().Invalidate(swatch);
    sSwatchBusy = false;
    return picked;
}

// The preset's size is converted to the units the fields already use, which stay as they are.
// After UpdateMagins has applied the limits, _send passes on the size as it then stands.
void ColorationPagSetupDialog::ListenToMessage(int32_t message, void* data)
{
    if (message != kMsgPreset || !data)
        return;
    PAGSETUP_FIELDS;
    const auto* record = static_cast<const TPagSetupDefault*>(data);
    config.width = UUnitConvert::Convert(record->widthSize, resolution, percentPixelsH,
                                         short(record->widthUnits), short(config.unitWidth));
    config.height = UUnitConvert::Convert(record->heightSize, resolution, percentPixelsV,
                                          short(record->heightUnits), short(config.unitHeight));
    Items().SetFloatValue(Item(kWidth.item), float(config.width));
    Items().SetFloatValue(Item(kHeight.item), float(config.height));
    UpdateMagins();
    _send();
}

void ColorationPagSetupDialog::Notify(qelADMNotifier* notifier)
{
    PAGSETUP_FIELDS;
    qelADMItemSuite& items = Items();
    if (IsNotifier(notifier, kShowWindow)) {
        if (wxControl* first = Item(kOriginH.item)) {
            items.Activate(first, true);
            items.SelectAll(first);
        }
    } else if (IsNotifier(notifier, kUserChanged)) {
        const long id = ItemID(notifier->control);
        switch (id) {
        case kOK:
            CStPrefFileXML::SetBool(kColorationsGuidesVisiblePrefStr, guidesVisible);
            for (int c = 0; c < 3; ++c)
                CStPrefFileXML::SetUInt16(
                    (std::string(kColorationsGuidesColorPrefStr) + "." + kComponents[c]).c_str(),
                    guidesColor[size_t(c)]);
            End(1);
            break;
        // Cancel stores no preference, but config and the guides members keep the edits made so
        // far, so the result given to End tells whether they were confirmed.
        case kCancel:
            End(2);
            break;
        case 4:
        case 5:
            config.*(id == 4 ? kOriginH : kOriginV).value = items.GetFloatValue(Item(id));
            UpdateMagins();
            break;
        case 6:
        case 7:
            config.*(id == 6 ? kWidth : kHeight).value = items.GetFloatValue(Item(id));
            UpdateMagins();
            _send();
            break;
        case kRotated:
        case kUpright:
            // Rotation swaps the size limits and the extents used for the origins, so the ranges
            // are worked out again. Both buttons are set here to keep exactly one of them on.
            config.rotated = id == kRotated;
            items.SetBooleanValue(Item(kRotated), id == kRotated);
            items.SetBooleanValue(Item(kUpright), id != kRotated);
            UpdateMagins();
            _send();
            break;
        case 10:
        case 11:
            _unitChanged(id == 10 ? kOriginH : kOriginV);
            break;
        case 12:
        case 13:
            _unitChanged(id == 12 ? kWidth : kHeight);
            _send();
            break;
        case kGuides:
            guidesVisible = items.GetBooleanValue(Item(kGuides)) != 0;
            break;
        default:
            break;
        }
    }
    // The frame gets the notification after the dialog has dealt with it, including those ignored
    // above.
    ColorationsDialogFrame::Notify(notifier);
}
