/*
 * Binds curve editors to the curves of a separation filter and marks on them where a base colour
 * or a sampled pixel falls. Selecting a filter runs _attach, which finds the curve for the pane's
 * quantity with CurveOf and passes it to the base editor as a message. Colours are reduced to RGB
 * and then, by MarkOf, to one position on the curve. An edit saves an undo state first and drops
 * it again if nothing changed. Init draws a histogram or a grid offscreen as the editor's
 * background, and the pane's drawer owns that picture while the editor shows it.
 */
#include "SepFilterCurvePanes.h"

#include "CCurveKinds.h"
#include "CPICurveDrawersGW.h"
#include "CPILayerFilter.h"
#include "CSepFilterChannel.h"
#include "CSepFilterColorIndexed.h"
#include "CSepFilterCMY.h"
#include "CSepFilterHSB.h"
#include "CSepFilterHSL.h"
#include "CSepFilterK.h"
#include "CSepFilterLAB.h"
#include "CSepFilterSeparation.h"
#include "CSepFilterW.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "GlobalsADMItem.h"
#include "SepFilterValues.h"
#include "USepColor.h"

#include <algorithm>
#include <cstring>

namespace sepfiltercurve {

namespace {

// Null gives 0, which equals none of the class codes compared below, so CurveOf returns null for
// it without a test of its own.
uint32_t kindOf(CSeparationFilter* filter)
{
    return filter ? filter->GetClassID() : 0;
}

} // namespace

// Bytes the pick does not supply stay 0. A pick with 3 sampled channels fills three bytes and
// leaves the fourth 0; one with 6 fills four and the rest are ignored.
void PickBytes(const CPIEyedropperComponent::TSample& pick, uint8_t colour[4])
{
    std::memset(colour, 0, 4);
    if (pick.values)
        std::memcpy(colour, pick.values, std::min(4, std::max(0, SampledCount(pick))));
}

void PickRGB(const CPIEyedropperComponent::TSample& pick, uint8_t rgb[3])
{
    uint8_t colour[4];
    PickBytes(pick, colour);
    USepColor::ToRGB(colour, pick.colorSpace, rgb);
}

// The item must not be null; ListenToMessage tests it before calling.
void BaseRGB(CSeparationItem* item, uint8_t rgb[3])
{
    uint8_t colour[4] = {0, 0, 0, 0};
    item->GetColorBase(colour);
    USepColor::ToRGB(colour, item->GetColorBaseSpace(), rgb);
}

// The plain hue byte, without the shift by 128 that MarkOf adds for the hue mark. The curve reset
// takes this form.
int Hue(const uint8_t rgb[3])
{
    uint8_t hsl[3];
    USepColor::HSL8(rgb, hsl);
    return hsl[0];
}

int64_t MarkOf(Quantity quantity, const uint8_t rgb[3])
{
    // Hue, saturation and lightness are the plug-in's one 8-bit HSL.
    uint8_t hsl[3];
    USepColor::HSL8(rgb, hsl);
    switch (quantity) {
    case Quantity::kHue:
        // Shifts the hue so that 0 lands mid-scale: 0 gives 128, 127 gives 0 and 200 gives 73. The
        // result stays within 0 to 254, and hue 255 gives 128 just as hue 0 does.
        return (hsl[0] + 128) % 255;
    case Quantity::kLight:
        return hsl[2];
    case Quantity::kSaturation:
        return hsl[1];
    case Quantity::kBright:
        return std::max({rgb[0], rgb[1], rgb[2]});
    case Quantity::kLevel:
        // Level runs against lightness: a lightness of 200 gives 55, and the darkest colour gives
        // 255.
        return 255 - hsl[2];
    }
    return 0;
}

// The class code decides which cast is valid, so a new filter kind has to be added under each
// quantity it has a curve for. Null means that the filter lacks this quantity: brightness exists
// for 'sHSB' only, which in turn has no lightness curve here, and 'sW  ' has no saturation curve.
CCurveBezier* CurveOf(Quantity quantity, CSeparationFilter* filter)
{
    const uint32_t kind = kindOf(filter);
    const bool hsb = kind == QelFourCC("sHSB"), hsl = kind == QelFourCC("sHSL"), k = kind == QelFourCC("sK  "),
               w = kind == QelFourCC("sW  ");
    switch (quantity) {
    case Quantity::kHue:
        if (hsb)
            return static_cast<CSepFilterHSB*>(filter)->GetCurveHue();
        if (hsl)
            return static_cast<CSepFilterHSL*>(filter)->GetCurveHue();
        return nullptr;
    case Quantity::kLight:
        if (hsl)
            return static_cast<CSepFilterHSL*>(filter)->GetCurveLightness();
        if (k)
            return static_cast<CSepFilterK*>(filter)->GetCurveLightness();
        if (w)
            return static_cast<CSepFilterW*>(filter)->GetCurveLightness();
        return nullptr;
    case Quantity::kSaturation:
        if (hsb)
            return static_cast<CSepFilterHSB*>(filter)->GetCurveSaturation();
        if (hsl)
            return static_cast<CSepFilterHSL*>(filter)->GetCurveSaturation();
        if (k)
            return static_cast<CSepFilterK*>(filter)->GetCurveSaturation();
        return nullptr;
    case Quantity::kBright:
        return hsb ? static_cast<CSepFilterHSB*>(filter)->GetCurveBrightness() : nullptr;
    case Quantity::kLevel:
        if (hsb)
            return static_cast<CSepFilterHSB*>(filter)->GetCurveLevel();
        if (hsl)
            return static_cast<CSepFilterHSL*>(filter)->GetCurveLevel();
        if (k)
            return static_cast<CSepFilterK*>(filter)->GetCurveLevel();
        if (w)
            return static_cast<CSepFilterW*>(filter)->GetCurveLevel();
        if (kind == QelFourCC("sCMY"))
            return static_cast<CSepFilterCMY*>(filter)->GetCurveLevel();
        if (kind == QelFourCC("sCID"))
            return static_cast<CSepFilterColorIndexed*>(filter)->GetCurveLevel();
        if (kind == QelFourCC("sChn"))
            return static_cast<CSepFilterChannel*>(filter)->GetCurveLevel();
        if (kind == QelFourCC("sLAB"))
            return static_cast<CSepFilterLAB*>(filter)->GetCurveLevel();
        if (kind == QelFourCC("sSep"))
            return static_cast<CSepFilterSeparation*>(filter)->GetCurveLevel();
        return nullptr;
    }
    return nullptr;
}

int SampledCount(const CPIEyedropperComponent::TSample& pick)
{
    const int32_t channels =
        CPILayerFilter::CountChannels(CPIEyedropperComponent::SampledChannels(pick.map));
    // The upper limit keeps callers that index pick.values by this count within kMaxValues,
    // however many channels the map names.
    return std::clamp<int32_t>(channels, 0, CPIEyedropperComponent::kMaxValues);
}

} // namespace sepfiltercurve

