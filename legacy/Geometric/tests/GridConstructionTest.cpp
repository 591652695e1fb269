/*
 * Checks the functions that build a float grid from other geometry: from four outline lists, by
 * merging sides with unequal point counts, and as a texture grid measured from an existing grid.
 * Doubling a point list and testing whether a point is inside a grid are covered too. The outlines
 * run clockwise as top, right, bottom and left, so bottom is listed from right to left and left
 * from bottom to top. The builders answer 0 or -108, and the tests read the target afterwards
 * because a refusal must leave it as it was.
 */
#include "CFGridSelection.h"
#include "CList.h"
#include "CNewDataController.h"
#include "UFGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

using qelTypes::FPoint;
using qelTypes::VRect;

// Keeps the lists alive while the tests pass raw pointers around. Members are destroyed in reverse
// order, so the lists go before the controller whose address they were given.
class GridConstruction : public ::testing::Test {
protected:
    // A list of points given as (v, h).
    CList* List(std::initializer_list<FPoint> points)
    {
        // The item size must match FPoint, since the builders refuse a list of 1-byte items.
        // Holding the list by pointer keeps the returned address valid when the vector grows.
        lists.push_back(std::make_unique<CList>(&controller, static_cast<uint32_t>(sizeof(FPoint))));
        for (const FPoint& p : points)
            lists.back()->AddItems(&p, 1);
        return lists.back().get();
    }
    static std::vector<float> Row(CFGrid& g, int row, bool v)
    {
        int rows, columns;
        g.GetNumOfPoints(&rows, &columns);
        std::vector<float> out;
        for (int j = 0; j < columns; ++j) {
            FPoint p{};
            g.GetPoint(row, j, &p);
            out.push_back(v ? p.v : p.h);
        }
        return out;
    }

    CNewDataController controller;
    std::vector<std::unique_ptr<CList>> lists;
};

TEST_F(GridConstruction, CreatesFromFourOutlines)
{
    CFGridSelection g(&controller);
    // A different shape with selected points comes first, so the checks below show that building
    // replaces the size and clears the flags.
    g.Create(VRect{0, 0, 5, 5}, 1, 1);
    g.SelectAllPoints();
    // The top's own ends, (-1, -1) and (-1, 101), miss the corners where the left list ends and
    // the right list starts. The side lists decide those corners.
    ASSERT_EQ(UFGrid::CreateFromLines(&g, List({{-1, -1}, {0, 50}, {-1, 101}}), List({{0, 100}, {50, 100}, {100, 100}}),
                                      List({{100, 100}, {100, 50}, {100, 0}}), List({{100, 0}, {50, 0}, {0, 0}})),
              0);
    FPoint p;
    ASSERT_TRUE(g.GetPoint(1, 1, &p));
    EXPECT_EQ(p.v, 50);
    EXPECT_EQ(p.h, 50);
    g.GetPoint(0, 0, &p); // the left list's end
    EXPECT_EQ(p.v, 0);
    EXPECT_EQ(p.h, 0);
    g.GetPoint(0, 2, &p); // the right list's start
    EXPECT_EQ(p.h, 100);
    EXPECT_FALSE(g.ExistSelection());

    // A trapezoid with a shorter top: rows horizontal through the left
    // edge's points, columns aimed at the crossing of the side edges.
    CFGridSelection t(&controller);
    // The width grows from 50 at v 0 to 100 at v 100, so the side edges cross at v -100, h 50. The
    // middle column aims there from h 50, stays vertical, and meets the row at v 50 in (50, 50).
    ASSERT_EQ(UFGrid::CreateFromLines(&t, List({{0, 25}, {0, 50}, {0, 75}}), List({{0, 75}, {50, 87.5f}, {100, 100}}),
                                      List({{100, 100}, {100, 50}, {100, 0}}), List({{100, 0}, {50, 12.5f}, {0, 25}})),
              0);
    t.GetPoint(1, 1, &p);
    EXPECT_FLOAT_EQ(p.v, 50);
    EXPECT_FLOAT_EQ(p.h, 50);
}

