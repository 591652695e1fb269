/*
 * Holds one search colour in Lab, paints it as a swatch and reports changes to the other panes.
 * New colours from a click or a drop go through SetColor and then NotifyPushMessage; SetColor
 * alone stays silent. Field and library messages decide which table is read and whether the swatch
 * shows, and most handlers do nothing while it is hidden. UpdateDeltaE prepares the difference
 * text and _recomputeGrey the brightness, so Draw works from stored values and does not touch the
 * table. _colorSet is both the "colour is set" flag and the broadcast's data: null, or the address
 * of _color.
 */
#include "ColorLibraryFindColorBtnPaneUI.h"

#include "ColorLibrarySearchList.h"
#include "ColorationsPanelMessages.h"

#include "CContainerMarked.h"
#include "CDataContainer.h"
#include "CStConvertColor.h"
#include "CStDraw.h"
#include "CStSpectrometer.h"
#include "CVDBMarked.h"
#include "ColorSwatchFlavors.h"
#include "GlobalsADMItem.h"
#include "NColor.h"
#include "NGradient.h"
#include "UColorDelta.h"
#include "UPSColorPickerDialog.h"
#include "UPSColorSpectrometerDialog.h"
#include "UVDBTable_v3.h"

#include "qelADMBasic.h"
#include "qelADMDialog.h"
#include "qelADMDrawer.h"
#include "qelADMTracker.h"

#include <wx/dialog.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace msg = colorationspanels;

namespace {

constexpr int kFramePart = 11;
constexpr int16_t kValueFloat = 32;
constexpr unsigned kOption = 0x80;
constexpr int32_t kReadCountOption = 4;

// Methods outside 1 to 4 share the plain "dE" label.
const char* MethodLabel(short method)
{
    switch (method) {
    case 1:
        return "CMC1";
    case 2:
        return "CMC2";
    case 3:
        return "CIEa";
    case 4:
        return "CIEt";
    default:
        return "dE";
    }
}

// The field's index in the table, "Color" retried as "Gradient"; 0 for none.
int FindField(const fbl::smart_ptr<fbl::I_Table>& table, const char* name)
{
    if (!table || !name || !*name)
        return 0;
    int index = UVDBTable_v3::FindFieldByName(table, name, 0);
    // The gradient name is a second try, so a table with both fields uses "Color".
    if (index == 0 && std::strcmp(name, "Color") == 0)
        index = UVDBTable_v3::FindFieldByName(table, "Gradient", 0);
    return index;
}

// Clamps before the cast, because converting an out-of-range double to unsigned char is undefined:
// -3.2 gives 0 and 300 gives 255.
unsigned char ToByte(double value)
{
    const double rounded = std::round(value); // halves away from zero
    return static_cast<unsigned char>(rounded < 0 ? 0 : rounded > 255 ? 255 : rounded);
}

} // namespace

ColorLibraryFindColorBtnPane::ColorLibraryFindColorBtnPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : DragAndDropADMPane(suite, item, userData)
{
    // Draw chooses its ink from _grey, so the starting colour needs its grey value before the
    // first paint.
    _recomputeGrey();
}

ColorLibraryFindColorBtnPane::~ColorLibraryFindColorBtnPane()
{
    _table = nullptr;
}

// Scales L* from 0..100 to 0..255 and shifts a* and b* by 128, so -128 becomes 0 and 127 becomes
// 255. The starting colour (50, 0, 0) gives 127.5, rounded to 128, and so the bytes 128, 128, 128,
// 0.
void ColorLibraryFindColorBtnPane::PaintBytes(const float* lab, unsigned char* bytes)
{
    bytes[0] = ToByte(double(lab[0]) * 255.0 / 100.0);
    bytes[1] = ToByte(double(lab[1]) + 128.0);
    bytes[2] = ToByte(double(lab[2]) + 128.0);
    bytes[3] = 0;
}

// Converts a copy in place, which keeps _color in Lab. It has to run after each change of _color,
// or the difference text may be drawn in an ink that does not stand out.
void ColorLibraryFindColorBtnPane::_recomputeGrey()
{
    std::memcpy(_grey, _color, sizeof _grey);
    CStConvertColor::ConvertColor(_grey, kSpaceLab, kSpaceGray, "", "", 0, 0, nullptr, 0, 0, false, 0, nullptr);
}

