// The separation-item list's eyedropper brush (16249): the picked colour's
// hue, saturation, lightness or brightness become 17-value brushes added
// to (or, with Option, subtracted from) the free-mode curves of the
// selected HSB, HSL, K and W filters.
#include "SepItemViewListPane.h"

#include "CSepFilterHSB.h"
#include "CSepFilterHSL.h"
#include "CSepFilterK.h"
#include "CSepFilterW.h"
#include "CSeparation.h"
#include "SeparationViewListPane.h"
#include "USepColor.h"

#include "CCurveKinds.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Symmetric about entry 8, with entries 5 to 11 at full weight; CalculateCurveBrush relies on this
// when it starts eight places before the centre.
constexpr uint8_t kBrush[17] = {25, 63, 127, 191, 229, 255, 255, 255, 255, 255, 255, 255, 229, 191, 127, 63, 25};
constexpr int32_t kPresetHueBright = 5, kPresetOther = 6;
constexpr uint16_t kSubtract = 0x80;

// Whether the curve takes a brush: present, not locked for adding, in free
// mode or put there (and then reset to its free-mode preset).
bool takesBrush(CCurveBezier* curve, int32_t preset)
{
    // The null test has to come first, since a filter may hand over no curve. A curve locked for
    // adding is turned down even when it is already in free mode.
    if (!curve || curve->IsLockedAdd())
        return false;
    if (curve->GetMode() == CCurve::kModeFree)
        return true;
    // A curve that refuses the mode change is left as it was and gets no brush.
    if (!curve->SetMode(CCurve::kModeFree))
        return false;
    // Only a curve that has just changed mode is reset. One already in free mode keeps its shape,
    // so that successive picks build on each other.
    curve->Reset(preset, nullptr);
    return true;
}

// One of the three places a filter's brushes go, and what is told of it.
struct TPlace {
    int32_t message = 0;
    CCurveBezier* curve = nullptr;
};

// Holds the brushes of one filter. Make returns pointers into _data, so the object has to live
// until the filter's AddCurve or SubtractCurve has run; the loop in _brush makes a new one for
// each filter.
class Brushes {
public:
    // The brush at `centre` for the curve, or none when it takes none.
    const uint8_t* Make(int slot, CCurveBezier* curve, int32_t preset, int centre, int32_t message,
                        TPlace (&places)[3])
    {
        if (!takesBrush(curve, preset))
            return nullptr;
        SepItemViewListPane::CalculateCurveBrush(centre, _data[slot]);
        // The places are shared by the whole selection, so a later filter overwrites an earlier
        // one in the same slot. With an HSB filter followed by a K filter, slots 0 and 2 end up
        // with the K curves and slot 1 keeps the HSB brightness.
        places[slot] = TPlace{message, curve};
        ++_made;
        return _data[slot];
    }
    int Made() const { return _made; }

private:
    int _made = 0;
    uint8_t _data[3][SepItemViewListPane::kBrushSize] = {};
};

} // namespace

// Clears the brush and lays the 17 weights round the centre, wrapping at both ends. The second
// modulo is needed because % keeps the sign in C++: for a centre of 3, 3 - 8 gives -5, which
// becomes kBrushSize - 5, and the middle weight lands on index 3.
void SepItemViewListPane::CalculateCurveBrush(int centre, uint8_t* brush)
{
    std::memset(brush, 0, kBrushSize);
    const int start = ((centre - 8) % kBrushSize + kBrushSize) % kBrushSize;
    for (int k = 0; k < 17; ++k)
        brush[(start + k) % kBrushSize] = kBrush[k];
}

