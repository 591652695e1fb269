// Profile and direct transforms, default settings, checksums and the cache.
#include "CmmTestSupport.h"

#include "qelCMMTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <thread>

using namespace cmmtest;

namespace {

// Tests colour transforms from creation to closing: values, intents, formats, default settings,
// checksums, the cache, gamut checks, proofing and extra bands. Most tests load standard profiles
// by number, join them with chain or a create call, convert a few pixels and compare them with
// known values or with a second route to the same result. Conversions return 0 on success and -50
// when refused, while a refused creation gives a null handle. The cache tests count live
// transforms against a figure taken at their start, so each create there needs its matching close.
qelCMM_Transform chain(std::initializer_list<qelCMM_Profile> profiles, int intent, uint32_t flags = 0,
                       int engine = 0, qelCMM_Cache cache = nullptr)
{
    std::vector<qelCMM_Profile> list(profiles);
    // One intent for each profile is one more than the links between them; other tests pass a
    // single intent for two profiles.
    std::vector<int> intents(list.size(), intent);
    return qelCMM_CreateProfileColorTrans(list.data(), intents.data(), static_cast<int>(list.size()), flags,
                                          engine, cache);
}

TEST(ProfileTransform, SrgbToLabGivesTheKnownValues)
{
    // Number 2 is sRGB, 0 is Lab and 7, used further down, is CMYK. The profiles are declared
    // before the transform and so are closed after it.
    Profile srgb(qelCMM_LoadStandardProfile(2)), lab(qelCMM_LoadStandardProfile(0));
    Transform t(chain({srgb.get(), lab.get()}, qelCMM_IntentRelative));
    ASSERT_TRUE(t);
    // Five packed pixels: white, red, green, blue and mid gray, in the order of the known values.
    const uint8_t rgb[] = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 128, 128, 128};
    const float known[][3] = {{100.0f, 0.0f, 0.0f},
                              {54.29f, 80.80f, 69.89f},
                              {87.82f, -79.29f, 80.99f},
                              {29.57f, 68.30f, -112.03f},
                              {53.59f, 0.0f, 0.0f}};
    float out[5][3];
    ASSERT_EQ(qelCMM_ConvertColors(t.get(), rgb, qelCMM_RGB8, out, qelCMM_LabFloat, 5, nullptr), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_LT(DeltaE00(out[i], known[i]), 0.5) << i;

    // The same through the 16-bit path and through an unpacked LabQ output.
    uint16_t rgb16[3] = {65535, 0, 0};
    // LabQ takes four bytes a pixel, so it is unpacked to floats before it can be compared with
    // the known red.
    uint8_t labq[4];
    float back[3];
    ASSERT_EQ(qelCMM_ConvertColors(t.get(), rgb16, qelCMM_RGB16, labq, qelCMM_LabQ, 1, nullptr), 0);
    ASSERT_EQ(qelCMM_ConvertLab2Lab(labq, qelCMM_LabQ, back, qelCMM_LabFloat, 1), 0);
    EXPECT_LT(DeltaE00(back, known[1]), 0.5);
}

TEST(ProfileTransform, DirectRgbToLabIsCloseToTheProfilePath)
{
    Profile srgb(qelCMM_LoadStandardProfile(2)), lab(qelCMM_LoadStandardProfile(0));
    Transform profiles(chain({srgb.get(), lab.get()}, qelCMM_IntentRelative));
    // Made without profiles, so agreement with the profile path checks the built-in arithmetic
    // against the colour management.
    Transform direct(qelCMM_CreateDirectColorTrans(nullptr));
    std::vector<uint8_t> rgb;
    // Steps of 51 give the six levels 0, 51, ... 255 and so 6 * 6 * 6 = 216 colours.
    for (int r = 0; r < 256; r += 51)
        for (int g = 0; g < 256; g += 51)
            for (int b = 0; b < 256; b += 51)
                rgb.insert(rgb.end(), {uint8_t(r), uint8_t(g), uint8_t(b)});
    const size_t n = rgb.size() / 3;
    std::vector<float> a(3 * n), b(3 * n);
    ASSERT_EQ(
        qelCMM_ConvertColors(profiles.get(), rgb.data(), qelCMM_RGB8, a.data(), qelCMM_LabFloat, n, nullptr),
        0);
    ASSERT_EQ(
        qelCMM_ConvertColors(direct.get(), rgb.data(), qelCMM_RGB8, b.data(), qelCMM_LabFloat, n, nullptr),
        0);
    // The index printed on failure leads back to the colour: r = i / 36, g = i / 6 % 6 and b = i %
    // 6, each times 51. Index 37 is (51, 0, 51).
    for (size_t i = 0; i < n; ++i)
        EXPECT_LT(DeltaE00(&a[3 * i], &b[3 * i]), 0.5) << i;
}

TEST(ProfileTransform, IntentsReachTheirOwnTables)
{
    // An output profile whose perceptual, colorimetric and saturation tables
    // each give a different constant: our saturation (1) and relative (2)
    // must reach the right one.
    const std::vector<uint8_t> fixture =
        OutputProfile(cmsSigRgbData, "Three tables",
                      {{0x3333, 0x3333, 0x3333}, {0x8080, 0x8080, 0x8080}, {0xE6E6, 0xE6E6, 0xE6E6}});
    Profile srgb(qelCMM_LoadStandardProfile(2));
    Profile out(qelCMM_LoadProfileFromBuffer(fixture.data(), fixture.size()));
    ASSERT_TRUE(out);
    // The expected byte is the 16-bit constant divided by 257, for example 0x3333 / 257 = 0x33.
    // The tables are stored as perceptual, colorimetric, saturation, so saturation takes the third
    // and both relative and matching take the second.
    const std::pair<int, uint8_t> cases[] = {{qelCMM_IntentPerceptual, 0x33},
                                             {qelCMM_IntentSaturation, 0xE6},
                                             {qelCMM_IntentRelative, 0x80},
                                             {qelCMM_IntentMatching, 0x80}};
    for (auto [intent, expected] : cases) {
        Transform t(chain({srgb.get(), out.get()}, intent));
        ASSERT_TRUE(t) << intent;
        // Any input would do, since every entry of the table gives the same output.
        const uint8_t in[3] = {10, 200, 30};
        uint8_t result[3];
        ASSERT_EQ(qelCMM_ConvertColors(t.get(), in, qelCMM_RGB8, result, qelCMM_RGB8, 1, nullptr), 0);
        // One channel is enough, as the three channels of each constant are equal.
        EXPECT_EQ(result[0], expected) << intent;
    }
}

TEST(ProfileTransform, FormatsMustFitTheEnds)
{
    Profile srgb(qelCMM_LoadStandardProfile(2)), cmyk(qelCMM_LoadStandardProfile(7));
    Transform t(chain({srgb.get(), cmyk.get()}, qelCMM_IntentPerceptual));
    ASSERT_TRUE(t);
    // Sixteen bytes hold the largest output asked for here, one pixel of four floats.
    uint8_t in[4] = {1, 2, 3, 4}, out[16];
    // The chain starts in RGB, so CMYK input is refused; the next call has a fitting input and
    // fails on its output side instead.
    EXPECT_EQ(qelCMM_ConvertColors(t.get(), in, qelCMM_CMYK8, out, qelCMM_CMYK8, 1, nullptr), -50);
    EXPECT_EQ(qelCMM_ConvertColors(t.get(), in, qelCMM_RGB8, out, qelCMM_RGB8, 1, nullptr), -50);
    // HSB is accepted at an RGB end, being another way to write RGB.
    EXPECT_EQ(qelCMM_ConvertColors(t.get(), in, qelCMM_HSB8, out, qelCMM_CMYKFloat, 1, nullptr), 0);
    // A count of zero is a success, not a bad argument.
    EXPECT_EQ(qelCMM_ConvertColors(t.get(), in, qelCMM_RGB8, out, qelCMM_CMYK8, 0, nullptr), 0);
}

TEST(ProfileTransform, OneProfileIsTheIdentityInItsSpace)
{
    Profile srgb(qelCMM_LoadStandardProfile(2));
    qelCMM_Profile list[1] = {srgb.get()};
    Transform t(qelCMM_CreateProfileColorTransEx(list, qelCMM_IntentRelative, 1, 0, 0));
    ASSERT_TRUE(t);
    const uint8_t in[3] = {12, 34, 56};
    uint16_t out[3];
    ASSERT_EQ(qelCMM_ConvertColors(t.get(), in, qelCMM_RGB8, out, qelCMM_RGB16, 1, nullptr), 0);
    // Eight bits widen to sixteen by a factor of 257, which takes 255 to 65535 exactly; 56 becomes
    // 14392.
    EXPECT_EQ(out[2], 56 * 257);
    float lab[3];
    // With a single profile both ends are RGB, so a Lab output does not fit.
    EXPECT_EQ(qelCMM_ConvertColors(t.get(), in, qelCMM_RGB8, lab, qelCMM_LabFloat, 1, nullptr), -50);
}

TEST(ProfileTransform, InPlaceWiderOutputMatchesASeparateBuffer)
{
    Profile srgb(qelCMM_LoadStandardProfile(2)), cmyk(qelCMM_LoadStandardProfile(7));
    Transform t(chain({srgb.get(), cmyk.get()}, qelCMM_IntentPerceptual));
    const int n = 700; // more than one run of unpacked pixels
    std::vector<uint8_t> rgb(3 * n);
    // The product is cut to a byte, which gives neighbouring pixels different values, so one
    // written to the wrong place would show.
    for (int i = 0; i < 3 * n; ++i)
        rgb[i] = static_cast<uint8_t>(i * 7);
    // Four inks of two bytes each make eight bytes a pixel.
    std::vector<uint8_t> separate(8 * n);
    ASSERT_EQ(
        qelCMM_ConvertColors(t.get(), rgb.data(), qelCMM_RGB8, separate.data(), qelCMM_CMYK16, n, nullptr),
        0);
    // The buffer is sized for the output; the RGB input fills only the first 2100 of its 5600
    // bytes.
    std::vector<uint8_t> shared(8 * n);
    std::copy(rgb.begin(), rgb.end(), shared.begin());
    // Output pixel 0 covers bytes 0 to 7, where input pixels 1 and 2 still lie. Writing forward
    // without first saving the input would destroy pixels not yet read.
    ASSERT_EQ(
        qelCMM_ConvertColors(t.get(), shared.data(), qelCMM_RGB8, shared.data(), qelCMM_CMYK16, n, nullptr),
        0);
    EXPECT_EQ(shared, separate);
}

TEST(ProfileTransform, BadChainsGiveNoTransform)
{
    Profile srgb(qelCMM_LoadStandardProfile(2));
    qelCMM_Profile withNull[2] = {srgb.get(), nullptr};
    const int intents[1] = {2};
    // Refused in turn: a null profile within the list, an empty chain and a null list.
    EXPECT_EQ(qelCMM_CreateProfileColorTrans(withNull, intents, 2, 0, 0, nullptr), nullptr);
    EXPECT_EQ(qelCMM_CreateProfileColorTrans(withNull, intents, 0, 0, 0, nullptr), nullptr);
    EXPECT_EQ(qelCMM_CreateProfileColorTrans(nullptr, intents, 2, 0, 0, nullptr), nullptr);
}

// A pair of profiles with the answer expected for it; an index of -1 hands over a null handle,
// which is a valid question and not an error.
struct TDefaultCase {
    int source, destination; // standard indices, -1 for none
    int intent, flags;
};

TEST(DefaultColorSettings, ChoosesIntentAndBlackPoint)
{
    // The built-in CMYK profile is of the colour-space class (selector 9),
    // so it is no printer with tables for the choice either.
    const TDefaultCase cases[] = {{2, 7, qelCMM_IntentRelative, 1},
                                  {2, 2, qelCMM_IntentRelative, 1},
                                  {7, 2, qelCMM_IntentRelative, 1},
                                  {2, 0, qelCMM_IntentRelative, 0}, // Lab on either side: no black point
                                  {1, 2, qelCMM_IntentRelative, 0},
                                  {-1, -1, qelCMM_IntentRelative, 1},
                                  {2, -1, qelCMM_IntentRelative, 1}};
    for (const TDefaultCase& c : cases) {
        Profile s(c.source >= 0 ? qelCMM_LoadStandardProfile(c.source) : nullptr);
        Profile d(c.destination >= 0 ? qelCMM_LoadStandardProfile(c.destination) : nullptr);
        // The value -7 is no expected answer, so an output left unwritten fails the comparison.
        int intent = -7, flags = -7;
        ASSERT_EQ(qelCMM_DefaultColorSettings(s.get(), d.get(), &intent, &flags), 0);
        EXPECT_EQ(intent, c.intent) << c.source << " to " << c.destination;
        EXPECT_EQ(flags, c.flags) << c.source << " to " << c.destination;
    }
    int intent;
    // Both outputs are required, so leaving out the flags is refused.
    EXPECT_EQ(qelCMM_DefaultColorSettings(nullptr, nullptr, &intent, nullptr), -50);

    Profile euroscale(qelCMM_LoadStandardProfile(7));
    EXPECT_EQ(uint32_t(Int(euroscale.get(), qelCMM_InfoClass)), uint32_t(qelCMM_ClassColorSpace));

    // An RGB display profile to an output profile with tables in both ways: perceptual.
    const std::vector<uint8_t> bytes =
        OutputProfile(cmsSigCmykData, "Press", {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    // Unlike the built-in CMYK profile, this one is of the output class and has A2B0 and all three
    // B2A tables, which moves the choice from relative to perceptual.
    Profile press(qelCMM_LoadProfileFromBufferWithName(bytes.data(), bytes.size(), "press"));
    Profile srgb(qelCMM_LoadStandardProfile(2));
    int flags = -7;
    ASSERT_EQ(qelCMM_DefaultColorSettings(srgb.get(), press.get(), &intent, &flags), 0);
    EXPECT_EQ(intent, qelCMM_IntentPerceptual);
    EXPECT_EQ(flags, 1);
}

TEST(ChecksumTransform, EqualForEqualSettingsOnly)
{
    Profile srgb(qelCMM_LoadStandardProfile(2)), lab(qelCMM_LoadStandardProfile(0));
    // Loaded again by name, so the checksum has to follow the profile's content and not its
    // handle.
    Profile srgbAgain(qelCMM_LoadProfileFromName("Generic sRGB Profile", 0));
    Transform a(chain({srgb.get(), lab.get()}, qelCMM_IntentRelative));
    Transform b(chain({srgbAgain.get(), lab.get()}, qelCMM_IntentRelative));
    Transform matching(chain({srgb.get(), lab.get()}, qelCMM_IntentMatching));
    Transform perceptual(chain({srgb.get(), lab.get()}, qelCMM_IntentPerceptual));
    ASSERT_TRUE(a && b && matching && perceptual);
    // Without a cache equal settings still give two separate transforms.
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(qelCMM_ChecksumTransform(a.get()), qelCMM_ChecksumTransform(b.get()));
    // Relative and matching count as the same setting, in line with both reaching the colorimetric
    // table.
    EXPECT_EQ(qelCMM_ChecksumTransform(a.get()), qelCMM_ChecksumTransform(matching.get()));
    EXPECT_NE(qelCMM_ChecksumTransform(a.get()), qelCMM_ChecksumTransform(perceptual.get()));

    // The duplicate is the same handle, and both wrappers close it, so duplicating must add a user
    // that the second close can release.
    Transform copy(qelCMM_DuplicateTransform(a.get()));
    EXPECT_EQ(copy.get(), a.get());
}

TEST(TransformCache, EvictsExactlyTheOldestIdleEntry)
{
    Profile srgb(qelCMM_LoadStandardProfile(2)), lab(qelCMM_LoadStandardProfile(0));
    // The limit of 20 applies to idle entries; transforms in use do not count towards it.
    qelCMM_Cache cache = qelCMM_CreateLRUTransformCache(20);
    ASSERT_NE(cache, nullptr);
    // The counter covers the whole process, so the checks below are relative to this value.
    const long before = qelCMMTest_LiveTransforms();

    // Twenty-one keys (the engine number keeps them apart), each closed
    // through the cache in the order made.
    qelCMM_Transform made[21];
    // All 21 are in use at the same time, so nothing may be evicted yet although the limit is
    // passed.
    for (int key = 0; key < 21; ++key)
        made[key] = chain({srgb.get(), lab.get()}, qelCMM_IntentRelative, 0, key, cache);
    EXPECT_EQ(qelCMMTest_LiveTransforms(), before + 21);
    for (int key = 0; key < 21; ++key) {
        // Closing sets the variable to null, so a copy is closed and made keeps the old address
        // for the comparison with key 1 below.
        qelCMM_Transform t = made[key];
        qelCMM_CloseTransform(&t, cache);
        EXPECT_EQ(t, nullptr);
    }
    // The last close leaves 21 idle entries, one too many, and the one idle the longest is
    // destroyed.
    EXPECT_EQ(qelCMMTest_LiveTransforms(), before + 20);

    // Key 1 is still there; key 0 was the one destroyed.
    qelCMM_Transform again = chain({srgb.get(), lab.get()}, qelCMM_IntentRelative, 0, 1, cache);
    // The same address shows a hit. Key 1 is now busy, which leaves 19 idle entries and a total of
    // 20.
    EXPECT_EQ(again, made[1]);
    EXPECT_EQ(qelCMMTest_LiveTransforms(), before + 20);
    // Key 0 was evicted and has to be built anew, which makes 19 idle and two busy.
    qelCMM_Transform remade = chain({srgb.get(), lab.get()}, qelCMM_IntentRelative, 0, 0, cache);
    EXPECT_EQ(qelCMMTest_LiveTransforms(), before + 21);
    qelCMM_CloseTransform(&remade, cache);
    // Twenty idle entries and the busy key 1: nothing to evict.
    EXPECT_EQ(qelCMMTest_LiveTransforms(), before + 21);

    // Deleting the cache destroys the idle entries; a busy one lives on
    // until its user closes it.
    qelCMM_DeleteLRUTransformCache(&cache);
    EXPECT_EQ(cache, nullptr);
    EXPECT_EQ(qelCMMTest_LiveTransforms(), before + 1);
    float lab3[3];
    const uint8_t white[3] = {255, 255, 255};
    // The transform must still convert after its cache has gone.
    EXPECT_EQ(qelCMM_ConvertColors(again, white, qelCMM_RGB8, lab3, qelCMM_LabFloat, 1, nullptr), 0);
    // The cache no longer exists, so none is passed and the close destroys the transform.
    qelCMM_CloseTransform(&again, nullptr);
    EXPECT_EQ(qelCMMTest_LiveTransforms(), before);
}

// A transform made without a cache and closed through one stays there idle
// for the next create, unless the cache has an equal one already.
TEST(TransformCache, ClosingThroughACacheKeepsTheTransformIdleInIt)
{
    Profile srgb(qelCMM_LoadStandardProfile(2)), lab(qelCMM_LoadStandardProfile(0));
    qelCMM_Cache cache = qelCMM_CreateLRUTransformCache(20);
    const long before = qelCMMTest_LiveTransforms();
    qelCMM_Transform made = chain({srgb.get(), lab.get()}, qelCMM_IntentRelative);
    qelCMM_Transform twin = chain({srgb.get(), lab.get()}, qelCMM_IntentRelative);
    // Keeps the address, because closing sets made to null.
    const qelCMM_Transform kept = made;
    ASSERT_TRUE(made && twin);
    qelCMM_CloseTransform(&made, cache);
    EXPECT_EQ(made, nullptr);
    // Both are still alive: made lies idle in the cache and twin is in use.
    EXPECT_EQ(qelCMMTest_LiveTransforms(), before + 2);
    // The cache already has an entry with equal settings, so twin is destroyed instead of stored
    // and the count falls to one.
    qelCMM_CloseTransform(&twin, cache);
    EXPECT_EQ(qelCMMTest_LiveTransforms(), before + 1);
    // The settings have to equal those of made, including engine 0, or the cache would build a new
    // transform.
    qelCMM_Transform again = chain({srgb.get(), lab.get()}, qelCMM_IntentRelative, 0, 0, cache);
    EXPECT_EQ(again, kept);
    qelCMM_CloseTransform(&again, cache);
    qelCMM_DeleteLRUTransformCache(&cache);
    EXPECT_EQ(qelCMMTest_LiveTransforms(), before);
}

TEST(TransformCache, DirectTransformsShareOneEntryAndCacheIsIgnoredAsLastArgument)
{
    qelCMM_Cache cache = qelCMM_CreateLRUTransformCache(20);
    qelCMM_Transform a = qelCMM_CreateDirectColorTrans(cache);
    qelCMM_Transform b = qelCMM_CreateDirectColorTrans(cache);
    EXPECT_EQ(a, b);
    const uint8_t rgb[3] = {255, 0, 0};
    uint8_t hsb[3];
    // The last argument is the place where other calls pass a gamut colour; a cache handle given
    // there must leave the result unchanged.
    EXPECT_EQ(qelCMM_ConvertColors(a, rgb, qelCMM_RGB8, hsb, qelCMM_HSB8, 1, cache), 0);
    // Pure red is fully saturated, so the second HSB byte is at its maximum.
    EXPECT_EQ(hsb[1], 255);
    // Two creates returned one handle with two uses, and each use needs its own close.
    qelCMM_CloseTransform(&a, cache);
    qelCMM_CloseTransform(&b, cache);
    qelCMM_DeleteLRUTransformCache(&cache);
}

TEST(Threads, EightThreadsMatchOneThreadByteForByte)
{
    Profile srgb(qelCMM_LoadStandardProfile(2)), cmyk(qelCMM_LoadStandardProfile(7)),
        lab(qelCMM_LoadStandardProfile(0));
    Transform toCmyk(chain({srgb.get(), cmyk.get()}, qelCMM_IntentPerceptual, 1));
    Transform toLab(chain({srgb.get(), lab.get()}, qelCMM_IntentRelative));
    ASSERT_TRUE(toCmyk && toLab);

    const int rows = 64, width = 1000;
    // A fixed seed gives the same image on every run.
    std::mt19937 random(7);
    std::vector<uint8_t> image(3 * rows * width);
    for (auto& v : image)
        v = static_cast<uint8_t>(random());

    // Native bytes, floats scaled from Little CMS's range, and packed LabQ.
    struct TTarget {
        // The handle is borrowed: toCmyk and toLab own the transforms and outlive this table.
        qelCMM_Transform t;
        int format;
        size_t pixelBytes;
    } targets[] = {
        {toCmyk.get(), qelCMM_CMYK8, 4}, {toCmyk.get(), qelCMM_CMYKFloat, 16}, {toLab.get(), qelCMM_LabQ, 4}};
    for (const TTarget& target : targets) {
        // Bytes in one output row, the step between rows in both result buffers; for CMYK floats
        // 16 * 1000.
        const size_t rowOut = target.pixelBytes * width;
        std::vector<uint8_t> single(rowOut * rows), parallel(rowOut * rows);
        // The reference, made row by row on this thread before the others start.
        for (int y = 0; y < rows; ++y)
            ASSERT_EQ(qelCMM_ConvertColors(target.t, &image[3 * width * y], qelCMM_RGB8, &single[rowOut * y],
                                           target.format, width, nullptr),
                      0);
        std::vector<std::thread> threads;
        for (int k = 0; k < 8; ++k)
            threads.emplace_back([&, k] {
                // Thread k takes rows k, k + 8, k + 16 and so on, eight rows each. No two threads
                // write the same row, so the transform is the only thing they share.
                for (int y = k; y < rows; y += 8)
                    qelCMM_ConvertColors(target.t, &image[3 * width * y], qelCMM_RGB8, &parallel[rowOut * y],
                                         target.format, width, nullptr);
            });
        // The results are complete only once every thread has been joined.
        for (auto& th : threads)
            th.join();
        EXPECT_EQ(single, parallel) << target.format;
    }
}

// Little CMS counts pixels in 32 bits; longer rows go to it in parts, and
// every part lands where it belongs. Floats in keep Little CMS's own path.
TEST(ProfileTransform, CountsBeyondOneCallGoInParts)
{
    Profile srgb(qelCMM_LoadStandardProfile(2)), lab(qelCMM_LoadStandardProfile(0));
    Transform t(chain({srgb.get(), lab.get()}, qelCMM_IntentRelative));
    ASSERT_TRUE(t);
    const size_t count = 1000;
    std::vector<float> rgb(3 * count);
    std::mt19937 random(5);
    // Values from 0 to 999 divided by 999 cover the range 0 to 1 with both ends included.
    for (auto& v : rgb)
        v = static_cast<float>(random() % 1000) / 999.0f;
    std::vector<float> whole(3 * count), parts(3 * count);
    ASSERT_EQ(qelCMM_ConvertColors(t.get(), rgb.data(), qelCMM_RGBFloat, whole.data(), qelCMM_LabFloat, count,
                                   nullptr),
              0);
    // With at most 7 pixels a call, 1000 pixels make 142 full parts and a last one of 6, so the
    // short remainder is covered too.
    qelCMMTest_SetLargestCall(7);
    // The result is stored and asserted only after the limit is put back; an ASSERT here could
    // return early and leave the limit of 7 to later tests.
    const int result = qelCMM_ConvertColors(t.get(), rgb.data(), qelCMM_RGBFloat, parts.data(),
                                            qelCMM_LabFloat, count, nullptr);
    qelCMMTest_SetLargestCall(0);
    ASSERT_EQ(result, 0);
    // Splitting may not change a single bit, so the floats are compared exactly.
    EXPECT_EQ(parts, whole);
}

TEST(GamutCheck, OutOfGamutColoursTakeTheGamutColour)
{
    Profile srgb(qelCMM_LoadStandardProfile(2)), cmyk(qelCMM_LoadStandardProfile(7));
    Transform t(chain({srgb.get(), cmyk.get()}, qelCMM_IntentRelative, qelCMM_FlagGamutCheck));
    ASSERT_TRUE(t);
    // Saturated blue lies outside a press's gamut; mid gray inside.
    const uint8_t rgb[6] = {0, 0, 255, 128, 128, 128};
    // One byte for each ink of the destination, written in place of the converted colour.
    const uint8_t alarm[4] = {10, 20, 30, 40};
    uint8_t ink[8];
    ASSERT_EQ(qelCMM_ConvertColors(t.get(), rgb, qelCMM_RGB8, ink, qelCMM_CMYK8, 2, alarm), 0);
    EXPECT_EQ(std::vector<uint8_t>(ink, ink + 4), std::vector<uint8_t>({10, 20, 30, 40}));
    // The second pixel must be a normal conversion, which shows that the alarm is set pixel by
    // pixel.
    EXPECT_NE(std::vector<uint8_t>(ink + 4, ink + 8), std::vector<uint8_t>({10, 20, 30, 40}));

    // Without a colour the alarm is red (255, 0, 0, 0); floats carry it too.
    float inkFloat[8];
    ASSERT_EQ(qelCMM_ConvertColors(t.get(), rgb, qelCMM_RGB8, inkFloat, qelCMM_CMYKFloat, 2, nullptr), 0);
    // The alarm byte 255 becomes 1.0 on the float scale.
    EXPECT_FLOAT_EQ(inkFloat[0], 1.0f);
    EXPECT_FLOAT_EQ(inkFloat[1], 0.0f);
    // The default alarm has no black, so black ink in the second pixel shows that the gray was
    // converted.
    EXPECT_GT(inkFloat[7], 0.0f);
}

// Moves a tag's data far past the end of the profile.
void pointPastTheEnd(std::vector<uint8_t>& bytes, const char* tag)
{
    // An ICC profile has a 128-byte header, then the number of tags as a big-endian 32-bit value,
    // then the entries of the tag table from byte 132.
    const uint32_t tags = uint32_t(bytes[128]) << 24 | bytes[129] << 16 | bytes[130] << 8 | bytes[131];
    // Entry i covers bytes 132 + 12 * i up to 144 + 12 * i, so the second condition keeps a whole
    // entry within the buffer even if the count is too large.
    for (uint32_t i = 0; i < tags && 144 + 12 * i <= bytes.size(); ++i) {
        uint8_t* entry = bytes.data() + 132 + 12 * i;
        if (std::memcmp(entry, tag, 4) == 0) {
            // Big-endian 0x00020000, or 131072, which is well beyond the end of these small
            // profiles.
            const uint8_t offset[4] = {0, 2, 0, 0};
            // An entry is signature, offset and size, four bytes each; only the offset is
            // replaced, so the tag is still listed but its data cannot be reached.
            std::memcpy(entry + 4, offset, 4);
        }
    }
}

// One kind of damage to the press profile and the role that profile plays; made tells whether a
// transform is expected all the same.
struct TDamagedGamut {
    const char* what;
    bool proofing;         // as the proof profile, else as the destination
    const char* space;     // header colour space written over the real one, or null
    const char* brokenTag; // tag pointed past the end, or null
    bool made;
};

// Has no state of its own and only ties the case type to the parameterised test.
class DamagedGamut : public testing::TestWithParam<TDamagedGamut> {};

// A gamut check that cannot be built gives no transform rather than one
// that fails (or worse) at the first pixel.
TEST_P(DamagedGamut, GivesNoTransform)
{
    const TDamagedGamut& c = GetParam();
    Profile srgb(qelCMM_LoadStandardProfile(2));
    std::vector<uint8_t> bytes =
        OutputProfile(cmsSigCmykData, "Press", {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    // Bytes 16 to 19 of an ICC header hold the signature of the device colour space.
    if (c.space)
        std::memcpy(bytes.data() + 16, c.space, 4);
    if (c.brokenTag)
        pointPastTheEnd(bytes, c.brokenTag);
    Profile press(qelCMM_LoadProfileFromBuffer(bytes.data(), bytes.size()));
    // The damaged profile must still load, or the test would not reach the gamut check it is
    // about.
    ASSERT_TRUE(press);
    qelCMM_Profile list[2] = {srgb.get(), press.get()};
    const int intents[1] = {qelCMM_IntentRelative};
    // Proofing starts and ends in sRGB with the press between them, while the plain chain ends in
    // the press itself.
    Transform t(c.proofing
                    ? qelCMM_CreateProofingColorTrans(srgb.get(), qelCMM_IntentRelative, press.get(),
                                                      srgb.get(), qelCMM_FlagGamutCheck, 0, 0.0, nullptr)
                    : qelCMM_CreateProfileColorTrans(list, intents, 2, qelCMM_FlagGamutCheck, 0, nullptr));
    ASSERT_EQ(bool(t), c.made);
    // For the sound cases a handle is not enough; the transform must convert a pixel as well.
    if (t) {
        const uint8_t rgb[3] = {10, 20, 30};
        uint8_t out[4];
        // The output format follows the role: RGB after proofing, four inks when the press is the
        // destination.
        EXPECT_EQ(qelCMM_ConvertColors(t.get(), rgb, qelCMM_RGB8, out,
                                       c.proofing ? qelCMM_RGB8 : qelCMM_CMYK8, 1, nullptr),
                  0);
    }
}

// Each damage is tried in both roles. The two sound cases show that the press profile itself
// supports a gamut check, so a refusal in the others comes from the damage.
INSTANTIATE_TEST_SUITE_P(
    GamutCheck, DamagedGamut,
    testing::Values(TDamagedGamut{"sound destination", false, nullptr, nullptr, true},
                    TDamagedGamut{"sound proof", true, nullptr, nullptr, true},
                    TDamagedGamut{"destination of unknown space", false, "XXXX", nullptr, false},
                    TDamagedGamut{"proof of unknown space", true, "XXXX", nullptr, false},
                    TDamagedGamut{"destination without its A2B0", false, nullptr, "A2B0", false},
                    TDamagedGamut{"proof without its A2B0", true, nullptr, "A2B0", false}),
    [](const testing::TestParamInfo<TDamagedGamut>& info) { return NameOf(info.param.what); });

TEST(Proofing, ProofFlagsShowPaperWhiteAndInkBlack)
{
    Profile srgb(qelCMM_LoadStandardProfile(2)), press(qelCMM_LoadStandardProfile(7));
    // The ASSERT macros return without a value, so the lambda returns nothing and hands its result
    // back through out.
    auto proofOf = [&](uint32_t proofFlags, const uint8_t rgb[3], uint8_t out[3],
                       uint32_t flags = qelCMM_FlagBlackPoint) {
        Transform t(qelCMM_CreateProofingColorTrans(srgb.get(), qelCMM_IntentRelative, press.get(),
                                                    srgb.get(), flags, proofFlags, 0.0, nullptr));
        ASSERT_TRUE(t);
        ASSERT_EQ(qelCMM_ConvertColors(t.get(), rgb, qelCMM_RGB8, out, qelCMM_RGB8, 1, nullptr), 0);
    };
    const uint8_t white[3] = {255, 255, 255}, black[3] = {0, 0, 0};
    uint8_t plainWhite[3], paperWhite[3], plainBlack[3], inkBlack[3];
    // Each flag is compared with a plain proof of the same colour, so the checks do not depend on
    // the exact ink values of the press.
    proofOf(0, white, plainWhite);
    proofOf(qelCMM_ProofAbsolute, white, paperWhite);
    proofOf(0, black, plainBlack);
    proofOf(qelCMM_ProofNoBlackPoint, black, inkBlack);
    EXPECT_GE(plainWhite[1], 250);
    // Blue is the channel that a yellowish white lowers most clearly.
    EXPECT_LT(paperWhite[2], plainWhite[2] - 20); // the paper's yellowish white
    EXPECT_LE(plainBlack[1], 5);
    EXPECT_GT(inkBlack[1], plainBlack[1] + 10); // the press black is not the screen's
    // The proof stage takes black-point compensation from the proof flag
    // alone, whether or not the transform asks for it elsewhere.
    proofOf(0, black, plainBlack, 0);
    proofOf(qelCMM_ProofNoBlackPoint, black, inkBlack, 0);
    EXPECT_LE(plainBlack[1], 5);
    EXPECT_GT(inkBlack[1], plainBlack[1] + 10);
}

// A chain naming a device once between two other profiles (the soft-proof
// chains of the colour worlds) goes into the device and back out, as the
// same chain naming the device twice does.
TEST(ProfileChains, ADeviceNamedOnceInTheMiddleIsGoneThroughBothWays)
{
    Profile srgb(qelCMM_LoadStandardProfile(2)), lab(qelCMM_LoadStandardProfile(0)),
        press(qelCMM_LoadStandardProfile(7));
    // Four intents serve all three chains: the longest has five profiles and so four links.
    const int intents[4] = {qelCMM_IntentRelative, qelCMM_IntentRelative, qelCMM_IntentRelative,
                            qelCMM_IntentRelative};
    // Named once, the press has to act as the destination of the first link and the source of the
    // second.
    qelCMM_Profile once[3] = {srgb.get(), press.get(), srgb.get()};
    qelCMM_Profile twice[4] = {srgb.get(), press.get(), press.get(), srgb.get()};
    qelCMM_Profile throughLab[5] = {srgb.get(), lab.get(), press.get(), lab.get(), srgb.get()};
    Transform a(qelCMM_CreateProfileColorTrans2(once, intents, 3, 0, 0, 2, 0.0, nullptr));
    Transform b(qelCMM_CreateProfileColorTrans2(twice, intents, 4, 0, 0, 2, 0.0, nullptr));
    Transform c(qelCMM_CreateProfileColorTrans2(throughLab, intents, 5, 0, 0, 2, 0.0, nullptr));
    ASSERT_TRUE(a && b && c);
    // White, black, a saturated blue and an orange red.
    const uint8_t rgb[12] = {255, 255, 255, 0, 0, 0, 0, 90, 255, 200, 40, 10};
    uint8_t outA[12], outB[12], outC[12];
    ASSERT_EQ(qelCMM_ConvertColors(a.get(), rgb, qelCMM_RGB8, outA, qelCMM_RGB8, 4, nullptr), 0);
    ASSERT_EQ(qelCMM_ConvertColors(b.get(), rgb, qelCMM_RGB8, outB, qelCMM_RGB8, 4, nullptr), 0);
    ASSERT_EQ(qelCMM_ConvertColors(c.get(), rgb, qelCMM_RGB8, outC, qelCMM_RGB8, 4, nullptr), 0);
    // Naming the device once or twice must build the same conversion, so the bytes are equal.
    EXPECT_EQ(std::memcmp(outA, outB, sizeof outA), 0);
    // The saturated blue is beyond the press: the round trip dulls it.
    EXPECT_LT(outA[8], 250);
    // The explicit stops in Lab may shift the rounding, so three steps of difference are allowed.
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(outC[i], outA[i], 3) << i;
}

TEST(ConvertColorsEx, CopiesOrFillsExtraBands)
{
    Profile srgb(qelCMM_LoadStandardProfile(2)), cmyk(qelCMM_LoadStandardProfile(7));
    Transform t(chain({srgb.get(), cmyk.get()}, qelCMM_IntentPerceptual));
    // The two alpha values differ, so a swapped or repeated one would show.
    const uint8_t rgba[8] = {255, 255, 255, 77, 0, 0, 0, 201};
    uint8_t plain[8];
    const uint8_t rgb[6] = {255, 255, 255, 0, 0, 0};
    // The colours alone, as the reference for the calls with extra bands.
    ASSERT_EQ(qelCMM_ConvertColors(t.get(), rgb, qelCMM_RGB8, plain, qelCMM_CMYK8, 2, nullptr), 0);

    qelCMM_TransformLock lock = qelCMM_LockTransform(t.get());
    ASSERT_NE(lock, nullptr);
    // RGB + alpha to CMYK + alpha: the alpha goes along.
    uint8_t cmyka[10];
    // The band counts cover the whole pixel: 4 is RGB and one extra, 5 is CMYK and one extra. The
    // last two numbers before the closing argument's 0 end with the pixel count of 2.
    ASSERT_EQ(qelCMM_ConvertColorsEx(t.get(), rgba, qelCMM_RGB8, 4, cmyka, qelCMM_CMYK8, 5, 2, 0), 0);
    EXPECT_EQ(std::vector<uint8_t>(cmyka, cmyka + 4), std::vector<uint8_t>(plain, plain + 4));
    EXPECT_EQ(cmyka[4], 77);
    EXPECT_EQ(cmyka[9], 201);
    // Dropped where the destination has no room, set to the maximum where
    // only the destination has one, widened with the depth.
    uint8_t cmykOnly[8];
    ASSERT_EQ(qelCMM_ConvertColorsEx(t.get(), rgba, qelCMM_RGB8, 4, cmykOnly, qelCMM_CMYK8, 4, 2, 0), 0);
    EXPECT_EQ(std::vector<uint8_t>(cmykOnly, cmykOnly + 8), std::vector<uint8_t>(plain, plain + 8));
    uint16_t wide[12];
    // The source has no extra band and the destination has two, so both are filled with the 16-bit
    // maximum.
    ASSERT_EQ(qelCMM_ConvertColorsEx(t.get(), rgb, qelCMM_RGB8, 3, wide, qelCMM_CMYK16, 6, 1, 0), 0);
    EXPECT_EQ(wide[4], 0xFFFF);
    EXPECT_EQ(wide[5], 0xFFFF);
    ASSERT_EQ(qelCMM_ConvertColorsEx(t.get(), rgba, qelCMM_RGB8, 4, wide, qelCMM_CMYK16, 5, 1, 0), 0);
    // The alpha widens by the same factor as a colour sample, 77 * 257 = 19789.
    EXPECT_EQ(wide[4], 77 * 257);
    // Two bands cannot hold the three samples of RGB, so the call is refused.
    EXPECT_EQ(qelCMM_ConvertColorsEx(t.get(), rgba, qelCMM_RGB8, 2, wide, qelCMM_CMYK16, 5, 1, 0), -50);
    qelCMM_UnlockTransform(lock);
}

// The band counts include the colour samples: RGB8 with 5 bands has two extra ones, CMYK8 with 5
// has one.
struct TBandLayout {
    const char* what;
    int sourceFormat, sourceBands, destinationFormat, destinationBands;
};

class InPlaceBands : public testing::TestWithParam<TBandLayout> {};

// Converting within one buffer gives what a separate buffer gets, whether
// the colour part or the whole pixel grows, shrinks or keeps its size.
TEST_P(InPlaceBands, MatchesASeparateBuffer)
{
    const TBandLayout& c = GetParam();
    // The direct transform takes both RGB and CMYK at either end, so one kind of transform serves
    // all the layouts.
    Transform t(qelCMM_CreateDirectColorTrans(nullptr));
    const size_t count = 600; // more than one run of the scratch buffers
    // Only the 16-bit formats used in the cases need two bytes a sample; a new case in floats
    // would need its own size here.
    auto sampleBytes = [](int format) { return format == qelCMM_RGB16 || format == qelCMM_CMYK16 ? 2u : 1u; };
    const size_t inBytes = sampleBytes(c.sourceFormat) * c.sourceBands * count;
    const size_t outBytes = sampleBytes(c.destinationFormat) * c.destinationBands * count;
    // Large enough for input and output, since a copy of it later serves as both. RGB8 to CMYK16
    // with 5 bands takes 3000 bytes in and 6000 out.
    std::vector<uint8_t> source(std::max(inBytes, outBytes));
    std::mt19937 random(3);
    for (auto& v : source)
        v = static_cast<uint8_t>(random());
    std::vector<uint8_t> separate(outBytes);
    ASSERT_EQ(qelCMM_ConvertColorsEx(t.get(), source.data(), c.sourceFormat, c.sourceBands, separate.data(),
                                     c.destinationFormat, c.destinationBands, count, 0),
              0);
    // A fresh copy, so the separate and the shared conversion start from the same bytes.
    std::vector<uint8_t> buffer = source;
    ASSERT_EQ(qelCMM_ConvertColorsEx(t.get(), buffer.data(), c.sourceFormat, c.sourceBands, buffer.data(),
                                     c.destinationFormat, c.destinationBands, count, 0),
              0);
    // When the pixels shrink, old source bytes remain behind the result; they are cut off before
    // the comparison.
    buffer.resize(outBytes);
    EXPECT_EQ(buffer, separate);
}

// Colour size and stride vary independently because each can overwrite unread input. With RGB8 to
// CMYK8 at 5 bands the stride stays, yet the fourth ink lands on byte 3, where the first extra
// band of the source was.
INSTANTIATE_TEST_SUITE_P(
    ConvertColorsEx, InPlaceBands,
    testing::Values(TBandLayout{"wider colour same stride", qelCMM_RGB8, 5, qelCMM_CMYK8, 5},
                    TBandLayout{"wider colour narrower stride", qelCMM_RGB8, 6, qelCMM_CMYK8, 5},
                    TBandLayout{"narrower colour same stride", qelCMM_CMYK8, 5, qelCMM_RGB8, 5},
                    TBandLayout{"wider colour wider stride", qelCMM_RGB8, 4, qelCMM_CMYK8, 6},
                    TBandLayout{"narrower colour narrower stride", qelCMM_CMYK8, 6, qelCMM_RGB8, 4},
                    TBandLayout{"deeper samples", qelCMM_RGB8, 5, qelCMM_CMYK16, 5},
                    TBandLayout{"shallower samples", qelCMM_CMYK16, 6, qelCMM_RGB8, 5}),
    [](const testing::TestParamInfo<TBandLayout>& info) { return NameOf(info.param.what); });

TEST(ChecksumTransform, VariantAndProofSettingsKeepTransformsApart)
{
    Profile srgb(qelCMM_LoadStandardProfile(2)), lab(qelCMM_LoadStandardProfile(0)),
        press(qelCMM_LoadStandardProfile(7));
    qelCMM_Profile list[2] = {srgb.get(), lab.get()};
    const int intents[1] = {2};
    // The two transforms differ only in the variant number, 1 against 2, so the checksum has to
    // include it.
    Transform one(qelCMM_CreateProfileColorTrans2(list, intents, 2, 0, 0, 1, 0.0, nullptr));
    Transform two(qelCMM_CreateProfileColorTrans2(list, intents, 2, 0, 0, 2, 0.0, nullptr));
    Transform plain(qelCMM_CreateProfileColorTrans(list, intents, 2, 0, 0, nullptr));
    ASSERT_TRUE(one && two && plain);
    EXPECT_NE(qelCMM_ChecksumTransform(one.get()), qelCMM_ChecksumTransform(two.get()));
    // Here only the proof flags differ, 0 against 2, with the same profiles, intent and general
    // flags.
    Transform proofA(
        qelCMM_CreateProofingColorTrans(srgb.get(), 2, press.get(), srgb.get(), 0, 0, 0.0, nullptr));
    Transform proofB(
        qelCMM_CreateProofingColorTrans(srgb.get(), 2, press.get(), srgb.get(), 0, 2, 0.0, nullptr));
    EXPECT_NE(qelCMM_ChecksumTransform(proofA.get()), qelCMM_ChecksumTransform(proofB.get()));
}

} // namespace