TEST_F(GridConstruction, RefusesLinesThatDoNotMeet)
{
    CFGridSelection g(&controller);
    ASSERT_TRUE(g.Create(VRect{0, 0, 10, 10}, 1, 1));
    // An outline collapsed into one point: every construction line is
    // vertical through it, so the column and row lines never cross once.
    CList* point = List({{3, 3}, {3, 3}, {3, 3}});
    EXPECT_EQ(UFGrid::CreateFromLines(&g, point, point, point, point), -108);
    EXPECT_EQ(UFGrid::MergeFromLines(&g, point, point, point, point), -108);
    int rows, columns;
    g.GetNumOfPoints(&rows, &columns);
    EXPECT_EQ(rows, 2);
    FPoint p;
    g.GetPoint(1, 1, &p);
    EXPECT_EQ(p.v, 10);
    // A locked grid could not take the result.
    CList* top = List({{0, 0}, {0, 10}});
    CList* side = List({{10, 10}, {0, 10}});
    g.Lock();
    EXPECT_EQ(UFGrid::CreateFromLines(&g, top, side, List({{10, 10}, {10, 0}}), List({{10, 0}, {0, 0}})), -108);
    g.Unlock();
    EXPECT_EQ(UFGrid::CreateFromLines(&g, top, List({{0, 10}, {10, 10}}), List({{10, 10}, {10, 0}}),
                                      List({{10, 0}, {0, 0}})),
              0);
    // Items that are not points.
    CList bytes(&controller, 1);
    bytes.AddItems("x", 1);
    EXPECT_EQ(UFGrid::CreateFromLines(&g, &bytes, &bytes, &bytes, &bytes), -108);
}

TEST_F(GridConstruction, MergesSidesOfDifferentCounts)
{
    CList* right = List({{0, 100}, {100, 100}});
    CList* left = List({{100, 0}, {0, 0}});
    struct Case {
        std::vector<FPoint> bottom;
        std::vector<float> topH, bottomH;
    };
    // Bottom points are listed right to left, the expected rows left to right. In the last case
    // top 0, 50, 100 and bottom 0, 25, 75, 100 both end up with the union 0, 25, 50, 75, 100.
    const Case cases[] = {
        {{{100, 100}, {100, 0}}, {0, 50, 100}, {0, 50, 100}},
        {{{100, 100}, {100, 90}, {100, 0}}, {0, 50, 100}, {0, 90, 100}}, // equal counts: nothing merged
        {{{100, 100}, {100, 75}, {100, 25}, {100, 0}}, {0, 25, 50, 75, 100}, {0, 25, 50, 75, 100}},
    };
    for (const auto& c : cases) {
        CList* bottom = List({});
        for (const FPoint& p : c.bottom)
            bottom->AddItems(&p, 1);
        CFGridSelection g(&controller);
        ASSERT_EQ(UFGrid::MergeFromLines(&g, List({{0, 0}, {0, 50}, {0, 100}}), right, bottom, left), 0);
        EXPECT_EQ(Row(g, 0, false), c.topH);
        EXPECT_EQ(Row(g, 1, false), c.bottomH);
    }

    // Sides merged along v, interior points where the lines cross.
    CFGridSelection g(&controller);
    ASSERT_EQ(UFGrid::MergeFromLines(&g, List({{0, 0}, {0, 50}, {0, 100}}), List({{0, 100}, {40, 100}, {100, 100}}),
                                     List({{100, 100}, {100, 50}, {100, 0}}), List({{100, 0}, {0, 0}})),
              0);
    int rows, columns;
    g.GetNumOfPoints(&rows, &columns);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(columns, 3);
    FPoint p;
    g.GetPoint(1, 0, &p); // the left side gained the right side's position
    EXPECT_EQ(p.v, 40);
    EXPECT_EQ(p.h, 0);
    g.GetPoint(1, 1, &p);
    EXPECT_EQ(p.v, 40);
    EXPECT_EQ(p.h, 50);

    // A merged position outside the other side's extent, and a side
    // without extent, are refused.
    EXPECT_EQ(UFGrid::MergeFromLines(&g, List({{0, 0}, {0, 50}, {0, 100}}), right,
                                     List({{100, 100}, {100, 120}, {100, 110}, {100, 0}}), left),
              -108); // 110 and 120 lie beyond the top's end
    // Three top points against two at the bottom call for a merge, but the top has no length along
    // which to place a position.
    EXPECT_EQ(UFGrid::MergeFromLines(&g, List({{0, 0}, {0, 0}, {0, 0}}), right, List({{100, 100}, {100, 0}}), left),
              -108);
    EXPECT_EQ(UFGrid::MergeFromLines(&g, List({{0, 0}, {0, 10}, {0, 100}}), right,
                                     List({{100, 100}, {100, 150}, {100, 0}, {100, -1}}), left),
              -108);
    g.GetNumOfPoints(&rows, &columns);
    EXPECT_EQ(columns, 3);
    g.GetPoint(1, 1, &p);
    EXPECT_EQ(p.v, 40);
}

