/*
 * Builds the set of controls for each kind of filter and handles it as one unit that can be moved,
 * shown, hidden and reset. The constructors wrap dialog items in panes the group owns, make the
 * panes listen to one another and give them message numbers of the group's own, so values pass
 * between curve, slider and text directly. Items that need no pane are kept in a second list, and
 * moving or showing has to go through both. A menu choice enters at ListenToMessage and is handed
 * to the group's MenuChoice, which resets parameters, as a rule after saving an undo state.
 */
#include "SepFilterViewGroups.h"

#include "CCurveBezier.h"
#include "GlobalsADMItem.h"
#include "SepFilterColorIndexedPanes.h"
#include "SepFilterColorProfilePane.h"
#include "SepFilterCurvePanes.h"
#include "SepFilterETextPanes.h"
#include "SepFilterPopupPanes.h"
#include "SepFilterSliderPanes.h"
#include "SepFilterValues.h"
#include "SepGradientBasePanes.h"
#include "SepSpectrumPane.h"
#include "ValuePanes.h"

#include <algorithm>
#include <cmath>

namespace {

// The numbers a curve pane starts with; renameCurve replaces them with the group's own.
constexpr int32_t kMsgCurve = 18260, kMsgPositionH = 18261, kMsgPositionV = 18262;
constexpr int32_t kMsgChoose = 18200, kMsgEditAnnounce = 18053, kMsgMinimum = 18044, kMsgMaximum = 18045;
// Kinds understood by CCurveBezier::Reset. ResetCurve passes a hue value along only with the
// third.
constexpr int32_t kResetLow = 1, kResetHigh = 2, kResetAroundHue = 3;
constexpr ADMJustify kRight = 2;

// The triple is ordered: the curve itself, its horizontal position, its vertical position. Groups
// need different triples because they share pane classes: the light curve announces 16254 to 16256
// in HSL, 16351 to 16353 in K and 16401 to 16403 in W, and with equal numbers a listener could not
// tell them apart.
template <class Pane> void renameCurve(Pane* pane, const int (&messages)[3])
{
    pane->ChangeMessage(kMsgCurve, messages[0]);
    pane->ChangeMessage(kMsgPositionH, messages[1]);
    pane->ChangeMessage(kMsgPositionV, messages[2]);
}

// Both directions are needed: a moved slider has to reach the text, and a typed value has to reach
// the slider.
void link(ItemPane* a, ItemPane* b)
{
    a->AddListener(b);
    b->AddListener(a);
}

// The limits travel as messages whose data points at this function's own parameters, so the
// pointers are good only for the length of each call.
void setRange(EditTextIntValuePane* text, int32_t minimum, int32_t maximum)
{
    text->ListenToMessage(kMsgMinimum, &minimum);
    text->ListenToMessage(kMsgMaximum, &maximum);
}

bool hasIntensityKind(CSeparationFilter* filter)
{
    return sepfiltervalues::HasIntensity(filter);
}

RGBColor skin(int part)
{
    const ADMRGBColor* c = GlobalsADMItem::ColorPart(part);
    return RGBColor{c->red, c->green, c->blue};
}

// The palette grid as both indexed-colour groups show it: 257 by 257
// points in the display's scale, 16 swatches a row laid out horizontally,
// several selected and always one, nothing dragged or dropped onto it.
void setUpGrid(ViewContainerPaneDD* grid)
{
    // The size is rounded to the nearest whole pixel, halves upward: at a scale of 1.5 the 257
    // points give 385.5 and become 386. A grid without a dialog item is not resized but still gets
    // its settings.
    if (grid->GetItemRef())
        grid->DoSize(int(std::lround(257.0 * GlobalsADMItem::ScaleX())),
                     int(std::lround(257.0 * GlobalsADMItem::ScaleY())));
    grid->SetColumns(16);
    grid->SetAllwaysSelection(1);
    grid->SetDirHorizontal(1);
    grid->SetSingleSelection(0);
    grid->EnableDrag(false);
    grid->EnableDropMove(false);
    grid->EnableDropChange(false);
}

} // namespace

// ---- what every group shares ----

