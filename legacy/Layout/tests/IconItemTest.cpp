// The icon field item: a picture shown only for a true value, at the item's
// corner whatever the item's size, shared (never owned) by clones.
#include "CLayoutIconItem.h"
#include "CNewDataController.h"
#include "NDrawer.h"
#include "NOffscreen.h"

#include <cairo.h>
#include <gtest/gtest.h>

namespace {

// The red pixels of a 20 x 20 RGB offscreen (rows are stored bottom-up), as
// (top, left, bottom, right) of their bounding box, or all -1 when none.
NRect<long> redBox(NOffscreen& o)
{
    NRect<long> box{-1, -1, -1, -1};
    auto* mem = static_cast<const uint8_t*>(o.BeginBaseAddressAccess());
    for (long y = 0; y < 20; ++y)
        for (long x = 0; x < 20; ++x) {
            const uint8_t* p = mem + (19 - y) * o.GetByteWidth() + x * 3;
            if (p[0] != 0xFF || p[1] != 0 || p[2] != 0)
                continue;
            if (box.top < 0)
                box = {y, x, y + 1, x + 1};
            box.top = std::min(box.top, y);
            box.left = std::min(box.left, x);
            box.bottom = std::max(box.bottom, y + 1);
            box.right = std::max(box.right, x + 1);
        }
    o.EndBaseAddressAccess();
    return box;
}

NRect<long> drawn(CLayoutIconItem& item)
{
    NOffscreen o(20, 20, 2);
    NDrawer* d = o.BeginDrawer();
    item.DrawSelf(d, 1.0);
    o.EndDrawer(d);
    return redBox(o);
}

TEST(IconItem, ThePictureShowsOnlyForATrueValueAtTheItemsCorner)
{
    cairo_surface_t* red = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(red);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);

    CNewDataController memory;
    CLayoutIconItem item(&memory, nullptr);
    EXPECT_EQ(item.GetClassID(), layoutcodes::Code("LIIc"));
    EXPECT_EQ(item.GetFieldType(), CLayoutFieldItem::kBoolean);
    item.SetFieldAsBoolean(true);
    EXPECT_EQ(drawn(item).top, -1) << "no picture, nothing drawn";

    item.SetIcon(red);
    item.SetFieldAsBoolean(false);
    item.SetLeftPix(72, 3, 1);
    item.SetTopPix(72, 2, 1);
    item.SetWidthPix(72, 1, 1);
    item.SetHeightPix(72, 1, 1);
    EXPECT_EQ(drawn(item).top, -1) << "false value";
    item.SetFieldAsBoolean(true);
    const NRect<long> box = drawn(item);
    EXPECT_EQ(box.top, 2);
    EXPECT_EQ(box.left, 3);
    EXPECT_EQ(box.bottom, 6);
    EXPECT_EQ(box.right, 7);

    // A clone shares the picture; deleting it leaves the picture alone.
    CLayoutElement* clone = item.Clone(nullptr);
    EXPECT_EQ(static_cast<CLayoutIconItem*>(clone)->GetIcon(), red);
    delete clone;
    EXPECT_EQ(cairo_surface_status(red), CAIRO_STATUS_SUCCESS);
    item.Reset();
    EXPECT_EQ(item.GetIcon(), nullptr);
    EXPECT_EQ(item.GetFieldType(), CLayoutFieldItem::kBoolean);
    cairo_surface_destroy(red);
}

} // namespace
