// The selection kinds beside the hue, saturation and brightness filter: the
// hue, saturation and lightness, black, white, Lab distance and CMY
// filters, on the ten prepared planes of small blocks.
#include "CCurveKinds.h"
#include "CNewDataController.h"
#include "CSepFilterCMY.h"
#include "CSepFilterHSB.h"
#include "CSepFilterHSL.h"
#include "CSepFilterK.h"
#include "CSepFilterLAB.h"
#include "CSepFilterW.h"
#include "CSeparationItem.h"
#include "SepFilterParts.h"
#include "SeparationTestSupport.h"
#include "USepColor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace septest;
using Pixels = std::vector<std::array<uint8_t, 3>>;

// A LAB filter with the given reference and tolerance (set through its
// stream: the tolerance has no accessor).
std::unique_ptr<CSepFilterLAB> labFilter(CNewDataController& mc, char* owner, float L, float a, float b,
                                         float tolerance)
{
    auto f = std::make_unique<CSepFilterLAB>(&mc, L, a, b, owner);
    std::vector<char> bytes = filterBytes(*f);
    uint32_t bits;
    std::memcpy(&bits, &tolerance, 4);
    putBe32(bytes, 1062 + 16, bits);
    EXPECT_EQ(loadFilter(*f, bytes), 0);
    EXPECT_EQ(f->GetTolerance(), tolerance);
    return f;
}

// One selection kind with a filter and a pixel whose grey selection on
// paper with contrast 0 is partial and known.
struct TKindCase {
    const char* kind;
    std::array<uint8_t, 3> pixel;
    int selected; // the channel after mode 0 on paper (255), contrast 0
    int masked;   // the same in the mask preview
    std::function<CSeparationFilter*(CSeparationItem&, CNewDataController&)> make;
};

void setIntensity(CSeparationFilter* f, int32_t v)
{
    if (auto* hsb = dynamic_cast<CSepFilterHSB*>(f))
        hsb->SetIntensity(v);
    else if (auto* hsl = dynamic_cast<CSepFilterHSL*>(f))
        hsl->SetIntensity(v);
    else if (auto* black = dynamic_cast<CSepFilterK*>(f))
        black->SetIntensity(v);
    else if (auto* white = dynamic_cast<CSepFilterW*>(f))
        white->SetIntensity(v);
    else if (auto* lab = dynamic_cast<CSepFilterLAB*>(f))
        lab->SetIntensity(v);
    else if (auto* cmy = dynamic_cast<CSepFilterCMY*>(f))
        cmy->SetIntensity(v);
}

std::vector<TKindCase> kindCases()
{
    return {
        {"sHSB",
         {255, 0, 0},
         127,
         0,
         [](CSeparationItem& item, CNewDataController&) {
             auto* f = static_cast<CSepFilterHSB*>(item.NewFilter(QelFourCC("sHSB")));
             f->GetCurveHue()->Reset(1, nullptr);
             return f;
         }},
        {"sHSL",
         {255, 0, 0},
         127,
         0,
         [](CSeparationItem& item, CNewDataController&) {
             auto* f = static_cast<CSepFilterHSL*>(item.NewFilter(QelFourCC("sHSL")));
             f->GetCurveHue()->Reset(1, nullptr);
             return f;
         }},
        // Lightness 50, unsaturated: (255 x 205 + 255) >> 8 = 205 weighs to
        // 205, the identity level leaves 50.
        {"sK  ",
         {50, 50, 50},
         50,
         50,
         [](CSeparationItem& item, CNewDataController&) {
             auto* f = static_cast<CSepFilterK*>(item.NewFilter(QelFourCC("sK  ")));
             f->GetCurveLightness()->Reset(1, nullptr);
             return f;
         }},
        // Lightness 200: 200 x 255 weighs to 200, 55 left.
        {"sW  ",
         {200, 200, 200},
         55,
         55,
         [](CSeparationItem& item, CNewDataController&) {
             auto* f = static_cast<CSepFilterW*>(item.NewFilter(QelFourCC("sW  ")));
             f->GetCurveLightness()->Reset(1, nullptr);
             return f;
         }},
        // 4 units of L* from the reference, tolerance 30: 0.6 of the way,
        // 153 selected, 102 left.
        {"sLAB",
         {40, 120, 200},
         102,
         153,
         [](CSeparationItem& item, CNewDataController& mc) {
             TTile probe({{40, 120, 200}}, 255);
             const float L0 = float(probe.plane(0, 3)) * 0.39215687f;
             auto f = labFilter(mc, nullptr, L0 + 4.0f, float(probe.plane(0, 4) - 128),
                                float(probe.plane(0, 5) - 128), 30.0f);
             return item.NewFilter(f.get());
         }},
        // Cyan 100 percent of a pixel 100 short of white: ink sum 100,
        // 155 left.
        {"sCMY",
         {155, 255, 255},
         155,
         100,
         [](CSeparationItem& item, CNewDataController&) {
             auto* f = static_cast<CSepFilterCMY*>(item.NewFilter(QelFourCC("sCMY")));
             f->SetCian(100);
             return f;
         }},
    };
}

