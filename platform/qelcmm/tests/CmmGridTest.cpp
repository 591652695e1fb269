// Conversions through the sampled grid: how close they come to the
// unoptimised Little CMS transform next to Little CMS's own precalculated
// one, that every format pair the grid takes reads and writes its encoding,
// and that results do not depend on threads or on how a buffer is split.
#include "CmmTestSupport.h"
#include "qelCMMTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

using namespace cmmtest;

namespace {

// Profile numbers as qelCMM_LoadStandardProfile takes them. spaceOf compares against these same
// constants, so a new one needs a branch there too.
constexpr int kSrgb = 2, kLab = 0, kCmyk = 7;

// Hands the profile's own bytes to Little CMS, so both libraries work from identical profile data.
// The returned handle belongs to the caller, who closes it with cmsCloseProfile.
cmsHPROFILE openInLittleCms(qelCMM_Profile p)
{
    uint64_t size = 0;
    const void* bytes = nullptr;
    qelCMM_GetProfileInformation(p, qelCMM_InfoDataSize, &size, sizeof size);
    qelCMM_GetProfileInformation(p, qelCMM_InfoDataAddress, &bytes, sizeof bytes);
    return cmsOpenProfileFromMem(bytes, static_cast<cmsUInt32Number>(size));
}

// Two profiles have one step between them, hence a single intent beside a list of two. Callers put
// the result in a Transform holder and assert that it is not null before using it.
qelCMM_Transform pair(qelCMM_Profile a, qelCMM_Profile b, int intent)
{
    const qelCMM_Profile list[2] = {a, b};
    const int intents[1] = {intent};
    return qelCMM_CreateProfileColorTrans(list, intents, 2, 0, 0, nullptr);
}

// Largest and mean absolute difference, in units of the output depth.
struct TDiff {
    // Running sums rather than a running mean, so that parts of different sizes merge with the
    // right weight: a mean of 1 over 3 samples and of 5 over 1 sample merge to 8 / 4 = 2, not to
    // 3.
    double largest = 0, total = 0;
    size_t count = 0;
    void Add(double d)
    {
        largest = std::max(largest, d);
        total += d;
        ++count;
    }
    void Merge(const TDiff& o)
    {
        largest = std::max(largest, o.largest);
        total += o.total;
        count += o.count;
    }
    // An empty record has mean 0 instead of dividing by zero.
    double Mean() const { return count ? total / count : 0; }
};

// Pairs the Little CMS and the qelCMM formats of one colour space. With both flags false the
// floats are 0..1 in both libraries; the ink flag marks the one case where the two scales differ,
// and callers must multiply or divide by 100 between them.
struct TSpace {
    int channels;
    bool lab, ink; // Little CMS floats: Lab values, or 0..100
    cmsUInt32Number f8, f16, fFloat;
    int q8, q16, qFloat; // our formats (our ink floats are 0..1)
};

const TSpace kRgbSpace{
    3, false, false, TYPE_RGB_8, TYPE_RGB_16, TYPE_RGB_FLT, qelCMM_RGB8, qelCMM_RGB16, qelCMM_RGBFloat};
const TSpace kCmykSpace{
    4, false, true, TYPE_CMYK_8, TYPE_CMYK_16, TYPE_CMYK_FLT, qelCMM_CMYK8, qelCMM_CMYK16, qelCMM_CMYKFloat};
const TSpace kLabSpace{
    3, true, false, TYPE_Lab_8, TYPE_Lab_16, TYPE_Lab_FLT, qelCMM_LabPS, qelCMM_Lab16, qelCMM_LabFloat};

// A Little CMS float of a space as its 16-bit encoding.
double word(const TSpace& s, int channel, float v)
{
    // Lightness 100 becomes 65535; for a and b, -128 becomes 0, 0 becomes 32896 and 127 becomes
    // 65535. Nothing is clamped here, so a float outside the range gives a number outside 0..65535
    // and the caller has to bound it.
    if (s.lab)
        return channel == 0 ? v * 655.35 : (v + 128.0) * 257.0;
    // Full ink, 100, and full RGB, 1, both become 65535.
    return v * (s.ink ? 655.35 : 65535.0);
}

// Little CMS's number for one of our intents.
cmsUInt32Number lcmsIntent(int intent)
{
    // An intent that is neither relative nor saturation ends up as perceptual.
    return intent == qelCMM_IntentRelative     ? INTENT_RELATIVE_COLORIMETRIC
           : intent == qelCMM_IntentSaturation ? INTENT_SATURATION
                                               : INTENT_PERCEPTUAL;
}

// The spaces are held by pointer to the constants above, which live as long as the program, so
// copies of the parameter stay valid. They must describe the same spaces as the source and target
// profiles: buffer sizes are computed from their channel counts.
struct TAccuracyCase {
    const char* what;
    int source, target, intent; // standard profiles, our intent
    const TSpace *in, *out;
};

// The points of the comparison: every 4th 8-bit value (and 255) on each
// axis; and every value of one axis with the others on those values (for
// four inputs, with the others at a fixed random sample of them). Made in
// parts, one per value of the first axis and then one per axis and run of
// sixteen values.
class TPoints {
public:
    // The axis gets 0, 4, ... 252 and then 255, which is 65 values. _others holds the values of
    // the remaining channels for the runs along one axis, so each entry is one shorter than a
    // pixel: 65 * 65 = 4225 pairs for three inputs, 2048 triples otherwise.
    explicit TPoints(int inputs) : _inputs(inputs)
    {
        for (int v = 0; v < 256; v += 4)
            _axis.push_back(static_cast<uint8_t>(v));
        _axis.push_back(255);
        const size_t a = _axis.size();
        // The fixed seed gives the same sample on each run and platform, since the output of
        // mt19937 is set by the C++ standard and a braced list evaluates its draws from left to
        // right.
        std::mt19937 random(11);
        if (inputs == 3) {
            for (size_t i = 0; i < a * a; ++i)
                _others.push_back({_axis[i / a], _axis[i % a]});
        } else {
            for (int i = 0; i < 2048; ++i)
                _others.push_back({_axis[random() % a], _axis[random() % a], _axis[random() % a]});
        }
    }
    // For three inputs 65 + 48 = 113 parts, for four 65 + 64 = 129. Part accepts an index below
    // this number.
    size_t Parts() const { return _axis.size() + static_cast<size_t>(_inputs) * 16; }
    // Returns whole pixels of interleaved 8-bit channels, built on demand so that the complete set
    // is never in memory at once. It only reads members, which lets several threads call it on one
    // object.
    std::vector<uint8_t> Part(size_t index) const
    {
        std::vector<uint8_t> part;
        const size_t a = _axis.size();
        // A lattice part: the first channel stays at one axis value while the others take all
        // combinations, 65 * 65 pixels for three inputs and 65 * 65 * 65 = 274625 for four.
        if (index < a) {
            size_t perPart = 1;
            for (int c = 1; c < _inputs; ++c)
                perPart *= a;
            for (size_t k = 0; k < perPart; ++k) {
                part.push_back(_axis[index]);
                uint8_t others[3];
                // The digits of k in base 65 pick the other channels, the last channel changing
                // fastest. With three inputs k = 66 gives remainder 1 and quotient 1, so both
                // other channels are _axis[1] = 4.
                size_t rest = k;
                for (int c = _inputs - 2; c >= 0; --c) {
                    others[c] = _axis[rest % a];
                    rest /= a;
                }
                part.insert(part.end(), others, others + (_inputs - 1));
            }
            return part;
        }
        // After the lattice parts come sixteen parts per channel. With 65 axis values, index 82 is
        // 17 past them: channel 1, values 16 to 31. Values that also lie on the axis repeat
        // lattice points when there are three inputs; that weights the mean but cannot change the
        // largest difference.
        const int along = static_cast<int>((index - a) / 16), from = static_cast<int>((index - a) % 16) * 16;
        for (int v = from; v < from + 16; ++v)
            for (const auto& o : _others) {
                // The iterator moves on only for channels other than the varying one, so the
                // stored values keep their order around it: with channel 1 varying, a pair (x, y)
                // becomes (x, v, y).
                auto it = o.begin();
                for (int c = 0; c < _inputs; ++c)
                    part.push_back(c == along ? static_cast<uint8_t>(v) : *it++);
            }
        return part;
    }

private:
    int _inputs;
    std::vector<uint8_t> _axis;
    std::vector<std::vector<uint8_t>> _others;
};

// Runs work(part) for every part on a few threads.
void onThreads(size_t parts, const std::function<void(size_t)>& work)
{
    // hardware_concurrency may return 0 when the count is unknown; the lower bound still gives one
    // worker then.
    const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < n; ++t)
        threads.emplace_back([&] {
            // The atomic increment gives each part to exactly one thread, in no fixed order, so
            // work must not rely on the order of parts. A thread stops when the index it draws is
            // past the end.
            for (size_t i; (i = next++) < parts;)
                work(i);
        });
    // The workers hold references to next and work, so they must be finished before this function
    // returns.
    for (auto& t : threads)
        t.join();
}

