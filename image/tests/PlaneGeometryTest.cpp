// The image framework's plane geometry: angles, points, vectors, matrices,
// lines, segments, rectangles, point lists and smoothing.

#include "NAngle.h"
#include "NGeomConst.h"
#include "NMatriu.h"
#include "NPSPunt.h"
#include "NRecta.h"
#include "TPunt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace qelgeom;

constexpr double kTol = 1e-7;

TEST(PlaneGeometry, AnglesAndVectors)
{
    EXPECT_EQ(NAngle(3.1415926536).GetQuadrant(), 3);
    EXPECT_EQ(NAngle(3.14159).GetQuadrant(), 2);
    EXPECT_EQ(NAngle(0.5).GetQuadrant(), 1);
    EXPECT_EQ(NAngle(5.0).GetQuadrant(), 4);
    EXPECT_EQ(NAngle(4.0).GetSemipla(), -1);
    EXPECT_NEAR(NAngle(-1.0).value(), kTurn - 1.0, kTol);
    EXPECT_NEAR(NAngle(-1.0, false).value(), -1.0, kTol);
    EXPECT_TRUE(NAngle(0.1).IsBeetwenAngles(6.0, 0.5));
    EXPECT_FALSE(NAngle(3.0).IsBeetwenAngles(6.0, 0.5));
    EXPECT_TRUE(NAngle(1.0).IsBeetwenAngles(0.5, 2.0));
    EXPECT_NEAR(NAngle(1.0).Suplementari(), kHalfTurn - 1.0, kTol);
    EXPECT_NEAR(NAngle(1.0).Complementari(), kQuarterTurn - 1.0, kTol);
    EXPECT_NEAR(NVector(0, 1).Angle(NVector(1, 0)), kQuarterTurn, 1e-9);
    EXPECT_EQ(NVector(0, 0).Angle(NVector(1, 0)), 0);
    NVector out;
    EXPECT_EQ(NVector(-1, 0).Bisectriu(NVector(1, 0), out), 0);
    EXPECT_NEAR(out.x, 0, kTol);
    EXPECT_NEAR(out.y, 1, kTol);
    EXPECT_EQ(NVector(0, 0).Bisectriu(NVector(1, 0), out), -1);
    NVector unit(3, 4);
    EXPECT_TRUE(unit.Normalitzar());
    EXPECT_NEAR(unit.x, 0.6, kTol);
    NVector zero;
    EXPECT_FALSE(zero.Normalitzar());
    const NVector turned = NVector(1, 0).CrearAngle(kQuarterTurn);
    EXPECT_NEAR(turned.x, 0, kTol);
    EXPECT_NEAR(turned.y, 1, kTol);
    const NPunt beyond = NPunt(1, 0).GetOposat(NPunt(0, 0), 2);
    EXPECT_NEAR(beyond.x, 3, kTol);
}

TEST(PlaneGeometry, MatricesAndTheirTests)
{
    NMatriu r;
    r.Rotate(0, 0, kQuarterTurn);
    double x = 1, y = 0;
    r.Aplicar(x, y);
    EXPECT_NEAR(x, 0, kTol);
    EXPECT_NEAR(y, 1, kTol);
    double cx = 9, cy = 9, angle = 0;
    ASSERT_TRUE(r.EsRotacio(cx, cy, angle));
    EXPECT_NEAR(angle, kQuarterTurn, 1e-9);
    EXPECT_NEAR(cx, 0, kTol);
    EXPECT_NEAR(cy, 0, kTol);
    EXPECT_TRUE(r.EsTransfUniforme());

    NMatriu s;
    EXPECT_EQ(s.Scale(10, 10, 2, 2), 0);
    x = y = 10;
    s.Aplicar(x, y);
    EXPECT_NEAR(x, 10, kTol);
    double sx = 0, sy = 0;
    ASSERT_TRUE(s.EsEscalat(cx, cy, sx, sy));
    EXPECT_NEAR(cx, 10, kTol);
    EXPECT_NEAR(cy, 10, kTol);
    EXPECT_EQ(sx, 2);
    EXPECT_EQ(sy, 2);
    double d = -3;
    s.AplicarDistX(d);
    EXPECT_NEAR(d, -6, kTol);
    s.DesaplicarDistY(d);
    EXPECT_NEAR(d, -3, kTol);

    NMatriu singular(1e-4, 0, 0, 1e-4, 5, 5);
    const NMatriu before = singular;
    EXPECT_EQ(singular.Invert(), -1);
    EXPECT_TRUE(singular == before);
    NMatriu m(2, 1, -1, 3, 4, 5), inverse = m;
    ASSERT_EQ(inverse.Invert(), 0);
    const NMatriu identity = m * inverse;
    EXPECT_NEAR(identity.a, 1, kTol);
    EXPECT_NEAR(identity.b, 0, kTol);
    EXPECT_NEAR(identity.e, 0, kTol);
    NPunt p(3, -2);
    p.Transformar(m);
    EXPECT_EQ(p.TransformarInv(m), 0);
    EXPECT_NEAR(p.x, 3, kTol);
    EXPECT_NEAR(p.y, -2, kTol);
    NVector v(1, 1);
    v.Transformar(m);
    v.TransformarInv(m);
    EXPECT_NEAR(v.x, 1, kTol);

    double dx = 0, dy = 0;
    EXPECT_FALSE(NMatriu().EsMoviment(dx, dy));
    EXPECT_TRUE(NMatriu(1, 0, 0, 1, 3, 4).EsMoviment(dx, dy));
    EXPECT_EQ(dx, 3);
    EXPECT_EQ(dy, 4);
    NMatriu skew;
    skew.Skew(0, 2, 0.3, 0);
    double h = 0, vt = 0;
    ASSERT_TRUE(skew.EsInclinacio(cx, cy, h, vt));
    EXPECT_NEAR(h, 0.3, kTol);
    EXPECT_NEAR(cy, 2, kTol);
    NMatriu box;
    box.Transform(0, 0, 10, 20, 5, 5, 25, 45);
    x = 10;
    y = 20;
    box.Aplicar(x, y);
    EXPECT_NEAR(x, 25, kTol);
    EXPECT_NEAR(y, 45, kTol);
}

