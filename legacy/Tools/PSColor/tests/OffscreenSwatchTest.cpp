// Swatches drawn by the plug-ins' colour drawer into an offscreen (a card
// laid out off screen) reach its pixels: the drawer hands its port to the
// drawing service, which shows the pixels through the host's display
// routine into that port.
#include "CNewDataController.h"
#include "CPSDraw.h"
#include "HostFixture.h"
#include "NDrawer.h"
#include "NOffscreen.h"
#include "ULayoutFilterColorDrawer.h"

#include "qelsdk/PISuiteNames.h"
#include "qelsdk/PIUIHooks.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Drawer = ULayoutFilterColorDrawer;

class OffscreenSwatch : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        ui = suite<PSUIHooksSuite1>(kPSUIHooksSuite, 1);
        Drawer::SetPluginDrawing(true);
    }
    void TearDown() override
    {
        Drawer::SetPluginDrawing(false);
        HostFixture::TearDown();
    }
    // Red, green, blue of the drawing's pixel (rows lie bottom-up, pixels
    // are alpha, red, green, blue).
    static std::array<int, 3> at(NOffscreen& o, long x, long y)
    {
        const auto* memory = static_cast<const uint8_t*>(o.BeginBaseAddressAccess());
        const uint8_t* p = memory + size_t(o.GetHeight() - 1 - y) * size_t(o.GetByteWidth()) + size_t(x) * 4;
        const std::array<int, 3> rgb{p[1], p[2], p[3]};
        o.EndBaseAddressAccess();
        return rgb;
    }

    const PSUIHooksSuite1* ui = nullptr;
};

TEST_F(OffscreenSwatch, ASplitSwatchLandsInTheOffscreen)
{
    CNewDataController memory;
    CPSDraw draw(ui->DisplayPixels, &memory, nullptr, false);
    CStDraw::SetTemporaryDraw(&draw);
    NOffscreen card(40, 30, 0);
    NDrawer* d = card.BeginDrawer();
    d->SetRGBColor(NRGBColor(0xFFFF, 0xFFFF, 0xFFFF));
    d->FillRect(NRect<long>{0, 0, 30, 40});
    const unsigned char red[4] = {255, 0, 0, 0};
    const unsigned char blue[4] = {0, 0, 255, 0};
    Drawer::PaintRect(d, NRect<long>{5, 10, 25, 30}, red, 0, blue, 0, nullptr, nullptr);
    card.EndDrawer(d);
    CStDraw::RestoreTemporaryDraw();

    // The first colour below the diagonal, the second above it, paper outside.
    EXPECT_EQ(at(card, 10 + 2, 5 + 17), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(at(card, 10 + 17, 5 + 2), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(at(card, 9, 5 + 10), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(at(card, 10 + 10, 5 + 20), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(at(card, 10 + 20, 4), (std::array<int, 3>{255, 255, 255}));
}

} // namespace