int multiply(int D, int v)
{
    return 255 - ((((255 - D) * (255 - v)) + 255) >> 8);
}
int scale(int D, int v)
{
    return 255 - ((((255 - D) * v) + 255) >> 8);
}

TEST(SelectionFilters, EveryKindMergesByTheSameModes)
{
    for (const TKindCase& k : kindCases()) {
        SCOPED_TRACE(k.kind);
        CNewDataController mc;
        CSeparationItem item(&mc, nullptr);
        CSeparationFilter* f = k.make(item, mc);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetClassID(), QelFourCC(*reinterpret_cast<const char(*)[5]>(k.kind)));
        EXPECT_TRUE(f->GetImageFilter()->IsParallelFilter());
        for (int32_t preview : {0, 1}) {
            const int v = preview ? k.masked : k.selected;
            TTile t({k.pixel}, 255);
            ASSERT_EQ(t.run(*f, preview)[0], v) << "preview " << preview;
            // A negative intensity in mode 0 removes as much ink as it adds.
            setIntensity(f, -100);
            TTile removed({k.pixel}, 0);
            EXPECT_EQ(removed.run(*f, preview)[0], 255 - v) << "preview " << preview;
            // Modes 1 and 2 select on paper without the contrast; a negative
            // intensity exchanges them.
            item.SetContrast(255);
            struct Mode {
                int32_t mode, intensity;
            } modes[] = {{1, 100}, {2, 100}, {1, -100}, {2, -100}, {3, 100}, {-1, 100}};
            for (const Mode& m : modes)
                for (uint8_t D : {uint8_t(0), uint8_t(100), uint8_t(255)}) {
                    f->SetMode(m.mode);
                    setIntensity(f, m.intensity);
                    const bool multiplies = (m.mode == 1) == (m.intensity > 0);
                    const int expected =
                        m.mode != 1 && m.mode != 2 ? D : (multiplies ? multiply(D, v) : scale(D, v));
                    TTile mixed({k.pixel}, D);
                    EXPECT_EQ(mixed.run(*f, preview)[0], expected)
                        << "preview " << preview << " mode " << m.mode << " intensity " << m.intensity
                        << " D " << int(D);
                }
            f->SetMode(0);
            setIntensity(f, 100);
            item.SetContrast(0);
        }
        const int v = k.selected;
        // With the spot flag the grey result is all or nothing.
        f->SetMode(0);
        item.SetContrast(0);
        item.SetSpotColor(1);
        setIntensity(f, 100);
        TTile spot({k.pixel}, 255);
        EXPECT_EQ(spot.run(*f)[0], 0);
        TTile spotMask({k.pixel}, 255);
        EXPECT_EQ(spotMask.run(*f, 1)[0], k.masked) << "the mask preview knows no spot";
        // A mask weighs the result: 0 leaves no ink, 128 about half of it.
        item.SetSpotColor(0);
        TTile masked({k.pixel, k.pixel}, 255);
        std::vector<uint8_t> maskBytes = {0, 128};
        masked.mask = CSeparationIF::TPixelMask{nullptr, maskBytes.data(), 2, 1, 0};
        masked.src.masks = &masked.mask;
        const auto out = masked.run(*f);
        EXPECT_EQ(out[0], 255);
        EXPECT_EQ(out[1], 255 - (((255 - v) * 128 + 255) >> 8));
        // An unknown preview kind leaves the channel.
        TTile other({k.pixel}, 77);
        EXPECT_EQ(other.run(*f, 5)[0], 77);
    }
}

