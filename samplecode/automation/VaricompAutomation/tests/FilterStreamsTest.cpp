// The streams of the separation filter kinds: sizes, layouts, older and
// unknown versions, short records, copies, and the kinds in an item.
#include "CCurveKinds.h"
#include "CNewDataController.h"
#include "CSepFilterCMY.h"
#include "CSepFilterChannel.h"
#include "CSepFilterHSB.h"
#include "CSepFilterHSL.h"
#include "CSepFilterK.h"
#include "CSepFilterLAB.h"
#include "CSepFilterMedian.h"
#include "CSepFilterSeparation.h"
#include "CSepFilterW.h"
#include "CSeparationItem.h"
#include "SeparationStream.h"
#include "SeparationTestSupport.h"
#include "USepColor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace septest;
using Make = std::function<std::unique_ptr<CSeparationFilter>(CMemoryController*)>;

// A kind with its default filter, a filter whose every stored field is
// changed, its own part's size beyond the curves, and the curves in it.
struct TStreamKind {
    // Four characters and the closing zero, because the tests view it as an array of five; shorter
    // codes are padded with spaces, as in "sK  ".
    const char* code;
    uint32_t version;
    // Counts the kind's bytes from its version word to the end, curves left out. The channel
    // filter's 1292 is 256 more than the separation filter's 1036, for its 256-byte name.
    uint32_t constant;
    // Hides the kinds' different constructor arguments behind one call; each call gives a new
    // filter in the same starting state.
    Make make;
    // A field left at its default would read back equal even if the stream did not carry it.
    std::function<void(CSeparationFilter&)> change;
    // Measured on the filter as it stands, so it has to be called after change().
    std::function<uint32_t(CSeparationFilter&)> curves;
};

uint32_t sizeOf(std::initializer_list<CCurveBezier*> curves)
{
    uint32_t n = 0;
    for (CCurveBezier* c : curves)
        n += c->GetStreamSize();
    return n;
}

void common(CSeparationFilter& f)
{
    f.SetName("Auto kind");
    f.SetMode(2);
    f.SetEnable(0);
    f.SetMark(f.GetMark() | 0x40);
}

template <class K> K& as(CSeparationFilter& f)
{
    // Nothing is checked here: the class named in a lambda must be the one that make in the same
    // row builds.
    return static_cast<K&>(f);
}

