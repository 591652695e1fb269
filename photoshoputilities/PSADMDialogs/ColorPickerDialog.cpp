/*
 * Keeps one colour in four float arrays, HSB, RGB, Lab and CMYK, and lets the user change it
 * through the spectrum field, the slider, number or hex entry, or a measuring device. The array
 * that was changed is the master for that step: ComputeAllFromColorSpace derives the other three,
 * and then the texts, the swatch and the listeners are updated. _component selects what the field
 * and slider edit (0-2 HSB, 3-5 RGB, 6-8 Lab), while _outputSpace selects the array that counts as
 * the result. The dialog and its two spectrum panes listen to each other, so listening is turned
 * off around each broadcast. Init builds the panes and starts the device timer, and Destroy stops
 * the timer before it deletes them.
 */
#include "ColorPickerDialog.h"

#include "ColorDialogsShared.h"
#include "CProfileInfo.h"
#include "CProofingInfo.h"
#include "CStConvertColor.h"
#include "CStPrefFileXML.h"
#include "CStSpectrometer.h"
#include "ColorPixel.h"
#include "ColorSpectrumPanes.h"
#include "GlobalsADMItem.h"
#include "ItemPane.h"
#include "PushButtonPanes.h"
#include "TogglePanes.h"
#include "UColor32.h"
#include "UDialogPlacement.h"
#include "UPSColorSpectrometerDialog.h"
#include "qelADMItem.h"

#include <wx/control.h>
#include <wx/dialog.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr const char* kUserChanged = "ADM User Changed Notifier";
constexpr const char* kShowWindow = "ADM Show Window Notifier";
// These codes pick the array in spaceArray; a code outside them has no array and is refused by the
// methods that need one.
constexpr short kRGB = 0, kHSB = 1, kCMYK = 2, kLab = 3;
constexpr int kTextColorPart = 29, kBackColorPart = 1;
constexpr int kHex = 43, kHexLabel = 42;
constexpr int kDialogWidth = 500, kDialogHeight = 370;
// The hex field follows directly after the three RGB fields. Init passes the length 14 as a
// literal, so a change here needs one there.
const int kTabOrder[14] = {16, 17, 18, 19, 20, 21, 43, 22, 23, 24, 25, 26, 27, 28};

// Leads from a window to its object for the static notify procedure; filled by Init and cleared by
// the destructor.
std::map<wxDialog*, ColorPickerDialog*>& open()
{
    static std::map<wxDialog*, ColorPickerDialog*> all;
    return all;
}

// Halves go away from zero on both sides, 2.5 to 3 and -2.5 to -3, which matters for the signed
// Lab components.
long roundHalfAway(double v)
{
    return std::lround(v);
}

// Matches the two decimals the number fields are set to, so comparisons see what the user sees.
double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// The 8-bit scale of one component of a space (0-2 of HSB and RGB, L a b).
int byteOf(float v, short space, int index)
{
    // L of 50 gives 127.5 and so 128. The a and b range of -128 to 127 is moved to 0 to 255.
    if (space == kLab)
        return int(roundHalfAway(index == 0 ? v * 255.0 / 100.0 : v + 128.0));
    // Expects a component from 0 to 1; 0.5 gives 128.
    return int(roundHalfAway(v * 255.0));
}

} // namespace

qelADMDialogSuite5& ColorPickerDialog::DialogSuite()
{
    return colordialogs::Suites().dialogs;
}

qelADMItemSuite& ColorPickerDialog::ItemSuite()
{
    return colordialogs::Suites().items;
}

// The colour is copied, but the address of the space is kept and written each time the output
// space changes, so that variable must outlive the use of the dialog. Just one of the four arrays
// is filled here; Init computes the others.
ColorPickerDialog::ColorPickerDialog(float* colour, short* space, const char* profileName,
                                     CListener* listener, CProfileInfo* profileInfo,
                                     CProofingInfo* proofingInfo, bool showInkButton)
    : BaseADMDialog(colordialogs::Suites().dialogs), CBroadcaster(ItemPane::MemoryController()),
      CListener(ItemPane::MemoryController()), _profileInfo(profileInfo), _proofingInfo(proofingInfo)
{
    float c[4] = {colour[0], colour[1], colour[2], colour[3]};
    short s = *space;
    char profile[256] = {};
    // Settings in a space the dialog does not show (gray, HSL, XYZ, or a
    // code from a file) could hold no colour: it works as without them.
    if (profileInfo && !spaceArray(profileInfo->GetColorSpace()))
        _profileInfo = profileInfo = nullptr;
    if (profileInfo) {
        char name[256] = {};
        profileInfo->GetProfileName(name, sizeof name);
        _intent = short(profileInfo->GetRenderingIntent());
        _blackPoint = char(profileInfo->GetBlackPointCompensation());
        const short to = profileInfo->GetColorSpace();
        // The variable s still names the caller's space during the conversion and is moved to the
        // new one right after it.
        ConvertColor(c, s, to, profileName, name, _intent, _blackPoint);
        s = to;
        colordialogs::CopyProfileName(profile, name);
    } else {
        colordialogs::CopyProfileName(profile, profileName);
    }
    if (float* a = spaceArray(s))
        std::memcpy(a, c, sizeof c);
    // The name goes to the space the colour is in, and the other spaces keep their initial names.
    // HSB shares the RGB profile name because it is a view of the same RGB values.
    if (profile[0]) {
        if (s == kRGB || s == kHSB)
            std::strcpy(_rgbProfileName, profile);
        else if (s == kCMYK)
            std::strcpy(_cmykProfileName, profile);
        else if (s == kLab)
            std::strcpy(_labProfileName, profile);
    }
    // Taken after the conversion, so the source swatch and the restore step use the same space as
    // the opening colour.
    std::memcpy(_sourceColor, c, sizeof c);
    _sourceSpace = s;
    // Must be set before SetOutputColorSpace is called below, which writes the space through this
    // pointer.
    _outputSpaceOut = space;
    if (listener)
        AddListener(listener);
    _showInkButton = showInkButton;
    // Set directly as well, because SetOutputColorSpace leaves everything unchanged for a code
    // without an array.
    _outputSpace = s;
    SetOutputColorSpace(s);
}