TEST_F(GridConstruction, MultipliesPointLists)
{
    CList* list = List({{0, 0}, {2, 4}});
    // Doubling puts a midpoint between neighbours, so n points become 2n - 1: here (1, 2) goes
    // between (0, 0) and (2, 4). An empty list has no neighbours and stays empty.
    ASSERT_TRUE(UFGrid::MultiplyListOfPoints(list));
    ASSERT_EQ(list->CountItems(), 3);
    FPoint p;
    list->GetItem(1, &p);
    EXPECT_EQ(p.v, 1);
    EXPECT_EQ(p.h, 2);
    list->GetItem(2, &p);
    EXPECT_EQ(p.h, 4);
    CList* empty = List({});
    EXPECT_TRUE(UFGrid::MultiplyListOfPoints(empty));
    EXPECT_EQ(empty->CountItems(), 0);
}

TEST_F(GridConstruction, TextureGridsFollowTheLongerEdges)
{
    CFGridSelection g(&controller), texture(&controller);
    ASSERT_TRUE(g.Create(FPoint{0, 0}, FPoint{0, 0}, FPoint{10, 0}, FPoint{10, 0}, 1, 2));
    g.SetPoint(0, 1, FPoint{0, 3});
    g.SetPoint(0, 2, FPoint{0, 7});
    g.SetPoint(1, 1, FPoint{10, 1});
    g.SetPoint(1, 2, FPoint{10, 2});
    texture.SelectAllPoints();
    // The top edge is 3 + 4 = 7 long and the bottom 1 + 1 = 2, so the top's running lengths 0, 3,
    // 7 become the h values of both texture rows.
    ASSERT_EQ(UFGrid::UpdateTextureGridFromGrid(&g, &texture), 0);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Row(texture, i, false), (std::vector<float>{0, 3, 7}));
    // The right column is the longer: its one segment gives the row step.
    const float step = static_cast<float>(std::sqrt(125.0));
    // The right edge runs from (0, 7) to (10, 2), so its length is the root of 100 + 25, about
    // 11.18, against 10 for the left edge.
    EXPECT_EQ(Row(texture, 1, true), (std::vector<float>{step, step, step}));
    EXPECT_FALSE(texture.ExistSelection());

    // A single row has vertical edges of no length: refused, unchanged.
    CFGridSelection line(&controller);
    ASSERT_TRUE(line.Create(VRect{0, 0, 0, 10}, 0, 2));
    EXPECT_EQ(UFGrid::UpdateTextureGridFromGrid(&line, &texture), -108);
    int rows, columns;
    texture.GetNumOfPoints(&rows, &columns);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 3);
}

TEST_F(GridConstruction, PointsInPlainAndRotatedGrids)
{
    CFGridSelection g(&controller);
    ASSERT_TRUE(g.Create(VRect{0, 0, 10, 10}, 2, 2));
    struct Case {
        FPoint p;
        bool square, diamond;
    };
    // The plain test is half-open: the sides at 0 belong to the grid, those at 10 do not. Turned
    // by 45 degrees about (5, 5), the square reaches 7.07 from its centre along the axes, so (-1,
    // 5) is inside at distance 6 and (5, -3) outside at 8. Point (6, 11) is just inside, as 1 + 6
    // is less than 7.07.
    const Case cases[] = {
        {{5, 5}, true, true},    {{5, 0}, true, true},    {{5, 10}, false, true},
        {{10, 5}, false, true},  {{0, 5}, true, true},    {{1, 1}, true, false},
        {{6, 11}, false, true},  {{-1, 5}, false, true},  {{5, -3}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UFGrid::PtInGrid(&g, c.p), c.square) << c.p.v << "," << c.p.h;
        EXPECT_EQ(UFGrid::PtInGrid(&g, c.p, FPoint{5, 5}, 45), c.diamond) << c.p.v << "," << c.p.h;
        EXPECT_EQ(UFGrid::PtInGrid(&g, c.p, FPoint{5, 5}, 0), c.square);
    }
    CFGridSelection empty(&controller);
    EXPECT_FALSE(UFGrid::PtInGrid(&empty, FPoint{0, 0}));
}

} // namespace