std::vector<TStreamKind> streamKinds()
{
    return {
        {"sHSL", 0x20000, 1032,
         [](CMemoryController* mc) { return std::make_unique<CSepFilterHSL>(mc, 30, nullptr); },
         [](CSeparationFilter& f) {
             auto& k = as<CSepFilterHSL>(f);
             k.SetIntensity(-40);
             k.GetCurveSaturation()->Reset(3, nullptr);
             k.GetCurveLightness()->Reset(4, nullptr);
             k.GetCurveLightness()->SetMode(CCurve::kModeFree);
             k.GetCurveHue()->LockAdd();
             setLevel(*k.GetCurveLevel(), {{255, 0}, {0, 255}});
         },
         [](CSeparationFilter& f) {
             auto& k = as<CSepFilterHSL>(f);
             return sizeOf(
                 {k.GetCurveHue(), k.GetCurveLightness(), k.GetCurveLevel(), k.GetCurveSaturation()});
         }},
        {"sK  ", 0x20000, 1032,
         [](CMemoryController* mc) { return std::make_unique<CSepFilterK>(mc, nullptr); },
         [](CSeparationFilter& f) {
             auto& k = as<CSepFilterK>(f);
             k.SetIntensity(70);
             k.GetCurveSaturation()->Reset(4, nullptr);
             k.GetCurveSaturation()->LockAdd();
             k.GetCurveLightness()->SetMode(CCurve::kModeFree);
             setLevel(*k.GetCurveLevel(), {{255, 0}, {0, 255}});
         },
         [](CSeparationFilter& f) {
             auto& k = as<CSepFilterK>(f);
             return sizeOf({k.GetCurveLightness(), k.GetCurveLevel(), k.GetCurveSaturation()});
         }},
        {"sW  ", 0x10000, 1032,
         [](CMemoryController* mc) { return std::make_unique<CSepFilterW>(mc, nullptr); },
         [](CSeparationFilter& f) {
             auto& k = as<CSepFilterW>(f);
             k.SetIntensity(12);
             k.GetCurveLightness()->Reset(2, nullptr);
             k.GetCurveLightness()->SetMode(CCurve::kModeFree);
             k.GetCurveLightness()->LockAdd();
         },
         [](CSeparationFilter& f) {
             auto& k = as<CSepFilterW>(f);
             return sizeOf({k.GetCurveLightness(), k.GetCurveLevel()});
         }},
        {"sLAB", 0x10000, 1044,
         [](CMemoryController* mc) {
             // L, a and b come from the constructor and change leaves them alone; their bytes are
             // checked one by one in FieldsWhereTheyBelong.
             return std::make_unique<CSepFilterLAB>(mc, 40.5f, -12.25f, 7.0f, nullptr);
         },
         [](CSeparationFilter& f) {
             auto& k = as<CSepFilterLAB>(f);
             k.SetIntensity(55);
             setLevel(*k.GetCurveLevel(), {{255, 0}, {0, 255}});
         },
         [](CSeparationFilter& f) { return sizeOf({as<CSepFilterLAB>(f).GetCurveLevel()}); }},
        {"sCMY", 0x10000, 1044,
         [](CMemoryController* mc) { return std::make_unique<CSepFilterCMY>(mc, nullptr); },
         [](CSeparationFilter& f) {
             auto& k = as<CSepFilterCMY>(f);
             k.SetIntensity(-90);
             k.SetCian(10);
             k.SetMagenta(-20);
             k.SetYellow(30);
             setLevel(*k.GetCurveLevel(), {{255, 0}, {0, 255}});
         },
         [](CSeparationFilter& f) { return sizeOf({as<CSepFilterCMY>(f).GetCurveLevel()}); }},
        {"sChn", 0x10000, 1292,
         [](CMemoryController* mc) { return std::make_unique<CSepFilterChannel>(mc, nullptr); },
         [](CSeparationFilter& f) {
             auto& k = as<CSepFilterChannel>(f);
             k.SetIntensity(33);
             k.SetChannelNo(4);
             // The hex escape is the length byte, 6 for "Spot 1". It ends before the S because S
             // is not a hex digit; a name starting with a digit or a letter from A to F would be
             // drawn into it.
             const unsigned char name[] = "\x06Spot 1";
             k.SetChannelName(name);
             setLevel(*k.GetCurveLevel(), {{255, 0}, {0, 255}});
         },
         [](CSeparationFilter& f) { return sizeOf({as<CSepFilterChannel>(f).GetCurveLevel()}); }},
        {"sSep", 0x10000, 1036,
         [](CMemoryController* mc) { return std::make_unique<CSepFilterSeparation>(mc, nullptr); },
         [](CSeparationFilter& f) {
             auto& k = as<CSepFilterSeparation>(f);
             k.SetIntensity(44);
             k.SetSeparationNo(2);
             setLevel(*k.GetCurveLevel(), {{255, 0}, {0, 255}});
         },
         [](CSeparationFilter& f) { return sizeOf({as<CSepFilterSeparation>(f).GetCurveLevel()}); }},
        {"sMed", 0x10000, 1036,
         [](CMemoryController* mc) { return std::make_unique<CSepFilterMedian>(mc, nullptr); },
         [](CSeparationFilter& f) {
             auto& k = as<CSepFilterMedian>(f);
             // Radius 7 lies inside the limits of 0 and 64 that reading applies, so it comes back
             // unchanged.
             k.SetKernelRadius(7);
             k.SetSeparationNo(3);
             setLevel(*k.GetCurveLevel(), {{255, 0}, {0, 255}});
         },
         [](CSeparationFilter& f) { return sizeOf({as<CSepFilterMedian>(f).GetCurveLevel()}); }},
    };
}

TEST(FilterStreams, SizesRoundTripsAndCopies)
{
    for (const TStreamKind& k : streamKinds()) {
        SCOPED_TRACE(k.code);
        CNewDataController mc;
        auto f = k.make(&mc);
        EXPECT_EQ(f->GetClassID(), QelFourCC(*reinterpret_cast<const char(*)[5]>(k.code)));
        common(*f);
        k.change(*f);
        const std::vector<char> bytes = filterBytes(*f);
        // The part shared by all kinds takes 1062 bytes and the kind's own part follows, opening
        // with its version word.
        EXPECT_EQ(bytes.size(), 1062 + k.curves(*f) + k.constant);
        EXPECT_EQ(be32(bytes, 1062), k.version);
        auto fresh = k.make(&mc);
        int used = 0;
        ASSERT_EQ(loadFilter(*fresh, bytes, &used), 0);
        // A reader that stopped short or ran on would misplace whatever follows the record.
        EXPECT_EQ(used, int(bytes.size()));
        // Writing the filter again and comparing bytes covers the stored fields in one step,
        // without a getter for each.
        EXPECT_EQ(filterBytes(*fresh), bytes) << "every stored field reads back";
        // A copy keeps every field.
        CSeparationItem item(&mc, nullptr);
        CSeparationFilter* copy = item.NewFilter(f.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetSuper(), reinterpret_cast<char*>(&item));
        EXPECT_EQ(filterBytes(*copy), bytes);
        // Two filters sharing one image filter would overwrite each other's settings, so the copy
        // must have its own.
        EXPECT_NE(copy->GetImageFilter(), f->GetImageFilter());
    }
}