ColorPickerDialog::~ColorPickerDialog()
{
    // Compares objects, so no window reference is needed; the iterator returned by erase keeps the
    // loop valid.
    for (auto it = open().begin(); it != open().end();)
        it = it->second == this ? open().erase(it) : std::next(it);
}

long ColorPickerDialog::Run(SPPluginRef plugin, wxDialog* parent)
{
    _plugin = plugin;
    return Modal(plugin, nullptr, kResourceID, 0, parent);
}

// Also serves as the test for a supported space: null means that the dialog cannot hold a colour
// in it.
float* ColorPickerDialog::spaceArray(short space)
{
    switch (space) {
    case kRGB:
        return _rgb;
    case kHSB:
        return _hsb;
    case kCMYK:
        return _cmyk;
    case kLab:
        return _lab;
    default:
        return nullptr;
    }
}

// HSB and codes other than Lab and CMYK give the RGB name.
const char* ColorPickerDialog::spaceProfile(short space)
{
    return space == kLab ? _labProfileName : space == kCMYK ? _cmykProfileName : _rgbProfileName;
}

wxControl* ColorPickerDialog::item(long id)
{
    return GetDialogRef() ? Suite().GetItem(GetDialogRef(), id) : nullptr;
}

bool ColorPickerDialog::ConvertColor(unsigned char* colour, short from, short to, const char* fromProfile,
                                     const char* toProfile, short intent, char blackPoint)
{
    return CStConvertColor::ConvertColor(colour, from, to, fromProfile, toProfile, intent, blackPoint,
                                         nullptr, -1, -1, false, -1, nullptr);
}

bool ColorPickerDialog::ConvertColor(float* colour, short from, short to, const char* fromProfile,
                                     const char* toProfile, short intent, char blackPoint)
{
    return CStConvertColor::ConvertColor(colour, from, to, fromProfile, toProfile, intent, blackPoint,
                                         nullptr, -1, -1, false, -1, nullptr);
}

// Makes the given space the master and overwrites the other three arrays. The input must hold four
// floats even for a space with three components, as four are always copied. An unsupported space
// changes nothing.
void ColorPickerDialog::ComputeAllFromColorSpace(const float* colour, short space)
{
    float* target = spaceArray(space);
    if (!target)
        return;
    // Callers often pass the array itself, and memcpy must not be given overlapping memory.
    if (target != colour)
        std::memcpy(target, colour, 4 * sizeof(float));
    // Conversion works in place, so the input is copied to the output first and the master array
    // stays as it was.
    auto from = [&](float* out, const float* in, short f, short t, const char* fp, const char* tp) {
        std::memcpy(out, in, 4 * sizeof(float));
        ConvertColor(out, f, t, fp, tp, _intent, _blackPoint);
    };
    // HSB is reached only by way of RGB. The order inside a case matters: from HSB, RGB is
    // computed first because Lab and CMYK are then derived from it, and from CMYK or Lab, RGB has
    // to be ready before HSB.
    switch (space) {
    case kRGB:
        from(_hsb, _rgb, kRGB, kHSB, _rgbProfileName, "");
        from(_lab, _rgb, kRGB, kLab, _rgbProfileName, _labProfileName);
        from(_cmyk, _rgb, kRGB, kCMYK, _rgbProfileName, _cmykProfileName);
        break;
    case kHSB:
        from(_rgb, _hsb, kHSB, kRGB, "", _rgbProfileName);
        from(_lab, _rgb, kRGB, kLab, _rgbProfileName, _labProfileName);
        from(_cmyk, _rgb, kRGB, kCMYK, _rgbProfileName, _cmykProfileName);
        break;
    case kCMYK:
        from(_rgb, _cmyk, kCMYK, kRGB, _cmykProfileName, _rgbProfileName);
        from(_hsb, _rgb, kRGB, kHSB, _rgbProfileName, "");
        from(_lab, _cmyk, kCMYK, kLab, _cmykProfileName, _labProfileName);
        break;
    case kLab:
        from(_rgb, _lab, kLab, kRGB, _labProfileName, _rgbProfileName);
        from(_hsb, _rgb, kRGB, kHSB, _rgbProfileName, "");
        from(_cmyk, _lab, kLab, kCMYK, _labProfileName, _cmykProfileName);
        break;
    }
}

// Used after the field or slider wrote into the array of the selected component, which makes that
// array the master. A component above 8 computes nothing.
void ColorPickerDialog::ComputeAllFromSelectedSpace()
{
    if (_component <= 2)
        ComputeAllFromColorSpace(_hsb, kHSB);
    else if (_component <= 5)
        ComputeAllFromColorSpace(_rgb, kRGB);
    else if (_component <= 8)
        ComputeAllFromColorSpace(_lab, kLab);
}

// Keeps four things in step: the space code, the caller's variable, the pointer to the result
// array and its profile name. The pointer refers to the live array, so later computations show in
// the result without another call.
void ColorPickerDialog::SetOutputColorSpace(short space)
{
    float* a = spaceArray(space);
    if (!a)
        return;
    _outputSpace = space;
    if (_outputSpaceOut)
        *_outputSpaceOut = space;
    _outputColor = a;
    _outputProfileName = const_cast<char*>(spaceProfile(space));
}