SepFilterViewGroup::SepFilterViewGroup(qelADMItemSuite& items, IADMItem frame) : _items(items), _frame(frame)
{
    // The frame is hidden and serves as the anchor for the group's position. It is in neither
    // list, so DoShow does not bring it back.
    if (_frame)
        _items.Show(_frame, false);
}

SepFilterViewGroup::~SepFilterViewGroup()
{
    // The group owns its panes. Going backwards deletes the texts before the curve they were
    // registered with, since the curve is created first.
    for (auto it = _panes.rbegin(); it != _panes.rend(); ++it)
        delete *it;
}

void SepFilterViewGroup::Plain(IADMItem item)
{
    // Null items are dropped here, so the loops over _plain can use every entry without a test.
    if (item)
        _plain.push_back(item);
}

void SepFilterViewGroup::Label(IADMItem item)
{
    if (!item)
        return;
    _items.SetJustify(item, kRight);
    _plain.push_back(item);
}

// Renames the text's set-value message to the curve's position message, so the curve's
// announcement is itself the command that changes the text. `message` must therefore be a number
// the curve was renamed to. The link runs one way, as the text only displays the position.
StaticTextIntValuePane* SepFilterViewGroup::PositionText(ItemPane* curve, IADMItem item, int message, int units)
{
    auto* text = Own(std::make_unique<StaticTextIntValuePane>(_items, item, ADMFont(2), ADMJustify(0), false));
    text->ChangeMessage(int(StaticTextIntValuePane::kMsgSetValue), message);
    text->ChangeUnits(units);
    curve->AddListener(text);
    return text;
}

void SepFilterViewGroup::GetBounds(Rect* bounds)
{
    // Without a frame the zeroed rectangle goes out, so the caller gets an empty one at the
    // origin. The coordinates are narrowed to short for Rect.
    ADMRect r{};
    if (_frame)
        _items.GetBoundsRect(_frame, &r);
    *bounds = Rect{short(r.top), short(r.left), short(r.bottom), short(r.right)};
}

void SepFilterViewGroup::DoOffset(int dh, int dv)
{
    // Move takes an absolute position, so the frame and the plain items have their bounds read
    // first and the offset added. Panes do this for themselves in their own DoOffset. Without a
    // frame the panes and plain items are still shifted.
    if (_frame) {
        ADMRect r{};
        _items.GetBoundsRect(_frame, &r);
        _items.Move(_frame, r.left + dh, r.top + dv);
    }
    for (ItemPane* pane : _panes)
        pane->DoOffset(dh, dv);
    for (IADMItem item : _plain) {
        ADMRect r{};
        _items.GetBoundsRect(item, &r);
        _items.Move(item, r.left + dh, r.top + dv);
    }
}

// Places the frame at an absolute position and drags everything else along by the distance it
// covered. If the frame stood at 40, was sent to 100 and ended up at 98, the rest moves by 58 and
// keeps its spacing. Without a frame there is nothing to measure from, so nothing moves.
void SepFilterViewGroup::DoMove(int h, int v)
{
    if (!_frame)
        return;
    ADMRect before{}, after{};
    _items.GetBoundsRect(_frame, &before);
    _items.Move(_frame, h, v);
    _items.GetBoundsRect(_frame, &after);
    // The rest follows the frame where the dialog manager actually put it.
    const int dh = after.left - before.left, dv = after.top - before.top;
    for (ItemPane* pane : _panes)
        pane->DoOffset(dh, dv);
    for (IADMItem item : _plain) {
        ADMRect r{};
        _items.GetBoundsRect(item, &r);
        _items.Move(item, r.left + dh, r.top + dv);
    }
}

void SepFilterViewGroup::DoShow(unsigned char show)
{
    for (ItemPane* pane : _panes)
        pane->DoShow(show);
    for (IADMItem item : _plain)
        _items.Show(item, show != 0);
    // The flag records the last request for the whole group; DoHide clears it in the same way.
    _visible = show != 0;
}

void SepFilterViewGroup::DoHide()
{
    for (ItemPane* pane : _panes)
        pane->DoHide();
    for (IADMItem item : _plain)
        _items.Show(item, false);
    _visible = false;
}