TEST(SelectionFilters, ContrastIsLimitedWhenTheRecordIsBuilt)
{
    // A contrast above 255 would make 255 - contrast negative: weights and
    // table indexes would leave 0..255.
    for (const TKindCase& k : kindCases()) {
        SCOPED_TRACE(k.kind);
        CNewDataController mc;
        CSeparationItem item(&mc, nullptr);
        CSeparationFilter* f = k.make(item, mc);
        item.SetContrast(255);
        TTile full({k.pixel}, 255);
        const uint8_t atLimit = full.run(*f)[0];
        for (int32_t contrast : {256, 1000, 0x7FFFFFFF}) {
            item.SetContrast(contrast);
            TTile t({k.pixel}, 255);
            EXPECT_EQ(t.run(*f)[0], atLimit) << contrast;
        }
        item.SetContrast(-500);
        TTile t({k.pixel}, 255);
        EXPECT_EQ(t.run(*f)[0], k.selected);
    }
}

TEST(SelectionFilters, ARecordFromElsewhereKeepsItsIndexesInRange)
{
    // Records handed in directly: contrasts and intensities far outside
    // their scales run without reading past the tables.
    const Pixels pixels = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {12, 200, 90}};
    CSeparationKIF::TRecord k{};
    k.contrast = 4000.0;
    k.intensity = 1 << 30;
    CSeparationWIF::TRecord w{};
    w.contrast = -4000.0;
    CSeparationHSLIF::TRecord h{};
    h.contrast = 1e300;
    CSeparationCMYIF::TRecord c{};
    c.contrast = -1.0;
    c.cyan = -(1 << 30);
    CSeparationKIF kf;
    CSeparationWIF wf;
    CSeparationHSLIF hf;
    CSeparationCMYIF cf;
    kf.SetFilterData(reinterpret_cast<char*>(&k));
    wf.SetFilterData(reinterpret_cast<char*>(&w));
    hf.SetFilterData(reinterpret_cast<char*>(&h));
    cf.SetFilterData(reinterpret_cast<char*>(&c));
    for (CImageFilter* f : std::initializer_list<CImageFilter*>{&kf, &wf, &hf, &cf}) {
        TTile t(pixels, 200);
        EXPECT_EQ(f->Filter(&t.src, &t.dst, &t.rect, &t.rect), 0);
    }
    EXPECT_EQ(kf.FilterPixelGrayEx(0, 0, 0, 0, 0, 255, 255, 1, -1000, 255, 1, 1), 0);

    // An intensity of any percentage stays inside the pass's arithmetic.
    CNewDataController mc;
    CSeparationItem item(&mc, nullptr);
    auto* hsl = static_cast<CSepFilterHSL*>(item.NewFilter(QelFourCC("sHSL")));
    hsl->GetCurveHue()->Reset(1, nullptr);
    for (int32_t percent : {0x7FFFFFFF, int32_t(0x80000000)}) {
        hsl->SetIntensity(percent);
        TTile t({{255, 0, 0}}, 128);
        EXPECT_EQ(t.run(*hsl)[0], percent > 0 ? 0 : 255);
        EXPECT_EQ(std::abs(hsl->GetPixelFilter()->Record().intensity), qelsep::kMaxScaled);
    }
}