// With profile settings their space wins, otherwise the current output space is given.
short ColorPickerDialog::GetProfileInfo_ColorSpace()
{
    return _profileInfo ? _profileInfo->GetColorSpace() : _outputSpace;
}

const char* ColorPickerDialog::GetProfileInfo_ProfileName()
{
    if (!_profileInfo)
        return _outputProfileName;
    // The name is read into a member buffer, so the returned pointer stays good but its text is
    // replaced by the next call.
    _profileInfo->GetProfileName(_profileNameBuffer, sizeof _profileNameBuffer);
    return _profileNameBuffer;
}

// Item 5 shows the edited colour; item 6 shows the source, which does not change after
// construction.
void ColorPickerDialog::RedrawCurrentColor()
{
    if (wxControl* swatch = item(5)) {
        colordialogs::Suites().items.Update(swatch);
        colordialogs::Suites().items.Invalidate(swatch);
    }
}

void ColorPickerDialog::PrepareTPixel(TPixel* pixel)
{
    if (!pixel)
        return;
    // An HSB result is sent as RGB, since both arrays describe the same colour and share the
    // profile name. The record points into the live array, so a receiver must copy what it wants
    // to keep.
    float* data = _outputSpace == kCMYK ? _cmyk : _outputSpace == kLab ? _lab : _rgb;
    const short space = _outputSpace == kCMYK ? kCMYK : _outputSpace == kLab ? kLab : kRGB;
    colordialogs::FillMessagePixel(*pixel, 4, data, space, _outputProfileName);
    pixel->inkFlag = 0;
    pixel->depth = 32;
}

// The slider position of the selected component. Component 7 picks index 1 of Lab, and a value of
// 0 there gives 128.
int ColorPickerDialog::selectedByte()
{
    if (_component > 8)
        return 0;
    const float* a = _component <= 2 ? _hsb : _component <= 5 ? _rgb : _lab;
    const short space = _component <= 2 ? kHSB : _component <= 5 ? kRGB : kLab;
    return byteOf(a[_component % 3], space, int(_component % 3));
}

// 18301 from the changed space (a component outside 0-8 gives space 0 and
// no colour).
void ColorPickerDialog::broadcastColor(short changedSpace)
{
    // The callers pass HSB, RGB, Lab or -1, which have three components at most, so the fourth
    // byte stays 0. The bytes are on the stack and are good just during the broadcast.
    unsigned char bytes[4] = {};
    short space = kRGB;
    const char* profile = _rgbProfileName;
    if (const float* a = changedSpace >= 0 ? spaceArray(changedSpace) : nullptr) {
        space = changedSpace;
        profile = changedSpace == kLab ? _labProfileName : _rgbProfileName;
        for (int i = 0; i < 3; ++i)
            bytes[i] = (unsigned char)byteOf(a[i], space, i);
    }
    TPixel records[2];
    colordialogs::FillMessagePixel(records[0], 2, changedSpace >= 0 ? bytes : nullptr, space, profile);
    // The second record has no colour and tells the receiver the target space and profile.
    colordialogs::FillMessagePixel(records[1], 2, nullptr, GetProfileInfo_ColorSpace(), GetProfileInfo_ProfileName());
    StopListening();
    BroadcastMessage(kMsgColor, records);
    StartListening();
}

void ColorPickerDialog::broadcastAll()
{
    // UpdateData sends the same message with the bare 8-byte value, so a receiver can count on no
    // more than that leading value.
    struct {
        int64_t value;
        char profile[256];
    } slider{};
    slider.value = selectedByte();
    const short space = _component <= 2 ? kHSB : _component <= 5 ? kRGB : kLab;
    colordialogs::CopyProfileName(slider.profile, spaceProfile(space));
    StopListening();
    BroadcastMessage(kMsgSlider, &slider);
    // Listening is turned on again here because broadcastColor switches it off and on by itself.
    StartListening();
    broadcastColor(_component <= 8 ? space : -1);
    TPixel pixel;
    PrepareTPixel(&pixel);
    StopListening();
    BroadcastMessage(kMsgPixel, &pixel);
    StartListening();
}

// Brings the field and slider in line with a component and its colour. The panes take the colour
// as bytes in its own space, together with the output space and the proofing state.
void ColorPickerDialog::UpdateData(long component, const float* colour, short space, const char* profile,
                                   short outputSpace, const char* outputProfile)
{
    char proofProfile[256] = {};
    short intent = 0;
    char bpc = 0, paper = 0, black = 0, warn = 0;
    unsigned char gamut[4] = {};
    // When proofing is missing or not shown, the proofing values stay zero and the flag below is
    // 0.
    if (_proofingInfo && _proofingInfo->GetShow()) {
        intent = short(_proofingInfo->GetRenderingIntent());
        bpc = char(_proofingInfo->GetBlackPointCompensation());
        paper = char(_proofingInfo->GetWhitePaper());
        black = char(_proofingInfo->GetBlackInk());
        warn = char(_proofingInfo->GetShowGammut());
        _proofingInfo->GetColorGammut(gamut);
        _proofingInfo->GetProfileName(proofProfile, sizeof proofProfile);
    }
    const char on = _proofingInfo && _proofingInfo->GetShow() ? 1 : 0;
    unsigned char bytes[4] = {};
    UColor32::Color32ToColor(colour, bytes, space);
    char p[256], op[256];
    colordialogs::CopyProfileName(p, profile);
    colordialogs::CopyProfileName(op, outputProfile);
    // The panes exist only between Init and Destroy, so both are tested.
    if (_fieldPane)
        _fieldPane->UpdateData(component, bytes, space, p, outputSpace, op, on, proofProfile, intent, bpc,
                               paper, black, warn, gamut);
    if (_sliderPane)
        _sliderPane->UpdateData(component, bytes, space, p, outputSpace, op, on, proofProfile, intent, bpc,
                                paper, black, warn, gamut);
    int64_t value = selectedByte();
    StopListening();
    BroadcastMessage(kMsgSlider, &value);
    StartListening();
    if (GetDialogRef())
        GetDialogRef()->Refresh();
}

