#include "BItemList.h"
#include "CProportionalVRects.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qelTypes::VRect;

void expectRect(const VRect& r, int top, int left, int bottom, int right)
{
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.bottom, bottom);
    EXPECT_EQ(r.right, right);
}

struct MappingCase {
    VRect source, destination, in;
    VRect toDestination;
};

TEST(ProportionalVRects, MapsToTheDestinationWithoutCollapsing)
{
    const MappingCase cases[] = {
        {{0, 0, 100, 100}, {0, 0, 50, 50}, {10, 10, 20, 20}, {5, 5, 10, 10}},
        // One-pixel columns kept one wide: widened right at the origin, left further on.
        {{0, 0, 100, 100}, {0, 0, 10, 10}, {0, 0, 100, 1}, {0, 0, 10, 1}},
        {{0, 0, 100, 100}, {0, 0, 10, 10}, {0, 50, 100, 51}, {0, 4, 10, 5}},
        // Rows alike.
        {{0, 0, 100, 100}, {0, 0, 10, 10}, {50, 0, 51, 100}, {4, 0, 5, 10}},
        // An empty rectangle stays empty.
        {{0, 0, 100, 100}, {0, 0, 10, 10}, {0, 30, 100, 30}, {0, 3, 10, 3}},
        // Equal spaces map every rectangle to itself; offsets of both spaces count.
        {{5, 7, 105, 207}, {5, 7, 105, 207}, {9, 13, 40, 77}, {9, 13, 40, 77}},
        {{100, 200, 200, 400}, {0, 0, 50, 100}, {120, 240, 140, 280}, {10, 20, 20, 40}},
    };
    for (const auto& c : cases) {
        const CProportionalVRects mapping(c.source, c.destination);
        const VRect out = mapping.GetDestination(c.in);
        expectRect(out, c.toDestination.top, c.toDestination.left, c.toDestination.bottom, c.toDestination.right);
    }
}

TEST(ProportionalVRects, MapsBackToTheSourceAndKeepsRates)
{
    CProportionalVRects mapping;
    EXPECT_TRUE(mapping.IsEmpty());
    mapping.SetRects(VRect{0, 0, 100, 200}, VRect{0, 0, 50, 50});
    EXPECT_DOUBLE_EQ(mapping.GetRateH(), 0.25);
    EXPECT_DOUBLE_EQ(mapping.GetRateV(), 0.5);
    EXPECT_FALSE(mapping.IsEmpty());
    expectRect(mapping.GetSource(VRect{5, 5, 10, 10}), 10, 20, 20, 40);
    // A one-pixel destination column maps to four source columns.
    expectRect(mapping.GetSource(VRect{0, 1, 1, 2}), 0, 4, 2, 8);

    CProportionalVRects copy;
    copy = mapping;
    expectRect(copy.GetDestination(VRect{10, 20, 20, 40}), 5, 5, 10, 10);
    EXPECT_DOUBLE_EQ(copy.GetRateH(), 0.25);
}

TEST(ProportionalVRects, ZeroRateMappingGivesEmptyRectangles)
{
    // A source without width: the horizontal rate is 0 and going back would divide by it.
    const CProportionalVRects mapping(VRect{0, 0, 100, 0}, VRect{0, 0, 50, 50});
    EXPECT_DOUBLE_EQ(mapping.GetRateH(), 0);
    EXPECT_FALSE(mapping.IsEmpty());
    expectRect(mapping.GetSource(VRect{0, 0, 10, 10}), 0, 0, 0, 0);
    const CProportionalVRects empty;
    EXPECT_TRUE(empty.IsEmpty());
    expectRect(empty.GetSource(VRect{1, 2, 3, 4}), 0, 0, 0, 0);
}

class TracedItem : public BItemList {
public:
    TracedItem(int id, std::vector<int>& deleted) : _id(id), _deleted(deleted) {}
    ~TracedItem() override { _deleted.push_back(_id); }

private:
    int _id;
    std::vector<int>& _deleted;
};

TEST(ItemList, LinksAtTheEndAndDeletesNearestFirst)
{
    std::vector<int> deleted;
    TracedItem a(1, deleted);
    auto* b = new TracedItem(2, deleted);
    auto* c = new TracedItem(3, deleted);
    auto* d = new TracedItem(4, deleted);
    a.SetNextItem(b);
    // Called on the second item of the chain, it still links after the last.
    b->SetLastItem(c);
    a.SetLastItem(d);
    EXPECT_EQ(a.GetNextItem(), b);
    EXPECT_EQ(b->GetNextItem(), c);
    EXPECT_EQ(c->GetNextItem(), d);
    EXPECT_EQ(d->GetNextItem(), nullptr);
    a.DeleteAllNext();
    EXPECT_EQ(a.GetNextItem(), nullptr);
    EXPECT_EQ(deleted, (std::vector<int>{2, 3, 4}));
}

} // namespace
