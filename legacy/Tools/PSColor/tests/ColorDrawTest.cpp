/*
 * Checks what the plain and the colour-managed drawer hand to the host's display routine. The
 * drawers are built with record as their display routine; it stores the map, its pixels, the
 * position and the context in gShown and then calls the real host routine, so the forwarding is
 * exercised too. RecordingConvert takes the place of the process-wide converter where a test needs
 * to see which conversions were asked for or to make them fail. Both records are shared by
 * successive paintings, so tests clear them before a new check.
 */
#include "CNewDataController.h"
#include "CPSCMMConvertColor.h"
#include "CPSCMMDraw.h"
#include "CPSConvertColor.h"
#include "CPSDraw.h"
#include "HostFixture.h"
#include "TempDir.h"

#include "qelsdk/PISuiteNames.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using qelTypes::TImageRect;
using qelTypes::VRect;

// What the display routine was handed, before it goes on to the host.
struct Shown {
    // A shallow copy: baseAddr and masks still hold the drawer's addresses, good for comparing but
    // not for reading later. The pixels and the mask record are therefore copied separately.
    PSPixelMap map{};
    ::VRect source{};
    int32 row = 0, col = 0;
    void* context = nullptr;
    std::vector<std::array<uint8_t, 4>> pixels; // four bytes a pixel of the bounds
    bool hasMask = false;
    PSPixelMask mask{};
};

// The display routine is a plain function pointer that cannot carry a test object, so what it
// records goes into globals.
std::vector<Shown> gShown;
CPSDraw::DisplayPixelsProc gHostDisplay = nullptr;

// Runs while the drawer's buffer and mask record are still valid and copies what the tests need.
// Its result is the host routine's own.
SPErr record(const PSPixelMap* map, const ::VRect* src, int32 row, int32 col, void* context)
{
    Shown s;
    s.map = *map;
    s.source = *src;
    s.row = row;
    s.col = col;
    s.context = context;
    const int w = map->bounds.right - map->bounds.left, h = map->bounds.bottom - map->bounds.top;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::array<uint8_t, 4> p{};
            // Walks by the map's own strides, so it reads the drawer's four-byte pixels and a
            // three-byte image record alike.
            const auto* at = static_cast<const uint8_t*>(map->baseAddr) + y * map->rowBytes + x * map->colBytes;
            // Stops at the end of a pixel. With three bytes a pixel and planes one byte apart, k
            // ends at 2 and the fourth byte stays 0 instead of taking the next pixel's first.
            for (int k = 0; k < 4 && k * map->planeBytes < map->colBytes; ++k)
                p[size_t(k)] = at[k * map->planeBytes];
            s.pixels.push_back(p);
        }
    // The mask record belongs to the caller's stack frame and is gone once the drawer returns, so
    // it is copied by value.
    if (map->masks) {
        s.hasMask = true;
        s.mask = *map->masks;
    }
    gShown.push_back(s);
    // The tests' context only marks what the drawer passes on; it is no
    // drawing port the host could paint into.
    return gHostDisplay(map, src, row, col, nullptr);
}

// A converter standing in for the process-wide one: counts what it is
// asked, answers with a marker colour or fails.
class RecordingConvert : public CStConvertColor {
public:
    struct Call {
        short from, to;
        std::string fromProfile, toProfile;
        short intent;
        char blackPoint;
    };
    // Lists the requests of the colour and the image form together, in the order they arrived.
    std::vector<Call> calls;
    bool succeed = true;

protected:
    bool CustomConvertColor(unsigned char* colour, short from, short to, const char* fromProfile,
                            const char* toProfile, short intent, char blackPoint, const char*, char, char, bool, char,
                            const unsigned char*) override
    {
        // A null profile name is stored as an empty string, so the calls don't tell the two apart.
        calls.push_back({from, to, fromProfile ? fromProfile : "", toProfile ? toProfile : "", intent, blackPoint});
        // The first byte tells the target space: 10 for RGB, 13 for Lab. The colour is overwritten
        // even when succeed is false, so a caller has to heed the result and not the bytes.
        colour[0] = uint8_t(10 + to);
        colour[1] = 20;
        colour[2] = 30;
        colour[3] = 40;
        return succeed;
    }
    bool CustomConvertImage(TImageRect* image, short from, short to, const char* fromProfile, const char* toProfile,
                            short intent, char blackPoint, const char*, char, char, bool, char,
                            const unsigned char*) override
    {
        calls.push_back({from, to, fromProfile ? fromProfile : "", toProfile ? toProfile : "", intent, blackPoint});
        // Marks the first sample in the image's own memory, which lets a test see that the
        // conversion happened in place.
        static_cast<uint8_t*>(image->data)[0] = 99;
        return succeed;
    }
};