void SepFilterViewGroup::ListenToMessage(int32_t message, void* data)
{
    // The data of a menu choice is an int32_t index. Without data, or when MenuChoice answers
    // false, the message goes on to ItemPane. The MenuChoice versions below answer true even for
    // an index they do nothing with, so for those groups the choice ends here.
    if (message == kMsgMenuChoice && data && MenuChoice(*static_cast<const int32_t*>(data)))
        return;
    ItemPane::ListenToMessage(message, data);
}

// Resets one curve in a fixed order: undo state, reset, recomputation, redraw, announcement. The
// undo state must come first to hold the old points, and the announcement last so that listeners
// find the finished curve. `hue` affects only the number of points computed, 257 instead of 256;
// `hueData` counts only for a reset around a hue and leaves the hue at 0 when null.
template <class Pane>
void SepFilterViewGroup::ResetCurve(Pane* pane, int32_t kind, bool hue, const int64_t* hueData)
{
    pane->SaveState(1);
    if (CCurveBezier* curve = pane->GetCurve()) {
        int32_t hueValue = 0;
        if (kind == kResetAroundHue && hueData) {
            // A negative hue is brought up by 255 once, so -10 becomes 245, while zero and
            // positive values pass unchanged.
            int64_t value = *hueData;
            if (value < 0)
                value += 255;
            hueValue = int32_t(value);
        }
        // Mode 1 is left before the reset, so that Reset does not run on a curve still in that
        // mode. Any other mode is kept.
        if (curve->GetMode() == 1)
            curve->SetMode(0);
        curve->Reset(kind, kind == kResetAroundHue ? &hueValue : nullptr);
        // Recomputing brings the curve's table up to date; the points are
        // not needed here.
        std::vector<qelTypes::VPoint> scratch(hue ? 257 : 256);
        // The box is 256 wide and 100 high, at scale 1 in both directions. The points land in
        // `scratch`, which disappears at the end of this block.
        qelTypes::VRect bounds{};
        bounds.top = 0;
        bounds.left = 0;
        bounds.bottom = 100;
        bounds.right = 256;
        curve->Calculate(scratch.data(), int64_t(scratch.size()), uint8_t(1), bounds, 1.0f, 1.0f);
    }
    // Only a pane with a dialog item can be redrawn. The announcement below does not depend on
    // that, nor on there being a curve.
    if (pane->GetItemRef())
        _items.Invalidate(pane->GetItemRef());
    pane->NotifyDataChangesMessage();
}

// Creates a curve, its gradient base and its two percent texts. The curve has to be created and
// renamed first, because the texts register with it and listen for messages[1] and messages[2].
// `basePane` must point at a variable; what it receives stays owned by the group, like the
// returned pane.
template <class Pane, class Base>
Pane* SepFilterViewGroup::CurveWithTexts(IADMItem curve, IADMItem base, IADMItem label1, IADMItem text1,
                                         IADMItem label2, IADMItem text2, const int (&messages)[3],
                                         unsigned long pixels, long double* histogram, ADMIconRef locked,
                                         ADMIconRef unlocked, SepGradientBasePane** basePane)
{
    auto* pane = Own(std::make_unique<Pane>(_items, curve, pixels, histogram));
    renameCurve(pane, messages);
    *basePane = Own(std::make_unique<Base>(_items, base, locked, unlocked));
    Label(label1);
    PositionText(pane, text1, messages[1], kUnitsPercent);
    Label(label2);
    PositionText(pane, text2, messages[2], kUnitsPercent);
    return pane;
}

// `low` is the index of the first of two neighbouring menu entries. With low = 3, index 3 does the
// low reset, index 4 the high one, and any other index nothing, so a caller can try several curves
// in a row with the same index.
template <class Pane> void SepFilterViewGroup::ResetLowOrHigh(Pane* pane, int32_t index, int32_t low)
{
    if (index == low)
        ResetCurve(pane, kResetLow, false);
    else if (index == low + 1)
        ResetCurve(pane, kResetHigh, false);
}

// ---- intensity ----