TEST(HSLFilter, DefaultsAndTheLightnessPlane)
{
    CNewDataController mc;
    CSepFilterHSL f(&mc, nullptr);
    EXPECT_EQ(f.GetIntensity(), 100);
    CCurveHue256 none(&mc);
    none.Reset(2, nullptr);
    CCurveLight all(&mc);
    all.Reset(1, nullptr);
    EXPECT_TRUE(*f.GetCurveHue() == none);
    EXPECT_TRUE(static_cast<CList&>(*f.GetCurveLightness()) == static_cast<CList&>(all));
    TTile nothing({{255, 0, 0}, {0, 90, 200}}, 180);
    EXPECT_EQ(nothing.run(f), (std::vector<uint8_t>{180, 180})) << "nothing selected without a hue";

    // The lightness plane, not the brightness plane: a lightness curve of
    // the darks only takes dark red (lightness 64) and leaves red (127),
    // though both are bright.
    CSeparationItem item(&mc, nullptr);
    item.SetContrast(255);
    auto* g = static_cast<CSepFilterHSL*>(item.NewFilter(QelFourCC("sHSL")));
    g->GetCurveHue()->Reset(1, nullptr);
    setWeights(*g->GetCurveLightness(), 6, [](int i) { return uint8_t(i < 100 ? 255 : 0); });
    TTile t({{255, 0, 0}, {128, 0, 0}, {128, 128, 128}}, 255);
    EXPECT_EQ(t.run(*g), (std::vector<uint8_t>{255, 0, 255})) << "a grey pixel never changes";

    // The mask preview over several rows writes every row once.
    TTile rows({{128, 0, 0}, {255, 0, 0}, {128, 0, 0}, {255, 0, 0}, {128, 0, 0}, {255, 0, 0}}, 200, 2);
    EXPECT_EQ(rows.run(*g, 1), (std::vector<uint8_t>{0, 200, 0, 200, 0, 200}));

    // The forms that derive the planes agree with the tile's.
    auto* pixel = g->GetPixelFilter();
    const int h = t.plane(1, 6), s = t.plane(1, 7), l = t.plane(1, 9);
    EXPECT_EQ(pixel->FilterPixelGray(128, 0, 0, 255, 255, 0, 0, 255, 1, 1),
              pixel->FilterPixelGrayEx(128, 0, 0, h, s, l, 255, 255, 0, 0, 255, 1, 1));
    EXPECT_EQ(pixel->FilterPixelMask(128, 0, 0, 255, 255, 255, 1), 0);
}

TEST(HSLFilter, AddAndSubtractCurves)
{
    CNewDataController mc;
    CSepFilterHSL f(&mc, nullptr);
    for (CCurveBezier* c :
         {static_cast<CCurveBezier*>(f.GetCurveHue()), static_cast<CCurveBezier*>(f.GetCurveSaturation()),
          static_cast<CCurveBezier*>(f.GetCurveLightness())}) {
        c->SetMode(CCurve::kModeFree);
        std::memset(c->GetTable(), 150, CCurveBezier::kTableSize);
    }
    std::vector<uint8_t> bytes(256, 100);
    // Unlike the brightness filter a null table does not stop the others.
    EXPECT_EQ(f.SubtractCurve(bytes.data(), nullptr, bytes.data(), 256), 1);
    EXPECT_EQ(f.GetCurveHue()->GetTable()[10], 50);
    EXPECT_EQ(f.GetCurveLightness()->GetTable()[10], 50);
    EXPECT_EQ(f.GetCurveSaturation()->GetTable()[10], 150);
    EXPECT_EQ(f.GetCurveLightness()->CountItems(), 256) << "rebuilt from its table";
    EXPECT_EQ(f.GetCurveHue()->CountItems(), 4 * 256);
    EXPECT_EQ(f.AddCurve(bytes.data(), bytes.data(), bytes.data(), 256, 2), 1);
    EXPECT_EQ(f.GetCurveSaturation()->GetTable()[10], 255);
    // A curve in curve mode is left alone.
    f.GetCurveHue()->SetMode(CCurve::kModeCurve);
    const uint8_t before = f.GetCurveHue()->GetTable()[10];
    EXPECT_EQ(f.AddCurve(bytes.data(), nullptr, nullptr, 256, 1), 1);
    EXPECT_EQ(f.GetCurveHue()->GetTable()[10], before);
}

