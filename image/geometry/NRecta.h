#pragma once

// A parametric line P(t) = (x0 + t dx, y0 + t dy), and the segment from
// parameter 0 to 1, with intersection, projection, distance and clipping;
// the point-in-polygon tests for closed point arrays.

#include "NElementGeom.h"
#include "NPunt.h"

class TPunt;

namespace qelgeom {

class NRecta : public NElementGeom {
public:
    NRecta() = default;
    // The line a x + b y + c = 0.
    NRecta(double a, double b, double c);
    NElementGeom* Duplicar() const override { return new NRecta(*this); }
    int Transformar(const NMatriu& m) override;
    int GetPunts(NPSPunt* array) const override;

    // True when the line is degenerate (direction within eps of zero).
    bool Init(const NPunt& p, const NPunt& q);
    bool Init(double x, double y, double ddx, double ddy);
    bool Init(const NPunt& p, const NVector& v);
    bool GetT(double x, double y, double& t) const;
    double Projeccio(const NPunt& p) const;
    double DistanciaQ(const NPunt& p) const;
    bool Interseccio(const NRecta& other, double& t, double& u) const;
    bool Interseccio(const NRecta& other, NPunt& point) const;
    bool EsRectaParalela(const NRecta& other) const;
    bool EsRectaColinial(const NRecta& other) const;
    int CrearParalela(double distance, NRecta& out) const;
    int CrearParalela(const NPunt& p, NRecta& out) const;
    int CrearPerpendicular(const NPunt& p, bool side, NRecta& out) const;
    // The parameter range inside the rectangle.
    bool Clip(const NRectangle& r, double& t0, double& t1) const;
    bool Interseccio(const NRectangle& r, double& t0, double& t1) const;
    NPunt At(double t) const { return NPunt(x0 + t * dx, y0 + t * dy); }

    double x0 = 0, y0 = 0, dx = 0, dy = 0;
};

class HSegment : public NRecta {
public:
    HSegment() = default;
    HSegment(double ax, double ay, double bx, double by) { Init(ax, ay, bx - ax, by - ay); }
    NElementGeom* Duplicar() const override { return new HSegment(*this); }

    bool PuntEnSegment(const NPunt& p, double tolerance, double* t) const;
    // Flags: bit 0 excludes t = 0, bit 1 t = 1 (bits 2 and 3 the same for u
    // on another segment).
    bool Interseccio(const NRecta& line, double& t, unsigned flags) const;
    bool Interseccio(const NRecta& line, NPunt& point, unsigned flags) const;
    bool Interseccio(const HSegment& other, double& t, double& u, unsigned flags, bool endsFirst) const;
    bool Interseccio(const HSegment& other, NPunt& point, unsigned flags) const;
    bool Clip(const NRectangle& r, double& t0, double& t1) const;
    bool Clip(const NRectangle& r, HSegment& out) const;
    double DistanciaQ(const NPunt& p) const;
    int CrearParalel(double distance, HSegment& out) const;
    HSegment CrearParalel(double distance) const;
    void Invertir();
    bool EsSegmentColinial(const HSegment& other) const;
    HSegment GetSubSegment(double t0, double t1) const;
    void GetSubSegment(double t0, double t1, HSegment& out) const;
};

bool AfxPuntDinsPoligon(const NPunt& p, const NPunt* points, int n);
bool AfxPuntDinsPoligon(const TPunt& p, const TPunt* points, int n);
bool AfxPuntDinsPoligonConvex(const NPunt& p, const NPunt* points, int n);
bool AfxPuntDinsPoligonConvex(const TPunt& p, const TPunt* points, int n);

} // namespace qelgeom