SepFilterIntensityViewGroup::SepFilterIntensityViewGroup(qelADMItemSuite& items, IADMItem frame, IADMItem slider,
                                                         IADMItem text, IADMItem label, IADMItem item,
                                                         IADMItem popup, IADMItem label2)
    : SepFilterViewGroup(items, frame)
{
    _slider = Own(std::make_unique<SepFilterSliderIntensityPane>(items, slider));
    _text = Own(std::make_unique<SepFilterETextIntensPane>(items, text));
    _mode = Own(std::make_unique<SepFilterModePopupPane>(items, popup));
    // The slider and the text field edit the same intensity, hence the link in both directions;
    // the mode popup is not linked to them.
    link(_slider, _text);
    Label(label);
    Plain(item);
    Label(label2);
}

void SepFilterIntensityViewGroup::ListenToMessage(int32_t message, void* data)
{
    // The selection is used here only to decide visibility and is not passed to the base class. No
    // filter or an 'sMed' one hides the group, and a kind with an intensity shows it. Any other
    // kind leaves the group as it was, shown or hidden.
    if (message != kMsgFilterSelected) {
        SepFilterViewGroup::ListenToMessage(message, data);
        return;
    }
    auto* filter = static_cast<CSeparationFilter*>(data);
    if (!filter || sepfiltervalues::IsKind(filter, "sMed"))
        DoHide();
    else if (hasIntensityKind(filter))
        DoShow(1);
}

// ---- HSL and HSB ----

SepFilterHueViewGroup::SepFilterHueViewGroup(qelADMItemSuite& items, IADMItem frame)
    : SepFilterViewGroup(items, frame)
{
}

// Builds the part HSL and HSB have in common: a hue curve over a spectrum, and a second curve of
// type Second over a gradient of type Base. The spectrum takes the place of a gradient under the
// hue curve, so hue.base is not read and the callers pass null. The hue's horizontal position is
// shown in degrees; the other three positions are in percent.
template <class Second, class Base>
void SepFilterHueViewGroup::Build(const TSepCurveItems& hue, IADMItem spectrum, long spectrumPicture,
                                  const int (&hueMessages)[3], const TSepCurveItems& second,
                                  const int (&secondMessages)[3], ADMIconRef locked, ADMIconRef unlocked,
                                  unsigned long pixels, long double* hueHistogram, long double* secondHistogram)
{
    _hue = Own(std::make_unique<SepFilterCurveHuePane>(Items(), hue.curve, pixels, hueHistogram));
    renameCurve(_hue, hueMessages);
    _spectrum = Own(std::make_unique<SepSpectrumPane>(Items(), spectrum, spectrumPicture, locked, unlocked));
    Label(hue.labelH);
    PositionText(_hue, hue.textH, hueMessages[1], kUnitsDegrees);
    Label(hue.labelV);
    PositionText(_hue, hue.textV, hueMessages[2], kUnitsPercent);
    auto* curve = CurveWithTexts<Second, Base>(second.curve, second.base, second.labelH, second.textH,
                                               second.labelV, second.textV, secondMessages, pixels,
                                               secondHistogram, locked, unlocked, &_secondBase);
    _second = curve;
    // ResetCurve is a template that needs the concrete pane type, which is known only inside this
    // function. The lambda keeps it for MenuChoice. It captures the group and a pane the group
    // owns, so it must not be used after the group is gone.
    _resetSecond = [this, curve](int32_t kind) { ResetCurve(curve, kind, false); };
}

// Entries 0 to 3 act on the hue curve, 5 and 6 on the second curve. Index 4 and anything else
// change nothing, and no undo state is saved for them.
bool SepFilterHueViewGroup::MenuChoice(int32_t index)
{
    switch (index) {
    case 0:
        ResetCurve(_hue, kResetLow, true);
        return true;
    case 1:
        ResetCurve(_hue, kResetHigh, true);
        return true;
    case 2: {
        // The base value is read before the reset starts and handed over by address; ResetCurve
        // wraps it if it is negative. The next case does the same with the mark value.
        const int64_t base = _hue->GetBaseValue();
        ResetCurve(_hue, kResetAroundHue, true, &base);
        return true;
    }
    case 3: {
        const int64_t mark = _hue->GetMarkValue();
        ResetCurve(_hue, kResetAroundHue, true, &mark);
        return true;
    }
    case 5:
        _resetSecond(kResetLow);
        return true;
    case 6:
        _resetSecond(kResetHigh);
        return true;
    default:
        return true;
    }
}

