/*
 * Pins down how CLine and CSegment behave at the edges: vertical, horizontal and degenerate lines,
 * measurements that stay 0 until their Init call, and the integer codes an intersection returns.
 * Many comparisons are exact, so a new coefficient scale or order of arithmetic can fail a test
 * although the geometry is still right. The segment test builds on the line codes and adds the
 * checks against the segment's extent.
 */
#include "CLine.h"
#include "CSegment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectGeneral(CLine& line, double a, double b, double c)
{
    double pa, pb, pc;
    line.GetParameters(&pa, &pb, &pc);
    EXPECT_EQ(pa, a);
    EXPECT_EQ(pb, b);
    EXPECT_EQ(pc, c);
}

TEST(PlaneLine, DefinitionsKeepTheGeneralFormSlopeAndIntercept)
{
    // Slope 5/10 gives y = 0.5x, held as -0.5x + 1y + 0 = 0.
    CLine byPoints(0, 0, 10, 5);
    ExpectGeneral(byPoints, -0.5, 1, 0);
    EXPECT_EQ(byPoints.GetSlope(), 0.5);
    EXPECT_EQ(byPoints.GetY0(), 0);

    CLine vertical(3, 1, 3, 8);
    ExpectGeneral(vertical, 1, 0, -3);
    EXPECT_EQ(vertical.GetSlope(), CLine::kVertical);
    EXPECT_EQ(vertical.GetY0(), CLine::kVertical);
    EXPECT_EQ(vertical.CalculateY(7), CLine::kVertical);
    EXPECT_EQ(vertical.CalculateX(100), 3);

    CLine flat(0, 4, 9, 4);
    ExpectGeneral(flat, 0, 1, -4);
    EXPECT_EQ(flat.CalculateX(4), CLine::kVertical);

    CLine explicitVertical(CLine::kVertical, 6.0);
    ExpectGeneral(explicitVertical, 1, 0, -6);
    EXPECT_EQ(explicitVertical.GetY0(), 6); // the x position

    // From 2x + 4y - 8 = 0 the slope is -2/4 and the intercept 8/4.
    CLine general(2, 4, -8);
    EXPECT_EQ(general.GetSlope(), -0.5);
    EXPECT_EQ(general.GetY0(), 2);
    CLine generalVertical(2, 0, -8);
    EXPECT_EQ(generalVertical.GetSlope(), CLine::kVertical);

    CLine line;
    // The intercept follows from the point: 5 - 2 * 1 = 3. For the vertical slope below only the
    // point's x counts.
    line.RedefineBySlopAndPoint(2, 1, 5);
    ExpectGeneral(line, -2, 1, -3);
    EXPECT_EQ(line.GetY0(), 3);
    line.RedefineBySlopAndPoint(CLine::kVertical, 7, 5);
    ExpectGeneral(line, 1, 0, -7);
    EXPECT_EQ(line.GetY0(), CLine::kVertical);
}

TEST(PlaneLine, DistanceAndAngleOnlyAfterTheirInit)
{
    CLine line(0, 0, 3, 4);
    // The point is off the line, yet without the norm the result is 0 and no error is reported.
    EXPECT_EQ(line.Distance(4, 0), 0);
    line.InitDistance();
    EXPECT_DOUBLE_EQ(line.Distance(3, 0), 4 / std::sqrt(4.0 / 3 * 4.0 / 3 + 1));
    line.RedefineByPoints(0, 0, 0, 1);
    EXPECT_EQ(line.Distance(5, 0), 0); // the redefinition cleared the norm
    line.InitDistance();
    EXPECT_EQ(line.Distance(5, 0), 5);

    line.InitAngle();
    EXPECT_EQ(line.GetAngle(), 1.570796327);
    double x, y;
    // The exact 1 in x leaves no room for a cosine residue, since the rounded angle's cosine is
    // not quite zero.
    line.LinePointsByDistance(1, 1, 2, &x, &y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 3);

    CLine steep(1.4, 0.0), falling(std::tan(-1.4), 0.0);
    EXPECT_EQ(steep.MinAngle(&falling), 0); // angles still 0
    steep.RedefineByExplicit(std::tan(1.4), 0);
    steep.InitAngle();
    falling.InitAngle();
    // The angles are 1.4 and -1.4. Their difference of -2.8 is folded by pi to about 0.34, and
    // swapping the lines flips the sign.
    EXPECT_NEAR(steep.MinAngle(&falling), -2.8 + 3.141592654, 1e-12);
    EXPECT_NEAR(falling.MinAngle(&steep), 2.8 - 3.141592654, 1e-12);
}

