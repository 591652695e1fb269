/*
 * Checks that DisplayPixels draws a pixel map into a cairo context passed as the port and records
 * what it showed in host().displayed. Each test describes a small byte array with interleaved(),
 * has it drawn, and reads the result from the image surface with at() or from the record.
 */
#include "HostFixture.h"

#include "qelsdk/PISuiteNames.h"
#include "qelsdk/PIUIHooks.h"

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace qelhost::testing {
namespace {

// A 6 x 5 white context the display-pixels routine is handed as its port.
class DisplayPort : public HostFixture {
protected:
    // The base goes first, since the suite is fetched from the host it sets up. TearDown runs the
    // other way round.
    void SetUp() override
    {
        HostFixture::SetUp();
        ui = suite<PSUIHooksSuite1>(kPSUIHooksSuite, 1);
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 6, 5);
        cr = cairo_create(surface);
        // A white start makes a pixel that nobody drew recognisable as 0xFFFFFF.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    void TearDown() override
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        HostFixture::TearDown();
    }
    // The surface's pixel as 0xRRGGBB.
    uint32_t at(int x, int y)
    {
        // Cairo requires a flush before the pixels are read directly. The stride is in bytes, so
        // the row is found before the cast to 32-bit pixels, and the mask drops the byte that
        // RGB24 leaves unused.
        cairo_surface_flush(surface);
        const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
    }

    const PSUIHooksSuite1* ui = nullptr;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
};

// Describes pixels whose channels lie side by side. For 2 x 2 RGB a row takes 6 bytes and a column
// 3, so pixel (1, 1) starts at byte 9. The map borrows the array, which has to outlive it.
PSPixelMap interleaved(const uint8_t* pixels, int32 mode, int32 width, int32 height, int32 channels)
{
    PSPixelMap map{};
    map.version = 2;
    map.bounds = VRect{0, 0, height, width};
    map.imageMode = mode;
    map.rowBytes = width * channels;
    map.colBytes = channels;
    map.planeBytes = 1;
    map.baseAddr = const_cast<uint8_t*>(pixels);
    return map;
}

TEST_F(DisplayPort, PixelsLandAtTheRowAndColumnOfThePortsUserSpace)
{
    const uint8_t rgb[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
    const PSPixelMap map = interleaved(rgb, 3, 2, 2, 3);
    // A drawer's origin moves the context: (row 1, column 2) lands at (3, 2).
    cairo_translate(cr, 1, 1);
    const size_t mark = host().journal().mark();
    EXPECT_EQ(ui->DisplayPixels(&map, &map.bounds, 1, 2, cr), 0);
    EXPECT_EQ(journalSince(mark), "display 2x2 in port");
    EXPECT_EQ(at(3, 2), 0xFF0000u);
    EXPECT_EQ(at(4, 2), 0x00FF00u);
    EXPECT_EQ(at(3, 3), 0x0000FFu);
    EXPECT_EQ(at(4, 3), 0x0A141Eu);
    // The neighbours to the left, right, top and bottom of the 2 x 2 block must still be white.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{2, 2}, {5, 2}, {3, 1}, {3, 4}})
        EXPECT_EQ(at(x, y), 0xFFFFFFu) << x << "," << y;
    // What was shown is still recorded, and the journal tells the port apart.
    EXPECT_EQ(host().displayed.width, 2);
    EXPECT_EQ(host().displayed.rgb.size(), 12u);
}

TEST_F(DisplayPort, OnlyTheSourcePartIsShownInEachMode)
{
    const uint8_t grey[3 * 1] = {0, 128, 255};
    PSPixelMap map = interleaved(grey, 1, 3, 1, 1);
    // The rectangle runs top, left, bottom, right and covers columns 1 and 2. The grey 128
    // therefore lands at x 0, and the first sample is not shown.
    const VRect part{0, 1, 1, 3};
    EXPECT_EQ(ui->DisplayPixels(&map, &part, 0, 0, cr), 0);
    EXPECT_EQ(at(0, 0), 0x808080u);
    EXPECT_EQ(at(1, 0), 0xFFFFFFu);
    EXPECT_EQ(at(2, 0), 0xFFFFFFu);

    // CMYK planes of one pixel, 255 meaning no ink.
    const uint8_t cmyk[4] = {255, 0, 255, 255};
    map = interleaved(cmyk, 4, 1, 1, 4);
    EXPECT_EQ(ui->DisplayPixels(&map, &map.bounds, 4, 5, cr), 0);
    // No cyan leaves red at 255, full magenta takes green to 0, and no yellow leaves blue at 255.
    // Row 4 and column 5 are the last pixel of the surface.
    EXPECT_EQ(at(5, 4), 0xFF00FFu);
}

TEST_F(DisplayPort, APortInErrorIsRefusedAndKeepsTheLastDisplay)
{
    const uint8_t rgb[3] = {1, 2, 3};
    const PSPixelMap map = interleaved(rgb, 3, 1, 1, 3);
    // A null port is accepted and the display is still recorded, which gives the failing call
    // below something to leave in place.
    ASSERT_EQ(ui->DisplayPixels(&map, &map.bounds, 0, 0, nullptr), 0);
    // Cairo answers a null surface with a context in an error state, not with a null pointer, and
    // that context still has to be destroyed.
    cairo_t* broken = cairo_create(nullptr);
    ASSERT_NE(cairo_status(broken), CAIRO_STATUS_SUCCESS);
    const uint8_t other[3] = {9, 9, 9};
    const PSPixelMap second = interleaved(other, 3, 1, 1, 3);
    EXPECT_EQ(ui->DisplayPixels(&second, &second.bounds, 0, 0, broken), -50);
    EXPECT_EQ(host().displayed.rgb, (std::vector<uint8_t>{1, 2, 3}));
    cairo_destroy(broken);
}

} // namespace
} // namespace qelhost::testing