// The flags let a caller leave out the fields of the space being typed in, so that a typed number
// is not rewritten while the others follow it.
void ColorPickerDialog::UpdateColorTextValues(bool hsb, bool rgb, bool lab, bool cmyk, bool hex)
{
    qelADMItemSuite& items = colordialogs::Suites().items;
    auto set = [&](long id, double v) {
        if (wxControl* c = item(id))
            items.SetFloatValue(c, float(v));
    };
    if (hsb) {
        // A hue of 359.996 would round to 360.00 on screen, so it is shown as 0, which is the same
        // hue.
        const double hue = _hsb[0] * 360.0;
        set(16, round2(hue) >= 360.0 ? 0.0 : hue);
        set(17, _hsb[1] * 100.0);
        set(18, _hsb[2] * 100.0);
    }
    if (rgb)
        for (int i = 0; i < 3; ++i)
            set(19 + i, _rgb[i] * 255.0);
    if (lab)
        for (int i = 0; i < 3; ++i)
            set(22 + i, _lab[i]);
    // CMYK is stored turned round: 1 means no ink. A stored 0.25 appears as 75 percent.
    if (cmyk)
        for (int i = 0; i < 4; ++i)
            set(25 + i, (1.0 - _cmyk[i]) * 100.0);
    if (hex)
        if (wxControl* c = item(kHex)) {
            // Six digits and the terminator fit in this buffer; the masks keep each component to
            // two digits.
            char text[8];
            std::snprintf(text, sizeof text, "%02X%02X%02X", byteOf(_rgb[0], kRGB, 0) & 0xFF,
                          byteOf(_rgb[1], kRGB, 1) & 0xFF, byteOf(_rgb[2], kRGB, 2) & 0xFF);
            items.SetText(c, text);
        }
}

// Dragging in the field or slider recomputes the colour and sends the colour message at each step.
// The pixel message goes out only on release, so its receivers get one message per drag.
void ColorPickerDialog::ListenToMessage(int32_t message, void* data)
{
    if (message == ColorSpectrumPane::kMsgPosition || message == ColorSliderSpectrumPane::kMsgMoving) {
        if (!data)
            return;
        if (message == ColorSpectrumPane::kMsgPosition) {
            // The position comes as two 16-bit numbers, vertical first. Both run from 0 to 255
            // with vertical 0 at the top.
            int16_t pos[2];
            std::memcpy(pos, data, sizeof pos);
            const double v = pos[0], h = pos[1];
            // The field edits the two components that are not selected, as the selected one
            // belongs to the slider. With hue selected, the top right corner (v 0, h 255) gives
            // saturation 1 and brightness 1.
            switch (_component) {
            case 0:
                _hsb[1] = float(h / 255);
                _hsb[2] = float((255 - v) / 255);
                break;
            case 1:
                _hsb[0] = float(h / 255);
                _hsb[2] = float((255 - v) / 255);
                break;
            case 2:
                _hsb[0] = float(h / 255);
                _hsb[1] = float((255 - v) / 255);
                break;
            case 3:
                _rgb[2] = float(h / 255);
                _rgb[1] = float((255 - v) / 255);
                break;
            case 4:
                _rgb[2] = float(h / 255);
                _rgb[0] = float((255 - v) / 255);
                break;
            case 5:
                _rgb[0] = float(h / 255);
                _rgb[1] = float((255 - v) / 255);
                break;
            case 6:
                // Horizontal 0 to 255 becomes a from -128 to 127. Vertical is reversed, so the top
                // gives b 127 and the bottom -128.
                _lab[1] = float(h - 128);
                _lab[2] = float(127 - v);
                break;
            case 7:
                _lab[2] = float(h - 128);
                // L runs from 0 to 100: v of 51 leaves 204, which is 80.
                _lab[0] = float((255 - v) * 100 / 255);
                break;
            case 8:
                _lab[1] = float(h - 128);
                _lab[0] = float((255 - v) * 100 / 255);
                break;
            default:
                break;
            }
        } else {
            // Eight bytes are read, so the sender must supply a value of that size.
            int64_t s = 0;
            std::memcpy(&s, data, sizeof s);
            if (_component <= 2)
                _hsb[_component] = float(s / 255.0);
            else if (_component <= 5)
                _rgb[_component - 3] = float(s / 255.0);
            else if (_component == 6)
                _lab[0] = float(s * 100.0 / 255.0);
            else if (_component <= 8)
                _lab[_component - 6] = float(s - 128);
        }
        // The array written above has to be spread to the other spaces before the texts, the
        // swatch and the listeners read them.
        ComputeAllFromSelectedSpace();
        UpdateColorTextValues(true, true, true, true, true);
        RedrawCurrentColor();
        broadcastColor(_component <= 2 ? kHSB : _component <= 5 ? kRGB : _component <= 8 ? kLab : -1);
        return;
    }
    if (message == ColorSliderSpectrumPane::kMsgReleased || message == ColorSpectrumPane::kMsgReleased) {
        TPixel pixel;
        PrepareTPixel(&pixel);
        StopListening();
        BroadcastMessage(kMsgPixel, &pixel);
        StartListening();
    }
}