class ColorDraw : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // gShown outlives each test, so leftovers from the one before would spoil the counts.
        gShown.clear();
        // Fetched before a drawer is used, because record calls through this pointer.
        gHostDisplay = suite<PSUIHooksSuite1>(kPSUIHooksSuite, kPSUIHooksSuiteVersion1)->DisplayPixels;
        colorSpace = const_cast<PSColorSpaceSuite1*>(
            suite<PSColorSpaceSuite1>(kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1));
        _saved = CPSCMMConvertColor::mUsePhotoshopCMM;
    }
    void TearDown() override
    {
        CPSCMMConvertColor::mUsePhotoshopCMM = _saved;
        HostFixture::TearDown();
    }

    // The journal's colour conversion lines since the mark.
    std::vector<std::string> conversions(size_t mark)
    {
        std::vector<std::string> out;
        const auto all = host().journal().entries();
        for (size_t i = mark; i < all.size(); ++i)
            if (all[i].rfind("ColorSpace.Convert", 0) == 0)
                out.push_back(all[i]);
        return out;
    }

    PSColorSpaceSuite1* colorSpace = nullptr;
    CNewDataController memory;

private:
    bool _saved = false;
};

// The sides run top, left, bottom, right. Top differs from left and width from height, so swapped
// arguments show up in the checks.
const Rect kRect{10, 20, 16, 30}; // 10 wide, 6 high

// Runs through the spaces that have an image mode, then one without, then a 16-bit colour. The
// context pointer must arrive unchanged, and the row and column must be the rectangle's top left
// corner.
TEST_F(ColorDraw, PaintsOneColourAsAPixelMapOfItsSpace)
{
    CPSDraw draw(record, &memory, nullptr, false);
    EXPECT_EQ(draw.CustomGetClassID(), 0x64505368u);
    struct Case {
        short space;
        int32 mode;
    };
    const unsigned char colour[4] = {200, 100, 50, 25};
    int context = 0;
    for (const Case c : {Case{0, 3}, Case{1, 6}, Case{2, 4}, Case{3, 9}, Case{4, 1}, Case{5, 5}}) {
        SCOPED_TRACE(c.space);
        gShown.clear();
        draw.CustomPaintRect(colour, c.space, kRect, &context, nullptr);
        ASSERT_EQ(gShown.size(), 1u);
        const Shown& s = gShown[0];
        EXPECT_EQ(s.map.version, 2);
        EXPECT_EQ(s.map.imageMode, c.mode);
        EXPECT_EQ(s.map.bounds.top, 10);
        EXPECT_EQ(s.map.bounds.left, 20);
        EXPECT_EQ(s.map.bounds.bottom, 16);
        EXPECT_EQ(s.map.bounds.right, 30);
        // Ten pixels of four bytes; the map's rows have no padding.
        EXPECT_EQ(s.map.rowBytes, 40);
        EXPECT_EQ(s.map.colBytes, 4);
        EXPECT_EQ(s.map.planeBytes, 1);
        EXPECT_EQ(s.map.masks, nullptr);
        EXPECT_EQ(s.map.colorManagementOptions, 0u);
        EXPECT_EQ(s.row, 10);
        EXPECT_EQ(s.col, 20);
        EXPECT_EQ(s.context, &context);
        // All four bytes must match in every space, even gray, where the mode uses fewer
        // components.
        for (const auto& p : s.pixels)
            ASSERT_EQ(std::memcmp(p.data(), colour, 4), 0);
    }
    // XYZ has no image mode: nothing is shown.
    gShown.clear();
    draw.CustomPaintRect(colour, 6, kRect, nullptr, nullptr);
    EXPECT_TRUE(gShown.empty());

    // A 16-bit colour paints its high bytes as RGB, and reaches the host.
    draw.CustomPaintRect(RGBColor{0x1234, 0xABCD, 0xFF00}, kRect, nullptr, nullptr);
    ASSERT_EQ(gShown.size(), 1u);
    const std::array<uint8_t, 4> rgb{0x12, 0xAB, 0xFF, 255};
    EXPECT_EQ(gShown[0].pixels[0], rgb);
    // The host's own record of the picture shows that the map went on past record and was
    // understood there.
    EXPECT_EQ(host().displayed.width, 10);
    EXPECT_EQ(host().displayed.height, 6);
    EXPECT_EQ(host().displayed.rgb[0], 0x12);
}