TEST(FilterStreams, UnknownVersionsAndShortRecords)
{
    for (const TStreamKind& k : streamKinds()) {
        SCOPED_TRACE(k.code);
        CNewDataController mc;
        auto source = k.make(&mc);
        k.change(*source);
        std::vector<char> bytes = filterBytes(*source);
        auto target = k.make(&mc);
        const std::vector<char> before = filterBytes(*target);
        // A version this build does not know ends after its version word.
        putBe32(bytes, 1062, 0x30000);
        int used = 0;
        ASSERT_EQ(loadFilter(*target, bytes, &used), 0);
        // These are the 1062 shared bytes plus the four of the version word; the load still counts
        // as a success.
        EXPECT_EQ(used, 1066);
        std::vector<char> after = filterBytes(*target);
        // Only the bytes from 1062 on are compared, because the shared part was read from the
        // record. The four-iterator form of std::equal also fails on unequal lengths.
        EXPECT_TRUE(std::equal(after.begin() + 1062, after.end(), before.begin() + 1062, before.end()))
            << "the kind's fields keep their values";
        // Records cut short fail and leave the kind's fields.
        putBe32(bytes, 1062, k.version);
        // The first cut removes even the version word. A step of 13 moves each cut one byte
        // further within a four-byte word, so cuts fall inside numbers as well as between them.
        // The whole record is never tried, since n stays below its size.
        for (long n = 1062; n < long(bytes.size()); n += 13) {
            // Each length gets a new filter, so that one cut cannot hide or cause a change seen at
            // the next.
            auto cut = k.make(&mc);
            int consumed = 0;
            EXPECT_LT(cut->LoadFromStreamOffset(bytes.data(), n, &consumed), 0) << n;
            const std::vector<char> kept = filterBytes(*cut);
            EXPECT_TRUE(std::equal(kept.begin() + 1062, kept.end(), before.begin() + 1062, before.end()))
                << n;
        }
    }
}

TEST(FilterStreams, FieldsWhereTheyBelong)
{
    CNewDataController mc;
    CSepFilterLAB lab(&mc, 40.5f, -12.25f, 7.0f, nullptr);
    lab.SetIntensity(-3);
    std::vector<char> b = filterBytes(lab);
    // 40.5 is 1.265625 * 2^5, so the exponent field is 127 + 5 = 132 and the fraction 0.265625.
    EXPECT_EQ(be32(b, 1066), 0x42220000u) << "40.5 as a big-endian float";
    EXPECT_EQ(be32(b, 1070), 0xC1440000u) << "-12.25";
    EXPECT_EQ(be32(b, 1074), 0x40E00000u) << "7";
    // The tolerance is not passed in but follows from L: 200 - 1.5 * 40.5 = 139.25. A float holds
    // this exactly, so the bits can be compared.
    float tolerance = float(200.0 - 1.5 * 40.5);
    uint32_t bits;
    std::memcpy(&bits, &tolerance, 4);
    EXPECT_EQ(be32(b, 1078), bits);
    EXPECT_EQ(int32_t(be32(b, 1082)), -3);

    CSepFilterMedian median(&mc, nullptr);
    median.SetSeparationNo(6);
    median.SetKernelRadius(9);
    b = filterBytes(median);
    // The median record has the separation number right after the version word, where CMY keeps
    // its intensity; in the channel and separation records the number comes four bytes later.
    EXPECT_EQ(be32(b, 1066), 6u);
    EXPECT_EQ(be32(b, 1070), 9u);
    // A stored radius past the limits is limited when read.
    for (auto [stored, read] : {std::pair<uint32_t, int32_t>{1000, 64}, {0xFFFFFFFB, 0}, {64, 64}}) {
        // The stored word is read as signed: 0xFFFFFFFB is -5 and becomes 0, 1000 becomes 64, and
        // the limit 64 itself stays. A radius out of range does not fail the load.
        putBe32(b, 1070, stored);
        CSepFilterMedian m(&mc, nullptr);
        ASSERT_EQ(loadFilter(m, b), 0);
        EXPECT_EQ(m.GetKernelRadius(), read) << stored;
    }

    CSepFilterCMY cmy(&mc, nullptr);
    cmy.SetIntensity(5);
    cmy.SetCian(6);
    cmy.SetMagenta(7);
    cmy.SetYellow(8);
    b = filterBytes(cmy);
    EXPECT_EQ(be32(b, 1066), 5u);
    EXPECT_EQ(be32(b, 1070), 6u);
    EXPECT_EQ(be32(b, 1074), 7u);
    EXPECT_EQ(be32(b, 1078), 8u);

    CSepFilterChannel channel(&mc, nullptr);
    channel.SetChannelNo(3);
    const unsigned char name[] = "\x06Spot 1";
    channel.SetChannelName(name);
    b = filterBytes(channel);
    EXPECT_EQ(be32(b, 1070), 3u);
    EXPECT_EQ(b[1074], 6);
    EXPECT_EQ(std::string(b.data() + 1075, 6), "Spot 1");

    CSepFilterSeparation separation(&mc, nullptr);
    separation.SetSeparationNo(1);
    b = filterBytes(separation);
    EXPECT_EQ(be32(b, 1070), 1u);
}