TEST(PlaneGeometry, DecomposesMatricesIntoAngles)
{
    double rotation = 9, second = 9, third = 9;
    NMatriu turn;
    turn.Rotate(0, 0, 30 / kDegreesPerRadian);
    const NMatriu same = turn.DeterminarTipusTransformacio(rotation, second, third, NPunt(10, 10), 0.5);
    EXPECT_NEAR(rotation, 30, 1e-6);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, 0);
    EXPECT_TRUE(same == turn);
    // A scale with a translation keeps both in the residual.
    const NMatriu scaled(2, 0, 0, 3, 4, 5);
    const NMatriu residual = scaled.DeterminarTipusTransformacio(rotation, second, third, NPunt(10, 10), 0.5);
    EXPECT_NEAR(rotation, 0, 1e-9);
    EXPECT_NEAR(second, 0, 1e-9);
    EXPECT_NEAR(third, 0, 1e-9);
    EXPECT_NEAR(residual.a, 2, 1e-9);
    EXPECT_NEAR(residual.d, 3, 1e-9);
    EXPECT_NEAR(residual.e, 4, 1e-9);
    EXPECT_NEAR(residual.f, 5, 1e-9);
    // A mirror in x shows as a half turn of the x axis, with a positive scale.
    const NMatriu mirror(-2, 0, 0, 1, 0, 0);
    const NMatriu flipped = mirror.DeterminarTipusTransformacio(rotation, second, third, NPunt(10, 10), 0.5);
    EXPECT_NEAR(std::fabs(third), 180, 1e-9);
    EXPECT_NEAR(second, 0, 1e-9);
    EXPECT_NEAR(flipped.a, 2, 1e-9);
}