class GridAccuracy : public testing::TestWithParam<TAccuracyCase> {};

// The grid comes at least as close to the unoptimised transform as Little
// CMS's own precalculated transform (the path integer pixels took before),
// at 8 and at 16 bits, in the largest and in the mean difference; float
// pixels, which are converted exactly, as close as 16-bit ones.
TEST_P(GridAccuracy, AtLeastAsCloseAsLittleCmsPrecalculation)
{
    const TAccuracyCase& c = GetParam();
    const TSpace &in = *c.in, &out = *c.out;
    Profile source(qelCMM_LoadStandardProfile(c.source)), target(qelCMM_LoadStandardProfile(c.target));
    Transform fast(pair(source.get(), target.get(), c.intent));
    ASSERT_TRUE(fast);
    cmsHPROFILE a = openInLittleCms(source.get()), b = openInLittleCms(target.get());
    const cmsUInt32Number intent = lcmsIntent(c.intent);
    // The yardstick: floats in and out, the full pipeline evaluated for each pixel, with no
    // precalculated table and no one-pixel cache. The worker threads below share this handle and
    // the two integer ones, which are also created without the cache.
    cmsHTRANSFORM reference =
        cmsCreateTransform(a, in.fFloat, b, out.fFloat, intent, cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    // Without cmsFLAGS_NOOPTIMIZE Little CMS may replace the pipeline with its own precalculated
    // form, which is what the grid has to match or beat.
    cmsHTRANSFORM plain8 = cmsCreateTransform(a, in.f8, b, out.f8, intent, cmsFLAGS_NOCACHE);
    cmsHTRANSFORM plain16 = cmsCreateTransform(a, in.f16, b, out.f16, intent, cmsFLAGS_NOCACHE);
    ASSERT_TRUE(reference && plain8 && plain16);

    const TPoints points(in.channels);
    TDiff grid8, grid16, gridFloat, lcms8, lcms16;
    std::mutex mutex;
    // An ASSERT inside a worker's lambda would leave only that lambda, so a failed conversion is
    // noted here and asserted on the test's own thread after the join.
    std::atomic<bool> failed{false};
    onThreads(points.Parts(), [&](size_t p) {
        const std::vector<uint8_t> px8 = points.Part(p);
        const size_t n = px8.size() / in.channels, samples = n * out.channels;
        std::vector<uint16_t> px16(px8.size());
        std::vector<float> pxFloat(px8.size()), ours(px8.size());
        for (size_t i = 0; i < px8.size(); ++i) {
            // Multiplying by 257 repeats the byte in both halves of the word, 0xAB to 0xABAB and
            // 255 to 65535, so the 8-bit, 16-bit and float runs all start from the same colour.
            px16[i] = static_cast<uint16_t>(px8[i] * 257);
            const int ch = static_cast<int>(i % in.channels);
            // The same colour in Little CMS's float conventions: a Lab byte of 128 is a or b = 0,
            // and an ink byte of 51 is 20 percent.
            pxFloat[i] = in.lab ? (ch == 0 ? px8[i] * 100.0f / 255.0f : px8[i] - 128.0f)
                                : px8[i] * (in.ink ? 100.0f : 1.0f) / 255.0f;
            // qelCMM takes ink as 0..1, so the 20 percent above is passed as 0.2; other spaces use
            // the same floats in both libraries.
            ours[i] = in.ink ? pxFloat[i] / 100.0f : pxFloat[i];
        }
        std::vector<float> ref(samples);
        std::vector<uint8_t> g8(samples), l8(samples);
        std::vector<uint16_t> g16(samples), gF(samples), l16(samples);
        cmsDoTransform(reference, pxFloat.data(), ref.data(), static_cast<cmsUInt32Number>(n));
        cmsDoTransform(plain8, px8.data(), l8.data(), static_cast<cmsUInt32Number>(n));
        cmsDoTransform(plain16, px16.data(), l16.data(), static_cast<cmsUInt32Number>(n));
        // The third call goes from floats to 16-bit output, so its result can be held against the
        // same 16-bit reference as the others.
        if (qelCMM_ConvertColors(fast.get(), px8.data(), in.q8, g8.data(), out.q8, n, nullptr) != 0 ||
            qelCMM_ConvertColors(fast.get(), px16.data(), in.q16, g16.data(), out.q16, n, nullptr) != 0 ||
            qelCMM_ConvertColors(fast.get(), ours.data(), in.qFloat, gF.data(), out.q16, n, nullptr) != 0)
            failed = true;
        // Local to the part, so the lock is taken once per part and not once per sample. The order
        // is 8-bit grid, 16-bit grid, 8-bit Little CMS, 16-bit Little CMS, float input; the merges
        // below depend on it.
        TDiff d[5];
        for (size_t i = 0; i < samples; ++i) {
            // The float reference may leave the range an integer pixel can hold. It is clamped
            // first, or an output correctly held at the edge would count as an error.
            const double r = std::clamp(word(out, static_cast<int>(i % out.channels), ref[i]), 0.0, 65535.0);
            // Dividing by 257 brings the 16-bit reference to 8-bit units, 65535 / 257 = 255,
            // without rounding it. The rounding of the output to 8 bits therefore counts as
            // difference, for the grid and for Little CMS alike.
            d[0].Add(std::fabs(g8[i] - r / 257.0));
            d[1].Add(std::fabs(g16[i] - r));
            d[2].Add(std::fabs(l8[i] - r / 257.0));
            d[3].Add(std::fabs(l16[i] - r));
            d[4].Add(std::fabs(gF[i] - r));
        }
        // Parts merge in whatever order threads finish, so the last digits of a mean may vary
        // between runs; the largest differences do not.
        std::lock_guard lock(mutex);
        grid8.Merge(d[0]);
        grid16.Merge(d[1]);
        lcms8.Merge(d[2]);
        lcms16.Merge(d[3]);
        gridFloat.Merge(d[4]);
    });
    // Released ahead of the assertion below, which returns from the test when it fails.
    cmsDeleteTransform(reference);
    cmsDeleteTransform(plain8);
    cmsDeleteTransform(plain16);
    cmsCloseProfile(a);
    cmsCloseProfile(b);
    ASSERT_FALSE(failed);

    std::ostringstream report;
    report.precision(4);
    report << c.what << " over " << grid8.count << " samples; largest / mean difference from the unoptimised"
           << " transform: 8-bit grid " << grid8.largest << " / " << grid8.Mean() << ", Little CMS "
           << lcms8.largest << " / " << lcms8.Mean() << "; 16-bit grid " << grid16.largest << " / "
           << grid16.Mean() << ", Little CMS " << lcms16.largest << " / " << lcms16.Mean()
           << "; float in, 16-bit out: " << gridFloat.largest << " / " << gridFloat.Mean();
    // Recorded in the test report and printed as well, so the measured differences can be read
    // even when the test passes.
    RecordProperty("differences", report.str());
    std::printf("%s\n", report.str().c_str());
    // The limits are Little CMS's measured differences and not fixed numbers, so they move with
    // the library and the profiles. EXPECT lets all six comparisons report in one run.
    EXPECT_LE(grid8.largest, lcms8.largest) << report.str();
    EXPECT_LE(grid8.Mean(), lcms8.Mean()) << report.str();
    EXPECT_LE(grid16.largest, lcms16.largest) << report.str();
    EXPECT_LE(grid16.Mean(), lcms16.Mean()) << report.str();
    // Float input has no Little CMS run of its own here; as its output is 16-bit, the 16-bit
    // differences are the limit.
    EXPECT_LE(gridFloat.largest, lcms16.largest) << report.str();
    EXPECT_LE(gridFloat.Mean(), lcms16.Mean()) << report.str();
}

// googletest accepts only letters, digits and underscores in these names, and they must be unique,
// so the spaced labels go through NameOf and need to stay distinct.
INSTANTIATE_TEST_SUITE_P(
    Grid, GridAccuracy,
    testing::Values(
        TAccuracyCase{"sRGB to CMYK", kSrgb, kCmyk, qelCMM_IntentPerceptual, &kRgbSpace, &kCmykSpace},
        TAccuracyCase{"CMYK to sRGB", kCmyk, kSrgb, qelCMM_IntentPerceptual, &kCmykSpace, &kRgbSpace},
        TAccuracyCase{"sRGB to Lab", kSrgb, kLab, qelCMM_IntentRelative, &kRgbSpace, &kLabSpace},
        TAccuracyCase{"CMYK to CMYK", kCmyk, kCmyk, qelCMM_IntentPerceptual, &kCmykSpace, &kCmykSpace}),
    [](const testing::TestParamInfo<TAccuracyCase>& info) { return NameOf(info.param.what); });

// Keeps the low byte of each draw. The same length and seed give the same bytes each time, so a
// failing pixel can be found again.
std::vector<uint8_t> randomBytes(size_t n, unsigned seed)
{
    std::vector<uint8_t> bytes(n);
    std::mt19937 random(seed);
    for (auto& v : bytes)
        v = static_cast<uint8_t>(random());
    return bytes;
}

// The formats must belong to the spaces of the source and target profiles, because the test takes
// channel counts and float formats from the profiles through spaceOf.
struct TFormatCase {
    const char* what;
    int source, target, intent;
    int inFormat, outFormat;
    double tolerance; // largest Delta E 2000 from the exact path
};

class GridFormats : public testing::TestWithParam<TFormatCase> {};

// Any number other than Lab's and CMYK's is taken as three-channel RGB, so a profile of another
// kind, such as the gray one used further down, must not be passed.
const TSpace& spaceOf(int standard)
{
    return standard == kLab ? kLabSpace : standard == kCmyk ? kCmykSpace : kRgbSpace;
}

// Little CMS's unoptimised float transform between two standard profiles,
// on floats in our conventions.
std::vector<float> exactFloats(int source, int target, int intent, std::vector<float> in, size_t n)
{
    // The input vector is a by-value copy because ink is scaled in place from 0..1 to 0..100; the
    // output is scaled back the same way. The caller's floats stay as they were.
    const TSpace &from = spaceOf(source), &to = spaceOf(target);
    Profile a(qelCMM_LoadStandardProfile(source)), b(qelCMM_LoadStandardProfile(target));
    cmsHPROFILE ha = openInLittleCms(a.get()), hb = openInLittleCms(b.get());
    cmsHTRANSFORM x = cmsCreateTransform(ha, from.fFloat, hb, to.fFloat, lcmsIntent(intent),
                                         cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    std::vector<float> out(n * to.channels);
    if (from.ink)
        for (float& v : in)
            v *= 100.0f;
    // ASSERT needs a function returning void, so a null transform is reported with EXPECT and
    // skipped. The result is then all zeros, in a test already marked as failed.
    EXPECT_TRUE(x);
    if (x) {
        cmsDoTransform(x, in.data(), out.data(), static_cast<cmsUInt32Number>(n));
        cmsDeleteTransform(x);
    }
    if (to.ink)
        for (float& v : out)
            v /= 100.0f;
    cmsCloseProfile(ha);
    cmsCloseProfile(hb);
    return out;
}

// Each encoding the grid reads or writes against the same colours taken in
// floats through Little CMS's unoptimised transform: both give Lab through
// a second unoptimised transform, and they must agree.
TEST_P(GridFormats, MatchTheExactPath)
{
    // The same pixels take two routes: through the grid in the case's formats, and as floats
    // through Little CMS. Both results end as Lab floats, so one Delta E limit can judge RGB, CMYK
    // and Lab targets.
    const TFormatCase& c = GetParam();
    Profile source(qelCMM_LoadStandardProfile(c.source)), target(qelCMM_LoadStandardProfile(c.target));
    Transform t(pair(source.get(), target.get(), c.intent));
    ASSERT_TRUE(t);
    const int floatIn = spaceOf(c.source).qFloat, floatOut = spaceOf(c.target).qFloat;
    const int channels = spaceOf(c.source).channels, outChannels = spaceOf(c.target).channels;
    const size_t n = 500;
    // Eight bytes per pixel cover the widest input format of the cases, six bytes for RGB16 and
    // Lab16; the narrower ones read only the front of the buffer.
    std::vector<uint8_t> pixels = randomBytes(n * 8, 5);
    // The pixels in our format, and the same colours as floats.
    std::vector<float> plain(n * channels);
    // Only changes the encoding within one space here. Decoding the packed pixels first means that
    // both routes start from the colour the pixel really holds, so the coarseness of an input
    // format such as LabQ does not count as a difference.
    Transform direct(qelCMM_CreateDirectColorTrans(nullptr));
    ASSERT_EQ(
        qelCMM_ConvertColors(direct.get(), pixels.data(), c.inFormat, plain.data(), floatIn, n, nullptr), 0);
    // Sixteen bytes per pixel fit the widest output of the cases, four CMYK floats.
    std::vector<uint8_t> fast(n * 16);
    std::vector<float> fastPlain(n * outChannels);
    ASSERT_EQ(qelCMM_ConvertColors(t.get(), pixels.data(), c.inFormat, fast.data(), c.outFormat, n, nullptr),
              0);
    std::vector<float> exact = exactFloats(c.source, c.target, c.intent, plain, n);
    // Device floats come unbounded from the exact path; pixels hold 0..1.
    if (floatOut != qelCMM_LabFloat)
        for (float& v : exact)
            v = std::clamp(v, 0.0f, 1.0f);
    ASSERT_EQ(
        qelCMM_ConvertColors(direct.get(), fast.data(), c.outFormat, fastPlain.data(), floatOut, n, nullptr),
        0);
    // A Lab result is used as it is. Device results both pass through the same second transform,
    // so that step cannot by itself make equal colours differ.
    const auto toLab = [&](const std::vector<float>& v) {
        return c.target == kLab ? v : exactFloats(c.target, kLab, qelCMM_IntentRelative, v, n);
    };
    const std::vector<float> labFast = toLab(fastPlain), labExact = toLab(exact);
    double largest = 0;
    // Lab has three floats per pixel whatever the target's channel count, hence the stride of 3.
    for (size_t i = 0; i < n; ++i)
        largest = std::max(largest, DeltaE00(&labFast[3 * i], &labExact[3 * i]));
    EXPECT_LT(largest, c.tolerance) << c.what;
}

// The limits follow the step of the output: one step of a or b is a whole unit in 8-bit Lab but
// 1/257 of a unit in 16-bit Lab, so the first is allowed 1.0 and the second 0.2.
INSTANTIATE_TEST_SUITE_P(
    Grid, GridFormats,
    testing::Values(TFormatCase{"RGB8 to CMYK8", kSrgb, kCmyk, 0, qelCMM_RGB8, qelCMM_CMYK8, 1.5},
                    TFormatCase{"RGB16 to CMYK16", kSrgb, kCmyk, 0, qelCMM_RGB16, qelCMM_CMYK16, 1.5},
                    TFormatCase{"RGB8 to CMYK float", kSrgb, kCmyk, 0, qelCMM_RGB8, qelCMM_CMYKFloat, 1.5},
                    TFormatCase{"CMYK8 to RGB16", kCmyk, kSrgb, 0, qelCMM_CMYK8, qelCMM_RGB16, 1.5},
                    TFormatCase{"RGB8 to Lab8", kSrgb, kLab, 2, qelCMM_RGB8, qelCMM_LabPS, 1.0},
                    TFormatCase{"RGB16 to Lab16", kSrgb, kLab, 2, qelCMM_RGB16, qelCMM_Lab16, 0.2},
                    TFormatCase{"RGB8 to Lab float", kSrgb, kLab, 2, qelCMM_RGB8, qelCMM_LabFloat, 0.2},
                    TFormatCase{"RGB8 to LabQ", kSrgb, kLab, 2, qelCMM_RGB8, qelCMM_LabQ, 0.5},
                    TFormatCase{"Lab8 to RGB8", kLab, kSrgb, 2, qelCMM_LabPS, qelCMM_RGB8, 1.0},
                    TFormatCase{"Lab16 to CMYK16", kLab, kCmyk, 2, qelCMM_Lab16, qelCMM_CMYK16, 1.5},
                    TFormatCase{"LabQ to RGB16", kLab, kSrgb, 2, qelCMM_LabQ, qelCMM_RGB16, 1.0}),
    [](const testing::TestParamInfo<TFormatCase>& info) { return NameOf(info.param.what); });

TEST(GridFormats, GrayAndManyInksTakeTheGridToo)
{
    // Gray in (one input) and an RGB to six-colourant device link (six
    // outputs, written by the loops of run-time width).
    Profile gray(qelCMM_LoadStandardProfile(3)), srgb(qelCMM_LoadStandardProfile(kSrgb));
    Transform grayToRgb(pair(gray.get(), srgb.get(), qelCMM_IntentRelative));
    ASSERT_TRUE(grayToRgb);
    std::vector<uint8_t> ramp(256);
    for (int v = 0; v < 256; ++v)
        ramp[v] = static_cast<uint8_t>(v);
    std::vector<uint8_t> rgb(3 * 256);
    std::vector<float> exact(3 * 256), levels(256);
    // The same 256 levels as the bytes of the ramp, so the two conversions below receive equal
    // colours.
    for (int v = 0; v < 256; ++v)
        levels[v] = v / 255.0f;
    ASSERT_EQ(qelCMM_ConvertColors(grayToRgb.get(), ramp.data(), qelCMM_Gray8, rgb.data(), qelCMM_RGB8, 256,
                                   nullptr),
              0);
    ASSERT_EQ(qelCMM_ConvertColors(grayToRgb.get(), levels.data(), qelCMM_GrayFloat, exact.data(),
                                   qelCMM_RGBFloat, 256, nullptr),
              0);
    // The bytes should be the float results rounded to nearest: half a step for the rounding and
    // 0.01 for float error.
    for (int i = 0; i < 3 * 256; ++i)
        EXPECT_LE(std::fabs(rgb[i] - exact[i] * 255.0f), 0.51f) << i;

    // Each output is a straight line in one input, so interpolating between the link's nodes gives
    // the formula back apart from rounding, and inputs between nodes can be checked too. The
    // largest value is 32767 + 5 * 4000 = 52767, so the mask never wraps and adds no jump.
    auto sampler = [](const unsigned short in[], void*, unsigned short out[]) {
        for (int c = 0; c < 6; ++c)
            out[c] = static_cast<unsigned short>((in[c % 3] / 2 + c * 4000) & 0xFFFF);
        return 1;
    };
    Profile link(qelCMM_CreateDeviceLinkProfile(qelCMM_SpaceRGB, 6, 17, sampler, 0, nullptr));
    ASSERT_TRUE(link);
    const qelCMM_Profile list[1] = {link.get()};
    Transform inks(qelCMM_CreateProfileColorTransEx(list, qelCMM_IntentRelative, 1, 0, 0));
    ASSERT_TRUE(inks);
    const uint16_t in[6] = {0, 0, 0, 65535, 32768, 1000};
    uint16_t out[12];
    ASSERT_EQ(qelCMM_ConvertColors(inks.get(), in, qelCMM_RGB16, out,
                                   qelCMM_NCHA5Float + 5 /* NCHA6, 16-bit */, 2, nullptr),
              0);
    // Output c follows input c % 3. For the second pixel the last ink reads 1000, so about 500 +
    // 20000 = 20500 is expected.
    for (int p = 0; p < 2; ++p)
        for (int c = 0; c < 6; ++c)
            EXPECT_NEAR(out[6 * p + c], (in[3 * p + c % 3] / 2 + c * 4000) & 0xFFFF, 40) << p << ' ' << c;
}

// One transform, the same pixels converted whole, in pieces of odd sizes,
// by several threads at once and in place: the same bytes every time.
TEST(GridThreads, ResultsDoNotDependOnThreadsOrPieces)
{
    Profile srgb(qelCMM_LoadStandardProfile(kSrgb)), cmyk(qelCMM_LoadStandardProfile(kCmyk)),
        lab(qelCMM_LoadStandardProfile(kLab));
    Transform toCmyk(pair(srgb.get(), cmyk.get(), qelCMM_IntentPerceptual));
    Transform fromCmyk(pair(cmyk.get(), srgb.get(), qelCMM_IntentPerceptual));
    Transform toLab(pair(srgb.get(), lab.get(), qelCMM_IntentRelative));
    ASSERT_TRUE(toCmyk && fromCmyk && toLab);
    // The byte counts are per pixel and must agree with the formats: they size the buffers and
    // give the offset of each piece.
    struct TCase {
        qelCMM_Transform t;
        int in, out;
        size_t inBytes, outBytes;
    } cases[] = {{toCmyk.get(), qelCMM_RGB8, qelCMM_CMYK8, 3, 4},
                 {toCmyk.get(), qelCMM_RGB16, qelCMM_CMYKFloat, 6, 16},
                 {fromCmyk.get(), qelCMM_CMYK8, qelCMM_RGB8, 4, 3},
                 {toLab.get(), qelCMM_RGB8, qelCMM_LabQ, 3, 4}};
    const size_t count = 20000;
    for (const TCase& c : cases) {
        const std::vector<uint8_t> source = randomBytes(c.inBytes * count, 9);
        std::vector<uint8_t> whole(c.outBytes * count);
        ASSERT_EQ(qelCMM_ConvertColors(c.t, source.data(), c.in, whole.data(), c.out, count, nullptr), 0);

        std::vector<uint8_t> pieces(whole.size());
        // The sizes repeat every 4439 pixels. Four rounds cover 17756, then 1, 7, 333 and 2 more
        // leave 1901, to which the last 4096 is cut.
        const size_t sizes[] = {1, 7, 333, 2, 4096};
        for (size_t done = 0, k = 0; done < count; ++k) {
            const size_t n = std::min(sizes[k % 5], count - done);
            ASSERT_EQ(qelCMM_ConvertColors(c.t, &source[done * c.inBytes], c.in, &pieces[done * c.outBytes],
                                           c.out, n, nullptr),
                      0);
            done += n;
        }
        EXPECT_EQ(pieces, whole) << c.in << " to " << c.out;

        std::vector<uint8_t> parallel(whole.size());
        std::vector<std::thread> threads;
        // Thread k takes blocks k, k + 8, k + 16 and so on, each of 997 pixels, so no two threads
        // write the same bytes and no lock is needed. The last block is number 20, in thread 4,
        // with 60 pixels.
        for (int k = 0; k < 8; ++k)
            threads.emplace_back([&, k] {
                for (size_t first = k * 997; first < count; first += 8 * 997) {
                    const size_t n = std::min<size_t>(997, count - first);
                    qelCMM_ConvertColors(c.t, &source[first * c.inBytes], c.in, &parallel[first * c.outBytes],
                                         c.out, n, nullptr);
                }
            });
        for (auto& th : threads)
            th.join();
        EXPECT_EQ(parallel, whole) << c.in << " to " << c.out;

        // Input and output share one start address, so the buffer has to hold the larger of the
        // two. From RGB8 to CMYK8 the first output pixel covers bytes 0 to 3 while the second
        // input pixel starts at byte 3, so a plain forward loop would overwrite input it has yet
        // to read.
        std::vector<uint8_t> shared(std::max(source.size(), whole.size()));
        std::copy(source.begin(), source.end(), shared.begin());
        ASSERT_EQ(qelCMM_ConvertColors(c.t, shared.data(), c.in, shared.data(), c.out, count, nullptr), 0);
        // When pixels shrink, as from CMYK8 to RGB8, the tail still holds source bytes and is cut
        // off before comparing.
        shared.resize(whole.size());
        EXPECT_EQ(shared, whole) << c.in << " to " << c.out << " in place";
    }
}

// An 8-bit pixel gives what the same pixel widened to 16 bits gives, and
// white and black land on the nodes' own values.
TEST(GridFormats, EightBitsMatchSixteenBitsWidened)
{
    Profile srgb(qelCMM_LoadStandardProfile(kSrgb)), cmyk(qelCMM_LoadStandardProfile(kCmyk));
    Transform t(pair(srgb.get(), cmyk.get(), qelCMM_IntentPerceptual));
    const size_t n = 4000;
    const std::vector<uint8_t> px8 = randomBytes(3 * n, 21);
    // Copies each byte into its own word; the loop below then widens it over the whole range, 255
    // to 65535.
    std::vector<uint16_t> px16(px8.begin(), px8.end());
    for (auto& v : px16)
        v = static_cast<uint16_t>(v * 257);
    std::vector<uint16_t> a(4 * n), b(4 * n);
    ASSERT_EQ(qelCMM_ConvertColors(t.get(), px8.data(), qelCMM_RGB8, a.data(), qelCMM_CMYK16, n, nullptr), 0);
    ASSERT_EQ(qelCMM_ConvertColors(t.get(), px16.data(), qelCMM_RGB16, b.data(), qelCMM_CMYK16, n, nullptr),
              0);
    // Both outputs are 16-bit and compared exactly, so a small disagreement between the two input
    // paths is not hidden by rounding to 8 bits.
    EXPECT_EQ(a, b);
}

} // namespace

namespace {

// Float pixels outside the grid's domain, and NaNs, read as the nearest edge
// of it (a NaN as 0), as 16-bit pixels clamped to their range would.
TEST(GridFormats, FloatsOutsideTheDomainClampToItsEdge)
{
    Profile srgb(qelCMM_LoadStandardProfile(kSrgb)), cmyk(qelCMM_LoadStandardProfile(kCmyk)),
        lab(qelCMM_LoadStandardProfile(kLab));
    Transform toCmyk(pair(srgb.get(), cmyk.get(), qelCMM_IntentPerceptual));
    Transform fromLab(pair(lab.get(), srgb.get(), qelCMM_IntentRelative));
    ASSERT_TRUE(toCmyk && fromLab);
    const float nan = std::nanf("");
    // Two pixels of three samples per case. For Lab, lightness 150 clamps to 100, word 65535; a =
    // -200 clamps to -128, word 0; and b = 0 is 128 * 257 = 32896. A NaN in a takes word 0, which
    // is the edge at -128 and not neutral.
    struct TCase {
        qelCMM_Transform t;
        int floatIn, wordsIn;
        std::vector<float> floats;
        std::vector<uint16_t> words; // the same colours in range
    } cases[] = {
        {toCmyk.get(), qelCMM_RGBFloat, qelCMM_RGB16, {-0.5f, 1.5f, nan, 0.5f, 1e30f, -1e30f},
         {0, 65535, 0, 32768, 65535, 0}},
        {fromLab.get(), qelCMM_LabFloat, qelCMM_Lab16, {150.0f, -200.0f, 300.0f, nan, nan, 0.0f},
         {65535, 0, 65535, 0, 0, 32896}},
    };
    for (const TCase& c : cases) {
        // Room for two CMYK pixels. RGB output fills six of the eight words, and the last two stay
        // 0 in both vectors and compare equal.
        std::vector<uint16_t> fromFloats(8), fromWords(8);
        ASSERT_EQ(qelCMM_ConvertColors(c.t, c.floats.data(), c.floatIn, fromFloats.data(),
                                       c.t == toCmyk.get() ? qelCMM_CMYK16 : qelCMM_RGB16, 2, nullptr),
                  0);
        ASSERT_EQ(qelCMM_ConvertColors(c.t, c.words.data(), c.wordsIn, fromWords.data(),
                                       c.t == toCmyk.get() ? qelCMM_CMYK16 : qelCMM_RGB16, 2, nullptr),
                  0);
        // The words are rounded, 0.5 being 32767.5 and written as 32768, so the results may differ
        // slightly.
        for (size_t i = 0; i < fromFloats.size(); ++i)
            EXPECT_NEAR(fromFloats[i], fromWords[i], 2) << c.floatIn << " sample " << i;
    }
}

} // namespace

// The loops that find eight pixels' cells at once compute the same integers
// as the plain ones: every byte alike, with extra bands between the pixels
// and for counts that leave pixels over. Where the processor has no such
// loops both runs take the plain ones.
TEST(GridKernels, WideLoopsMatchThePlainOnes)
{
    Profile srgb(qelCMM_LoadStandardProfile(kSrgb)), cmyk(qelCMM_LoadStandardProfile(kCmyk)),
        lab(qelCMM_LoadStandardProfile(kLab));
    Transform toCmyk(pair(srgb.get(), cmyk.get(), qelCMM_IntentPerceptual));
    Transform toLab(pair(srgb.get(), lab.get(), qelCMM_IntentRelative));
    Transform fromLab(pair(lab.get(), srgb.get(), qelCMM_IntentRelative));
    Transform fromCmyk(pair(cmyk.get(), srgb.get(), qelCMM_IntentPerceptual));
    Transform cmykToLab(pair(cmyk.get(), lab.get(), qelCMM_IntentRelative));
    ASSERT_TRUE(toCmyk && toLab && fromLab && fromCmyk && cmykToLab);
    // A nonzero inBands selects the call with explicit band counts. The byte counts must then
    // include the extra bands: Lab16 with 4 bands is 8 bytes per pixel.
    struct TCase {
        qelCMM_Transform t;
        int in, out;
        int inBands, outBands; // 0: the formats' own
        size_t inBytes, outBytes;
    } cases[] = {{toCmyk.get(), qelCMM_RGB8, qelCMM_CMYK8, 0, 0, 3, 4},
                 {toCmyk.get(), qelCMM_RGB16, qelCMM_CMYK16, 0, 0, 6, 8},
                 {toCmyk.get(), qelCMM_RGB16, qelCMM_CMYK8, 0, 0, 6, 4},
                 {toCmyk.get(), qelCMM_RGB8, qelCMM_CMYKFloat, 0, 0, 3, 16},
                 {toCmyk.get(), qelCMM_RGB8, qelCMM_CMYK8, 4, 5, 4, 5},
                 {toLab.get(), qelCMM_RGB8, qelCMM_LabPS, 0, 0, 3, 3},
                 {toLab.get(), qelCMM_RGB16, qelCMM_Lab16, 0, 0, 6, 6},
                 {toLab.get(), qelCMM_RGB8, qelCMM_LabQ, 0, 0, 3, 4},
                 {fromLab.get(), qelCMM_Lab16, qelCMM_RGB16, 4, 3, 8, 6},
                 {fromLab.get(), qelCMM_LabPS, qelCMM_RGB8, 0, 0, 3, 3},
                 {fromCmyk.get(), qelCMM_CMYK8, qelCMM_RGB8, 0, 0, 4, 3},
                 {fromCmyk.get(), qelCMM_CMYK16, qelCMM_RGB16, 0, 0, 8, 6},
                 {fromCmyk.get(), qelCMM_CMYK16, qelCMM_RGB8, 0, 0, 8, 3},
                 {fromCmyk.get(), qelCMM_CMYK8, qelCMM_RGB8, 5, 4, 5, 4},
                 {cmykToLab.get(), qelCMM_CMYK8, qelCMM_LabQ, 0, 0, 4, 4},
                 {cmykToLab.get(), qelCMM_CMYK8, qelCMM_Lab16, 0, 0, 4, 6}};
    // Against groups of eight the counts are one pixel with no full group, exactly one group, one
    // group with seven left over, and 512 groups with three left over.
    for (const TCase& c : cases)
        for (const size_t count : {size_t(1), size_t(8), size_t(15), size_t(4099)}) {
            const std::vector<uint8_t> source = randomBytes(c.inBytes * count, 21);
            std::vector<uint8_t> results[2];
            for (int wide = 0; wide < 2; ++wide) {
                // The switch is not tied to one transform, so it is set before each run: index 0
                // holds the plain result and index 1 the wide one.
                qelCMMTest_AllowWideKernels(wide);
                // Starting from zeros makes bytes that neither run writes, such as an untouched
                // extra band, compare equal.
                results[wide].assign(c.outBytes * count, 0);
                const int status =
                    c.inBands ? qelCMM_ConvertColorsEx(c.t, source.data(), c.in, c.inBands,
                                                       results[wide].data(), c.out, c.outBands, count, 0)
                              : qelCMM_ConvertColors(c.t, source.data(), c.in, results[wide].data(), c.out,
                                                     count, nullptr);
                // EXPECT and not ASSERT: returning from here could skip the line that turns the
                // wide loops on again and leave them off for later tests.
                EXPECT_EQ(status, 0);
            }
            qelCMMTest_AllowWideKernels(1);
            EXPECT_EQ(results[1], results[0]) << c.in << " to " << c.out << ", " << count << " pixels";
        }
}