void ColorLibraryFindColorBtnPane::_redraw()
{
    if (GetItemRef())
        Suite().Invalidate(GetItemRef());
}

// The flag is kept apart from the item's own state, because the message, click and draw code test
// it, and it is set even when there is no item.
void ColorLibraryFindColorBtnPane::_setShown(bool shown)
{
    _shown = shown;
    if (GetItemRef())
        Suite().Show(GetItemRef(), shown);
}

// Sends null while no colour is set, which tells listeners that the colour was cleared. Otherwise
// they get the address of the pane's own four floats, which later changes overwrite.
void ColorLibraryFindColorBtnPane::NotifyPushMessage()
{
    Announce(msg::kMsgSearchColorChanged, _colorSet);
}

// Returns to the starting colour and marks it as not set. It does not broadcast; the clear
// messages call NotifyPushMessage after it.
void ColorLibraryFindColorBtnPane::ClearValue()
{
    _color[0] = 50;
    _color[1] = _color[2] = _color[3] = 0;
    _colorSet = nullptr;
    _differenceShown = false;
    _recomputeGrey();
    _redraw();
}

void ColorLibraryFindColorBtnPane::SetColor(const float* colour, short space, NString profile)
{
    // The conversion works in place, so it runs on a copy and leaves the caller's array alone. The
    // caller must supply four floats, whatever the colour space. The profile matters only when a
    // conversion is needed.
    float lab[4];
    std::memcpy(lab, colour, sizeof lab);
    if (space != kSpaceLab)
        CStConvertColor::ConvertColor(lab, space, kSpaceLab, profile.Data(NString::kEncodingUTF8).c_str(), "", 0, 0,
                                      nullptr, 0, 0, false, 0, nullptr);
    std::memcpy(_color, lab, sizeof _color);
    _colorSet = _color;
    _recomputeGrey();
    _redraw();
}

// Gives the starting colour when none is set; ColorSet tells the two cases apart. The target needs
// room for four floats, while space and profile may be null.
void ColorLibraryFindColorBtnPane::GetColor(float* colour, short* space, NString* profile)
{
    std::memcpy(colour, _color, sizeof _color);
    if (space)
        *space = kSpaceLab;
    if (profile)
        *profile = NString();
}

void ColorLibraryFindColorBtnPane::SetField(const char* name)
{
    const std::string bounded = name ? std::string(name).substr(0, sizeof _field - 1) : std::string();
    std::memcpy(_field, bounded.c_str(), bounded.size() + 1);
    const int index = FindField(_table, _field);
    const int kind = _table ? UVDBTable_v3::GetFieldType(_table, index) : 0;
    // A colour space of 0 or more means that the field holds colours. The text pane tests the
    // reverse, so for the same table and named field one of the two is visible. Without a table
    // the swatch hides.
    _setShown(_table && UVDBTable_v3::GetColorSpace(kind) >= 0);
    _redraw();
    qelADMBasicSuite4().YieldInstance();
}

void ColorLibraryFindColorBtnPane::_takeLibrary(CContainerMarked* library)
{
    // The old table is released first, so a null library or one that is not a CVDBMarked leaves no
    // table behind, and UpdateDeltaE then shows no difference. The library itself is kept as a
    // plain pointer and not owned, so it must stay alive while it is the current one.
    _table = nullptr;
    _library = library;
    if (auto* records = dynamic_cast<CVDBMarked*>(library))
        _table = records->GetBaseObject();
}

void ColorLibraryFindColorBtnPane::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case msg::kMsgSearchFieldChosen:
        SetField(static_cast<const char*>(data));
        break;
    case msg::kMsgActiveLibrary:
    case msg::kMsgActiveLibraryAll:
        // Taken even while hidden, since SetField later looks the chosen field up in this table.
        _takeLibrary(static_cast<CContainerMarked*>(data));
        if (_shown)
            UpdateDeltaE();
        break;
    case msg::kMsgSearchAllLibraries:
    case msg::kMsgSearchAllLibraries2: {
        _takeLibrary(FirstSearchLibrary(data));
        if (_shown)
            UpdateDeltaE();
        break;
    }
    case msg::kMsgSearchAgain:
        if (_shown)
            NotifyPushMessage();
        break;
    case msg::kMsgClearSearch:
    case msg::kMsgShownSetRebuilt:
        if (_shown) {
            // Clearing comes first, so that the broadcast carries null and not the old colour.
            ClearValue();
            NotifyPushMessage();
        }
        break;
    case msg::kMsgRecordSelected:
        if (_shown)
            UpdateDeltaE();
        break;
    default:
        ItemPane::ListenToMessage(message, data);
        break;
    }
}

