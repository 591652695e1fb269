// The affine transform, its rectangles and the geometric pipeline.
#include "ImageTestSupport.h"

#include "NException.h"
#include "QelVTransform.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

using imagetest::ImageOf;
using imagetest::SamplesOf;
using F = vips::VImage;

namespace {

constexpr double kPi = 3.14159265358979323846;

void ExpectMatrix(const QelVTransform& t, std::vector<double> expected)
{
    const TMatriu& m = t.matrix();
    const double got[] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-12) << i;
}

QelVImage Gradient(int width, int height, int bands, VipsInterpretation type)
{
    std::vector<uint8_t> s(size_t(width * height * bands));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = uint8_t(i * 7 % 256);
    QelVImage image = ImageOf<uint8_t>(s, width, height, bands, F::FMTUCHAR, type);
    image.image()->Xres = image.image()->Yres = 4;
    return image;
}

} // namespace

TEST(VTransform, RotatesScalesAndAnswers)
{
    QelVTransform quarter;
    quarter.qelRotate(kPi / 2);
    ExpectMatrix(quarter, {0, 1, -1, 0, 0, 0});
    double angle = 0;
    quarter.qelIsRotated(&angle);
    EXPECT_EQ(angle, 1.5707963268);
    double x = 1, y = 0;
    quarter.qelTransPt(&x, &y);
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, -1, 1e-12);
    QelVTransform::qelvips__transform_forward_point(&quarter, 1, 0, &x, &y);
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, 1, 1e-12);

    QelVTransform back;
    back.qelRotate(-kPi / 2);
    back.qelIsRotated(&angle);
    EXPECT_EQ(angle, 4.7123889804);

    QelVTransform scaled;
    scaled.qelScale(2, 3);
    scaled.qelTranslate(10, 20);
    ExpectMatrix(scaled, {2, 0, 0, 3, 10, 20});
    double sx = 0, sy = 0;
    scaled.qelIsScaled(&sx, &sy);
    EXPECT_DOUBLE_EQ(sx, 2);
    EXPECT_DOUBLE_EQ(sy, 3);
    EXPECT_FALSE(scaled.qelIsIdentity());
    EXPECT_TRUE(QelVTransform(1 + 5e-8, 0, 0, 1, 0, 0).qelIsIdentity());
    EXPECT_FALSE(QelVTransform(1, 0, 0, 1, 2e-7, 0).qelIsIdentity());

    // A rotation about a point keeps that point in the rendering form.
    QelVTransform about;
    about.qelRotate(5, 5, kPi / 3);
    x = 5, y = 5;
    about.qelTransPt(&x, &y);
    EXPECT_NEAR(x, 5, 1e-9);
    EXPECT_NEAR(y, 5, 1e-9);
    QelVTransform::qelvips__transform_invert_point(&about, 7, 3, &x, &y);
    QelVTransform::qelvips__transform_forward_point(&about, x, y, &x, &y);
    EXPECT_NEAR(x, 7, 1e-9);
    EXPECT_NEAR(y, 3, 1e-9);
}

TEST(VTransform, RectanglesMapAndContain)
{
    QelRect out;
    QelVTransform(2, 0, 0, 2, 10, 20).qelTransformForward(QelRect{0, 0, 100, 50}, out);
    EXPECT_DOUBLE_EQ(out.left, 10);
    EXPECT_DOUBLE_EQ(out.top, 20);
    EXPECT_DOUBLE_EQ(out.width, 200);
    EXPECT_DOUBLE_EQ(out.height, 100);
    QelRect back;
    QelVTransform(2, 0, 0, 2, 10, 20).qelTransformInvert(out, back);
    EXPECT_DOUBLE_EQ(back.width, 100);

    const QelRect square{0, 0, 100, 100};
    EXPECT_TRUE(square.contains(QelRect{10, 10, 90, 90}));
    EXPECT_FALSE(square.contains(QelRect{10, 10, 95, 90}));
    EXPECT_FALSE(square.contains(QelRect{0, 0, 100, 100}));
    EXPECT_FALSE(square.contains(QelRect{-1, 0, 50, 50}));
}