void ColorPickerDialog::GetColorSample(bool source, TColorSample& s)
{
    s.isFloat = true;
    s.picker = true;
    s.profileInfo = _profileInfo;
    s.proofingInfo = _proofingInfo;
    s.intent = _intent;
    s.blackPoint = _blackPoint;
    colordialogs::CopyProfileName(s.rgbProfile, _rgbProfileName);
    // The edited sample is read from the output array, so the swatch shows the result space
    // whichever component is being dragged.
    if (!source) {
        if (_outputColor)
            std::memcpy(s.real, _outputColor, sizeof s.real);
        s.space = _outputSpace;
        colordialogs::CopyProfileName(s.profile, _outputProfileName);
        std::strcpy(s.proofLabProfile, "Generic Lab Profile");
    } else {
        // The source sample comes from the copy made in the constructor and is not affected by
        // edits.
        std::memcpy(s.real, _sourceColor, sizeof s.real);
        s.space = _sourceSpace;
        colordialogs::CopyProfileName(s.profile, _sourceSpace == kRGB    ? _rgbProfileName
                            : _sourceSpace == kCMYK ? _cmykProfileName
                            : _sourceSpace == kLab  ? _labProfileName
                                                    : "");
        colordialogs::CopyProfileName(s.proofLabProfile, _labProfileName);
    }
}

void ColorPickerDialog::RestoreSourceColor()
{
    // A device reading may have switched the output to Lab, so the original space is put back
    // before the colour is computed from it. The source copy itself is only read.
    SetOutputColorSpace(_sourceSpace);
    ComputeAllFromColorSpace(_sourceColor, _sourceSpace);
    RedrawCurrentColor();
    UpdateColorTextValues(true, true, true, true, true);
    broadcastAll();
}

// Turns a typed number into the stored scale of its array; Notify calls it for ids 16 to 28 only.
// The ids run HSB from 16, RGB from 19, Lab from 22 and CMYK from 25.
void ColorPickerDialog::editValue(long id)
{
    qelADMItemSuite& items = colordialogs::Suites().items;
    wxControl* c = item(id);
    if (!c)
        return;
    const double typed = items.GetFloatValue(c);
    double shown = 0, stored = 0;
    float* target = nullptr;
    short space = kHSB;
    if (id == 16) {
        shown = _hsb[0] * 360.0;
        // 360 degrees is stored as 0, and 90 is stored as 0.25.
        stored = typed >= 360.0 ? 0.0 : typed / 360.0;
        target = &_hsb[0];
    } else if (id <= 18) {
        shown = _hsb[id - 16] * 100.0;
        stored = typed / 100.0;
        target = &_hsb[id - 16];
    } else if (id <= 21) {
        shown = _rgb[id - 19] * 255.0;
        stored = typed / 255.0;
        target = &_rgb[id - 19];
        space = kRGB;
    } else if (id <= 24) {
        shown = _lab[id - 22];
        stored = typed;
        target = &_lab[id - 22];
        space = kLab;
    } else {
        // CMYK is turned round in both directions: a typed 30 percent is stored as 0.7.
        shown = (1.0 - _cmyk[id - 25]) * 100.0;
        stored = 1.0 - typed / 100.0;
        target = &_cmyk[id - 25];
        space = kCMYK;
    }
    // A hue dragged to the right edge is stored as 1.0, and a typed 360 would then count as
    // unchanged. This flag lets the entry through so that 0 is stored.
    const bool hueWrapped = id == 16 && typed >= 360.0;
    // An entry that equals the shown value keeps the finer stored one: a third appears as 33.33
    // percent, and storing that again would change the colour. The difference is taken after
    // rounding both to two decimals.
    if (std::fabs(round2(typed) - round2(shown)) < 2.220446049250313e-16 && !hueWrapped) {
        UpdateColorTextValues(true, true, true, true, true);
        return;
    }
    *target = float(stored);
    ComputeAllFromColorSpace(spaceArray(space), space);
    // The space that was typed in is left out, except after a wrapped hue, where 360 on screen has
    // to become 0. The hex field is refreshed each time.
    UpdateColorTextValues(space != kHSB || hueWrapped, space != kRGB, space != kLab, space != kCMYK, true);
}

void ColorPickerDialog::hexEntry()
{
    char text[16] = {};
    if (wxControl* c = item(kHex))
        colordialogs::Suites().items.GetText(c, text, 13);
    // A byte order mark in front of the text would be taken for digits, so it is skipped.
    const char* begin = std::strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3 : text;
    std::string digits(begin, std::min<size_t>(std::strlen(begin), 9));
    // A short entry with an odd length gets a zero at its end: ABC becomes ABC0 and is read as AB,
    // C0 and 00.
    if (digits.size() <= 5 && digits.size() % 2 == 1)
        digits += "0";
    unsigned char bytes[3] = {};
    bool parsed = true;
    // Reads three pairs at most, and pairs that were not entered leave their byte at 0.
    for (size_t i = 0; i + 1 < digits.size() + 1 && i / 2 < 3 && i < digits.size(); i += 2) {
        const std::string pair = digits.substr(i, 2);
        char* end = nullptr;
        const long v = std::strtol(pair.c_str(), &end, 16);
        // The end pointer must reach the end of the pair, or strtol stopped at a character that is
        // not a hex digit. One bad pair makes the whole entry black instead of leaving half a
        // colour.
        if (pair.size() != 2 || !end || *end) {
            parsed = false;
            break;
        }
        bytes[i / 2] = (unsigned char)v;
    }
    if (!parsed)
        bytes[0] = bytes[1] = bytes[2] = 0;
    // Compares in bytes to protect the finer float values: 0.5 appears as 80, and entering 80
    // again would otherwise turn it into 128 / 255, about 0.502.
    bool same = true;
    for (int i = 0; i < 3; ++i)
        same = same && bytes[i] == byteOf(_rgb[i], kRGB, i);
    if (same)
        return;
    for (int i = 0; i < 3; ++i)
        _rgb[i] = float(bytes[i] / 255.0);
    // Refreshes no text or swatch; Notify does that after this method returns.
    ComputeAllFromColorSpace(_rgb, kRGB);
}