TEST(BlackFilter, RecordAndDarkness)
{
    CNewDataController mc;
    CSeparationItem item(&mc, nullptr);
    auto* f = static_cast<CSepFilterK*>(item.NewFilter(QelFourCC("sK  ")));
    EXPECT_EQ(f->GetIntensity(), 100);
    CCurveLight dark(&mc);
    dark.Reset(3, nullptr);
    EXPECT_TRUE(static_cast<CList&>(*f->GetCurveLightness()) == static_cast<CList&>(dark));

    // Black is selected fully, white not at all, with the default curves.
    TTile t({{0, 0, 0}, {255, 255, 255}}, 200);
    EXPECT_EQ(t.run(*f), (std::vector<uint8_t>{0, 200}));
    const auto& r = f->GetPixelFilter()->Record();
    EXPECT_EQ(std::vector<uint8_t>(r.unused, r.unused + 256), std::vector<uint8_t>(256, 0));
    EXPECT_EQ(r.saturation[0], 0) << "not inverted: full selection is 0";
    EXPECT_EQ(r.saturation[255], 0);
    EXPECT_EQ(r.lightness[0], 255) << "inverted";
    EXPECT_EQ(r.lightness[255], 0);
    f->GetCurveSaturation()->Reset(2, nullptr);
    f->PrepareImageFilter(nullptr);
    EXPECT_EQ(f->GetPixelFilter()->Record().saturation[100], 255);

    // Contrast 255: every pixel takes 255 - level(255), white included.
    f->GetCurveSaturation()->Reset(1, nullptr);
    item.SetContrast(255);
    TTile c({{0, 0, 0}, {255, 255, 255}, {40, 200, 90}}, 200);
    EXPECT_EQ(c.run(*f), (std::vector<uint8_t>{0, 0, 0}));
    f->SetIntensity(50);
    TTile half({{255, 255, 255}}, 200);
    EXPECT_EQ(half.run(*f)[0], 200 - 128);
}

TEST(BlackFilter, SaturationHoldsTheSelectionLowButNotTheMask)
{
    CNewDataController mc;
    CSeparationItem item(&mc, nullptr);
    auto* f = static_cast<CSepFilterK*>(item.NewFilter(QelFourCC("sK  ")));
    f->GetCurveLightness()->Reset(1, nullptr);
    // Saturations from 128 on are kept out.
    setWeights(*f->GetCurveSaturation(), 6, [](int i) { return uint8_t(i < 128 ? 255 : 0); });
    // Both of lightness 50; the first saturated.
    TTile grey({{100, 0, 0}, {50, 50, 50}}, 255);
    EXPECT_EQ(grey.run(*f), (std::vector<uint8_t>{255, 50}));
    TTile mask({{100, 0, 0}, {50, 50, 50}}, 255);
    EXPECT_EQ(mask.run(*f, 1), (std::vector<uint8_t>{50, 50}));
    // The forms that derive the planes agree.
    auto* pixel = f->GetPixelFilter();
    EXPECT_EQ(pixel->FilterPixelGray(100, 0, 0, 255, 255, 255, 127, 255, 1, 1), 255);
    EXPECT_EQ(pixel->FilterPixelGray(50, 50, 50, 255, 255, 255, 127, 255, 1, 1), 50);
    EXPECT_EQ(pixel->FilterPixelMask(100, 0, 0, 255, 255, 255, 1), 50);
}

