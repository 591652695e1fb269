#pragma once

// An angle in radians of the image framework's plane geometry, with its
// half-plane, quadrant, supplement, complement and arc tests (tolerance
// 1e-7).

namespace qelgeom {

class NAngle {
public:
    explicit NAngle(double value = 0, bool normalise = true);
    static double normalitzar(double v);

    double value() const { return _value; }
    // 1 for [-eps, pi - eps), else -1.
    int GetSemipla() const;
    // 1 to 4.
    int GetQuadrant() const;
    double Suplementari() const;
    double Complementari() const;
    // Inside the arc from `from` to `to` (counter-clockwise); an arc that
    // wraps through 0 counts its end angles as inside.
    bool IsBeetwenAngles(double from, double to) const;

private:
    double _value;
};

} // namespace qelgeom
