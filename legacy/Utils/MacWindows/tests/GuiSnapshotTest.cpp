// View pictures of a shown dialog's items read back from the X server, and
// the views' frames; no picture where there is nothing to read.
#include "UMacWindows.h"

#include "GuiItemSupport.h"
#include "qelADMDrawer.h"

#include <cairo.h>

#include <array>

namespace {

qelADMItemSuite* sItems = nullptr;

// The custom item paints its left half red and its right half blue.
void paintHalves(wxControl* item, NDrawer* drawer)
{
    ADMRect r{};
    sItems->GetLocalRect(item, &r);
    qelADMDrawerSuite5 d;
    const short middle = short((r.left + r.right) / 2);
    d.SetRGBColor(drawer, ADMRGBColor{65535, 0, 0});
    d.FillRect(drawer, ADMRect{r.top, r.left, r.bottom, middle});
    d.SetRGBColor(drawer, ADMRGBColor{0, 0, 65535});
    d.FillRect(drawer, ADMRect{r.top, middle, r.bottom, r.right});
}

class Snapshots : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        sItems = &items;
        view = item(1); // 40 x 30 at (10, 10)
        items.SetDrawProc(view, paintHalves);
    }
    static std::array<int, 3> at(cairo_surface_t* s, int x, int y)
    {
        const unsigned char* data = cairo_image_surface_get_data(s);
        const uint32_t v = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x];
        return {int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)};
    }
    wxControl* view = nullptr;
};

TEST_F(Snapshots, APictureOfAShownViewHoldsWhatItDrew)
{
    show();
    const std::array<int, 3> red{255, 0, 0}, blue{0, 0, 255};
    ViewBitmapContext* bitmap = nullptr;
    qeltest::repaintUntil(view, [&] {
        DisposeBitmapContext(bitmap);
        bitmap = CreateBitmapContext(view);
        cairo_surface_t* image = ImageBitmapContext(bitmap);
        return image && qeltest::near(at(image, 5, 15), red) && qeltest::near(at(image, 35, 15), blue);
    });
    ASSERT_NE(bitmap, nullptr);
    cairo_surface_t* image = ImageBitmapContext(bitmap);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(image), 40);
    EXPECT_EQ(cairo_image_surface_get_height(image), 30);
    const auto left = at(image, 5, 15), right = at(image, 35, 15);
    EXPECT_TRUE(qeltest::near(left, red)) << left[0] << "," << left[1] << "," << left[2];
    EXPECT_TRUE(qeltest::near(right, blue)) << right[0] << "," << right[1] << "," << right[2];
    DisposeBitmapContext(bitmap);
}

TEST_F(Snapshots, NoPictureWithoutAViewOrOfOneNotOnScreen)
{
    EXPECT_EQ(CreateBitmapContext(nullptr), nullptr);
    EXPECT_EQ(ImageBitmapContext(nullptr), nullptr);
    DisposeBitmapContext(nullptr);
    // The dialog is not shown yet.
    EXPECT_EQ(CreateBitmapContext(view), nullptr);
    show();
    items.Show(view, false);
    qeltest::settle();
    EXPECT_EQ(CreateBitmapContext(view), nullptr);
}

TEST_F(Snapshots, AViewsFrameIsItsPlaceInItsParentAndItsSize)
{
    const qelmacui::ViewFrame f = RectContext(view);
    EXPECT_EQ(f.x, 10);
    EXPECT_EQ(f.y, 10);
    EXPECT_EQ(f.width, 40);
    EXPECT_EQ(f.height, 30);
    const qelmacui::ViewFrame none = RectContext(nullptr);
    EXPECT_EQ(none.x + none.y + none.width + none.height, 0);
}

} // namespace
