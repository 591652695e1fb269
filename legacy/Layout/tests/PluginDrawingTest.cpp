// The plug-ins' drawing of the colour drawer: two-colour swatches handed to
// the drawing service with the drawer's port, and 16-bit filter colours in
// the host's encodings through the colour-management framework (RGB, CMYK,
// Lab) or the plain conversion (HSB, grey, HSL).
#include "CStConvertColor.h"
#include "CStDraw.h"
#include "NDrawer.h"
#include "NOffscreen.h"
#include "UColor32.h"
#include "ULayoutFilterColorDrawer.h"
#include "qelCMM.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

using Drawer = ULayoutFilterColorDrawer;

namespace {

struct PluginDrawing {
    PluginDrawing() { Drawer::SetPluginDrawing(true); }
    ~PluginDrawing() { Drawer::SetPluginDrawing(false); }
};

class RecordingDraw : public CStDraw {
public:
    RecordingDraw() : CStDraw(false) {}
    using CStDraw::CustomPaintRect;
    void CustomPaintRect(const unsigned char* colour, short type, const unsigned char* colour2, short type2,
                         const Rect& rect, int split, void* port, const char* text, const char* text2) override
    {
        calls.push_back({{colour[0], colour[1], colour[2], colour[3]}, type, {colour2[0], colour2[1]}, type2,
                         rect, split, port, text ? text : "", text2 ? text2 : ""});
    }
    struct Call {
        std::array<unsigned char, 4> first;
        short type;
        std::array<unsigned char, 2> second;
        short type2;
        Rect rect;
        int split;
        void* port;
        std::string profile, profile2;
    };
    std::vector<Call> calls;
};

std::array<uint16_t, 4> words(const float* colour, int from, int to)
{
    std::array<uint16_t, 4> out{};
    EXPECT_EQ(qelCMM_ConvertPS(colour, from, out.data(), to, 1), 0);
    return out;
}

} // namespace

TEST(PluginDrawing, SplitSwatchesGoToTheDrawingServiceWithTheDrawersPort)
{
    RecordingDraw draw;
    CStDraw::SetTemporaryDraw(&draw);
    NOffscreen o(40, 20, 0);
    NDrawer* d = o.BeginDrawer();
    const unsigned char red[4] = {255, 0, 0, 0};
    const unsigned char lab[4] = {128, 128, 128, 0};
    {
        PluginDrawing on;
        Drawer::PaintRect(d, NRect<long>{2, 3, 70000, 20}, red, 0, lab, 3, "sRGB", "Lab D50");
    }
    // Off again: the framework paints itself and the service hears nothing more.
    Drawer::PaintRect(d, NRect<long>{0, 0, 20, 20}, red, 0, red, 0, nullptr, nullptr);
    CStDraw::RestoreTemporaryDraw();
    ASSERT_EQ(draw.calls.size(), 1u);
    const RecordingDraw::Call& c = draw.calls[0];
    EXPECT_EQ(c.first[0], 255);
    EXPECT_EQ(c.type, 0);
    EXPECT_EQ(c.second[0], 128);
    EXPECT_EQ(c.type2, 3);
    EXPECT_EQ(c.rect.top, 2);
    EXPECT_EQ(c.rect.left, 3);
    EXPECT_EQ(c.rect.bottom, 32767); // clamped to the 16-bit rectangle
    EXPECT_EQ(c.rect.right, 20);
    EXPECT_EQ(c.split, 0);
    EXPECT_EQ(c.port, d->GetPortRef());
    EXPECT_EQ(c.profile, "sRGB");
    EXPECT_EQ(c.profile2, "Lab D50");
    o.EndDrawer(d);
}

TEST(PluginDrawing, SixteenBitColoursAreTheFrameworksWordsOrThePlainConversion)
{
    struct Case {
        short space;
        std::array<float, 4> colour;
        int from, to; // 0: the plain conversion
    } cases[] = {
        {0, {1, 0.5f, 0, 0}, qelCMM_RGBFloat, qelCMM_HostRGB16},
        {2, {1, 0.25f, 0, 0.5f}, qelCMM_CMYKFloat, qelCMM_HostCMYK16},
        {3, {50, -20, 30, 0}, qelCMM_LabFloat, qelCMM_HostLab16},
        {1, {0.3f, 0.5f, 0.7f, 0}, 0, 0},
        {4, {0.4f, 0, 0, 0}, 0, 0},
        {5, {0.6f, 0.2f, 0.9f, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        std::array<uint16_t, 4> got{};
        Drawer::Encode16ForPlugin(c.colour.data(), c.space, got.data());
        std::array<uint16_t, 4> want{};
        if (c.space == 2) {
            // The colour keeps 1 minus the ink: the framework is given the ink.
            const float ink[4] = {1 - c.colour[0], 1 - c.colour[1], 1 - c.colour[2], 1 - c.colour[3]};
            want = words(ink, c.from, c.to);
        } else if (c.from) {
            want = words(c.colour.data(), c.from, c.to);
        } else {
            UColor32::Color32ToColor16(c.colour.data(), want.data(), c.space);
        }
        EXPECT_EQ(got, want) << c.space;
    }
    // RGB white is the host's 32768, not the full 16-bit range.
    const float white[4] = {1, 1, 1, 0};
    std::array<uint16_t, 4> w{};
    Drawer::Encode16ForPlugin(white, 0, w.data());
    EXPECT_EQ(w[0], 32768);
    // Paper (no ink) in CMYK is 32768 in the host's inverted form.
    const float paper[4] = {1, 1, 1, 1};
    Drawer::Encode16ForPlugin(paper, 2, w.data());
    EXPECT_EQ(w[0], 32768);
}

TEST(PluginDrawing, FilterColoursOfSixteenBitLabAreTheHostsEncoding)
{
    CStConvertColor converter;
    std::memset(Drawer::sGapLastColor, 0, 4);
    std::vector<uint8_t> bytes(2 * 2 * 3 * 2, 0xEE);
    qelTypes::TImageRect rect{};
    rect.version = 3;
    rect.depth = 16;
    rect.bounds = {0, 0, 2, 2};
    rect.loPlane = 0;
    rect.hiPlane = 2;
    rect.planeBytes = 2;
    rect.colBytes = 6;
    rect.rowBytes = 12;
    for (int i = 0; i < qelTypes::kMaxPlanes; ++i)
        rect.planeMap[i] = int16_t(i);
    rect.data = bytes.data();
    const float lab[4] = {100, 0, 0, 0};
    {
        PluginDrawing on;
        Drawer::Filter1Color(&rect, 9, qelTypes::VRect{0, 0, 2, 2}, 0, 0, lab, 3, 0, 0, 20, nullptr,
                             Drawer::TTarget{}, Drawer::TTarget{});
    }
    std::array<uint16_t, 3> pixel{};
    std::memcpy(pixel.data(), bytes.data() + 12 + 6, 6);
    const std::array<uint16_t, 4> want = words(lab, qelCMM_LabFloat, qelCMM_HostLab16);
    EXPECT_EQ(pixel[0], want[0]);
    EXPECT_EQ(pixel[1], want[1]);
    EXPECT_EQ(pixel[2], want[2]);
    // Not the signed form the framework writes without the plug-ins' drawing.
    EXPECT_NE(pixel[0], 32767);
    std::memset(Drawer::sGapLastColor, 0, 4);
}