void SepItemViewListPane::_brush(const CPIEyedropperComponent::TSample* pick)
{
    if (!pick || !_item)
        return;
    uint8_t colour[4];
    SeparationViewListPane::PickedColor(*pick, colour);
    const int R = colour[0], G = colour[1], B = colour[2];
    const int M = std::max({R, G, B}), m = std::min({R, G, B}), d = M - m;
    const bool subtract = pick->modifiers & kSubtract;

    // The state is saved before it is known whether anything will change. The end of the method
    // settles it: RemoveState takes the step back when nothing was brushed, otherwise EmptyRedo
    // clears what could be redone.
    CSeparation* set = Separation();
    if (set)
        set->SaveState(0);
    // A filter made here is a change of its own: the step stays for it.
    bool brushed = false;
    // An item without filters gets an HSL filter first, so that the pick has something to act on.
    if (_item->CountFilters() == 0) {
        if (CSeparationFilter* filter = _item->NewFilter(QelFourCC("sHSL"))) {
            brushed = true;
            filter->SetName(UniqueName(_item, _texts.names[0]).c_str());
            // The new filter is the last row. It must be selected here, because the loop below
            // brushes the selected filters only.
            const int index = _count() - 1;
            _selectOnly(index);
            NotifySelectMessage(index);
            AdjustScrollBars();
            VisibleItem(index);
            _redraw();
        }
    }

    // The measures, integer arithmetic throughout.
    uint8_t hsl[3];
    USepColor::HSL8(colour, hsl);
    // For the colour 200, 100, 50, M is 200, m is 50 and d is 150: the lightness is 125 and the
    // saturation 150 * 255 / 200 = 191. Black has M = 0 and takes saturation 0 instead of dividing
    // by zero.
    const int lightness = (M + m) / 2;
    const int hsbSaturation = M == 0 ? 0 : d * 255 / M;
    const int hsbHue = USepColor::HSBHue8(colour);

    TPlace places[3];
    for (CSeparationFilter* filter : _selected()) {
        Brushes b;
        const uint32_t kind = filter->GetClassID();
        if (kind == QelFourCC("sHSB")) {
            auto* f = static_cast<CSepFilterHSB*>(filter);
            // The slots give the order of the announcements (hue, brightness, saturation), whereas
            // AddCurve and SubtractCurve take hue, saturation, brightness. A curve that takes no
            // brush leaves its pointer null, and that null is passed on.
            const uint8_t* hue = b.Make(0, f->GetCurveHue(), kPresetHueBright, hsbHue, kMsgHSBHue, places);
            const uint8_t* bright =
                b.Make(1, f->GetCurveBrightness(), kPresetHueBright, M, kMsgHSBBright, places);
            const uint8_t* sat =
                b.Make(2, f->GetCurveSaturation(), kPresetOther, hsbSaturation, kMsgSaturation, places);
            if (subtract)
                f->SubtractCurve(hue, sat, bright, kBrushSize);
            else
                f->AddCurve(hue, sat, bright, kBrushSize, 1);
        } else if (kind == QelFourCC("sHSL")) {
            auto* f = static_cast<CSepFilterHSL*>(filter);
            const uint8_t* hue = b.Make(0, f->GetCurveHue(), kPresetHueBright, hsl[0], kMsgHSLHue, places);
            const uint8_t* light = b.Make(1, f->GetCurveLightness(), kPresetOther, hsl[2], kMsgHSLLight, places);
            const uint8_t* sat = b.Make(2, f->GetCurveSaturation(), kPresetOther, hsl[1], kMsgSaturation, places);
            if (subtract)
                f->SubtractCurve(hue, sat, light, kBrushSize);
            else
                f->AddCurve(hue, sat, light, kBrushSize, 1);
        } else if (kind == QelFourCC("sK  ")) {
            auto* f = static_cast<CSepFilterK*>(filter);
            const uint8_t* light = b.Make(0, f->GetCurveLightness(), kPresetOther, lightness, kMsgKLight, places);
            // Slot 1 stays unused for this kind, so that saturation is in slot 2 for each kind
            // that has it.
            const uint8_t* sat =
                b.Make(2, f->GetCurveSaturation(), kPresetOther, hsbSaturation, kMsgKSaturation, places);
            if (subtract)
                f->SubtractCurve(sat, light, kBrushSize);
            else
                f->AddCurve(sat, light, kBrushSize, 1);
        } else if (kind == QelFourCC("sW  ")) {
            auto* f = static_cast<CSepFilterW*>(filter);
            const uint8_t* light = b.Make(0, f->GetCurveLightness(), kPresetOther, lightness, kMsgWLight, places);
            if (subtract)
                f->SubtractCurve(light, kBrushSize);
            else
                f->AddCurve(light, kBrushSize, 1);
        }
        brushed = brushed || b.Made() > 0;
    }
    if (!brushed) {
        if (set)
            set->RemoveState();
        return;
    }
    if (set)
        set->EmptyRedo();
    // Listeners hear of the curves only after the whole selection is done, at most once for each
    // slot. Message 0 marks a slot that no curve filled.
    for (const TPlace& place : places)
        if (place.message != 0)
            Announce(place.message, place.curve);
}