TEST(FilterStreams, OlderVersions)
{
    CNewDataController mc;
    // Hue, saturation and lightness, version 0x10000: intensity, hue,
    // lightness and level curves, then 996 bytes; the saturation curve, the
    // modes and the mark keep their values.
    CSepFilterHSL hsl(&mc, 90, nullptr);
    hsl.SetIntensity(61);
    std::vector<char> b = filterBytes(hsl);
    // 1070 is the shared 1062 bytes plus the version word and the intensity. The current record
    // begins with the same three curves in the same order, so its front part, cut after the level
    // curve, serves as the old record once it is padded and its version is changed.
    const size_t hslCurves = 1070 + hsl.GetCurveHue()->GetStreamSize() +
                             hsl.GetCurveLightness()->GetStreamSize() + hsl.GetCurveLevel()->GetStreamSize();
    std::vector<char> old(b.begin(), b.begin() + long(hslCurves));
    old.resize(old.size() + 996, 0);
    putBe32(old, 1062, 0x10000);
    CSepFilterHSL target(&mc, nullptr);
    // The target gets its own saturation curve and modes before the load, so that a load which
    // touched them would show.
    target.GetCurveSaturation()->Reset(4, nullptr);
    target.GetCurveSaturation()->SetMode(CCurve::kModeFree);
    CCurveSaturation kept(*target.GetCurveSaturation());
    target.GetCurveHue()->SetMode(CCurve::kModeFree);
    int used = 0;
    ASSERT_EQ(loadFilter(target, old, &used), 0);
    EXPECT_EQ(used, int(old.size()));
    EXPECT_EQ(target.GetIntensity(), 61);
    // The curves are compared as plain lists, since the target's mode was set to free and the
    // source's was not.
    EXPECT_TRUE(static_cast<CList&>(*target.GetCurveHue()) == static_cast<CList&>(*hsl.GetCurveHue()));
    EXPECT_TRUE(*target.GetCurveSaturation() == kept) << "the saturation curve stays";
    EXPECT_EQ(target.GetCurveHue()->GetMode(), CCurve::kModeFree) << "no modes in the old record";

    // Black, version 0: intensity, lightness and level curves, 1024 bytes;
    // the saturation curve goes back to full selection.
    CSepFilterK black(&mc, nullptr);
    black.SetIntensity(17);
    b = filterBytes(black);
    const size_t kCurves =
        1070 + black.GetCurveLightness()->GetStreamSize() + black.GetCurveLevel()->GetStreamSize();
    old.assign(b.begin(), b.begin() + long(kCurves));
    old.resize(old.size() + 1024, 0);
    putBe32(old, 1062, 0);
    CSepFilterK k(&mc, nullptr);
    // The curve is moved away from full selection first; otherwise the check on it could pass
    // though the load did nothing.
    k.GetCurveSaturation()->Reset(4, nullptr);
    k.GetCurveLightness()->SetMode(CCurve::kModeFree);
    ASSERT_EQ(loadFilter(k, old, &used), 0);
    EXPECT_EQ(used, int(old.size()));
    EXPECT_EQ(k.GetIntensity(), 17);
    CCurveSaturation all(&mc);
    all.Reset(1, nullptr);
    // Unlike the hue filter above, which keeps its saturation curve, the black filter replaces it
    // when the old record has none.
    EXPECT_TRUE(static_cast<CList&>(*k.GetCurveSaturation()) == static_cast<CList&>(all));
    EXPECT_EQ(k.GetCurveLightness()->GetMode(), CCurve::kModeFree) << "modes keep their values";

    // The white filter reads version 0 whole.
    CSepFilterW white(&mc, nullptr);
    white.SetIntensity(8);
    white.GetCurveLightness()->LockAdd();
    b = filterBytes(white);
    // Only the version word changes: for this kind versions 0 and 0x10000 are read with one
    // layout, the add lock included.
    putBe32(b, 1062, 0);
    CSepFilterW w(&mc, nullptr);
    ASSERT_EQ(loadFilter(w, b), 0);
    EXPECT_EQ(w.GetIntensity(), 8);
    EXPECT_TRUE(w.GetCurveLightness()->IsLockedAdd());
}

