#pragma once

// The drawing of the curve editors, into offscreens kept by CPIDrawerGW:
//
// - UCurveBezierDrawer::Draw strokes a curve in the present colour from its
//   step form (CCurveBezier::Calculate, scaled, rounded and clamped into
//   the bounds): a curve in mode 0 as a polyline, one in mode 1 as lines
//   from sample to sample; other modes and no curve draw nothing. The point
//   buffer starts at 1000 points and grows by 1000 until the curve fits.
// - CPICurveHue256DrawerGW: the hue curve over its background (drawn twice,
//   the second time one turn, trunc(256 x horizontal scale), to the right),
//   the pick mark (green) and the base mark (red) as columns, halved when
//   they share one, then the curve; nothing without a curve.
// - CPICurveLevelDrawerGW: the background even without a curve, then the
//   base (red), pick (green) and result (blue) marks and the curve.
// - CPIGridDrawerGW: the background colour, then dotted lines (a dot every
//   second pixel) just above / left of each fraction of the height / width.
// - CPIHistogramDrawerGW: the background colour, then one bar a column from
//   the 256 values, scaled so that the level holding all but the few
//   highest values reaches half the height.
//
// In curve mode a 5 by 5 dot marks the out-handle of every point (the
// handle the user drags). Coordinates are the drawn rectangle's: the
// drawer's origin is its negated top-left for the drawing, its clip the
// rectangle; both are restored afterwards. Mark lines are 1 pixel wide.
// Colours are 16-bit RGB. The drawers keep no state; every drawing gets
// its parameter record.

#include "CPIDrawerGW.h"

#include <cstdint>

class CCurveBezier;
class NDrawer;
class NOffscreen;

struct TCurveHueDrawData {
    CCurveBezier* curve;
    qelTypes::VRect bounds;
    double hScale, vScale;
    int32_t baseMark;
    int32_t pickMark; // -1 none
    NOffscreen* background;
    RGBColor colour;
};

struct TCurveLevelDrawData {
    CCurveBezier* curve;
    qelTypes::VRect bounds;
    double hScale, vScale;
    int32_t baseMark;
    int32_t pickMark;   // -1 none
    int32_t resultMark; // -1 none
    NOffscreen* background;
    RGBColor colour;
};

struct TGridDrawData {
    int64_t verticalCount;
    const double* vertical; // fractions of the width
    int64_t horizontalCount;
    const double* horizontal; // fractions of the height
    uint8_t unused[16];
    RGBColor line;
    RGBColor back;
};

struct THistogramDrawData {
    uint8_t unused[8];
    const long double* values; // 256
    uint8_t unused2[16];
    RGBColor bar;
    RGBColor back;
};

class UCurveBezierDrawer {
public:
    static constexpr int64_t kBufferStep = 1000;

    UCurveBezierDrawer() = delete;
    static void Draw(CCurveBezier* curve, NDrawer* drawer, int32_t steps, const qelTypes::VRect& bounds,
                     float hScale, float vScale);
    // The size the point buffer reached for the last stroke.
    static int64_t LastBufferSize();
};

class CPICurveHue256DrawerGW : public CPIDrawerGW {
public:
    CPICurveHue256DrawerGW() = default;
    ~CPICurveHue256DrawerGW() override;
    int16_t UpdateDraw(const VRect* rect, NDrawer* drawer, void* data) override;
};

class CPICurveLevelDrawerGW : public CPIDrawerGW {
public:
    CPICurveLevelDrawerGW() = default;
    ~CPICurveLevelDrawerGW() override;
    int16_t UpdateDraw(const VRect* rect, NDrawer* drawer, void* data) override;
};

class CPIGridDrawerGW : public CPIDrawerGW {
public:
    CPIGridDrawerGW() = default;
    ~CPIGridDrawerGW() override;
    int16_t UpdateDraw(const VRect* rect, NDrawer* drawer, void* data) override;
};

class CPIHistogramDrawerGW : public CPIDrawerGW {
public:
    CPIHistogramDrawerGW() = default;
    ~CPIHistogramDrawerGW() override;
    int16_t UpdateDraw(const VRect* rect, NDrawer* drawer, void* data) override;
};