void ColorLibraryFindColorBtnPane::UpdateDeltaE()
{
    // Starts from "nothing to show"; the flag comes back only after a value was read, so a missing
    // table, colour, selection or field leaves the swatch without text.
    _differenceShown = false;
    const int item = _table && _colorSet && _library ? _library->FirstItemBit(1) : 0;
    auto* records = dynamic_cast<CVDBMarked*>(_library);
    // Moves the table to the selected record before any value is read, since GetFieldValue takes
    // its value from the current record. The table is left on that record.
    if (item > 0 && records && _table->put_RecID(records->GetRecID(item))) {
        const int index = FindField(_table, _field);
        const int kind = index ? UVDBTable_v3::GetFieldType(_table, index) : 0;
        NColor value;
        bool read = false;
        if (UVDBTable_v3::IsColorType(kind)) {
            read = UVDBTable_v3::GetFieldValue(_table, index, &value) != 0;
        } else if (UVDBTable_v3::IsGradientType(kind)) {
            NGradient gradient;
            if (UVDBTable_v3::GetFieldValue(_table, index, &gradient) != 0) {
                // A gradient is compared by its first colour.
                value = gradient[0];
                read = true;
            }
        }
        if (read) {
            const NColor search(3, 3, _color);
            const float difference = search.dE(&value, UColorDelta::sMethod);
            // With method 1 and a difference of 3.14159 the text is "CMC1 3.14 "; the blank at the
            // end keeps the right-aligned digits off the edge.
            std::snprintf(_difference, sizeof _difference, "%s %.2f ", MethodLabel(UColorDelta::sMethod),
                          double(difference));
            _differenceShown = true;
        }
    }
    _redraw();
}

void ColorLibraryFindColorBtnPane::Draw(IADMDrawer drawer)
{
    if (!_shown || !GetItemRef())
        return;
    qelADMDrawerSuite5 d;
    const wxSize size = GetItemRef()->GetSize();
    // The rectangle's order is top, left, bottom, right, so the height comes before the width.
    const ADMRect local{0, 0, short(size.GetHeight()), short(size.GetWidth())};
    d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(kFramePart));
    d.DrawRect(drawer, local, 1, 0);
    // Stays 1 when there is no dialog suite or the item's dialog is not a wxDialog.
    double scale = 1;
    if (sDialogSuite)
        if (auto* dialog = dynamic_cast<wxDialog*>(Suite().GetDialog(GetItemRef())))
            scale = sDialogSuite->GetDisplayScale(dialog);
    // The fill leaves one unit for the frame on each side, and its size is scaled for the display.
    // An item 42 wide at scale 2 gives (42 - 2) * 2 = 80, so the fill runs from 1 to 81.
    const long width = std::lround((local.right - local.left - 2) * scale);
    const long height = std::lround((local.bottom - local.top - 2) * scale);
    const Rect inner{1, 1, short(1 + height), short(1 + width)};
    unsigned char bytes[4];
    PaintBytes(_color, bytes);
    CStDraw::PaintRect(bytes, kSpaceLab, inner, drawer->GetPortRef(), "");
    if (_differenceShown) {
        d.SetFontName(drawer, "Helvetica", 9);
        // Black ink for a grey value above 0.5, otherwise white; 65535 is the full value of a
        // 16-bit channel.
        const ADMRGBColor ink = _grey[0] > 0.5f ? ADMRGBColor{0, 0, 0} : ADMRGBColor{65535, 65535, 65535};
        d.SetRGBColor(drawer, ink);
        const ADMRect text{local.top, short(local.left + 2), local.bottom, short(local.right - 2)};
        d.DrawTextRight(drawer, _difference, text);
    }
}