TEST_F(ColorDraw, SplitSwatchesAndTrianglesFollowTheDiagonalMask)
{
    CPSDraw draw(record, &memory, nullptr, false);
    const unsigned char a[4] = {255, 0, 0, 0}, b[4] = {0, 0, 255, 0}, c[4] = {0, 255, 0, 0};
    draw.PSPaintRect(a, b, 0, &kRect, 0, 0, nullptr);
    ASSERT_EQ(gShown.size(), 1u);
    // A copy, not a reference: gShown is cleared below, and the triangle is compared with these
    // pixels afterwards.
    const auto px = gShown[0].pixels;
    auto at = [&](int x, int y) { return px[size_t(y) * 10 + size_t(x)]; };
    const std::array<uint8_t, 4> first{255, 0, 0, 0}, second{0, 0, 255, 0}, third{0, 255, 0, 0};
    EXPECT_EQ(at(0, 5), first);  // below the diagonal
    EXPECT_EQ(at(9, 0), second); // the black triangle at the top right
    EXPECT_EQ(at(1, 4), first);
    EXPECT_EQ(at(8, 1), second);
    // The diagonal halves 60 pixels, so about 30 carry the first colour. The wide bounds leave
    // room for the way the drawer treats pixels on the edge.
    int firsts = 0;
    for (const auto& p : px)
        firsts += p == first;
    EXPECT_GT(firsts, 15);
    EXPECT_LT(firsts, 45);

    // The triangle writes only its colour where the mask is set; the rest
    // of the buffer keeps the split swatch.
    gShown.clear();
    // Must use the same drawer and the same size as the split swatch, since the expected second
    // colour is what that painting left in the pixel buffer.
    draw.PSPaintTriangle(c, 0, &kRect, 0, nullptr, 0);
    ASSERT_EQ(gShown.size(), 1u);
    for (size_t i = 0; i < px.size(); ++i)
        EXPECT_EQ(gShown[0].pixels[i], px[i] == first ? third : second) << i;
    // The same size elsewhere keeps the mask.
    const Rect moved{0, 0, 6, 10};
    // Copied because GetMask returns a pointer into the buffer that UpdateMaskBuffer may write.
    // Sixty bytes are one for each pixel of 10 by 6.
    const std::vector<uint8_t> mask(draw.GetMask(), draw.GetMask() + 60);
    ASSERT_EQ(draw.UpdateMaskBuffer(&moved), 0);
    EXPECT_EQ(std::memcmp(mask.data(), draw.GetMask(), 60), 0);
}

// The first colour decides the space of the pixel map. Here the second is gray and the first RGB,
// so exactly one suite conversion, from 4 to 0, has to be logged.
TEST_F(ColorDraw, PlainSplitSwatchConvertsTheSecondColourFirst)
{
    CPSConvertColor host(colorSpace);
    CPSDraw draw(record, &memory, nullptr, false);
    const size_t mark = this->host().journal().mark();
    const unsigned char red[4] = {255, 0, 0, 0}, white[4] = {255, 255, 255, 0}; // white as RGB
    const unsigned char grayWhite[4] = {255, 0, 0, 0};
    draw.CustomPaintRect(red, 0, grayWhite, 4, kRect, 0, nullptr, nullptr, nullptr);
    ASSERT_EQ(gShown.size(), 1u);
    EXPECT_EQ(conversions(mark), std::vector<std::string>{"ColorSpace.Convert8 4 0 1"});
    // The conversion fills the three RGB bytes; the fourth is still the 0 that came with the gray
    // colour.
    const std::array<uint8_t, 4> expectedWhite{white[0], white[1], white[2], 0};
    EXPECT_EQ(gShown[0].pixels[9], expectedWhite); // top right: the second colour
}

