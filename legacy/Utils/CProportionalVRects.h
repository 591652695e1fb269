#pragma once

// CProportionalVRects: maps rectangles between two coordinate spaces that
// are scaled copies of each other (a document area and its preview, a source
// tile and its destination). The rates are destination size over source
// size, per axis, 0 for an axis whose source is empty. Coordinates are
// rounded half away from zero, and a rectangle that has extent before
// rounding never collapses to none: the edge that keeps it nearest its
// place moves by one.

#include "qelTypes.h"

class CProportionalVRects {
public:
    using VRect = qelTypes::VRect;

    CProportionalVRects();
    CProportionalVRects(const VRect& source, const VRect& destination);
    CProportionalVRects(const CProportionalVRects& other);
    virtual ~CProportionalVRects();

    virtual CProportionalVRects& operator=(const CProportionalVRects& other);
    virtual void SetRects(const VRect& source, const VRect& destination);
    // Both rates 0.
    virtual bool IsEmpty() const;
    // A rectangle of the source space in the destination space.
    virtual VRect GetDestination(const VRect& r) const;
    // A rectangle of the destination space in the source space; a mapping
    // with a zero rate gives the empty rectangle.
    virtual VRect GetSource(const VRect& r) const;
    virtual double GetRateH() const;
    virtual double GetRateV() const;

private:
    VRect _source{};
    VRect _destination{};
    double _rateH = 0;
    double _rateV = 0;
};