TEST(PlaneLine, PointOnLineMeasuresAlongTheFlatterAxis)
{
    struct Case {
        CLine line;
        double x, y, t;
        bool on;
    };
    // The limit is inclusive. For slope 2 at (1.4, 2) the line has x = 1 at that y, so the gap is
    // 0.4 and passes, while the vertical gap of 0.8 would not. The last line has all coefficients
    // zero and contains no point.
    const Case cases[] = {
        {CLine(3, 1, 3, 8), 3.5, 100, 0.5, true},  {CLine(3, 1, 3, 8), 3.6, 100, 0.5, false},
        {CLine(2.0, 0.0), 1.4, 2, 0.5, true},      {CLine(2.0, 0.0), 1.6, 2.1, 0.5, false},
        {CLine(0, 4, 9, 4), 100, 4.5, 0.5, true},  {CLine(0, 4, 9, 4), 100, 4.6, 0.5, false},
        {CLine(0.5, 0.0), 10, 5.5, 0.5, true},     {CLine(0.5, 0.0), 10, 4.4, 0.5, false},
        {CLine(0.0, 0.0, 0.0), 0, 0, 1, false},
    };
    for (auto c : cases)
        EXPECT_EQ(c.line.PtInLine(c.x, c.y, c.t), c.on) << c.x << "," << c.y;
}

TEST(PlaneLine, IntersectionCodes)
{
    double x = -1, y = -1;
    CLine a(0, 0, 10, 10), b(0, 10, 10, 0);
    EXPECT_EQ(a.Intersect(&b, &x, &y), 0);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);

    // A horizontal line meeting another: x from the second branch.
    CLine flat(0, 4, 9, 4), rising(2.0, 0.0);
    EXPECT_EQ(flat.Intersect(&rising, &x, &y), 0);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(x, 2);

    x = y = -1;
    CLine parallel(0, 1, 10, 11);
    EXPECT_EQ(a.Intersect(&parallel, &x, &y), 2);
    CLine same(1, 1, 2, 2);
    EXPECT_EQ(a.Intersect(&same, &x, &y), 1);
    CLine v1(3, 0, 3, 1), v2(8, 0, 8, 1);
    EXPECT_EQ(v1.Intersect(&v2, &x, &y), 1); // both intercepts hold the marker
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
}

TEST(PlaneSegment, RangesAndIntersections)
{
    CSegment s(10, 0, 0, 10);
    double a, b, c, d;
    s.GetLimits(&a, &b, &c, &d);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(d, 10);
    // GetLimits returned the ends as constructed; the range is sorted into minimum x, minimum y,
    // maximum x, maximum y.
    s.GetRange(&a, &b, &c, &d);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 10);
    EXPECT_EQ(d, 10);

    EXPECT_TRUE(s.PtInSegment(5, 5.4, 0.5));
    // On the line but 0.4 past the end: the tolerance widens the ranges too.
    EXPECT_TRUE(s.PtInSegment(-0.4, 10.4, 0.5));
    EXPECT_FALSE(s.PtInSegment(-1, 11, 0.5));

    double x = 0, y = 0;
    CSegment diagonal(0, 0, 10, 10), cross(0, 10, 10, 0), shortOne(0, 0, 1, 1);
    EXPECT_EQ(diagonal.Intersect(&cross, &x, &y), 0);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
    // Reset so that the values below prove the crossing is stored even when the code says it lies
    // outside.
    x = y = 0;
    EXPECT_EQ(shortOne.Intersect(&cross, &x, &y), CSegment::kOutside);
    EXPECT_EQ(CSegment::kOutside, -32768);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);

    CSegment v1(3, 0, 3, 1), v2(8, 0, 8, 1), v1again(3, 0, 3, 1), v1reversed(3, 1, 3, 0);
    EXPECT_EQ(v1.Intersect(&v2, &x, &y), CSegment::kSameLine);
    EXPECT_EQ(CSegment::kSameLine, -32767);
    EXPECT_EQ(v1.Intersect(&v1again, &x, &y), 1);
    // The same ends in the opposite order do not count as the same segment.
    EXPECT_EQ(v1.Intersect(&v1reversed, &x, &y), CSegment::kSameLine);
    CSegment parallel(0, 1, 10, 11);
    EXPECT_EQ(diagonal.Intersect(&parallel, &x, &y), 2);

    // Against a line only this segment's ranges count.
    CLine line(0, 10, 10, 0);
    EXPECT_EQ(shortOne.Intersect(static_cast<CLine*>(&line), &x, &y), CSegment::kOutside);
    EXPECT_EQ(diagonal.Intersect(static_cast<CLine*>(&line), &x, &y), 0);
}

} // namespace