void ColorPickerDialog::Notify(qelADMNotifier* notifier)
{
    if (!notifier || !notifier->type)
        return;
    wxDialog* dialog = GetDialogRef();
    if (std::strcmp(notifier->type, kShowWindow) == 0) {
        // When the window appears, the first field of the output space gets the focus with its
        // text selected.
        const long first = _outputSpace == kRGB    ? 19
                           : _outputSpace == kHSB  ? 16
                           : _outputSpace == kCMYK ? 25
                                                   : 22;
        if (wxControl* c = item(first)) {
            colordialogs::Suites().items.Activate(c, true);
            colordialogs::Suites().items.SelectAll(c);
        }
        return;
    }
    if (std::strcmp(notifier->type, kUserChanged) != 0 || !notifier->control)
        return;
    const long id = colordialogs::Suites().items.GetID(notifier->control);
    // Cancel closes at once, before the refresh and the broadcasts below.
    if (id == 2) {
        Suite().EndModal(dialog, 2, 1);
        return;
    }
    bool hsb = true, rgb = true, lab = true, cmyk = true;
    // OK and the ink button only note their id here, so the final colour is still broadcast before
    // the dialog ends.
    long end = 0;
    if (id == 1 || id == kInkButton) {
        end = id;
    } else if (id >= 7 && id <= 15) {
        // Choosing a radio button changes what the field and slider edit, not the colour: id 13
        // gives component 6, which is L.
        _component = uint32_t(id - 7);
        const short space = _component <= 2 ? kHSB : _component <= 5 ? kRGB : kLab;
        UpdateData(long(_component), spaceArray(space), space, spaceProfile(space),
                   GetProfileInfo_ColorSpace(), GetProfileInfo_ProfileName());
    } else if (id >= 16 && id <= 28) {
        editValue(id);
        // editValue refreshed what it had to.
        hsb = rgb = lab = cmyk = false;
    } else if (id == kHex) {
        hexEntry();
    } else if (id == kReadButton) {
        SpectroReadColor(false);
    }
    UpdateColorTextValues(hsb, rgb, lab, cmyk, true);
    RedrawCurrentColor();
    broadcastAll();
    if (end)
        Suite().EndModal(dialog, end, 0);
}

void ColorPickerDialog::notifyProc(wxDialog* dialog, qelADMNotifier* notifier)
{
    // A window that is not in the map has its notifications dropped.
    const auto it = open().find(dialog);
    if (it != open().end())
        it->second->Notify(notifier);
}

unsigned char ColorPickerDialog::SpectroReadTimerProc(wxDialog* dialog, wxTimer*)
{
    // The object is found through the custom data of the read button, which Init sets before it
    // starts the timer.
    wxControl* read = colordialogs::Suites().dialogs.GetItem(dialog, kReadButton);
    auto* self = read ? static_cast<ColorPickerDialog*>(colordialogs::Suites().items.GetCustomData(read)) : nullptr;
    // A tick that arrives while a measuring dialog is busy or a reading is still running is
    // skipped, so readings do not nest.
    if (!self || UPSColorSpectrometerDialog::mTimerBusy || self->_readBusy)
        return 1;
    self->_readBusy = true;
    // An exception is caught here so that it does not pass out through the timer callback, and the
    // busy flag below is cleared on both paths.
    try {
        if (CStSpectrometer::KeyPressed())
            self->SpectroReadColor(true);
    } catch (...) {
        // A reading that throws stops the polling; the dialog stays open.
        self->SpectroReadStopTimer();
        std::fprintf(stderr, "ColorPickerDialog: the spectrophotometer reading failed; polling stopped\n");
    }
    self->_readBusy = false;
    return 1;
}

void ColorPickerDialog::SpectroReadStartTimer()
{
    // A second call does nothing while a timer runs, which keeps Start and End of the device in
    // pairs.
    if (_readTimer || !GetDialogRef())
        return;
    CStSpectrometer::Start();
    _readTimer = Suite().CreateTimer(GetDialogRef(), 500, 0, SpectroReadTimerProc, nullptr, 0);
}

void ColorPickerDialog::SpectroReadStopTimer()
{
    // Without a timer nothing was started, so Destroy can call this after a failed reading has
    // already stopped the polling.
    if (!_readTimer)
        return;
    if (GetDialogRef())
        Suite().AbortTimer(GetDialogRef(), _readTimer);
    _readTimer = nullptr;
    CStSpectrometer::End();
}

void ColorPickerDialog::SpectroReadColor(bool direct)
{
    // An uncalibrated device is calibrated first, and if that does not succeed the colour stays as
    // it was. After a calibration the reading is no longer direct, even if the timer asked for
    // that.
    if (!CStSpectrometer::IsCalibrated(CStSpectrometer::sMode)) {
        if (UPSColorSpectrometerDialog::Calibrate(_plugin) != 0)
            return;
        direct = false;
    }
    int32_t count = 1;
    // The count is set back to 1 on failure, in case the call changed it.
    if (CStSpectrometer::GetOption(4, &count) != 0)
        count = 1;
    float measured[4] = {};
    if (UPSColorSpectrometerDialog::MeasureSpot(_plugin, measured, 32, 1, kLab, count, direct) != 0)
        return;
    // The reading is in Lab, so Lab becomes the output space, which also changes the caller's
    // space variable. The steps after it follow the same order as in RestoreSourceColor, except
    // that the swatch and texts read values already computed from the measurement.
    SetOutputColorSpace(kLab);
    ComputeAllFromColorSpace(measured, kLab);
    RedrawCurrentColor();
    UpdateColorTextValues(true, true, true, true, true);
    broadcastAll();
}