TEST(BlackFilter, AddAndSubtractCurves)
{
    CNewDataController mc;
    CSepFilterK f(&mc, nullptr);
    f.GetCurveSaturation()->SetMode(CCurve::kModeFree);
    f.GetCurveLightness()->SetMode(CCurve::kModeFree);
    std::memset(f.GetCurveSaturation()->GetTable(), 100, CCurveBezier::kTableSize);
    std::memset(f.GetCurveLightness()->GetTable(), 100, CCurveBezier::kTableSize);
    std::vector<uint8_t> bytes(256, 30);
    EXPECT_EQ(f.SubtractCurve(nullptr, bytes.data(), 256), 1);
    EXPECT_EQ(f.GetCurveSaturation()->GetTable()[5], 100);
    EXPECT_EQ(f.GetCurveLightness()->GetTable()[5], 70);
    EXPECT_EQ(f.GetCurveLightness()->CountItems(), 256);
    EXPECT_EQ(f.AddCurve(bytes.data(), bytes.data(), 256, 10), 1);
    EXPECT_EQ(f.GetCurveSaturation()->GetTable()[5], 255);
}

TEST(WhiteFilter, RecordLightnessAndCurves)
{
    CNewDataController mc;
    CSeparationItem item(&mc, nullptr);
    auto* f = static_cast<CSepFilterW*>(item.NewFilter(QelFourCC("sW  ")));
    TTile t({{255, 255, 255}, {0, 0, 0}}, 200);
    EXPECT_EQ(t.run(*f), (std::vector<uint8_t>{0, 200}));
    const auto& r = f->GetPixelFilter()->Record();
    EXPECT_EQ(std::vector<uint8_t>(r.unused, r.unused + 512), std::vector<uint8_t>(512, 0));
    EXPECT_EQ(r.lightness[255], 255);
    EXPECT_EQ(r.lightness[0], 0);
    // Contrast 255: every pixel takes 255 - level(255).
    item.SetContrast(255);
    TTile c({{0, 0, 0}, {90, 10, 30}}, 200);
    EXPECT_EQ(c.run(*f), (std::vector<uint8_t>{0, 0}));
    // Mask preview: the lightness weighs the curve.
    item.SetContrast(0);
    f->GetCurveLightness()->Reset(1, nullptr);
    TTile m({{200, 200, 200}, {0, 0, 0}}, 255);
    EXPECT_EQ(m.run(*f, 1), (std::vector<uint8_t>{55, 255}));
    EXPECT_EQ(f->GetPixelFilter()->FilterPixelMask(200, 200, 200, 255, 255, 255, 1), 55);
    EXPECT_EQ(f->GetPixelFilter()->FilterPixelGray(200, 200, 200, 255, 255, 255, 127, 255, 1, 1), 55);

    // AddCurve: null bytes answer 0, a curve not in free mode 1 unchanged.
    std::vector<uint8_t> bytes(256, 40);
    CCurveLight before(*f->GetCurveLightness());
    EXPECT_EQ(f->AddCurve(nullptr, 256, 1), 0);
    EXPECT_EQ(f->AddCurve(bytes.data(), 256, 1), 1);
    EXPECT_TRUE(*f->GetCurveLightness() == before);
    f->GetCurveLightness()->SetMode(CCurve::kModeFree);
    std::memset(f->GetCurveLightness()->GetTable(), 100, CCurveBezier::kTableSize);
    EXPECT_EQ(f->SubtractCurve(bytes.data(), 256), 1);
    EXPECT_EQ(f->GetCurveLightness()->GetTable()[0], 60);
    EXPECT_EQ(f->GetCurveLightness()->CountItems(), 256);
}