bool ColorLibraryFindColorBtnPane::Track(IADMTracker tracker)
{
    if (!_shown)
        return false;
    // Drag and drop gets the tracker first, so a gesture it takes as a drag does not also open the
    // picker.
    if (DragAndDropTrack(tracker))
        return false;
    if (tracker && tracker->action == -2)
        Click((tracker->modifiers & kOption) != 0);
    return DragAndDropADMPane::Track(tracker);
}

void ColorLibraryFindColorBtnPane::Click(bool option)
{
    // The flag is static and so shared by all swatches: while one has a dialog open, clicks on the
    // others are ignored as well.
    if (!_shown || sTrackBusy)
        return;
    sTrackBusy = true;
    float colour[4];
    // The dialogs write into this copy, so a cancelled one leaves the search colour as it was.
    std::memcpy(colour, _color, sizeof colour);
    short space = kSpaceLab;
    char profile[256] = {};
    // Starts as a failure, so a calibration that does not succeed ends the click without a change;
    // it does not go on to the picker.
    int16_t result = -1;
    if (option && SpectroReady()) {
        if (SpectroCalibrated() || SpectroCalibrate() == 0) {
            int32_t reads = 1;
            // A failed query or a count below 1 falls back to a single read.
            if (CStSpectrometer::GetOption(kReadCountOption, &reads) != 0 || reads < 1)
                reads = 1;
            result = SpectroMeasureSpot(colour, reads);
        }
    } else {
        result = PickColor(colour, &space, profile);
    }
    // Cleared before the result is tested; otherwise one cancelled dialog would block all later
    // clicks.
    sTrackBusy = false;
    if (result != 0)
        return;
    // After a measurement the space is still Lab and the profile empty, so SetColor takes the
    // values unconverted; the picker may have changed both.
    SetColor(colour, space, NString(profile, NString::kEncodingUTF8));
    NotifyPushMessage();
}

bool ColorLibraryFindColorBtnPane::SpectroReady()
{
    return CStSpectrometer::GetStatus() == 1;
}

bool ColorLibraryFindColorBtnPane::SpectroCalibrated()
{
    return CStSpectrometer::IsCalibrated(CStSpectrometer::sMode);
}

int16_t ColorLibraryFindColorBtnPane::SpectroCalibrate()
{
    return UPSColorSpectrometerDialog::Calibrate(mPlugin);
}

// Asks for the result in Lab, which Click relies on when it leaves its space variable untouched.
int16_t ColorLibraryFindColorBtnPane::SpectroMeasureSpot(float* lab, int32_t reads)
{
    return UPSColorSpectrometerDialog::MeasureSpot(mPlugin, lab, kValueFloat, 1, kSpaceLab, reads, true);
}

int16_t ColorLibraryFindColorBtnPane::PickColor(float* colour, short* space, char* profile)
{
    // The changed flag is received but not used: Click decides by the returned result alone.
    unsigned char changed = 0;
    return UPSColorPickerDialog::PickColor(colour, space, profile, &changed, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, 0, 0, nullptr, nullptr);
}

int16_t ColorLibraryFindColorBtnPane::AddFlavors(CDataContainer* object, unsigned short, Point, int, void*, void*)
{
    return UColorSwatchFlavors::AddFlavors(object, _color, kSpaceLab, "");
}

bool ColorLibraryFindColorBtnPane::IsAvailableFlavor(DragAndDropADMPane* source, CDataContainer* object,
                                                     unsigned short, Point)
{
    // Refuses the pane's own drag, which would only set the colour it already has.
    return source != this && object && UColorSwatchFlavors::IsAvailableFlavor(object);
}

int16_t ColorLibraryFindColorBtnPane::ReciveFlavors(DragAndDropADMPane* source, CDataContainer* object,
                                                    unsigned short modifiers, Point)
{
    // A drop that is refused or cannot be read also returns 0, and the colour stays as it is.
    if (source == this || !object)
        return 0;
    UColorSwatchFlavors::TDrop drop{};
    if (!UColorSwatchFlavors::ReadFlavors(object, modifiers, drop))
        return 0;
    SetColor(drop.colour, drop.space, NString(drop.profile, NString::kEncodingUTF8));
    NotifyPushMessage();
    return 0;
}