void ColorPickerDialog::layout()
{
    qelADMItemSuite& items = colordialogs::Suites().items;
    const float sx = GlobalsADMItem::ScaleX(), sy = GlobalsADMItem::ScaleY();
    auto X = [&](double v) { return int(roundHalfAway(v * sx)); };
    auto Y = [&](double v) { return int(roundHalfAway(v * sy)); };
    // Position and size are rounded separately, so items of equal width keep equal widths in
    // pixels wherever they stand.
    auto place = [&](long id, double left, double top, double width, double height) {
        if (wxControl* c = item(id))
            items.SetBoundsRect(c, ADMRect{int16(Y(top)), int16(X(left)), int16(Y(top) + Y(height)),
                                           int16(X(left) + X(width))});
    };
    // F is the right edge of the spectrum field, 272, and W the right edge of the swatches, 373;
    // the other columns are measured from these two.
    const double F = 13 + 259, W = F + 16 + 85;
    place(3, 13, 25, 259, 259);
    place(4, 9, 294, 267, 40);
    place(5, F + 16, 25, 85, 50);
    place(6, F + 16, 75, 85, 50);
    double top = 25;
    for (long id : {1L, 2L}) {
        place(id, W + 16, top, 80, 20);
        top += 28;
    }
    // The ink button is placed at 81 even when hidden. The read button moves down to 109 only if
    // the ink button is shown, and otherwise takes its place.
    place(kInkButton, W + 16, top, 80, 20);
    if (_showInkButton)
        top += 28;
    place(kReadButton, W + 16, top, 80, 20);
    // Each pass places one row of the HSB, RGB and Lab groups, first the radio buttons and then
    // the fields; the rows are 23 apart.
    for (int i = 0; i < 3; ++i) {
        place(7 + i, F + 10, 140 + 23 * i, 34, 19);
        place(10 + i, F + 10, 224 + 23 * i, 34, 19);
        place(13 + i, F + 112, 140 + 23 * i, 34, 19);
        place(16 + i, F + 52, 140 + 23 * i, 39, 19);
        place(19 + i, F + 52, 224 + 23 * i, 39, 19);
        place(22 + i, F + 154, 140 + 23 * i, 39, 19);
    }
    for (int i = 0; i < 4; ++i) {
        place(25 + i, F + 154, 225 + 23 * i, 39, 19);
        place(29 + i, F + 128, 227 + 23 * i, 19, 19);
    }
    place(kHexLabel, F + 20, 295, 19, 19);
    place(kHex, F + 52, 293, int(39 * 1.2), 19);
    // Unit labels: best size less 4 wide, 3 right of their edit, 2 below its top.
    const std::pair<long, long> units[] = {{33, 16}, {34, 17}, {35, 18}, {36, 25},
                                           {37, 26}, {38, 27}, {39, 28}};
    // Runs after the fields have been placed because it reads their bounds.
    for (const auto& [label, edit] : units) {
        wxControl* l = item(label);
        wxControl* e = item(edit);
        if (!l || !e)
            continue;
        ADMPoint best{};
        items.GetBestSize(l, &best);
        ADMRect r{};
        items.GetBoundsRect(e, &r);
        const int16 left = int16(r.right + 3), t = int16(r.top + 2);
        items.SetBoundsRect(l, ADMRect{t, left, int16(t + best.v), int16(left + best.h - 4)});
    }
}