// A matrix or an area holding a NaN or an infinity is refused with the
// pipeline's error before any integer area is made of it.
TEST(Affine, NonFiniteTransformsAndAreasAreRefused)
{
    QelVImage in = Gradient(10, 8, 3, VIPS_INTERPRETATION_sRGB);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_THROW(in.qelAffine(QelVTransform(nan, 0, 0, 1, 0, 0), QelVImage::kNearest, QelRect{}), QelRuntimeException);
    EXPECT_THROW(in.qelAffine(QelVTransform(1, 0, 0, 1, inf, 0), QelVImage::kNearest, QelRect{}), QelRuntimeException);
    EXPECT_THROW(in.qelAffine(QelVTransform(), QelVImage::kNearest, QelRect{nan, 0, 4, 3}), QelRuntimeException);
}

TEST(Affine, IdentityAndScales)
{
    QelVImage in = Gradient(10, 8, 3, VIPS_INTERPRETATION_sRGB);
    QelVImage same = in.qelAffine(QelVTransform(), QelVImage::kNearest, QelRect{0, 0, 10, 8});
    EXPECT_EQ(SamplesOf<uint8_t>(same), SamplesOf<uint8_t>(in));
    EXPECT_DOUBLE_EQ(same.image()->Xres, 4);

    QelVImage big = Gradient(1000, 800, 3, VIPS_INTERPRETATION_sRGB);
    QelVImage half = big.qelAffine(QelVTransform(0.5, 0, 0, 0.5, 0, 0), QelVImage::kNearest, QelRect{});
    EXPECT_EQ(half.image()->Xsize, 500);
    EXPECT_EQ(half.image()->Ysize, 400);
    EXPECT_DOUBLE_EQ(half.image()->Xres, 2);
    // Nearest reduction by 2 picks one pixel of each 2 x 2 box.
    VipsImage* reduced = nullptr;
    ASSERT_EQ(vips_reduce(big.image(), &reduced, 2.0, 2.0, "kernel", VIPS_KERNEL_NEAREST, nullptr), 0);
    EXPECT_EQ(SamplesOf<uint8_t>(half), SamplesOf<uint8_t>(QelVImage(reduced)));
    g_object_unref(reduced);

    QelVImage lanczos = big.qelAffine(QelVTransform(0.5, 0, 0, 0.5, 0, 0), QelVImage::QelInterpolator(0), QelRect{});
    EXPECT_EQ(lanczos.image()->Xsize, 500);

    // An output area inside the image crops first.
    QelVImage part = in.qelAffine(QelVTransform(), QelVImage::kNearest, QelRect{2, 2, 4, 3});
    ASSERT_EQ(part.image()->Xsize, 4);
    ASSERT_EQ(part.image()->Ysize, 3);
    const auto all = SamplesOf<uint8_t>(in), cut = SamplesOf<uint8_t>(part);
    EXPECT_EQ(cut[0], all[size_t((2 * 10 + 2) * 3)]);
}

TEST(Affine, QuarterTurnsAndOtherAngles)
{
    QelVImage in = Gradient(100, 50, 3, VIPS_INTERPRETATION_sRGB);
    QelVTransform quarter;
    quarter.qelRotate(kPi / 2);
    QelVImage turned = in.qelAffine(quarter, QelVImage::kNearest, QelRect{});
    ASSERT_EQ(turned.image()->Xsize, 50);
    ASSERT_EQ(turned.image()->Ysize, 100);
    VipsImage* rotated = nullptr;
    ASSERT_EQ(vips_rot270(in.image(), &rotated, nullptr), 0);
    EXPECT_EQ(SamplesOf<uint8_t>(turned), SamplesOf<uint8_t>(QelVImage(rotated)));
    g_object_unref(rotated);

    // 30 degrees reaches the general affine: the corners are background.
    QelVTransform thirty;
    thirty.qelRotate(kPi / 6);
    QelVImage tilted = in.qelAffine(thirty, QelVImage::kBilinear, QelRect{});
    const auto s = SamplesOf<uint8_t>(tilted);
    EXPECT_EQ(std::vector<uint8_t>(s.begin(), s.begin() + 3), (std::vector<uint8_t>{255, 255, 255}));
    EXPECT_GT(tilted.image()->Xsize, 100);
}