TEST_F(ColorDraw, DisplaysImageRectanglesWithTheirMask)
{
    std::vector<uint8_t> data(4 * 3 * 3, 7), maskBytes(4 * 3, 200);
    // The mask descriptor in the layout PSDisplayPixels reads: the data address in word 1, the row
    // stride 4 in word 2 and the column stride 1 in word 3.
    int64_t view[5] = {0, int64_t(reinterpret_cast<intptr_t>(maskBytes.data())), 4, 1, 0};
    TImageRect image{};
    image.version = 3;
    image.bounds = VRect{0, 0, 3, 4};
    image.loPlane = 0;
    image.hiPlane = 2;
    image.colBytes = 3;
    image.rowBytes = 12;
    image.planeBytes = 1;
    image.data = data.data();
    image.masks = view;
    image.depth = 8;
    CPSDraw draw(record, &memory, nullptr, false);
    // The arguments come as h 40, v 30, so the row must be 30 and the column 40.
    draw.CustomDisplayPixels(image, 40, 30, 3, nullptr, nullptr);
    ASSERT_EQ(gShown.size(), 1u);
    const Shown& s = gShown[0];
    EXPECT_EQ(s.row, 30);
    EXPECT_EQ(s.col, 40);
    EXPECT_EQ(s.map.imageMode, 3);
    EXPECT_EQ(s.map.colBytes, 3);
    EXPECT_EQ(s.map.rowBytes, 12);
    // The image's own memory is handed on without a copy through the pixel buffer.
    EXPECT_EQ(s.map.baseAddr, data.data());
    EXPECT_EQ(s.map.colorManagementOptions, 0u);
    ASSERT_TRUE(s.hasMask);
    EXPECT_EQ(s.mask.maskData, maskBytes.data());
    EXPECT_EQ(s.mask.rowBytes, 4);
    EXPECT_EQ(s.mask.colBytes, 1);

    // Colour-managed: an sRGB record is shown as it is with options 2; a
    // CMYK one is converted in place first.
    RecordingConvert convert;
    CPSCMMDraw cmm(record, &memory, nullptr, false);
    gShown.clear();
    image.masks = nullptr;
    cmm.CustomDisplayPixels(image, 0, 0, 3, nullptr, CPSCMMDraw::kSRGBProfile);
    ASSERT_EQ(gShown.size(), 1u);
    EXPECT_EQ(gShown[0].map.colorManagementOptions, 2u);
    EXPECT_TRUE(convert.calls.empty());
    EXPECT_EQ(data[0], 7);
    // Mode 4 is CMYK, so the conversion is asked from space 2. The result is shown as mode 3, and
    // the caller's first sample becomes the converter's mark, 99.
    cmm.CustomDisplayPixels(image, 0, 0, 4, nullptr, "Coated");
    ASSERT_EQ(convert.calls.size(), 1u);
    EXPECT_EQ(convert.calls[0].from, 2);
    EXPECT_EQ(convert.calls[0].toProfile, CPSCMMDraw::kSRGBProfile);
    EXPECT_EQ(gShown.back().map.imageMode, 3);
    EXPECT_EQ(data[0], 99);
}