TEST(PlaneGeometry, LinesSegmentsAndRectangles)
{
    NRecta a, b;
    a.Init(NPunt(0, 0), NPunt(1, 1));
    b.Init(NPunt(0, 1), NPunt(1, 0));
    double t = 0, u = 0;
    ASSERT_TRUE(a.Interseccio(b, t, u));
    EXPECT_NEAR(t, 0.5, kTol);
    EXPECT_NEAR(u, 0.5, kTol);
    NRecta parallel;
    parallel.Init(NPunt(0, 1), NPunt(1, 2));
    EXPECT_FALSE(a.Interseccio(parallel, t, u));
    EXPECT_TRUE(a.GetT(2, 2, t));
    EXPECT_NEAR(t, 2, kTol);
    EXPECT_FALSE(a.GetT(2, 2.1, t));
    const NRecta eq(2, 4, -8);
    EXPECT_NEAR(eq.y0, 2, kTol);
    EXPECT_NEAR(eq.dy, -0.5, kTol);

    const HSegment s1(0, 0, 1, 0), s2(1, 0, 1, 1);
    EXPECT_FALSE(s1.Interseccio(s2, t, u, 2, false));
    ASSERT_TRUE(s1.Interseccio(s2, t, u, 0, false));
    EXPECT_NEAR(t, 1, kTol);
    EXPECT_NEAR(u, 0, kTol);
    EXPECT_NEAR(s1.DistanciaQ(NPunt(2, 1)), 2, kTol);
    EXPECT_TRUE(s1.PuntEnSegment(NPunt(0.5, 0), 0, &t));
    EXPECT_NEAR(t, 0.5, kTol);

    NRectangle r;
    EXPECT_FALSE(r.Interseccio(NRectangle(0, 0, 10, 10), NRectangle(10, 0, 20, 10), true));
    EXPECT_TRUE(r.Interseccio(NRectangle(0, 0, 10, 10), NRectangle(10, 0, 20, 10), false));
    EXPECT_EQ(NRectangle(0, 0, 10, 10).AreaIntersectada(NRectangle(5, 5, 20, 20)), 25);
    EXPECT_TRUE(NRectangle(0, 0, 10, 10).Interseccio(HSegment(-5, 5, 15, 5)));
    EXPECT_FALSE(NRectangle(0, 0, 10, 10).Interseccio(HSegment(-5, 15, 15, 15)));
    NLimits bounds = NLimits::limNull;
    bounds.Unio(3, 4);
    EXPECT_EQ(bounds.x0, 3);
    EXPECT_EQ(bounds.y1, 4);
    const std::unique_ptr<NElementGeom> copy(bounds.Duplicar());
    int count = 0;
    std::unique_ptr<NPSPunt[]> pts(copy->ToPunts(count));
    EXPECT_EQ(count, 5);
    double t0 = 0, t1 = 0;
    NRecta across;
    across.Init(-5, 5, 1, 0);
    ASSERT_TRUE(across.Clip(NRectangle(0, 0, 10, 10), t0, t1));
    EXPECT_NEAR(t0, 5, kTol);
    EXPECT_NEAR(t1, 15, kTol);
    HSegment clipped;
    ASSERT_TRUE(HSegment(-5, 5, 5, 5).Clip(NRectangle(0, 0, 10, 10), clipped));
    EXPECT_NEAR(clipped.x0, 0, kTol);
    EXPECT_NEAR(clipped.dx, 5, kTol);
}

TEST(PlaneGeometry, PointInPolygon)
{
    const NPunt square[5] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    EXPECT_TRUE(AfxPuntDinsPoligon(NPunt(5, 5), square, 5));
    EXPECT_FALSE(AfxPuntDinsPoligon(NPunt(15, 5), square, 5));
    EXPECT_FALSE(AfxPuntDinsPoligon(NPunt(5, 5), square, 4)); // open
    EXPECT_TRUE(AfxPuntDinsPoligonConvex(NPunt(5, 5), square, 5));
    EXPECT_FALSE(AfxPuntDinsPoligonConvex(NPunt(15, 5), square, 5));
    const TPunt older[5] = {TPunt(0, 0), TPunt(10, 0), TPunt(10, 10), TPunt(0, 10), TPunt(0, 0)};
    EXPECT_FALSE(AfxPuntDinsPoligonConvex(TPunt(-1, 5), older, 5));
    EXPECT_TRUE(AfxPuntDinsPoligon(TPunt(2, 8), older, 5));
}