SepFilterHSLViewGroup::SepFilterHSLViewGroup(qelADMItemSuite& items, IADMItem frame, IADMItem hueCurve,
                                             IADMItem spectrum, long spectrumPicture, IADMItem lightCurve,
                                             IADMItem lightBase,
                                             IADMItem label1, IADMItem text1, IADMItem label2, IADMItem text2,
                                             IADMItem label3, IADMItem text3, IADMItem label4, IADMItem text4,
                                             ADMIconRef locked, ADMIconRef unlocked, unsigned long pixels,
                                             long double* hueHistogram,
                                             long double* lightHistogram)
    : SepFilterHueViewGroup(items, frame)
{
    // The hue curve gets 16251 to 16253 and the light curve 16254 to 16256, each triple in the
    // order renameCurve expects.
    Build<SepFilterCurveLightPane, SepGradientBaseLightPane>(
        {hueCurve, nullptr, label1, text1, label2, text2}, spectrum, spectrumPicture, {16251, 16252, 16253},
        {lightCurve, lightBase, label3, text3, label4, text4}, {16254, 16255, 16256}, locked, unlocked, pixels,
        hueHistogram, lightHistogram);
}

SepFilterHSBViewGroup::SepFilterHSBViewGroup(qelADMItemSuite& items, IADMItem frame, IADMItem hueCurve,
                                             IADMItem spectrum, long spectrumPicture, IADMItem brightCurve,
                                             IADMItem brightBase,
                                             IADMItem label1, IADMItem text1, IADMItem label2, IADMItem text2,
                                             IADMItem label3, IADMItem text3, IADMItem label4, IADMItem text4,
                                             ADMIconRef locked, ADMIconRef unlocked, unsigned long pixels,
                                             long double* hueHistogram,
                                             long double* brightHistogram)
    : SepFilterHueViewGroup(items, frame)
{
    // Uses the same hue pane class as the HSL group, told apart by its messages: 16501 to 16503
    // for hue, 16504 to 16506 for brightness.
    Build<SepFilterCurveBrightPane, SepGradientBaseBrightPane>(
        {hueCurve, nullptr, label1, text1, label2, text2}, spectrum, spectrumPicture, {16501, 16502, 16503},
        {brightCurve, brightBase, label3, text3, label4, text4}, {16504, 16505, 16506}, locked, unlocked, pixels,
        hueHistogram, brightHistogram);
}

// ---- CMY ----

SepFilterCMYViewGroup::SepFilterCMYViewGroup(qelADMItemSuite& items, IADMItem frame, IADMItem cyan,
                                             IADMItem magenta, IADMItem yellow, IADMItem cyanText,
                                             IADMItem magentaText, IADMItem yellowText, IADMItem label1,
                                             IADMItem label2, IADMItem label3, IADMItem item1, IADMItem item2,
                                             IADMItem item3)
    : SepFilterViewGroup(items, frame)
{
    // The order cyan, magenta, yellow is relied on below: the same index picks the slider, its
    // text and its message.
    _sliders[0] = Own(std::make_unique<SepFilterSliderCianPane>(items, cyan));
    _sliders[1] = Own(std::make_unique<SepFilterSliderMagentaPane>(items, magenta));
    _sliders[2] = Own(std::make_unique<SepFilterSliderYellowPane>(items, yellow));
    const IADMItem texts[3] = {cyanText, magentaText, yellowText};
    for (int c = 0; c < 3; ++c) {
        _texts[c] = Own(std::make_unique<EditTextIntValuePane>(items, texts[c]));
        // Gives each text the value message of its slider: 16301 for c = 0, 16302 for 1 and 16303
        // for 2. The range set next equals the sliders' own, so either control can show what the
        // other sends.
        _texts[c]->ChangeMessage(kMsgEditAnnounce, 16301 + c);
        setRange(_texts[c], -200, 200);
        link(_texts[c], _sliders[c]);
    }
    for (IADMItem label : {label1, label2, label3})
        Label(label);
    for (IADMItem item : {item1, item2, item3})
        Plain(item);
}

