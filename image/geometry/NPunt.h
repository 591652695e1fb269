#pragma once

// Point and vector of doubles of the image framework's plane geometry (x
// horizontal, y vertical), mapped by NMatriu.

namespace qelgeom {

class NMatriu;

class NPunt {
public:
    NPunt() = default;
    NPunt(double px, double py) : x(px), y(py) {}
    void Transformar(const NMatriu& m);
    // The pre-image; -1 (unchanged) for a singular matrix, else 0.
    int TransformarInv(const NMatriu& m);
    // The point `distance` beyond this one on the ray from q; q itself when
    // the two coincide within eps.
    NPunt GetOposat(const NPunt& q, double distance) const;

    double x = 0;
    double y = 0;
};

class NVector {
public:
    NVector() = default;
    NVector(double vx, double vy) : x(vx), y(vy) {}
    bool IsZero() const;
    double Length() const;
    // Direction of the vector in [0, 2 pi).
    double Direction() const;
    // Counter-clockwise angle from other to this, normalised; 0 when either
    // is zero.
    double Angle(const NVector& other) const;
    double AngleComplementari(const NVector& other) const;
    // Unit length; false (unchanged) for a zero vector.
    bool Normalitzar();
    void Transformar(const NMatriu& m);
    int TransformarInv(const NMatriu& m);
    NVector CrearAngle(double angle) const;
    // The unit bisector of this and other; -1 when either is zero.
    int Bisectriu(const NVector& other, NVector& out) const;

    double x = 0;
    double y = 0;
};

} // namespace qelgeom
