// The plug-ins' drawing of a layout's shared images: the image rectangle
// cached under the CRC-32 of the file's absolute path at the rate of its
// rate type (fit, fill, the caller's; never above 1), drawn centred through
// the drawing service on the drawer's port, the reference held only for
// the call, and every failure leaving the rectangle undrawn.
#include "CLayoutSharedImageController.h"
#include "CLayoutSharedImageLayerDrawer.h"
#include "CNewDataController.h"
#include "CPIImageRectSharedList.h"
#include "CPIVipsFileSharedList.h"
#include "CStDraw.h"
#include "LayerFilesTestSupport.h"
#include "NChecksum.h"
#include "NDrawer.h"
#include "NOffscreen.h"
#include "TempDir.h"
#include "UOwnedPointers.h"

#include <filesystem>
#include <string>

namespace layerfilestest {
namespace {

class RecordingDraw : public CStDraw {
public:
    RecordingDraw() : CStDraw(false) {}
    using CStDraw::CustomDisplayPixels;
    void CustomDisplayPixels(const qelTypes::TImageRect& image, int h, int v, int, void* port, const char* text) override
    {
        shown.push_back({h, v, image.bounds.right - image.bounds.left, image.bounds.bottom - image.bounds.top,
                         port, text});
    }
    struct Shown {
        int h, v, width, height;
        void* port;
        const char* profile;
    };
    std::vector<Shown> shown;
};

class LayoutSharedImage : public LayerFilesTest {
protected:
    void SetUp() override
    {
        LayerFilesTest::SetUp();
        files = std::make_unique<CPIVipsFileSharedList>(suite(), &memory);
        rects = std::make_unique<CPIImageRectSharedList>(&memory);
        QelVImage image = MakeImage(40, 30, 3, VIPS_INTERPRETATION_sRGB, 8);
        path = (dir.path() / "swatch.v").string();
        ASSERT_EQ(vips_image_write_to_file(image.image(), path.c_str(), nullptr), 0);
        drawer = std::make_unique<CLayoutSharedImageLayerDrawer>(suite(), files.get(), rects.get());
        CLayoutSharedImageController::SetPluginDrawer(drawer.get());
        CStDraw::SetTemporaryDraw(&draw);
        offscreen = std::make_unique<NOffscreen>(200, 200, 0);
        port = offscreen->BeginDrawer();
    }
    void TearDown() override
    {
        if (offscreen)
            offscreen->EndDrawer(port);
        offscreen.reset();
        CStDraw::RestoreTemporaryDraw();
        CLayoutSharedImageController::SetPluginDrawer(nullptr);
        drawer.reset();
        rects.reset();
        files.reset();
        LayerFilesTest::TearDown();
    }
    // A controller over the file (paths led by "/" are taken below the base).
    std::unique_ptr<CLayoutSharedImageController> image(int32_t rateType, const std::string& file)
    {
        auto c = std::make_unique<CLayoutSharedImageController>(&memory, "/");
        c->SetSharedImageFilePath(NString(file, 4));
        c->SetSharedImageRateType(rateType);
        return c;
    }