bool SepFilterCMYViewGroup::MenuChoice(int32_t index)
{
    if (index != 0)
        return true;
    // One snapshot before anything changes; the three the sliders push
    // while writing are dropped again.
    _sliders[0]->SaveState(1);
    // All six controls are set to 0 before the first slider announces anything, so a listener that
    // reacts to cyan already finds magenta and yellow at 0.
    for (int c = 0; c < 3; ++c) {
        if (_sliders[c]->GetItemRef())
            Items().SetIntValue(_sliders[c]->GetItemRef(), 0);
        if (_texts[c]->GetItemRef())
            Items().SetIntValue(_texts[c]->GetItemRef(), 0);
    }
    for (auto* slider : _sliders)
        slider->NotifyValueMessage(0);
    // One state was saved at the start and three by the notifications; dropping three leaves the
    // first, so a single undo restores all three amounts. The number of RemoveState calls has to
    // match the number of notifications above, or too many or too few states remain.
    for (auto* slider : _sliders)
        slider->RemoveState();
    return true;
}

// ---- K and W ----

SepFilterKViewGroup::SepFilterKViewGroup(qelADMItemSuite& items, IADMItem frame, IADMItem lightCurve,
                                         IADMItem lightBase, IADMItem saturationCurve, IADMItem saturationBase,
                                         IADMItem label1, IADMItem text1, IADMItem label2, IADMItem text2,
                                         IADMItem label3, IADMItem text3, IADMItem label4, IADMItem text4,
                                         ADMIconRef locked, ADMIconRef unlocked, unsigned long pixels,
                                         long double* lightHistogram, long double* saturationHistogram)
    : SepFilterViewGroup(items, frame)
{
    // Two curves live in this group, so each has its own triple: 16351 to 16353 for light and
    // 16354 to 16356 for saturation.
    _light = CurveWithTexts<SepFilterCurveLightPane, SepGradientBaseLightPane>(
        lightCurve, lightBase, label1, text1, label2, text2, {16351, 16352, 16353}, pixels, lightHistogram, locked,
        unlocked, &_lightBase);
    _saturation = CurveWithTexts<SepFilterCurveSaturationPane, SepGradientBaseSaturaPane>(
        saturationCurve, saturationBase, label3, text3, label4, text4, {16354, 16355, 16356}, pixels,
        saturationHistogram, locked, unlocked, &_saturationBase);
}

bool SepFilterKViewGroup::MenuChoice(int32_t index)
{
    // Both calls run for every index, but their pairs do not overlap: 0 and 1 reset the light
    // curve, 3 and 4 the saturation curve, and 2 matches neither.
    ResetLowOrHigh(_light, index, 0);
    ResetLowOrHigh(_saturation, index, 3);
    return true;
}

SepFilterWViewGroup::SepFilterWViewGroup(qelADMItemSuite& items, IADMItem frame, IADMItem lightCurve,
                                         IADMItem lightBase, IADMItem label1, IADMItem text1, IADMItem label2,
                                         IADMItem text2, ADMIconRef locked, ADMIconRef unlocked,
                                         unsigned long pixels, long double* lightHistogram)
    : SepFilterViewGroup(items, frame)
{
    _light = CurveWithTexts<SepFilterCurveLightPane, SepGradientBaseLightPane>(
        lightCurve, lightBase, label1, text1, label2, text2, {16401, 16402, 16403}, pixels, lightHistogram, locked,
        unlocked, &_lightBase);
}

bool SepFilterWViewGroup::MenuChoice(int32_t index)
{
    ResetLowOrHigh(_light, index, 0);
    return true;
}

// ---- channel and separation ----

SepFilterChannelViewGroup::SepFilterChannelViewGroup(qelADMItemSuite& items, IADMItem frame, IADMItem popup,
                                                     IADMItem label, const std::vector<TChannelInfo>* channels,
                                                     int64_t excluded)
    : SepFilterViewGroup(items, frame)
{
    _popup = Own(std::make_unique<SepFilterChannelPopupPane>(items, popup, channels, excluded));
    Label(label);
}