namespace {

using sepfiltercurve::Quantity;
using Sample = CPIEyedropperComponent::TSample;

RGBColor skinGrey()
{
    // Clearing the lowest bit pairs the skins: 2 and 3 both get the darker grey, every other value
    // the lighter one.
    const uint16_t grey = (GlobalsADMItem::Skin() & ~1) == 2 ? 0x5FFF : 0xA000;
    return RGBColor{grey, grey, grey};
}

RGBColor skinBack()
{
    const ADMRGBColor* part = GlobalsADMItem::ColorPart(15);
    // White stands in when the skin has no such colour part.
    return part ? RGBColor{part->red, part->green, part->blue} : RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
}

} // namespace

// ---- what the panes share ----

template <class Base>
template <class... Extra>
SepFilterCurvePane<Base>::SepFilterCurvePane(Quantity quantity, qelADMItemSuite& suite, IADMItem item,
                                             void* userData, Extra... extra)
    : Base(suite, item, userData, extra...),
      _snapshot(std::make_unique<CCurveBezier>(ItemPane::MemoryController())), _quantity(quantity)
{
}

template <class Base> SepFilterCurvePane<Base>::~SepFilterCurvePane()
{
    // The editor's background is the drawer's picture: it goes first.
    Base::SetBackGW(nullptr);
    _drawer.reset();
    _snapshot.reset();
}

template <class Base> int16_t SepFilterCurvePane<Base>::SaveState(unsigned char clearRedo)
{
    return sepfiltervalues::SaveState(_undo, clearRedo);
}

