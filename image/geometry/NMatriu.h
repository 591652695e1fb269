#pragma once

// The 2 x 3 affine matrix of the image framework's plane geometry: a point
// (x, y) maps to (a x + c y + e, b x + d y + f). Constructors for rotation,
// scale, skew and rectangle mapping, inversion, composition (the right-hand
// operand applies first) and tests that recognise a translation, scale,
// rotation, skew or uniform transformation (tolerance 1e-7).

#include "NPunt.h"

namespace qelgeom {

class NMatriu {
public:
    NMatriu() = default;
    NMatriu(double pa, double pb, double pc, double pd, double pe, double pf)
        : a(pa), b(pb), c(pc), d(pd), e(pe), f(pf)
    {
    }
    // Origin and the images of the two unit vectors.
    NMatriu(const NPunt& origin, const NVector& xAxis, const NVector& yAxis);

    void Rotate(double cx, double cy, double angle);
    int Scale(double cx, double cy, double sx, double sy);
    void Skew(double cx, double cy, double horizontal, double vertical);
    // Maps the rectangle (x0, y0)-(x1, y1) onto (X0, Y0)-(X1, Y1); unchanged
    // for an empty source side.
    void Transform(double x0, double y0, double x1, double y1, double X0, double Y0, double X1, double Y1);
    // -1 and unchanged when singular (|det| <= eps), else 0.
    int Invert();
    void Aplicar(double& x, double& y) const;
    // The pre-image of a point; -1 (unchanged) when the determinant is 0.
    int Desaplicar(double& x, double& y) const;
    void AplicarDistX(double& dist) const;
    void AplicarDistY(double& dist) const;
    void DesaplicarDistX(double& dist) const;
    void DesaplicarDistY(double& dist) const;

    NMatriu& operator+=(const NMatriu& o);
    NMatriu operator+(const NMatriu& o) const;
    NMatriu& operator*=(double k);
    NMatriu& operator*=(const NMatriu& o);
    NMatriu operator*(const NMatriu& o) const;
    bool operator==(const NMatriu& o) const;

    bool EsMoviment(double& dx, double& dy) const;
    bool EsEscalat(double& cx, double& cy, double& sx, double& sy) const;
    bool EsRotacio(double& cx, double& cy, double& angle) const;
    bool EsInclinacio(double& cx, double& cy, double& horizontal, double& vertical) const;
    bool EsTransfUniforme() const;
    // Splits the matrix into a rotation and two axis angles (degrees: the y
    // axis's and the x axis's own turn, 180 for a reflection) and answers
    // the residual matrix: the matrix itself for a general affine one,
    // otherwise scales and a translation corrected for the object's extent
    // (its size along x and y). tolerance in degrees.
    NMatriu DeterminarTipusTransformacio(double& rotation, double& second, double& third, const NPunt& extent,
                                         double tolerance) const;

    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

} // namespace qelgeom
