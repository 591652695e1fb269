#pragma once

// Plane-geometry elements of the image framework: the abstract element with
// its copy, mapping and point-list operations, the axis-aligned rectangle and
// its bounds variant, and parametric lines and segments (NRecta.h). All
// comparisons use the tolerance 1e-7; parameters along a segment are
// accepted from -1e-7 to 1.0000001.

#include "NPSPunt.h"

namespace qelgeom {

class NMatriu;
class HSegment;

class NElementGeom {
public:
    // Virtual, so that a copy from Duplicar can be deleted through the base.
    virtual ~NElementGeom() = default;
    virtual NElementGeom* Duplicar() const = 0;
    virtual int Transformar(const NMatriu& m) = 0;
    // Writes the element as a point list; with a null array only counts.
    virtual int GetPunts(NPSPunt* array) const = 0;

    // Maps by the inverse matrix; the inversion's -1 for a singular one.
    int TransformarInv(const NMatriu& m);
    // A new array of the element's points (delete[]), null when it has none.
    NPSPunt* ToPunts(int& count) const;

protected:
    NElementGeom() = default;
    NElementGeom(const NElementGeom&) = default;
    NElementGeom& operator=(const NElementGeom&) = default;
};

class NRectangle : public NElementGeom {
public:
    NRectangle() = default;
    NRectangle(double px0, double py0, double px1, double py1) : x0(px0), y0(py0), x1(px1), y1(py1) {}
    NElementGeom* Duplicar() const override { return new NRectangle(*this); }
    int Transformar(const NMatriu& m) override;
    int GetPunts(NPSPunt* array) const override;

    void Moure(double dx, double dy);
    void Unio(double x, double y);
    void Unio(const NRectangle& r);
    void Unio(const NRectangle& r1, const NRectangle& r2);
    bool Interseccio(const NRectangle& r1, const NRectangle& r2, bool strict);
    bool Interseccio(const NRectangle& r, bool strict) const;
    bool Interseccio(const HSegment& s) const;
    double AreaIntersectada(const NRectangle& r) const;
    void Ordenar();

    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class NLimits : public NRectangle {
public:
    NLimits() = default;
    NLimits(double px0, double py0, double px1, double py1) : NRectangle(px0, py0, px1, py1) {}
    explicit NLimits(const NRectangle& r) : NRectangle(r) {}
    NElementGeom* Duplicar() const override { return new NLimits(*this); }

    // Empty bounds that any union replaces, and the whole plane.
    static const NLimits limNull;
    static const NLimits limInf;
};

} // namespace qelgeom
