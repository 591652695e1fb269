#pragma once

// The gradient bases of the filter editors: a narrow strip beside a
// lightness, brightness or saturation curve that shows the colours of the
// selected separation's base colour as that quantity runs from 0 to 255,
// with the padlock of the curve (SepCurveLockPane).
//
// | pane   | ramp before a base colour | ramp of a base colour   | curve of the kinds     |
// |--------|---------------------------|-------------------------|------------------------|
// | light  | HSL (255, 255, i)         | HSL (H, S, i)           | 'sHSL', 'sK  ', 'sW  ' |
// | bright | (i, 0, 0)                 | HSB (H, S, i)           | 'sHSB'                 |
// | satura | (i, 0, 0)                 | HSB (H, i, V)           | 'sHSB', 'sHSL', 'sK  ' |
//
// The ramp holds 256 entries of R, G, B and an unread fourth byte. 16113
// and 16122 rebuild it from a separation's base colour (none changes
// nothing) and redraw; 16163 attaches the curve of the selected filter
// without a redraw. The strip runs from entry 0 at the left to entry 128
// in the middle column and 255 at the right.

#include "SepCurveLockPane.h"

#include <array>
#include <cstdint>

class CSeparationFilter;
class CSeparationItem;

namespace sepgradient {

using Ramp = std::array<std::array<uint8_t, 4>, 256>;

// Hue, saturation and brightness of RGB bytes in integer arithmetic.
struct HSB {
    int hue, saturation, brightness;
};
HSB HSBOf(const uint8_t rgb[3]);
// HSB in 0..1 (hue 1.0 the same as 0) to bytes, each truncated.
void HSBToRGB(double hue, double saturation, double brightness, uint8_t rgb[3]);
// The ramp entry column i of an inner area w pixels wide shows (w >= 2).
int ColumnEntry(int column, int width);

} // namespace sepgradient

class SepGradientBasePane : public SepCurveLockPane {
public:
    static constexpr int32_t kMsgSeparationSelected = 16113, kMsgColorBaseChanged = 16122,
                             kMsgFilterSelected = 16163;

    ~SepGradientBasePane() override;

    void ListenToMessage(int32_t message, void* data) override;
    const sepgradient::Ramp& GetRamp() const { return _ramp; }

protected:
    SepGradientBasePane(qelADMItemSuite& suite, IADMItem item, ADMIconRef locked, ADMIconRef unlocked,
                        void* userData);
    void Draw(IADMDrawer drawer) override;
    // The ramp of the base colour's RGB bytes.
    virtual void BuildRamp(const uint8_t rgb[3]) = 0;
    // The pane's curve of the filter, none for other kinds.
    virtual CCurveBezier* CurveOf(CSeparationFilter* filter) = 0;

    sepgradient::Ramp _ramp{};
};

class SepGradientBaseLightPane : public SepGradientBasePane {
public:
    SepGradientBaseLightPane(qelADMItemSuite& suite, IADMItem item, ADMIconRef locked, ADMIconRef unlocked,
                             void* userData = nullptr);

protected:
    void BuildRamp(const uint8_t rgb[3]) override;
    CCurveBezier* CurveOf(CSeparationFilter* filter) override;
};

class SepGradientBaseBrightPane : public SepGradientBasePane {
public:
    SepGradientBaseBrightPane(qelADMItemSuite& suite, IADMItem item, ADMIconRef locked, ADMIconRef unlocked,
                              void* userData = nullptr);

protected:
    void BuildRamp(const uint8_t rgb[3]) override;
    CCurveBezier* CurveOf(CSeparationFilter* filter) override;
};

class SepGradientBaseSaturaPane : public SepGradientBasePane {
public:
    SepGradientBaseSaturaPane(qelADMItemSuite& suite, IADMItem item, ADMIconRef locked, ADMIconRef unlocked,
                              void* userData = nullptr);

protected:
    void BuildRamp(const uint8_t rgb[3]) override;
    CCurveBezier* CurveOf(CSeparationFilter* filter) override;
};
