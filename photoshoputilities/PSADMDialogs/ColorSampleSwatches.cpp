/*
 * Paints the colour swatches of a dialog and answers mouse clicks on them. An install function
 * stores the dialog, as a ColorSampleSource, in the item's custom data and hooks up a draw and a
 * track procedure. On a redraw the procedure finds the dialog through that data, asks it for a
 * TColorSample, converts a copy through the profile and proofing settings, and paints it inside a
 * three-sided frame. The item suite is kept in one file-wide pointer, so an install call must come
 * before the procedures can reach a dialog.
 */
#include "ColorSampleSwatches.h"

#include "ColorDialogsShared.h"
#include "CProfileInfo.h"
#include "CProofingInfo.h"
#include "CStConvertColor.h"
#include "CStDraw.h"
#include "GlobalsADMItem.h"
#include "NDrawer.h"
#include "UColor32.h"
#include "UDialogBanner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <wx/dialog.h>

namespace {

constexpr int kFramePart = 11;
constexpr short kRGB = 0, kHSB = 1, kLab = 3;

// Set by both install functions, the latest call winning; the suite must outlive the items that
// use these procedures.
qelADMItemSuite* s_items = nullptr;

// One template serves byte and float colours, the type of the pointer selecting the ConvertColor
// overload. The colour is converted in place, so the buffer needs room for four components
// whatever the starting space.
template <class C>
bool convert(C* colour, short from, short to, const char* fromProfile, const char* toProfile, short intent,
             char blackPoint)
{
    return CStConvertColor::ConvertColor(colour, from, to, fromProfile, toProfile, intent, blackPoint,
                                         nullptr, -1, -1, false, -1, nullptr);
}

// Steps 3 to 5 of the drawing on the sample's own colour (a copy).
template <class C> void prepare(TColorSample& s, C* colour)
{
    // Each step leaves s.space and s.profile describing the converted colour, because the next
    // step and the final painting read them as their starting point.
    if (s.picker && s.space == kHSB) {
        convert(colour, kHSB, kRGB, "", s.rgbProfile, s.intent, s.blackPoint);
        s.space = kRGB;
        colordialogs::CopyProfileName(s.profile, s.rgbProfile);
    }
    if (s.profileInfo) {
        char name[256] = {};
        s.profileInfo->GetProfileName(name, sizeof name);
        const short space = s.profileInfo->GetColorSpace();
        const short intent = s.picker ? short(s.profileInfo->GetRenderingIntent()) : short(-1);
        const char bpc = s.picker ? char(s.profileInfo->GetBlackPointCompensation()) : char(-1);
        // s.profile still names the source here; copying the new name over it any earlier would
        // convert from the wrong profile.
        convert(colour, s.space, space, s.profile, name, intent, bpc);
        s.space = space;
        colordialogs::CopyProfileName(s.profile, name);
    }
    if (s.proofingInfo && s.proofingInfo->GetShow()) {
        char proof[256] = {};
        s.proofingInfo->GetProfileName(proof, sizeof proof);
        uint8_t gamut[4] = {};
        s.proofingInfo->GetColorGammut(gamut);
        // Called directly because the convert helper passes no proof profile, paper, ink or gamut
        // settings. The result is in Lab, whatever space came in.
        CStConvertColor::ConvertColor(
            colour, s.space, kLab, s.profile, s.proofLabProfile, short(s.proofingInfo->GetRenderingIntent()),
            char(s.proofingInfo->GetBlackPointCompensation()), proof, char(s.proofingInfo->GetWhitePaper()),
            char(s.proofingInfo->GetBlackInk()), true, 1, gamut);
        s.space = kLab;
        colordialogs::CopyProfileName(s.profile, s.proofLabProfile);
    }
}

// Both end points are included: the + 1 turns them into the exclusive bottom and right of the
// rectangle, and min and max let a line be given in either direction.
void line(NDrawer* d, long h1, long v1, long h2, long v2)
{
    // One-pixel lines on pixel centres, without antialiasing.
    d->FillRect(NRect<long>{std::min(v1, v2), std::min(h1, h2), std::max(v1, v2) + 1, std::max(h1, h2) + 1});
}

void drawSample(wxControl* item, NDrawer* drawer, bool source)
{
    ColorSampleSource* dialog = colorsample::SourceOf(item);
    if (!dialog || !drawer)
        return;
    TColorSample sample;
    dialog->GetColorSample(source, sample);
    // Stays 1 unless the item's direct parent is a wxDialog.
    double scale = 1;
    if (wxWindow* parent = item->GetParent())
        if (auto* d = dynamic_cast<wxDialog*>(parent))
            scale = dialog->SampleDialogs().GetDisplayScale(d);
    colorsample::Draw(item, drawer, sample, source, scale);
}

unsigned char trackCurrent(wxControl* item, qelADMTracker* tracker)
{
    // The default tracking runs on button up only; other actions are just reported as handled.
    if (tracker && tracker->action == colorsample::kButtonUp && s_items)
        s_items->DefaultTrack(item, tracker);
    return 1;
}

unsigned char trackSource(wxControl* item, qelADMTracker* tracker)
{
    ColorSampleSource* dialog = colorsample::SourceOf(item);
    if (!dialog)
        return 0;
    // Acts on the press, not on the release, so the source colour returns at once.
    if (tracker && tracker->action == colorsample::kButtonDown)
        dialog->RestoreSourceColor();
    return 1;
}

} // namespace