TEST(LabFilter, DistancesFromTheReference)
{
    CNewDataController mc;
    CSeparationItem item(&mc, nullptr);
    // The reference is the first pixel's own colour as the planes hold it.
    TTile probe({{40, 120, 200}}, 255);
    const float L0 = float(probe.plane(0, 3)) * 0.39215687f;
    const float a0 = float(probe.plane(0, 4) - 128), b0 = float(probe.plane(0, 5) - 128);
    auto f = labFilter(mc, reinterpret_cast<char*>(&item), L0, a0, b0, 30.0f);
    auto* pixel = f->GetPixelFilter();
    const CSeparationLABIF::TReach q(30.0f);
    EXPECT_FLOAT_EQ(q.rL, 10.0f);
    EXPECT_FLOAT_EQ(q.rC, 7.5f);
    EXPECT_FLOAT_EQ(q.qL, 0.1f);
    const int Lp = probe.plane(0, 3), ap = probe.plane(0, 4), bp = probe.plane(0, 5);
    auto at = [&](float dL, float da, float db) {
        return pixel->CalculateGrayEx(40, 120, 200, Lp, ap, bp, L0 + dL, a0 + da, b0 + db, q.rL, q.rC, q.qL,
                                      q.qC);
    };
    EXPECT_EQ(at(0, 0, 0), 255) << "the reference itself";
    EXPECT_EQ(at(4, 0, 0), 153) << "0.6 of the way";
    EXPECT_EQ(at(10, 0, 0), 0) << "at rL";
    EXPECT_EQ(at(0, 7.51f, 0), 0) << "just past rC whatever the lightness";
    EXPECT_EQ(at(0, 0, 1.5f), 204) << "0.2 of the chroma reach";
    EXPECT_EQ(pixel->CalculateGrayEx(255, 255, 255, Lp, ap, bp, L0, a0, b0, q.rL, q.rC, q.qL, q.qC), 0)
        << "paper white is never selected";
    // A tolerance of 0: only an exact match, fully.
    const CSeparationLABIF::TReach zero(0.0f);
    EXPECT_EQ(zero.qL, 0.0f);
    EXPECT_EQ(pixel->CalculateGrayEx(40, 120, 200, Lp, ap, bp, L0, a0, b0, 0, 0, 0, 0), 255);
    EXPECT_EQ(pixel->CalculateGrayEx(40, 120, 200, Lp, ap, bp, L0 + 0.5f, a0, b0, 0, 0, 0, 0), 0);

    // Through the tile: 4 units off in L* leaves 102 in mode 0.
    auto g = labFilter(mc, reinterpret_cast<char*>(&item), L0 + 4.0f, a0, b0, 30.0f);
    TTile t({{40, 120, 200}, {255, 255, 255}}, 255);
    EXPECT_EQ(t.run(*g), (std::vector<uint8_t>{102, 255}));
    const auto& r = g->GetPixelFilter()->Record();
    EXPECT_FLOAT_EQ(r.L, L0 + 4.0f);
    EXPECT_FLOAT_EQ(r.tolerance, 30.0f);
    EXPECT_EQ(r.intensity, 255);
    // The mask preview works on the complement: white gets full ink.
    TTile m({{40, 120, 200}, {255, 255, 255}}, 255);
    EXPECT_EQ(m.run(*g, 1), (std::vector<uint8_t>{153, 0}));
    // Contrast 255: 255 - level(0) is 0 with the identity level curve.
    item.SetContrast(255);
    TTile c({{40, 120, 200}}, 200);
    EXPECT_EQ(c.run(*g)[0], 200);
    // The sRGB form converts the pixel itself.
    float L, a, b;
    const uint8_t rgb[3] = {40, 120, 200};
    USepColor::Lab(rgb, L, a, b);
    EXPECT_EQ(pixel->CalculateGray(40, 120, 200, L, a, b, q.rL, q.rC, q.qL, q.qC), 255);
    EXPECT_EQ(pixel->CalculateGray(255, 255, 255, 100, 0, 0, q.rL, q.rC, q.qL, q.qC), 0);
}