// A single colour goes one of three ways. Named sRGB is painted unconverted with options 2; a null
// or empty profile is painted in its own space with options 0; any other name in the table is
// converted to sRGB first and painted as mode 3 with options 2. A failed conversion shows nothing.
TEST_F(ColorDraw, ColourManagedSwatchesGoToSRGBWithOptionsTwo)
{
    RecordingConvert convert;
    CPSCMMDraw draw(record, &memory, nullptr, false);
    EXPECT_EQ(draw.CustomGetClassID(), 0x64436D6Du);
    const unsigned char colour[4] = {1, 2, 3, 4};
    struct Case {
        const char* name;
        short space;
        const char* profile;
        bool succeed;
        size_t calls; // conversions asked
        bool shown;
        uint32_t options;
        int32 mode;
    };
    const Case cases[] = {
        {"sRGB as it is", 0, "sRGB IEC61966-2.1", true, 0, true, 2, 3},
        {"no profile", 2, nullptr, true, 0, true, 0, 4},
        {"empty profile", 3, "", true, 0, true, 0, 9},
        {"CMYK with a profile", 2, "Coated FOGRA39", true, 1, true, 2, 3},
        {"other RGB", 0, "Adobe RGB (1998)", true, 1, true, 2, 3},
        {"failed conversion", 2, "Coated FOGRA39", false, 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        convert.calls.clear();
        convert.succeed = c.succeed;
        gShown.clear();
        draw.CustomPaintRect(colour, c.space, kRect, nullptr, c.profile);
        // Asserted, not just expected, because the next lines index into the calls.
        ASSERT_EQ(convert.calls.size(), c.calls);
        if (c.calls) {
            EXPECT_EQ(convert.calls[0].from, c.space);
            EXPECT_EQ(convert.calls[0].to, 0);
            EXPECT_EQ(convert.calls[0].fromProfile, c.profile);
            EXPECT_EQ(convert.calls[0].toProfile, "sRGB IEC61966-2.1");
            // The drawer asks for intent 2 and black point 1 by itself; the paint call has no
            // arguments for them.
            EXPECT_EQ(convert.calls[0].intent, 2);
            EXPECT_EQ(convert.calls[0].blackPoint, 1);
        }
        ASSERT_EQ(gShown.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(gShown[0].map.colorManagementOptions, c.options);
            EXPECT_EQ(gShown[0].map.imageMode, c.mode);
        }
    }
    // The triangle and the 16-bit forms take the same way.
    convert.succeed = true;
    gShown.clear();
    // The profile is sRGB already, so the triangle needs no conversion and must still carry
    // options 2.
    draw.CustomPaintTriangle(RGBColor{0xFF00, 0, 0}, kRect, nullptr, "sRGB IEC61966-2.1");
    ASSERT_EQ(gShown.size(), 1u);
    EXPECT_EQ(gShown[0].map.colorManagementOptions, 2u);
}

// The expected pairs list conversions in the order they are asked. Without names, colours of one
// space are painted as they are, and colours of two spaces both go to RGB, even the one that is
// RGB already. With Lab first and one name given, only the second colour is converted, into Lab.
// With one name missing, four conversions are expected before painting with options 2. With both
// named, the colour that is sRGB already is left alone.
TEST_F(ColorDraw, ColourManagedSplitSwatchesFollowTheirNames)
{
    RecordingConvert convert;
    CPSCMMDraw draw(record, &memory, nullptr, false);
    const unsigned char one[4] = {1, 2, 3, 4}, two[4] = {5, 6, 7, 8};
    struct Case {
        const char* name;
        short space1, space2;
        const char *profile1, *profile2;
        std::vector<std::pair<short, short>> calls; // (from, to) asked
        int32 mode;
        uint32_t options;
    };
    const Case cases[] = {
        {"no names, one space", 2, 2, nullptr, nullptr, {}, 4, 0},
        {"no names, two spaces", 2, 0, nullptr, nullptr, {{2, 0}, {0, 0}}, 3, 0},
        {"a name and a Lab colour", 3, 2, "Lab", nullptr, {{2, 3}}, 9, 0},
        {"one name missing", 2, 0, "Coated", nullptr, {{2, 0}, {0, 0}, {0, 0}, {0, 0}}, 3, 2},
        {"both named", 2, 0, "Coated", "sRGB IEC61966-2.1", {{2, 0}}, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        convert.calls.clear();
        gShown.clear();
        draw.CustomPaintRect(one, c.space1, two, c.space2, kRect, 0, nullptr, c.profile1, c.profile2);
        // The counts must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(convert.calls.size(), c.calls.size());
        for (size_t i = 0; i < c.calls.size(); ++i) {
            EXPECT_EQ(convert.calls[i].from, c.calls[i].first) << i;
            EXPECT_EQ(convert.calls[i].to, c.calls[i].second) << i;
        }
        ASSERT_EQ(gShown.size(), 1u);
        EXPECT_EQ(gShown[0].map.imageMode, c.mode);
        EXPECT_EQ(gShown[0].map.colorManagementOptions, c.options);
    }
    // Monitor conversions name the monitor profile.
    convert.calls.clear();
    draw.CustomPaintRect(one, 2, two, 0, kRect, 0, nullptr, nullptr, nullptr);
    ASSERT_EQ(convert.calls.size(), 2u);
    // The target name has to be the drawer's monitor description, which explains the pair from RGB
    // to RGB: the space stays the same but the profile may not.
    EXPECT_EQ(convert.calls[0].toProfile, draw.GetMonitorDescription());
    // A failed conversion paints nothing.
    convert.succeed = false;
    gShown.clear();
    // Neither name is sRGB, so painting depends on a conversion, and the converter now refuses.
    draw.CustomPaintRect(one, 2, two, 0, kRect, 0, nullptr, "Coated", "Other");
    EXPECT_TRUE(gShown.empty());
}

TEST_F(ColorDraw, TheMonitorDescriptionComesFromTheMonitorProfile)
{
    {
        // The variable is set before the drawer is constructed, and the inner block ends both
        // before the next setting begins.
        qeltest::ScopedEnv none("QEL_MONITOR_PROFILE", "");
        CPSCMMDraw draw(record, &memory, nullptr, false);
        EXPECT_STREQ(draw.GetMonitorDescription(), "Generic sRGB Profile");
    }
    qeltest::ScopedEnv monitor("QEL_MONITOR_PROFILE", "@ProPhotoRGB");
    CPSCMMDraw draw(record, &memory, nullptr, false);
    EXPECT_STREQ(draw.GetMonitorDescription(), "ProPhoto RGB");
    // The Lab profile keeps its generic name even with another monitor profile set.
    EXPECT_STREQ(draw.GetLabProfile(), "Generic Lab Profile");
}

TEST_F(ColorDraw, ModeAndSpaceTables)
{
    CPSCMMDraw draw(record, &memory, nullptr, false);
    // Indexed by mode, with -1 where a mode has no space. It is the inverse of the table below:
    // mode 9 gives space 3, and space 3 gives mode 9.
    const short spaces[11] = {-1, 4, -1, 0, 2, 5, 1, -1, -1, 3, -1}; // modes 0..10
    for (int mode = 0; mode <= 10; ++mode)
        EXPECT_EQ(draw.ModeToService(mode), spaces[mode]) << mode;
    const int modes[8] = {3, 6, 4, 9, 1, 5, -1, -1}; // spaces 0..7
    for (short space = 0; space < 8; ++space)
        EXPECT_EQ(draw.ServiceToMode(space), modes[space]) << space;
    EXPECT_EQ(draw.ServiceToMode(-1), -1);
    // The plain drawer's static table has to agree with the colour-managed one for spaces 0 to 5,
    // or the same colour would be shown in different modes.
    for (short space = 0; space < 6; ++space)
        EXPECT_EQ(CPSDraw::ImageModeOfSpace(space), modes[space]);
    EXPECT_EQ(CPSDraw::ImageModeOfSpace(6), -1);
    EXPECT_EQ(draw.AllocGlobalMemory(1000), 0);
    EXPECT_EQ(draw.GetGlobalMemorySize(), 1000u);
    // A smaller request succeeds without shrinking the block, so the size stays at 1000.
    EXPECT_EQ(draw.AllocGlobalMemory(10), 0); // kept
    EXPECT_EQ(draw.GetGlobalMemorySize(), 1000u);
    // The handler hands back the error code it was given.
    EXPECT_EQ(CPSCMMDraw::ErrorHandlerFunction(-43, "x"), -43);
}

} // namespace