bool SepFilterChannelViewGroup::MenuChoice(int32_t index)
{
    if (index != 0)
        return true;
    _popup->SaveState(1);
    // Entry 0 is chosen by sending the popup its choose message, after the undo state so that the
    // old channel can come back. The data travels as an untyped pointer, so this variable's width
    // must agree with what the popup reads; the compiler cannot check it.
    int64_t first = 0;
    _popup->ListenToMessage(kMsgChoose, &first);
    if (_popup->GetItemRef())
        Items().Invalidate(_popup->GetItemRef());
    return true;
}

SepFilterSeparationViewGroup::SepFilterSeparationViewGroup(qelADMItemSuite& items, IADMItem frame, IADMItem popup,
                                                           IADMItem label, CSeparation* set)
    : SepFilterViewGroup(items, frame)
{
    _popup = Own(std::make_unique<SepFilterSeparationPopupPane>(items, popup, set));
    Label(label);
}

bool SepFilterSeparationViewGroup::MenuChoice(int32_t index)
{
    if (index != 0)
        return true;
    _popup->SaveState(1);
    // This popup is sent a 32-bit index, whereas the channel popup above gets a 64-bit one. The
    // two types are not interchangeable behind the void pointer.
    int32_t first = 0;
    _popup->ListenToMessage(kMsgChoose, &first);
    if (_popup->GetItemRef())
        Items().Invalidate(_popup->GetItemRef());
    return true;
}

// ---- saturation and level ----

SepFilterSaturationViewGroup::SepFilterSaturationViewGroup(qelADMItemSuite& items, IADMItem frame,
                                                           IADMItem saturationCurve, IADMItem saturationBase,
                                                           IADMItem label1, IADMItem text1, IADMItem label2,
                                                           IADMItem text2, ADMIconRef locked, ADMIconRef unlocked,
                                                           unsigned long pixels, long double* saturationHistogram)
    : SepFilterViewGroup(items, frame)
{
    _saturation = CurveWithTexts<SepFilterCurveSaturationPane, SepGradientBaseSaturaPane>(
        saturationCurve, saturationBase, label1, text1, label2, text2, {16651, 16652, 16653}, pixels,
        saturationHistogram, locked, unlocked, &_saturationBase);
}

bool SepFilterSaturationViewGroup::MenuChoice(int32_t index)
{
    ResetLowOrHigh(_saturation, index, 0);
    return true;
}

SepFilterLevelViewGroup::SepFilterLevelViewGroup(qelADMItemSuite& items, IADMItem frame, IADMItem levelCurve,
                                                 IADMItem picture1, long picture1ID, IADMItem picture2,
                                                 long picture2ID, IADMItem label1, IADMItem text1,
                                                 IADMItem label2, IADMItem text2)
    : SepFilterViewGroup(items, frame)
{
    _level = Own(std::make_unique<SepFilterCurveLevelPane>(items, levelCurve));
    renameCurve(_level, {16211, 16212, 16213});
    // The results are not kept because the pictures take no part in any message; Own puts them in
    // the group's list, which is enough to move, show and delete them.
    Own(std::make_unique<PicturePane>(items, picture1, picture1ID, nullptr, true));
    Own(std::make_unique<PicturePane>(items, picture2, picture2ID, nullptr, true));
    Label(label1);
    // 16212 and 16213 repeat the second and third numbers given to renameCurve above. They must be
    // changed together, or the texts stop following the curve.
    PositionText(_level, text1, 16212, kUnitsPercent);
    Label(label2);
    PositionText(_level, text2, 16213, kUnitsPercent);
}

bool SepFilterLevelViewGroup::MenuChoice(int32_t index)
{
    if (index != 0)
        return true;
    // The short form: the straight default, no mode switch, no recomputing.
    _level->SaveState(1);
    if (CCurveBezier* curve = _level->GetCurve())
        curve->Reset(1, nullptr);
    if (_level->GetItemRef())
        Items().Invalidate(_level->GetItemRef());
    _level->NotifyDataChangesMessage();
    return true;
}

// ---- Lab, indexed colour, median ----