TEST(PlaneGeometry, PointLists)
{
    NPSPunt four[4];
    EXPECT_EQ(NPSPunt::CrearRectangle(0, 0, 1, 1, four, 4), 5);
    EXPECT_EQ(four[0].x, 0);
    EXPECT_EQ(four[0].type, 0);
    NPSPunt ellipse[13];
    EXPECT_EQ(NPSPunt::CrearElipse(0, 0, 10, 5, ellipse, 13), 13);
    EXPECT_EQ(ellipse[0].y, -5);
    EXPECT_NEAR(ellipse[1].x, -5.5076, 1e-12);
    EXPECT_EQ(ellipse[1].y, -5);
    EXPECT_EQ(ellipse[12].x, ellipse[0].x);
    EXPECT_EQ(ellipse[12].y, ellipse[0].y);
    EXPECT_EQ(ellipse[3].type, 19);

    const NPSPunt a[2] = {{0, 0, 0}, {1, 1, 4}};
    const NPSPunt b[3] = {{1, 1, 0}, {2, 2, 4}, {3, 3, 4}};
    int n = 0;
    std::unique_ptr<NPSPunt[]> joined(NPSPunt::Concatenar(a, 2, b, 3, n, 1));
    EXPECT_EQ(n, 4);
    EXPECT_EQ(joined[2].x, 2);
    std::unique_ptr<NPSPunt[]> kept(NPSPunt::Concatenar(a, 2, b, 3, n, 0));
    EXPECT_EQ(n, 5);
    EXPECT_EQ(kept[2].kind(), NPSPunt::kLineEnd);

    NPSPunt curve[4] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 2}, {3, 1, 3 | 8}};
    NPSPunt::Invertir(curve, 4);
    EXPECT_EQ(curve[0].x, 3);
    EXPECT_EQ(curve[0].type, 0);
    EXPECT_EQ(curve[1].x, 2);
    EXPECT_EQ(curve[1].kind(), 1);
    EXPECT_EQ(curve[2].kind(), 2);
    EXPECT_EQ(curve[3].x, 0);
    EXPECT_EQ(curve[3].type, 3 | 8);

    NPSPunt rect[5];
    NPSPunt::CrearRectangle(0, 0, 4, 4, rect, 5);
    NPSPunt::Shift(rect, 5, 2);
    EXPECT_EQ(rect[0].x, 4);
    EXPECT_EQ(rect[0].y, 4);
    EXPECT_EQ(rect[0].kind(), 0);
    EXPECT_EQ(rect[4].x, 4);
    EXPECT_EQ(rect[4].y, 4);
    EXPECT_EQ(rect[4].kind(), 4);

    EXPECT_EQ(NPSPunt(0, 0, 2).GetOffsetNodeFort(1), 1);
    EXPECT_EQ(NPSPunt(0, 0, 2).GetOffsetNodeFort(-1), -2);
    EXPECT_EQ(NPSPunt(0, 0, 1).GetOffsetNodeFort(0), -1);
    EXPECT_EQ(NPSPunt(0, 0, 4).GetOffsetNodeFort(1), 0);
    EXPECT_NEAR(NPSPunt::CalculaDistanciaSP({5, 0, 0}, {0, 0, 0}, {1, 0, 0}), -5, kTol);
    EXPECT_NEAR(NPSPunt::CalculaDistanciaSP({-5, 0, 0}, {0, 0, 0}, {1, 0, 0}), 5, kTol);

    const NPSPunt A{0, 0, 0}, B{10, 0, 3};
    EXPECT_EQ(NPSPunt::CalculaSP(A, B, {20, 0.1, 0}, 5), 2);
    EXPECT_EQ(NPSPunt::CalculaSP(A, B, {30, 0.1, 0}, 5), 1);
    EXPECT_EQ(NPSPunt::CalculaSP(A, B, {10, 10, 0}, 5), 0);
}

TEST(PlaneGeometry, Smoothing)
{
    // A curve node between nearly collinear tangents becomes smooth.
    NPSPunt path[7] = {{0, 0, 0}, {3, 0, 1}, {7, 0.3, 2}, {10, 0, 3}, {13, 0.1, 1}, {17, 0, 2}, {20, 0, 3}};
    NPSPunt::SuavitzarSP(path, 7, 10);
    EXPECT_EQ(path[3].type & NPSPunt::kSmoothMask, NPSPunt::kSmooth);
    EXPECT_EQ(path[2].type & NPSPunt::kSmoothMask, NPSPunt::kSmooth);
    const double cross = (path[3].x - path[2].x) * (path[4].y - path[3].y) -
                         (path[3].y - path[2].y) * (path[4].x - path[3].x);
    EXPECT_NEAR(cross, 0, 1e-9);
    EXPECT_NEAR(std::hypot(path[3].x - path[2].x, path[3].y - path[2].y), std::hypot(3, 0.3), 1e-9);
    // Tangents of equal length make the node symmetric.
    NPSPunt even[4] = {{0, 0, 0}, {3, 0, 1}, {7, 1, 2}, {10, 0, 3}};
    NPSPunt tail[3] = {{13, 1, 1}, {17, 0, 2}, {20, 0, 3}};
    NPSPunt::SuavitzarSP(even[2], even[3], tail[0], 40);
    EXPECT_EQ(even[3].type & NPSPunt::kSmoothMask, NPSPunt::kSymmetric);
    // A sharp corner stays a corner.
    NPSPunt corner[7] = {{0, 0, 0}, {3, 0, 1}, {7, 0, 2}, {10, 0, 3 | 8}, {10, 3, 1}, {10, 7, 2}, {10, 10, 3}};
    NPSPunt::SuavitzarSP(corner, 7, 5);
    EXPECT_EQ(corner[3].type & NPSPunt::kSmoothMask, 0);
    // A list that does not start with a move is left as it is.
    NPSPunt headless[3] = {{0, 0, 3 | 8}, {1, 0, 4 | 16}, {2, 0, 4 | 8}};
    NPSPunt::SuavitzarSP(headless, 3, 5);
    EXPECT_EQ(headless[0].type, 3 | 8);
    EXPECT_EQ(headless[1].type, 4 | 16);
    // Closed lists copy the start's smoothness to their end.
    NPSPunt closed[5];
    NPSPunt::CrearRectangle(0, 0, 1, 1, closed, 5);
    closed[0].type = NPSPunt::kSmooth;
    NPSPunt::SuavitzarSP(closed, 5, 5);
    EXPECT_EQ(closed[4].type & NPSPunt::kSmoothMask, NPSPunt::kSmooth);
}

} // namespace