TEST(LabFilter, ConstructorsAndTheItemsColour)
{
    CNewDataController mc;
    CSepFilterLAB plain(&mc, nullptr);
    EXPECT_EQ(plain.GetL(), 100.0f);
    EXPECT_EQ(plain.GetA(), 0.0f);
    EXPECT_EQ(plain.GetB(), 0.0f);
    EXPECT_EQ(plain.GetTolerance(), 200.0f);
    EXPECT_EQ(plain.GetIntensity(), 100);
    CSepFilterLAB light(&mc, 100.0f, 1.0f, 2.0f, nullptr);
    EXPECT_EQ(light.GetTolerance(), 50.0f);
    CSepFilterLAB dark(&mc, 0.0f, 0.0f, 0.0f, nullptr);
    EXPECT_EQ(dark.GetTolerance(), 200.0f);
    const CSeparationLABIF::TReach q(50.0f);
    EXPECT_NEAR(q.rL, 16.667f, 0.001f);
    EXPECT_FLOAT_EQ(q.rC, 12.5f);

    CSeparationItem item(&mc, nullptr);
    const uint8_t white[4] = {255, 255, 255, 0};
    item.SetColorBase(white, 0);
    auto* f = static_cast<CSepFilterLAB*>(item.NewFilter(QelFourCC("sLAB")));
    EXPECT_NEAR(f->GetL(), 100.0f, 0.01f);
    EXPECT_NEAR(f->GetTolerance(), 50.0f, 0.02f);
    // Even a white reference refuses white pixels.
    TTile t({{255, 255, 255}}, 255);
    EXPECT_EQ(t.run(*f)[0], 255);
}

TEST(CMYFilter, InkSumContrastAndLevel)
{
    CNewDataController mc;
    CSeparationItem item(&mc, nullptr);
    auto* f = static_cast<CSepFilterCMY*>(item.NewFilter(QelFourCC("sCMY")));
    EXPECT_EQ(f->GetCian() + f->GetMagenta() + f->GetYellow(), 0);
    // Without weights every pixel is lowered by the level curve's sample 0.
    setLevel(*f->GetCurveLevel(), {{155, 0}, {155, 255}});
    TTile none({{0, 0, 0}, {255, 255, 255}, {30, 70, 200}}, 200);
    EXPECT_EQ(none.run(*f), (std::vector<uint8_t>{100, 100, 100}));
    item.SetContrast(255);
    TTile flat({{0, 0, 0}, {30, 70, 200}}, 200);
    EXPECT_EQ(flat.run(*f), (std::vector<uint8_t>{100, 100})) << "contrast 255 takes sample 0";

    // The level table is the curve sampled reversed.
    f->GetCurveLevel()->Reset(1, nullptr);
    setLevel(*f->GetCurveLevel(), {{255, 0}, {255, 127}, {0, 128}, {0, 255}});
    f->SetCian(50);
    f->SetMagenta(-20);
    f->SetYellow(100);
    f->PrepareImageFilter(nullptr);
    const auto& r = f->GetPixelFilter()->Record();
    EXPECT_EQ(r.level[0], 0);
    EXPECT_EQ(r.level[255], 255);
    EXPECT_EQ(r.cyan, 128);
    EXPECT_EQ(r.magenta, -51);
    EXPECT_EQ(r.yellow, 255);
    EXPECT_EQ(f->GetPixelFilter()->InkSum(0, 0, 0), 128 - 51 + 255);

    // Weighted inks, negative ones subtract: the mask preview.
    f->GetCurveLevel()->Reset(1, nullptr);
    item.SetContrast(0);
    f->SetCian(100);
    f->SetMagenta(-50);
    f->SetYellow(0);
    TTile m({{155, 255, 255}, {155, 155, 0}, {255, 0, 255}}, 255);
    // Sums 100, 100 - 50 = 50, -128 (the mask takes 255 minus the sum).
    EXPECT_EQ(m.run(*f, 1), (std::vector<uint8_t>{100, 50, 0}));
    // Spot: with a full mask every value below 255 becomes 0.
    item.SetSpotColor(1);
    TTile s({{155, 255, 255}, {255, 255, 255}}, 255);
    EXPECT_EQ(s.run(*f), (std::vector<uint8_t>{0, 255}));
}

} // namespace