TEST(Affine, LabQComesBackLabQAndResampleChoosesZoomOrExpand)
{
    QelVImage labq = ImageOf<uint8_t>(std::vector<uint8_t>(4 * 16, 100), 4, 4, 4, F::FMTUCHAR,
                                      VIPS_INTERPRETATION_LAB);
    labq.image()->Coding = VIPS_CODING_LABQ;
    QelVImage scaled = labq.qelAffine(QelVTransform(2, 0, 0, 2, 0, 0), QelVImage::kNearest, QelRect{});
    EXPECT_EQ(scaled.image()->Coding, VIPS_CODING_LABQ);
    EXPECT_EQ(scaled.image()->Xsize, 8);

    QelVImage in = Gradient(4, 4, 1, VIPS_INTERPRETATION_B_W);
    in.image()->Xres = in.image()->Yres = 300;
    QelVImage twice = in.qelResample(600, 600);
    EXPECT_EQ(twice.image()->Xsize, 8);
    EXPECT_EQ(twice.image()->Xres, 600);
    QelVImage half = in.qelResample(450, 450);
    EXPECT_EQ(half.image()->Xsize, 6);
    EXPECT_EQ(half.image()->Yres, 450);
}

namespace {

// A partial image of `in`'s pixels that counts the rows it is asked for.
struct TCountedRows {
    std::atomic<int64_t> rows{0};
};

int countedGenerate(VipsRegion* out, void* sequence, void*, void* b, gboolean*)
{
    auto* in = static_cast<VipsRegion*>(sequence);
    static_cast<TCountedRows*>(b)->rows += out->valid.height;
    if (vips_region_prepare(in, &out->valid))
        return -1;
    return vips_region_region(out, in, &out->valid, out->valid.left, out->valid.top);
}

QelVImage Counted(const QelVImage& in, TCountedRows& counted)
{
    VipsImage* out = vips_image_new();
    if (vips_image_pipelinev(out, VIPS_DEMAND_STYLE_THINSTRIP, in.image(), nullptr) ||
        vips_image_generate(out, vips_start_one, countedGenerate, vips_stop_one, in.image(), &counted)) {
        g_object_unref(out);
        return QelVImage();
    }
    g_object_ref(in.image());
    vips_object_local(out, in.image());
    return QelVImage(out);
}

} // namespace

// A six-channel (CMYK and two extra) source made small reads its rows once,
// not once for its colour bands and again for each extra band, and every
// band comes out as it does reduced alone.
TEST(Affine, ExtraBandsReduceWithTheColourOnesFromOneRead)
{
    constexpr int kWidth = 480, kHeight = 360, kBands = 6;
    QelVImage source = Gradient(kWidth, kHeight, kBands, VIPS_INTERPRETATION_CMYK);
    TCountedRows counted;
    QelVImage in = Counted(source, counted);
    ASSERT_TRUE(in.isValid());
    const QelVTransform small(16.0 / kWidth, 0, 0, 12.0 / kHeight, 0, 0);
    QelVImage reduced = in.qelAffine(small, QelVImage::QelInterpolator(0), QelRect{});
    ASSERT_EQ(reduced.image()->Xsize, 16);
    ASSERT_EQ(reduced.image()->Ysize, 12);
    ASSERT_EQ(reduced.image()->Bands, kBands);
    const auto samples = SamplesOf<uint8_t>(reduced);
    EXPECT_LE(counted.rows.load(), int64_t(kHeight) + kHeight / 2);

    for (int band = 0; band < kBands; ++band) {
        VipsImage* one = nullptr;
        ASSERT_EQ(vips_extract_band(source.image(), &one, band, nullptr), 0);
        QelVImage alone(one);
        alone.image()->Type = VIPS_INTERPRETATION_B_W;
        const auto expected = SamplesOf<uint8_t>(alone.qelAffine(small, QelVImage::QelInterpolator(0), QelRect{}));
        ASSERT_EQ(expected.size() * kBands, samples.size());
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(samples[i * kBands + size_t(band)], expected[i]) << "band " << band << " sample " << i;
    }
}