TEST(FilterStreams, ItemsMakeCopyAndReadEveryKind)
{
    CNewDataController mc;
    CSeparation set(&mc);
    CSeparationItem* item = addItem(set, "All", 0, 0, 255);
    // The order fixes the indices used below: 1 is the HSL filter, 3 white, 4 Lab and 8 the
    // median.
    const char* kinds[] = {"sHSB", "sHSL", "sK  ", "sW  ", "sLAB", "sCMY", "sChn", "sSep", "sMed", "sCID"};
    for (const char* code : kinds) {
        CSeparationFilter* f = item->NewFilter(QelFourCC(*reinterpret_cast<const char(*)[5]>(code)));
        ASSERT_NE(f, nullptr) << code;
        EXPECT_EQ(f->GetSuper(), reinterpret_cast<char*>(item));
        f->SetName(code);
    }
    EXPECT_EQ(item->NewFilter(QelFourCC("sNew")), nullptr) << "an unknown kind is not made";
    EXPECT_EQ(item->CountFilters(), 10);

    // Pure blue gives the hue 170 to both hue filters.
    CCurveHue256 blue(&mc);
    // Blue's hue angle of 240 degrees becomes 240 * 255 / 360 = 170 on the byte scale.
    const int32_t hue = 170;
    blue.Reset(3, &hue);
    EXPECT_TRUE(*static_cast<CSepFilterHSL*>(item->GetFilter(1))->GetCurveHue() == blue);
    auto* lab = static_cast<CSepFilterLAB*>(item->GetFilter(4));
    float L, a, b;
    const uint8_t rgb[3] = {0, 0, 255};
    USepColor::Lab(rgb, L, a, b);
    EXPECT_EQ(lab->GetL(), L);
    EXPECT_EQ(lab->GetB(), b);
    // The formula is computed in double and then narrowed, because the check asks for exact
    // equality. L of pure blue is about 32.3, which gives a tolerance of a little over 151.
    EXPECT_EQ(lab->GetTolerance(), float(double(L) * -1.5 + 200.0));
    // The radius is set before the copy and the stream are made, so that the last checks can find
    // it there.
    static_cast<CSepFilterMedian*>(item->GetFilter(8))->SetKernelRadius(4);

    CSeparationItem copy(item, nullptr);
    ASSERT_EQ(copy.CountFilters(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(copy.GetFilter(i)->GetClassID(), item->GetFilter(i)->GetClassID());
        EXPECT_EQ(filterBytes(*copy.GetFilter(i)), filterBytes(*item->GetFilter(i))) << kinds[i];
    }

    const std::vector<char> stream = streamOf(set);
    CSeparation back(&mc);
    int used = 0;
    ASSERT_EQ(back.LoadFromStreamOffset(stream.data(), long(stream.size()), &used), 0);
    EXPECT_EQ(streamOf(back), stream);
    EXPECT_EQ(static_cast<CSepFilterMedian*>(back.GetSeparationItem(0)->GetFilter(8))->GetKernelRadius(), 4);
    // An image filter is not part of the stream, so equal bytes cannot show that loading made one.
    EXPECT_NE(back.GetSeparationItem(0)->GetFilter(3)->GetImageFilter(), nullptr);
}

} // namespace
