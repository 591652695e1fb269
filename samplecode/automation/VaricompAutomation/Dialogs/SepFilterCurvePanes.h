#pragma once

// The curve panes of the filter editors: curve editors bound to the filter
// selected in the separation-item list (16163 brings it, or none).
//
// | pane       | editor          | background | curve of the kinds              | mark             |
// |------------|-----------------|------------|---------------------------------|------------------|
// | hue        | CurveHue256Pane | histogram  | 'sHSB', 'sHSL'                  | (H + 128) mod 255|
// | light      | CurveLightPane  | histogram  | 'sHSL', 'sK  ', 'sW  '          | L                |
// | saturation | CurveSaturationPane | histogram | 'sHSB', 'sHSL', 'sK  '       | S                |
// | bright     | CurveBrightPane | histogram  | 'sHSB'                          | B                |
// | level      | CurveLevelPane  | grid       | every kind but 'sMed'           | 255 - L          |
//
// Marks (0..255 in the pane's quantity, from 8-bit RGB): the base mark
// follows the separation selected or changed (16113, 16122), the pick mark
// the eyedropper over the source preview (16241, 16242; picks with any
// modifier are ignored), the level pane's result mark the separated value
// under the eyedropper over the separated preview (16246, 16247).
//
// Undo: a mouse edit takes an open snapshot of the separation that owns the
// filter on button down and drops it on button up when the curve came back
// equal. The hue pane re-centres its curve on a hue picked with Shift and
// Command (16243) as one undo step, or none when the curve refuses.

#include "CPIEyedropperComponent.h"
#include "CurveEditorPanes.h"
#include "CurveHue256Pane.h"

#include <cstdint>
#include <memory>

class CCurveBezier;
class CPIDrawerGW;
class CSeparation;
class CSeparationFilter;
class CSeparationItem;

namespace sepfiltercurve {

enum class Quantity { kHue, kLight, kSaturation, kBright, kLevel };

// The pick's first four sampled bytes (the record holds one byte a
// channel), zero where nothing was sampled, in the pick's colour space.
void PickBytes(const CPIEyedropperComponent::TSample& pick, uint8_t colour[4]);
// The pick's first four bytes as RGB in rgb[0..2]; a colour space other
// than RGB is converted.
void PickRGB(const CPIEyedropperComponent::TSample& pick, uint8_t rgb[3]);
// The separation's base colour as RGB.
void BaseRGB(CSeparationItem* item, uint8_t rgb[3]);
// The pane's mark value of an RGB colour.
int64_t MarkOf(Quantity quantity, const uint8_t rgb[3]);
// The 8-bit hue H (0..255) of the curve panes.
int Hue(const uint8_t rgb[3]);
// The curve of the filter the pane with the quantity edits, or none.
CCurveBezier* CurveOf(Quantity quantity, CSeparationFilter* filter);
// How many channel values the pick record holds.
int SampledCount(const CPIEyedropperComponent::TSample& pick);

} // namespace sepfiltercurve

// What the five panes share over their editor class.
template <class Base> class SepFilterCurvePane : public Base {
public:
    static constexpr int32_t kMsgSeparationSelected = 16113, kMsgColorBaseChanged = 16122,
                             kMsgFilterSelected = 16163, kMsgPickDown = 16241, kMsgPickDrag = 16242;

    ~SepFilterCurvePane() override;

    void ListenToMessage(int32_t message, void* data) override;
    CSeparationFilter* Filter() const { return _filter; }
    CSeparation* UndoSeparation() const { return _undo; }
    CPIDrawerGW* BackgroundDrawer() const { return _drawer.get(); }
    // The undo separation's operations; without one 0 (EmptyRedo nothing).
    virtual int16_t SaveState(unsigned char clearRedo);
    virtual int16_t RemoveState();
    virtual void EmptyRedo();

protected:
    template <class... Extra>
    SepFilterCurvePane(sepfiltercurve::Quantity quantity, qelADMItemSuite& suite, IADMItem item, void* userData,
                       Extra... extra);
    bool Track(IADMTracker tracker) override;
    // Sets the pick mark from a pick; false when it was ignored.
    virtual bool PickMark(const CPIEyedropperComponent::TSample* pick);
    void SetMark(int slot, int64_t value) { Base::ListenToMessage(int32_t(this->Message(slot)), &value); }
    void Redraw();

    std::unique_ptr<CPIDrawerGW> _drawer;
    std::unique_ptr<CCurveBezier> _snapshot;
    sepfiltercurve::Quantity _quantity;

private:
    void _attach(CSeparationFilter* filter);

    CSeparationFilter* _filter = nullptr;
    CSeparation* _undo = nullptr;
};

// The four panes drawn over a histogram of their quantity (256 bins, not
// owned, with the pixel count the plug-in counted).
template <class Base> class SepFilterCurveHistogramPane : public SepFilterCurvePane<Base> {
public:
    const long double* Histogram() const { return _histogram; }
    unsigned long PixelCount() const { return _pixels; }

protected:
    SepFilterCurveHistogramPane(sepfiltercurve::Quantity quantity, qelADMItemSuite& suite, IADMItem item,
                                unsigned long pixels, long double* histogram, void* userData);
    int Init() override;

private:
    unsigned long _pixels;
    long double* _histogram;
};

class SepFilterCurveHuePane : public SepFilterCurveHistogramPane<CurveHue256Pane> {
public:
    static constexpr int32_t kMsgPickUp = 16243;
    static constexpr uint16_t kShift = 0x20, kCommand = 0x40;
    static constexpr int32_t kResetAroundHue = 3;

    SepFilterCurveHuePane(qelADMItemSuite& suite, IADMItem item, unsigned long pixels, long double* histogram,
                          void* userData = nullptr);
    void ListenToMessage(int32_t message, void* data) override;

private:
    bool _resetOnHue(const CPIEyedropperComponent::TSample* pick);
};

class SepFilterCurveLightPane : public SepFilterCurveHistogramPane<CurveLightPane> {
public:
    SepFilterCurveLightPane(qelADMItemSuite& suite, IADMItem item, unsigned long pixels, long double* histogram,
                            void* userData = nullptr);
};

class SepFilterCurveSaturationPane : public SepFilterCurveHistogramPane<CurveSaturationPane> {
public:
    SepFilterCurveSaturationPane(qelADMItemSuite& suite, IADMItem item, unsigned long pixels,
                                 long double* histogram, void* userData = nullptr);
};

class SepFilterCurveBrightPane : public SepFilterCurveHistogramPane<CurveBrightPane> {
public:
    SepFilterCurveBrightPane(qelADMItemSuite& suite, IADMItem item, unsigned long pixels, long double* histogram,
                             void* userData = nullptr);
};

// The level curve over a grid at the quarters; the result mark is the
// separated value of the separation that owns the filter under the
// eyedropper (the separated preview holds one channel a separation, after
// the four colour bytes).
class SepFilterCurveLevelPane : public SepFilterCurvePane<CurveLevelPane> {
public:
    static constexpr int32_t kMsgResultDown = 16246, kMsgResultDrag = 16247;

    SepFilterCurveLevelPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    void ListenToMessage(int32_t message, void* data) override;
    CSeparationItem* SelectedItem() const { return _item; }

protected:
    int Init() override;
    bool PickMark(const CPIEyedropperComponent::TSample* pick) override;

private:
    bool _result(const CPIEyedropperComponent::TSample* pick);

    CSeparationItem* _item = nullptr;
};
