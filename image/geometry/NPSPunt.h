#pragma once

// One point of a path in the manner of PostScript paths: a position and a
// type whose low byte holds the kind (bits 0-2: 0 move, 1 and 2 the control
// points of a cubic curve, 3 the curve's end, 4 a straight segment's end),
// the node smoothness (bits 3-4: 0 corner, 8 smooth, 16 symmetric) and
// further flags (bits 5-7); the high byte travels with whole points. Paths
// are plain arrays; a closed path repeats its first node as its last point.
// Lists the members answer are new arrays owned by the caller (delete[]).

#include <cstdint>

namespace qelgeom {

class NPSPunt {
public:
    enum : uint16_t {
        kMove = 0,
        kControl1 = 1,
        kControl2 = 2,
        kCurveEnd = 3,
        kLineEnd = 4,
        kKindMask = 7,
        kSmooth = 8,
        kSymmetric = 16,
        kSmoothMask = 24,
    };

    NPSPunt() = default;
    NPSPunt(double px, double py, uint16_t t) : x(px), y(py), type(t) {}
    int kind() const { return type & kKindMask; }

    // Always 5; writes only when the array holds more than 4 points.
    static int CrearRectangle(double x0, double y0, double x1, double y1, NPSPunt* array, int capacity);
    // Always 13; writes only when the array holds more than 12 points.
    static int CrearElipse(double cx, double cy, double rx, double ry, NPSPunt* array, int capacity);
    // A followed by B; flag bit 0 drops B's first point when it repeats A's
    // last one.
    static NPSPunt* Concatenar(const NPSPunt* a, int countA, const NPSPunt* b, int countB, int& count,
                               unsigned flags);
    static void Invertir(NPSPunt* list, int count);
    // Rotates a closed list to start at node index.
    static void Shift(NPSPunt* list, int count, int index);
    static void AssertIntegritatPunts(const NPSPunt* list, int count);
    // Offset from a control point to the node of its curve in a direction.
    int GetOffsetNodeFort(int direction) const;
    static double CalculaDistanciaSP(const NPSPunt& p, const NPSPunt& a, const NPSPunt& b);
    // 0 corner, 1 smooth, 2 symmetric for node B between A and C.
    static int CalculaSP(const NPSPunt& a, const NPSPunt& b, const NPSPunt& c, double limit);
    static void ModificaSP(NPSPunt& a, NPSPunt& b, NPSPunt& c, bool moveA, bool markB, bool moveC, double limit);
    static void SuavitzarSP(NPSPunt& a, NPSPunt& b, NPSPunt& c, double limit);
    // Smooths every node of a list; a list that does not start with a move is
    // left as it is.
    static void SuavitzarSP(NPSPunt* list, int count, double limit);

    double x = 0;
    double y = 0;
    uint16_t type = 0;
};

} // namespace qelgeom