template <class Base> int16_t SepFilterCurvePane<Base>::RemoveState()
{
    return sepfiltervalues::RemoveState(_undo);
}

template <class Base> void SepFilterCurvePane<Base>::EmptyRedo()
{
    sepfiltervalues::EmptyRedo(_undo);
}

template <class Base> void SepFilterCurvePane<Base>::Redraw()
{
    if (this->GetItemRef())
        this->Suite().Invalidate(this->GetItemRef());
}

template <class Base> void SepFilterCurvePane<Base>::_attach(CSeparationFilter* filter)
{
    _undo = nullptr;
    _filter = filter;
    if (filter)
        _undo = sepfiltervalues::OwnerOf(filter);
    // The qualified call passes the curve straight to the base editor, past this class's own
    // switch. Without a filter, or for a kind that lacks the quantity, a null curve is sent the
    // same way.
    Base::ListenToMessage(int32_t(this->Message(2)), sepfiltercurve::CurveOf(_quantity, filter));
}

template <class Base> bool SepFilterCurvePane<Base>::PickMark(const Sample* pick)
{
    // Only a pick without modifier keys moves mark 6; a Shift and Command pick, for example,
    // belongs to the hue reset. The result tells the caller whether a redraw is needed.
    if (!pick || pick->modifiers != 0)
        return false;
    uint8_t rgb[3];
    sepfiltercurve::PickRGB(*pick, rgb);
    SetMark(6, sepfiltercurve::MarkOf(_quantity, rgb));
    return true;
}

template <class Base> void SepFilterCurvePane<Base>::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case kMsgSeparationSelected:
    case kMsgColorBaseChanged:
        // Mark 5 shows the base colour. With a null item it stays where it was.
        if (auto* item = static_cast<CSeparationItem*>(data)) {
            uint8_t rgb[3];
            sepfiltercurve::BaseRGB(item, rgb);
            SetMark(5, sepfiltercurve::MarkOf(_quantity, rgb));
        }
        Redraw();
        return;
    case kMsgFilterSelected:
        _attach(static_cast<CSeparationFilter*>(data));
        Redraw();
        return;
    case kMsgPickDown:
    case kMsgPickDrag:
        if (PickMark(static_cast<const Sample*>(data)))
            Redraw();
        // Pick messages end here whether or not the mark moved; the base editor does not see them.
        return;
    default:
        Base::ListenToMessage(message, data);
    }
}

template <class Base> bool SepFilterCurvePane<Base>::Track(IADMTracker tracker)
{
    CCurveBezier* curve = this->GetCurve();
    if (tracker && curve) {
        // The state and the snapshot are taken before Base::Track sees the press, so both hold the
        // curve as it was before the edit. Passing 0 leaves the redo list alone, because it is not
        // yet known whether the curve will change.
        if (tracker->action == Base::kDown) {
            // A failing snapshot (no memory) leaves the edit without undo.
            SaveState(0);
            *_snapshot = *curve;
        } else if (tracker->action == Base::kUp) {
            // A click that alters nothing leaves the curve equal to the snapshot: the saved state
            // is removed and redo survives. Only a real change empties the redo list.
            if (*_snapshot == *curve)
                RemoveState();
            else
                EmptyRedo();
        }
    }
    return Base::Track(tracker);
}

template <class Base>
SepFilterCurveHistogramPane<Base>::SepFilterCurveHistogramPane(Quantity quantity, qelADMItemSuite& suite,
                                                               IADMItem item, unsigned long pixels,
                                                               long double* histogram, void* userData)
    : SepFilterCurvePane<Base>(quantity, suite, item, userData), _pixels(pixels), _histogram(histogram)
{
}