SepFilterLABViewGroup::SepFilterLABViewGroup(qelADMItemSuite& items, IADMItem frame, IADMItem label1,
                                             IADMItem slider, IADMItem text, IADMItem label2, IADMItem colour,
                                             CSeparation*)
    : SepFilterViewGroup(items, frame)
{
    // Plain locals are enough for the slider and the text: once linked they work without the
    // group, and its pane list owns them.
    auto* s = Own(std::make_unique<SepFilterSliderFuzzinessPane>(items, slider));
    auto* t = Own(std::make_unique<SepFilterETextFuzzinessPane>(items, text));
    link(s, t);
    Label(label1);
    Label(label2);
    _colour = Own(std::make_unique<SepFilterColorProfilePane>(items, colour));
}

SepFilterColorIndexedViewGroup::SepFilterColorIndexedViewGroup(qelADMItemSuite& items,
                                                               const TViewContainerDDParams& grid, IADMItem frame)
    : SepFilterViewGroup(items, frame)
{
    _grid = Own(std::make_unique<SepFilterColorIndexedPane>(items, grid.item, grid.controller, grid.marked,
                                                            grid.layout, grid.fill, grid.spare));
    setUpGrid(_grid);
    RGBColor back = skin(18), separator = skin(11), swatch = skin(1), text = skin(29);
    // The selection colour is the back colour inverted channel by channel: 0x2000 becomes 0xDFFF.
    // The operator ~ widens its operand to int, so the cast back to 16 bits is needed.
    RGBColor selection{uint16_t(~back.red), uint16_t(~back.green), uint16_t(~back.blue)};
    _grid->SetBackColor(&back);
    _grid->SetItemSeparatorColor(&separator);
    _grid->SetItemColor(&swatch);
    _grid->SetSelectionColor(&selection);
    _grid->SetTextColor(&text);
}

bool SepFilterColorIndexedViewGroup::MenuChoice(int32_t index)
{
    if (index != 0)
        return true;
    _grid->SaveState(1);
    _grid->DeselectAll();
    return true;
}

SepFilterColorIndexedIntensityViewGroup::SepFilterColorIndexedIntensityViewGroup(
    qelADMItemSuite& items, const TViewContainerDDParams& grid, IADMItem frame, IADMItem slider, IADMItem text,
    IADMItem label, IADMItem item)
    : SepFilterViewGroup(items, frame)
{
    _grid = Own(std::make_unique<SepFilterColorIndexedIntensityPane>(items, grid.item, grid.controller, grid.marked,
                                                                     grid.layout, grid.fill, grid.spare));
    setUpGrid(_grid);
    _slider = Own(std::make_unique<SepFilterPaletteSliderIntensPane>(items, slider));
    int32_t on = 1;
    // Enables the slider through its own flag message, so that this does not have to wait for the
    // grid to send a colour. The flag is passed as an int32_t, the type the slider expects.
    _slider->ListenToMessage(SepFilterPaletteSliderIntensPane::kMsgEnableFlag, &on);
    _text = Own(std::make_unique<EditTextIntValuePane>(items, text));
    // The text announces a typed percentage under the slider's value message, 16662, and accepts 0
    // to 100 like the slider.
    _text->ChangeMessage(kMsgEditAnnounce, SepFilterPaletteSliderIntensPane::kMsgValue);
    setRange(_text, 0, 100);
    // The grid tells the slider the selected entry; the slider sets the
    // selected entries' intensity and keeps the text up to date.
    _grid->AddListener(_slider);
    // The grid and the text are both tied to the slider in both directions but not to each other,
    // so a typed value reaches the palette by way of the slider.
    _slider->AddListener(_grid);
    _slider->AddListener(_text);
    _text->AddListener(_slider);
    Label(label);
    Plain(item);
}

bool SepFilterColorIndexedIntensityViewGroup::MenuChoice(int32_t index)
{
    if (index == 0)
        _grid->ResetAll();
    return true;
}

SepFilterMedianViewGroup::SepFilterMedianViewGroup(qelADMItemSuite& items, IADMItem frame, IADMItem label,
                                                   IADMItem slider, IADMItem text, CSeparation*)
    : SepFilterViewGroup(items, frame)
{
    _slider = Own(std::make_unique<SepFilterSliderMedianPane>(items, slider));
    auto* t = Own(std::make_unique<SepFilterETextMedianPane>(items, text));
    // A radius typed in the field has to move the slider, and each step of the slider has to show
    // in the field, so the two listen to each other.
    link(_slider, t);
    Label(label);
}