// The order matters: colour arrays first, then the controls, the panes and their listeners, the
// layout, the values, and the notify procedure near the end. Later steps use what the earlier ones
// made.
int ColorPickerDialog::Init()
{
    wxDialog* dialog = GetDialogRef();
    qelADMDialogSuite5& dialogs = Suite();
    qelADMItemSuite& items = colordialogs::Suites().items;
    const float sx = GlobalsADMItem::ScaleX(), sy = GlobalsADMItem::ScaleY();
    auto X = [&](double v) { return int(roundHalfAway(v * sx)); };
    auto Y = [&](double v) { return int(roundHalfAway(v * sy)); };
    open()[dialog] = this;
    int32_t stored = 0;
    if (!CStPrefFileXML::GetInt32(kComponentKey, &stored))
        stored = 0;
    // The stored choice indexes the nine panes and their tables: anything
    // else (a damaged or foreign preference file) selects hue.
    _component = stored >= 0 && stored < kComponents ? uint32_t(stored) : 0;
    // The constructor filled just the output array, and the panes and texts below need the other
    // three as well.
    ComputeAllFromColorSpace(_outputColor, _outputSpace);

    dialogs.SetFont(dialog, 2);
    const ADMRGBColor text = *GlobalsADMItem::ColorPart(kTextColorPart);
    const ADMRGBColor back = *GlobalsADMItem::ColorPart(kBackColorPart);
    auto style = [&] {
        for (wxWindow* child : dialog->GetChildren()) {
            auto* control = dynamic_cast<wxControl*>(child);
            if (!control)
                continue;
            items.SetFont(control, 2);
            const char* type = items.GetItemType(control);
            if (type && std::strcmp(type, kADMTextEditType) == 0)
                continue;
            items.SetItemForegroundColour(control, text);
            items.SetItemBackgroundColour(control, back);
        }
    };
    // Items 42 and 43 are the dialog's own.
    const ADMRect none{0, 0, 19, 19};
    // Items 42 and 43 are created only if the window does not have them yet, and before style
    // runs, so they get the same font and colours as the rest.
    if (!item(kHexLabel))
        if (wxControl* label =
                dialogs.CreateItem(dialog, kHexLabel, kADMTextStaticType, &none, nullptr, nullptr, 0)) {
            items.SetText(label, "#:");
            items.SetJustify(label, 2 /* right */);
        }
    if (!item(kHex))
        dialogs.CreateItem(dialog, kHex, kADMTextEditType, &none, nullptr, nullptr, 0);
    style();

    items.Enable(item(3), true);
    items.Enable(item(4), true);
    _fieldPane = new ColorSpectrumPane(items, item(3));
    _sliderPane = new ColorSliderSpectrumPane(items, item(4));
    for (int i = 0; i < kComponents; ++i)
        _radioPanes[i] = new RadioButtonPane(items, item(7 + i), uint32_t(i) == _component);
    // The dialog hears both panes, the slider also hears the field, and both panes hear the
    // dialog. A drag in the field therefore reaches the slider directly as well as through the
    // dialog's broadcasts.
    _fieldPane->AddListener(this);
    _sliderPane->AddListener(this);
    _fieldPane->AddListener(_sliderPane);
    AddListener(_fieldPane);
    AddListener(_sliderPane);

    layout();
    // The limits are in the units shown on screen, which editValue turns into the stored scale, so
    // the two must agree.
    auto range = [&](long id, float lo, float hi) {
        if (wxControl* c = item(id)) {
            items.SetMinFloatValue(c, lo);
            items.SetMaxFloatValue(c, hi);
            items.SetPrecision(c, 2);
        }
    };
    range(16, 0, 360);
    range(17, 0, 100);
    range(18, 0, 100);
    for (long id = 19; id <= 21; ++id)
        range(id, 0, 255);
    range(22, 0, 100);
    range(23, -128, 127);
    range(24, -128, 127);
    for (long id = 25; id <= 28; ++id)
        range(id, 0, 100);
    if (wxControl* hex = item(kHex)) {
        items.SetMaxTextLength(hex, 6);
        items.SetAllowedChars(hex, "0123456789ABCDEFabcdef");
    }
    colorsample::InstallPicker(items, item(5), this, false);
    colorsample::InstallPicker(items, item(6), this, true);
    items.Show(item(kInkButton), _showInkButton);

    for (int i = 0; i < kComponents; ++i)
        items.SetBooleanValue(item(7 + i), uint32_t(i) == _component);
    {
        const short space = _component <= 2 ? kHSB : _component <= 5 ? kRGB : kLab;
        // Comes after the listeners are joined, since it also broadcasts the slider value to the
        // panes.
        UpdateData(long(_component), spaceArray(space), space, spaceProfile(space),
                   GetProfileInfo_ColorSpace(), GetProfileInfo_ProfileName());
    }

    _readTimer = nullptr;
    _readBusy = false;
    // Polling starts only when the status is 1. The custom data goes on the button first because
    // the timer procedure looks the object up there; in other states the button is hidden.
    if (CStSpectrometer::GetStatus() == 1) {
        items.SetCustomData(item(kReadButton), this);
        SpectroReadStartTimer();
    } else {
        items.Show(item(kReadButton), false);
    }
    UpdateColorTextValues(true, true, true, true, true);
    dialogs.SetDefaultItemID(dialog, 1);
    dialogs.SetCancelItemID(dialog, 2);
    _okPane = new PushButtonPane(items, item(1));
    _cancelPane = new PushButtonPane(items, item(2));
    _readPane = new PushButtonPane(items, item(kReadButton));
    _inkPane = new PushButtonPane(items, item(kInkButton));
    dialogs.SetTabOrder(dialog, kTabOrder, 14);
    dialogs.Size(dialog, X(kDialogWidth), Y(kDialogHeight));
    // The size is set before this, as centring depends on it.
    if (!LoadDialogPosition(dialogs, dialog, kPositionKey))
        CenterDialogMainScreen(dialogs, dialog);
    dialogs.SetDialogBackgroundColour(dialog, back);
    dialogs.SetNotifyProc(dialog, notifyProc);
    ADMRect bounds{};
    dialogs.GetLocalRect(dialog, &bounds);
    // The window may not have taken the requested size, so it is measured, and a mismatch is
    // printed and the size set once more.
    if (bounds.right - bounds.left != X(kDialogWidth) || bounds.bottom - bounds.top != Y(kDialogHeight)) {
        std::printf("ColorPickerDialog::Init INCORRECT BOUNDS\n");
        dialogs.Size(dialog, X(kDialogWidth), Y(kDialogHeight));
    }
    return BaseADMDialog::Init();
}

void ColorPickerDialog::Destroy()
{
    // The timer stops first, so that no tick starts a reading while the panes are being deleted.
    SpectroReadStopTimer();
    delete _fieldPane;
    delete _sliderPane;
    _fieldPane = nullptr;
    _sliderPane = nullptr;
    // The pointers are cleared after deletion, so a repeated call would delete null, which does
    // nothing.
    for (PushButtonPane** p : {&_okPane, &_cancelPane, &_readPane, &_inkPane}) {
        delete *p;
        *p = nullptr;
    }
    for (RadioButtonPane*& r : _radioPanes) {
        delete r;
        r = nullptr;
    }
    // The position can be saved only while there is still a window to read it from.
    if (GetDialogRef())
        SaveDialogBoundsRect(Suite(), GetDialogRef(), kPositionKey);
}