template <class Base> int SepFilterCurveHistogramPane<Base>::Init()
{
    const int result = Base::Init();
    auto drawer = std::make_unique<CPIHistogramDrawerGW>();
    const qelTypes::VRect area = this->GetCurveRect();
    // The area's edges are inclusive, hence the + 1, and the picture starts at 0: a top of 10 and
    // a bottom of 109 give a height of 100.
    const qelTypes::VRect bounds{0, 0, area.bottom - area.top + 1, area.right - area.left + 1};
    THistogramDrawData data{};
    const uint64_t pixels = _pixels;
    // Despite its name this field carries the pixel count, widened to 64 bits so that eight bytes
    // are copied whatever the size of unsigned long. The two scales travel the same way below.
    std::memcpy(data.unused, &pixels, sizeof pixels);
    // The caller's array is passed on, not copied, so it must still exist when Init runs.
    data.values = _histogram;
    const double scales[2] = {this->HScale(), this->VScale()};
    std::memcpy(data.unused2, scales, sizeof scales);
    data.bar = skinGrey();
    data.back = skinBack();
    RGBColor back = data.back;
    // Without a histogram, with an empty area or after a failed drawing no background is set; Init
    // still returns the base result.
    if (_histogram && bounds.bottom > 0 && bounds.right > 0 &&
        drawer->UpdateOffscreen(&bounds, &data, &back, 72.0f) == 0)
        Base::SetBackGW(drawer->GetOffscreen());
    // The editor now shows a picture that belongs to the drawer, so the drawer has to live as long
    // as the pane. Moving the pointer does not move the drawer itself.
    this->_drawer = std::move(drawer);
    return result;
}

// ---- the hue pane ----

SepFilterCurveHuePane::SepFilterCurveHuePane(qelADMItemSuite& suite, IADMItem item, unsigned long pixels,
                                             long double* histogram, void* userData)
    : SepFilterCurveHistogramPane(Quantity::kHue, suite, item, pixels, histogram, userData)
{
}

// Resets the hue curve around the picked hue, for a Shift and Command pick on an HSB or HSL
// filter. True means that the curve was reset, announced and left with one undo step; every
// refusal leaves the undo list without a new step.
bool SepFilterCurveHuePane::_resetOnHue(const Sample* pick)
{
    CSeparationFilter* filter = Filter();
    if (!pick || !filter)
        return false;
    const uint32_t kind = filter->GetClassID();
    if (kind != QelFourCC("sHSB") && kind != QelFourCC("sHSL"))
        return false;
    if ((pick->modifiers & kShift) == 0 || (pick->modifiers & kCommand) == 0)
        return false;
    uint8_t rgb[3];
    sepfiltercurve::PickRGB(*pick, rgb);
    const int32_t hue = sepfiltercurve::Hue(rgb);
    CCurveBezier* curve = GetCurve();
    if (!curve)
        return false;
    // Saved before the mode change as well as the reset, since either may alter the curve. From
    // here on each early return must call RemoveState, or an empty undo step would remain.
    SaveState(0);
    *_snapshot = *curve;
    if (curve->IsLockedAdd()) {
        RemoveState();
        return false;
    }
    // The curve has to leave free mode before the reset. The attempt is given up only when SetMode
    // fails and the mode is still free; a failure that nevertheless left free mode goes on.
    if (curve->GetMode() == CCurveBezier::kModeFree && !curve->SetMode(CCurveBezier::kModeCurve) &&
        curve->GetMode() == CCurveBezier::kModeFree) {
        RemoveState();
        return false;
    }
    curve->Reset(kResetAroundHue, &hue);
    Announce(int32_t(Message(2)), curve);
    // Redo was kept until now so that the refusals above would not cost it.
    EmptyRedo();
    return true;
}

void SepFilterCurveHuePane::ListenToMessage(int32_t message, void* data)
{
    if (message == kMsgPickUp) {
        if (_resetOnHue(static_cast<const Sample*>(data)))
            Redraw();
        // The release ends here even when nothing was reset.
        return;
    }
    SepFilterCurveHistogramPane::ListenToMessage(message, data);
}

// ---- the weight panes ----

SepFilterCurveLightPane::SepFilterCurveLightPane(qelADMItemSuite& suite, IADMItem item, unsigned long pixels,
                                                 long double* histogram, void* userData)
    : SepFilterCurveHistogramPane(Quantity::kLight, suite, item, pixels, histogram, userData)
{
}

SepFilterCurveSaturationPane::SepFilterCurveSaturationPane(qelADMItemSuite& suite, IADMItem item,
                                                           unsigned long pixels, long double* histogram,
                                                           void* userData)
    : SepFilterCurveHistogramPane(Quantity::kSaturation, suite, item, pixels, histogram, userData)
{
}

SepFilterCurveBrightPane::SepFilterCurveBrightPane(qelADMItemSuite& suite, IADMItem item, unsigned long pixels,
                                                   long double* histogram, void* userData)
    : SepFilterCurveHistogramPane(Quantity::kBright, suite, item, pixels, histogram, userData)
{
}