    qeltest::TempDir dir;
    std::string path;
    CNewDataController memory;
    std::unique_ptr<CPIVipsFileSharedList> files;
    std::unique_ptr<CPIImageRectSharedList> rects;
    std::unique_ptr<CLayoutSharedImageLayerDrawer> drawer;
    RecordingDraw draw;
    std::unique_ptr<NOffscreen> offscreen;
    NDrawer* port = nullptr;
};

TEST(LayoutSharedImageRate, FitFillOrTheCallersNeverAboveOne)
{
    using D = CLayoutSharedImageLayerDrawer;
    // A 40 x 30 image in 20 x 20: fit takes 0.5, fill 2/3.
    EXPECT_DOUBLE_EQ(D::DrawingRate(3, 0.9, 1.0, 40, 30, 20, 20), 0.5);
    EXPECT_DOUBLE_EQ(D::DrawingRate(4, 0.9, 1.0, 40, 30, 20, 20), 20.0 / 30.0);
    EXPECT_DOUBLE_EQ(D::DrawingRate(0, 0.25, 1.0, 40, 30, 20, 20), 0.25);
    // The controller's scale multiplies; a smaller image is never enlarged.
    EXPECT_DOUBLE_EQ(D::DrawingRate(3, 1.0, 0.5, 40, 30, 20, 20), 0.25);
    EXPECT_DOUBLE_EQ(D::DrawingRate(3, 1.0, 1.0, 40, 30, 400, 300), 1.0);
    EXPECT_DOUBLE_EQ(D::DrawingRate(4, 1.0, 1.0, 40, 30, 20, 400), 1.0);
    EXPECT_DOUBLE_EQ(D::DrawingRate(2, 3.0, 1.0, 40, 30, 20, 20), 1.0);
}

TEST_F(LayoutSharedImage, TheImageIsDrawnCentredAtItsRateUnderItsKey)
{
    struct Case {
        int32_t rateType;
        Rect rect;
        double rate;
    } cases[] = {
        {3, Rect{10, 20, 30, 40}, 1.0},   // larger than 20 x 20: fitted
        {3, Rect{0, 0, 100, 120}, 1.0},   // smaller: natural size, centred
        {0, Rect{5, 5, 105, 105}, 0.5},   // the caller's rate
    };
    for (const Case& c : cases) {
        draw.shown.clear();
        auto controller = image(c.rateType, path);
        controller->DrawSharedImage(port, c.rect, c.rate);
        ASSERT_EQ(draw.shown.size(), 1u) << c.rateType;
        const RecordingDraw::Shown& s = draw.shown[0];
        const int width = c.rect.right - c.rect.left, height = c.rect.bottom - c.rect.top;
        EXPECT_EQ(s.h, c.rect.left + width / 2 - s.width / 2);
        EXPECT_EQ(s.v, c.rect.top + height / 2 - s.height / 2);
        EXPECT_EQ(s.port, port->GetPortRef());
        EXPECT_EQ(s.profile, nullptr);
        EXPECT_LE(s.width, 40);
    }
    // The fitted image is 20 wide; the natural one 40 by 30.
    draw.shown.clear();
    image(3, path)->DrawSharedImage(port, Rect{10, 20, 30, 40}, 1.0);
    image(3, path)->DrawSharedImage(port, Rect{0, 0, 100, 120}, 1.0);
    ASSERT_EQ(draw.shown.size(), 2u);
    EXPECT_EQ(draw.shown[0].width, 20);
    EXPECT_EQ(draw.shown[1].width, 40);
    EXPECT_EQ(draw.shown[1].height, 30);

    // Cached under the CRC-32 of the absolute path, its reference given back.
    NChecksum crc(NChecksum::kCRC32);
    crc.Update(std::filesystem::absolute(path).string());
    bool found = false;
    for (int i = 0; i < rects->CountItems(); ++i)
        if (CPIImageRectShared* entry = UOwnedPointers::At<CPIImageRectShared>(*rects, i))
            if (entry->Key().identifier == crc.Checksum()) {
                found = true;
                EXPECT_EQ(entry->RefCount(), 0);
            }
    EXPECT_TRUE(found);
}

TEST_F(LayoutSharedImage, FailuresLeaveTheRectangleUndrawn)
{
    // A missing file.
    image(3, (dir.path() / "missing.v").string())->DrawSharedImage(port, Rect{0, 0, 50, 50}, 1.0);
    // An empty path.
    image(3, "")->DrawSharedImage(port, Rect{0, 0, 50, 50}, 1.0);
    // No shared lists.
    CLayoutSharedImageLayerDrawer without(suite(), nullptr, nullptr);
    CLayoutSharedImageController::SetPluginDrawer(&without);
    image(3, path)->DrawSharedImage(port, Rect{0, 0, 50, 50}, 1.0);
    CLayoutSharedImageController::SetPluginDrawer(drawer.get());
    EXPECT_TRUE(draw.shown.empty());
    // Still drawn once all is there.
    image(3, path)->DrawSharedImage(port, Rect{0, 0, 50, 50}, 1.0);
    EXPECT_EQ(draw.shown.size(), 1u);
}

} // namespace
} // namespace layerfilestest
