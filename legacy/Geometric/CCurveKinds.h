#pragma once

// The five kinds of selection curve and their default curves (Reset types).
//
// - CCurveBright, CCurveLight, CCurveSaturation: h 0..255 the pixel's
//   brightness, lightness or saturation. Types 1 full weight, 2 none, 3 full
//   at 0 falling to none, 4 none at 0 rising to full (any mode). Light and
//   saturation type 5: a band of full weight from the five values (peak,
//   start, end, lower, upper); type 6 rebuilds the points from the weight
//   table (any mode). Brightness type 5 rebuilds them in free mode only.
// - CCurveHue256: h the hue on a circle of 255 units over four turns
//   (-255..765). In curve mode: 1 full weight, 2 none, 3 a band around the
//   hue in data[0] (0 read as 255), 4 a straight band from the five values;
//   in free mode: 5 rebuilds from the table. Other combinations leave the
//   curve empty.
// - CCurveLevel: h the input level, v 255 minus the output. Type 1 the
//   identity, 2 no output up to data[0], full from data[1] (any mode).

#include "CCurveBezier.h"

class CCurveBright : public CCurveBezier {
public:
    using CCurveBezier::CCurveBezier;
    CCurveBright(CCurveBright& other) : CCurveBezier(other) {}
    CCurveBright& operator=(CCurveBright& other)
    {
        CCurveBezier::operator=(other);
        return *this;
    }
    void Reset(int32_t type, const int32_t* data) override;
};

class CCurveLight : public CCurveBezier {
public:
    using CCurveBezier::CCurveBezier;
    CCurveLight(CCurveLight& other) : CCurveBezier(other) {}
    CCurveLight& operator=(CCurveLight& other)
    {
        CCurveBezier::operator=(other);
        return *this;
    }
    void Reset(int32_t type, const int32_t* data) override;
};

class CCurveSaturation : public CCurveBezier {
public:
    using CCurveBezier::CCurveBezier;
    CCurveSaturation(CCurveSaturation& other) : CCurveBezier(other) {}
    CCurveSaturation& operator=(CCurveSaturation& other)
    {
        CCurveBezier::operator=(other);
        return *this;
    }
    void Reset(int32_t type, const int32_t* data) override;
};

class CCurveHue256 : public CCurveBezier {
public:
    using CCurveBezier::CCurveBezier;
    CCurveHue256(CCurveHue256& other) : CCurveBezier(other) {}
    CCurveHue256& operator=(CCurveHue256& other)
    {
        CCurveBezier::operator=(other);
        return *this;
    }
    void Reset(int32_t type, const int32_t* data) override;
};

class CCurveLevel : public CCurveBezier {
public:
    using CCurveBezier::CCurveBezier;
    CCurveLevel(CCurveLevel& other) : CCurveBezier(other) {}
    CCurveLevel& operator=(CCurveLevel& other)
    {
        CCurveBezier::operator=(other);
        return *this;
    }
    void Reset(int32_t type, const int32_t* data) override;
};