// ---- the level pane ----

SepFilterCurveLevelPane::SepFilterCurveLevelPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : SepFilterCurvePane(Quantity::kLevel, suite, item, userData)
{
    // Mark 6 starts at 0, the level of a colour with lightness 255, until the first pick moves it.
    SetMark(6, 0);
}

int SepFilterCurveLevelPane::Init()
{
    const int result = CurveLevelPane::Init();
    auto drawer = std::make_unique<CPIGridDrawerGW>();
    ADMRect local{0, 0, 0, 0};
    if (GetItemRef())
        Suite().GetLocalRect(GetItemRef(), &local);
    // The grid is 4 smaller than the item in both directions: 104 high gives 100. Without an item
    // the rectangle stays zero, the bounds become -4 and the test below skips the drawing.
    const qelTypes::VRect bounds{0, 0, local.bottom - local.top - 4, local.right - local.left - 4};
    // Static, so the pointers stored in the grid data stay valid after Init returns.
    static constexpr double kQuarters[3] = {0.25, 0.5, 0.75};
    TGridDrawData data{};
    data.verticalCount = 3;
    data.vertical = kQuarters;
    data.horizontalCount = 3;
    data.horizontal = kQuarters;
    const double scales[2] = {HScale(), VScale()};
    std::memcpy(data.unused, scales, sizeof scales);
    data.line = skinGrey();
    data.back = skinBack();
    RGBColor back = data.back;
    if (bounds.bottom > 0 && bounds.right > 0 && drawer->UpdateOffscreen(&bounds, &data, &back, 72.0f) == 0)
        SetBackGW(drawer->GetOffscreen());
    _drawer = std::move(drawer);
    return result;
}

bool SepFilterCurveLevelPane::PickMark(const Sample* pick)
{
    // Unlike the other panes, this one ignores picks while no filter is selected.
    return Filter() && SepFilterCurvePane::PickMark(pick);
}

// Puts mark 7 at the separated result under the pointer. The filter's owner is looked up by
// address in the set of the selected item, and its position there selects the sampled value. An
// owner outside that set gives false and leaves the mark alone.
bool SepFilterCurveLevelPane::_result(const Sample* pick)
{
    CSeparationFilter* filter = Filter();
    if (!pick || !pick->values || !_item || !filter || pick->modifiers != 0)
        return false;
    auto* set = reinterpret_cast<CSeparation*>(_item->GetSuper());
    if (!set)
        return false;
    auto* owner = reinterpret_cast<CSeparationItem*>(filter->GetSuper());
    const int count = set->CountItems();
    for (int p = 0; p < count; ++p) {
        if (set->GetSeparationItem(p) != owner)
            continue;
        // The separated preview holds one value a separation after the
        // four colour bytes; a separation past the sampled channels has
        // none, and the mark stays.
        if (4 + p >= sepfiltercurve::SampledCount(*pick))
            return false;
        // For the second separation p is 1, so values[5] is read, which needs at least 6 sampled
        // channels. A value of 55 puts the mark at 200.
        SetMark(7, 255 - int64_t(pick->values[4 + p]));
        return true;
    }
    return false;
}

void SepFilterCurveLevelPane::ListenToMessage(int32_t message, void* data)
{
    if (message == kMsgSeparationSelected || message == kMsgColorBaseChanged)
        _item = static_cast<CSeparationItem*>(data);
    if (message == kMsgResultDown || message == kMsgResultDrag) {
        if (_result(static_cast<const Sample*>(data)))
            Redraw();
        return;
    }
    SepFilterCurvePane::ListenToMessage(message, data);
}

// The template members are defined in this file, so a pane over another base editor needs its own
// line here to link from elsewhere.
template class SepFilterCurvePane<CurveHue256Pane>;
template class SepFilterCurvePane<CurveLightPane>;
template class SepFilterCurvePane<CurveSaturationPane>;
template class SepFilterCurvePane<CurveBrightPane>;
template class SepFilterCurvePane<CurveLevelPane>;
template class SepFilterCurveHistogramPane<CurveHue256Pane>;
template class SepFilterCurveHistogramPane<CurveLightPane>;
template class SepFilterCurveHistogramPane<CurveSaturationPane>;
template class SepFilterCurveHistogramPane<CurveBrightPane>;