namespace colorsample {

ColorSampleSource* SourceOf(wxControl* item)
{
    // The cast is right only if the stored pointer was a ColorSampleSource*. A dialog with several
    // base classes may hold that base at another address, so the install functions take the base
    // type and the conversion happens before the pointer loses its type.
    return item && s_items ? static_cast<ColorSampleSource*>(s_items->GetCustomData(item)) : nullptr;
}

void InstallPicker(qelADMItemSuite& items, wxControl* item, ColorSampleSource* dialog, bool source)
{
    s_items = &items;
    items.SetCustomData(item, dialog);
    items.SetDrawProc(item, source ? SourceColorPickerItemDrawProc : ColorPickerItemDrawProc);
    items.SetTrackProc(item, source ? SourceColorPickerColorItemTrackProc : ColorPickerColorItemTrackProc);
}

void InstallInk(qelADMItemSuite& items, wxControl* item, ColorSampleSource* dialog, bool source)
{
    s_items = &items;
    items.SetCustomData(item, dialog);
    items.SetDrawProc(item, source ? SourceColorInkItemDrawProc : ColorInkItemDrawProc);
    items.SetTrackProc(item, source ? SourceColorInkColorItemTrackProc : ColorInkColorItemTrackProc);
}

void Draw(wxControl* item, NDrawer* drawer, const TColorSample& given, bool sourceSwatch, double displayScale)
{
    const wxSize size = item->GetSize();
    const long top = 0, left = 0, bottom = size.GetHeight(), right = size.GetWidth();
    const ADMRGBColor frame = *GlobalsADMItem::ColorPart(kFramePart);
    drawer->SetRGBColor(NRGBColor(frame.red, frame.green, frame.blue));
    NRect<long> fill{};
    if (!sourceSwatch) {
        // The lines lie between pixels: the edge "one below the top" paints
        // the top row, which the fill (from top + 1) leaves alone.
        line(drawer, left, bottom - 1, left, top);
        line(drawer, left, top, right - 2, top);
        line(drawer, right - 1, top, right - 1, bottom - 1);
        // The bottom side has no line. In an item 40 wide and 20 high the lines take row 0 and
        // columns 0 and 39, and the fill covers rows 1 to 19 and columns 1 to 38.
        fill = {top + 1, left + 1, bottom, right - 1};
    } else {
        line(drawer, left, top, left, bottom - 1);
        line(drawer, left, bottom - 1, right - 2, bottom - 1);
        line(drawer, right - 1, bottom - 1, right - 1, top);
        // Mirror image: the top side is open, and the same 40 by 20 item is filled from row 0 to
        // row 18, above the line in row 19.
        fill = {top, left + 1, bottom - 1, right - 1};
    }
    // A copy, since prepare rewrites the space and profile while the caller's sample is const.
    TColorSample s = given;
    unsigned char bytes[4] = {};
    if (s.isFloat) {
        float c[4];
        std::memcpy(c, s.real, sizeof c);
        prepare(s, c);
        // Float samples go through every conversion at full precision and become bytes only here,
        // in the space prepare ended with.
        UColor32::Color32ToColor(c, bytes, s.space);
    } else {
        std::memcpy(bytes, s.bytes, 4);
        prepare(s, bytes);
    }
    // Size in device pixels: a fill 38 wide at a scale of 1.5 gives 57.
    const long width = std::lround((fill.right - fill.left) * displayScale);
    const long height = std::lround((fill.bottom - fill.top) * displayScale);
    const Rect r{short(fill.top), short(fill.left), short(fill.top + height), short(fill.left + width)};
    CStDraw::PaintRect(bytes, s.space, r, drawer->GetPortRef(), s.profile);
    // Drawn after the fill so that the picture lies on top of the colour; if it can't be loaded,
    // the swatch simply goes without it.
    if (s.alertPicture) {
        SPPluginRef plugin = s_items ? s_items->GetPluginRef(item) : nullptr;
        ADMImageRef image = LoadPluginResourceImage(plugin, std::to_string(kAlertPictureID).c_str(), "png");
        if (image) {
            drawer->DrawIcon(static_cast<cairo_surface_t*>(image), NPoint<long>{top + 4, right - 24});
            ReleasePluginResourceImage(&image);
        }
    }
}

} // namespace colorsample

void ColorPickerItemDrawProc(wxControl* item, NDrawer* drawer)
{
    drawSample(item, drawer, false);
}

unsigned char ColorPickerColorItemTrackProc(wxControl* item, qelADMTracker* tracker)
{
    return trackCurrent(item, tracker);
}

void SourceColorPickerItemDrawProc(wxControl* item, NDrawer* drawer)
{
    drawSample(item, drawer, true);
}

unsigned char SourceColorPickerColorItemTrackProc(wxControl* item, qelADMTracker* tracker)
{
    return trackSource(item, tracker);
}

// Same path as the picker's swatch; differences in conversion come from the fields the dialog sets
// in its sample, such as picker.
void ColorInkItemDrawProc(wxControl* item, NDrawer* drawer)
{
    drawSample(item, drawer, false);
}

unsigned char ColorInkColorItemTrackProc(wxControl* item, qelADMTracker* tracker)
{
    return trackCurrent(item, tracker);
}

void SourceColorInkItemDrawProc(wxControl* item, NDrawer* drawer)
{
    drawSample(item, drawer, true);
}

unsigned char SourceColorInkColorItemTrackProc(wxControl* item, qelADMTracker* tracker)
{
    return trackSource(item, tracker);
}
