// The flip, rotate, scale and crop transforms over small images, against
// libvips' own operations where they mean the same.
#include "GeometryTestSupport.h"
#include "NRipScaleTransform.h"

using namespace transformtest;
using geometrytest::Applied;
using geometrytest::MaxDifference;
using geometrytest::Vips;

namespace {

// libvips stores resolution in pixels per millimetre, so 72 dpi is 72 / 25.4, about 2.835. On an
// image with this value one point equals one pixel, which keeps the expected sizes in the tables
// whole.
constexpr double k72dpi = 72 / 25.4;

// Gives an empty string when nothing was captured, so a missing message shows up as a failed
// comparison instead of front() being called on an empty vector, which is undefined.
std::string First(const TCapturedErrors& errors)
{
    return errors.texts.empty() ? std::string() : errors.texts.front();
}

} // namespace

// Separates two checks: loading accepts "H" and "1" along with the two full words, while running
// takes just "horizontal" and "vertical", in either case as the upper-case row shows.
TEST(FlipTransform, MirrorsByTheTwoWordsAndRefusesTheOthersWhenItRuns)
{
    const QelVImage input = Rgb(5, 3);
    struct Row {
        const char* direction;
        bool horizontal;
        // False for words that load but are refused when the transform is applied; the loop then
        // leaves before it reads `horizontal`.
        bool runs;
    };
    for (const Row& row : {Row{"horizontal", true, true}, Row{"HORIZONTAL", true, true},
                           Row{"vertical", false, true}, Row{"H", true, false}, Row{"1", true, false}}) {
        SCOPED_TRACE(row.direction);
        TJobFixture fixture(std::string("<Flip direction=\"") + row.direction + "\"/>");
        ASSERT_EQ(fixture.Load(), 0);
        // Created after Load, so the first text compared below comes from the run and not from
        // loading.
        TCapturedErrors errors;
        const QelVImage output = Applied(fixture, input);
        if (!row.runs) {
            EXPECT_FALSE(output.isValid());
            EXPECT_EQ(First(errors), "Flip transformation error: Flip transform error. Only are allowed "
                                     "'horizontal' and 'vertical' as input values");
            continue;
        }
        // The lambda hands back the libvips status code. libvips calls take a variable argument
        // list, so the closing nullptr is required to end it.
        const QelVImage expected = Vips(input, [&](VipsImage* in, VipsImage** out) {
            return vips_flip(in, out, row.horizontal ? VIPS_DIRECTION_HORIZONTAL : VIPS_DIRECTION_VERTICAL,
                             nullptr);
        });
        EXPECT_EQ(Bytes(output), Bytes(expected));
    }
    // A word outside the list, or none, does not load.
    for (const char* list : {"<Flip direction=\"diagonal\"/>", "<Flip/>"}) {
        TJobFixture fixture(list);
        // Created before Load here, because loading is the step expected to fail.
        TCapturedErrors errors;
        EXPECT_EQ(fixture.Load(false), -1) << list;
    }
}

TEST(RotateTransform, TurnsIntoTheBoundingBoxAsLibvipsRotates)
{
    // Width and height differ on purpose: a quarter turn must give 4 by 6, so a result that kept
    // the input's box would be noticed.
    const QelVImage input = Rgb(6, 4, 7, k72dpi);
    struct Row {
        double degrees;
        VipsAngle angle;
    };
    // Quarter turns are exact.
    for (const Row& row : {Row{90, VIPS_ANGLE_D90}, Row{180, VIPS_ANGLE_D180}, Row{270, VIPS_ANGLE_D270},
                           Row{0, VIPS_ANGLE_D0}, Row{360, VIPS_ANGLE_D0}}) {
        SCOPED_TRACE(row.degrees);
        // std::to_string writes six decimals, so the attribute reads "90.000000". The 360 row also
        // shows that the upper end of the range is accepted.
        TJobFixture fixture("<Rotate degrees=\"" + std::to_string(row.degrees) + "\"/>");
        ASSERT_EQ(fixture.Load(), 0);
        const QelVImage output = Applied(fixture, input);
        ASSERT_TRUE(output.isValid());
        const QelVImage expected = Vips(
            input, [&](VipsImage* in, VipsImage** out) { return vips_rot(in, out, row.angle, nullptr); });
        // The sizes are checked before the bytes because 6 by 4 and 4 by 6 hold the same number of
        // pixels, and the byte data does not carry the shape.
        ASSERT_EQ(output.Xsize(), expected.Xsize());
        ASSERT_EQ(output.Ysize(), expected.Ysize());
        EXPECT_EQ(Bytes(output), Bytes(expected));
        // 0 and 360 still make a new image through the affine operation.
        if (row.degrees == 0 || row.degrees == 360) {
            EXPECT_NE(output.image(), input.image());
        }
    }
}

TEST(RotateTransform, AnyAngleFillsTheBoundingBoxAndFollowsTheGlobalScale)
{
    const QelVImage input = Rgb(40, 20, 0, k72dpi);
    TJobFixture fixture("<Rotate degrees=\"30\"/>");
    ASSERT_EQ(fixture.Load(), 0);
    const QelVImage turned = Applied(fixture, input);
    ASSERT_TRUE(turned.isValid());
    // 57.29577951308 is the number of degrees in a radian. With c about 0.866 and s 0.5, the 40 by
    // 20 input needs a box of 34.64 + 10 = 44.64 by 20 + 17.32 = 37.32 pixels; the tolerance of 1
    // leaves room for rounding to whole pixels.
    const double c = std::cos(30 / 57.29577951308), s = std::sin(30 / 57.29577951308);
    EXPECT_NEAR(turned.Xsize(), 40 * c + 20 * s, 1.0);
    EXPECT_NEAR(turned.Ysize(), 40 * s + 20 * c, 1.0);

    // The matrix is set on the same fixture after the first run, and the second run must pick it
    // up. Its scale of 2 should double the box, while the offsets 5 and 7 must not enlarge it:
    // adding them would exceed the tolerance.
    fixture.object->SetGlobalMatrix(QelVTransform(2, 0, 0, 2, 5, 7));
    const QelVImage scaled = Applied(fixture, input);
    ASSERT_TRUE(scaled.isValid());
    // The tolerance is 2 because `turned` is already rounded to whole pixels and doubling it
    // doubles that rounding error.
    EXPECT_NEAR(scaled.Xsize(), 2 * turned.Xsize(), 2.0);
    EXPECT_NEAR(scaled.Ysize(), 2 * turned.Ysize(), 2.0);
}

TEST(RotateTransform, AngleOutsideTheRangeFailsAtLoadOrWhenItRuns)
{
    for (const char* list : {"<Rotate degrees=\"360.5\"/>", "<Rotate degrees=\"-1\"/>", "<Rotate/>"}) {
        TJobFixture fixture(list);
        TCapturedErrors errors;
        EXPECT_EQ(fixture.Load(false), -1) << list;
    }
    // A value resolved at refactoring is checked when it runs.
    TJobFixture fixture("<Rotate degrees=\"90\"/>");
    ASSERT_EQ(fixture.Load(), 0);
    NRipTransform* rotate = fixture.manager->GetTransformationsPtr()->front();
    // Loading has already accepted 90, so replacing the value afterwards gets 400 past the load
    // check and leaves the range test in the run to refuse it.
    rotate->SetAttributeForKey("degrees", "400", NRipBaseObject::kRefactored);
    TCapturedErrors errors;
    EXPECT_FALSE(Applied(fixture, Rgb(4, 4)).isValid());
    EXPECT_EQ(
        First(errors),
        "Rotate transformation error: Rotate transform error. Rotation must be specified in range 0 - 360");
}

// Calls _params directly, without an image, so it tests how attributes are chosen and not how
// sizes are computed.
TEST(ScaleTransform, ParametersTakeTheirPrecedenceAndReportEachMistake)
{
    // Rows that expect an error give just the first two members; the defaults fill the others,
    // which are not read for those rows.
    struct Row {
        const char* attributes;
        const char* message; // empty: reads
        const char* horizontal = "";
        const char* vertical = "";
        bool byResolution = false;
    };
    // Width wins over h and ResolutionX, and h and v win over a resolution. Both axes must be of
    // the same kind: a size on one and a resolution on the other is refused, and so is an axis
    // with neither. Zero is invalid with or without a unit.
    const Row rows[] = {
        {"width=\"10px\" h=\"20px\" ResolutionX=\"300\" height=\"5px\"", "", "10px", "5px", false},
        {"h=\"20px\" v=\"7px\" ResolutionY=\"300\"", "", "20px", "7px", false},
        {"ResolutionX=\"300\" ResolutionY=\"150\"", "", "300", "150", true},
        {"width=\"10px\" ResolutionY=\"300\"", "Bad horizontal and vertical convination for scale operation"},
        {"ResolutionX=\"300\" height=\"10px\"",
         "Bad horizontal and vertical convination for scale operation"},
        {"height=\"10px\"", "Horizontal size or resolution is required for scale operation"},
        {"width=\"10px\"", "Vertical size or resolution is required for scale operation"},
        {"width=\"0\" height=\"10px\"", "Invalid horizontal value for scale operation"},
        {"width=\"10\" height=\"0mm\"", "Invalid vertical value for scale operation"},
        {"ResolutionX=\"0\" ResolutionY=\"10\"", "Invalid horizontal value for scale operation"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        TJobFixture fixture(std::string("<Scale ") + row.attributes + "/>");
        // Wrong combinations still load; the mistake is reported when the parameters are read.
        ASSERT_EQ(fixture.Load(), 0);
        // The manager's list holds base class pointers, so the cast is needed to reach _params.
        // The list has a front element because Load succeeded.
        auto* scale = dynamic_cast<NRipScaleTransform*>(fixture.manager->GetTransformationsPtr()->front());
        ASSERT_NE(scale, nullptr);
        TCapturedErrors errors;
        TRipScaleParams params;
        const int32_t result = scale->_params(params);
        if (*row.message) {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(First(errors), std::string("Scale transformation error: ") + row.message);
            continue;
        }
        ASSERT_EQ(result, 0) << First(errors);
        EXPECT_EQ(params.horizontal, row.horizontal);
        EXPECT_EQ(params.vertical, row.vertical);
        EXPECT_EQ(params.byResolution, row.byResolution);
        // No row gives ResolutionUnits, so this checks the default: "dpi" when scaling by
        // resolution, empty when scaling by size.
        EXPECT_EQ(params.resolutionUnits, row.byResolution ? "dpi" : "");
        EXPECT_EQ(params.interpolation, "default");
    }
}

TEST(ScaleTransform, FactorsRoundToFourDecimalsAndOneOnBothAxesIsTheInputItself)
{
    // Must be exactly 1.0, hence EXPECT_EQ; the checks below allow a few units in the last place.
    // The 0.33335 pair shows that a half rounds away from zero for both signs.
    EXPECT_EQ(NRipScaleTransform::RoundFactor(1.00004), 1.0);
    EXPECT_DOUBLE_EQ(NRipScaleTransform::RoundFactor(1.0001), 1.0001);
    EXPECT_DOUBLE_EQ(NRipScaleTransform::RoundFactor(0.33335), 0.3334);
    EXPECT_DOUBLE_EQ(NRipScaleTransform::RoundFactor(-0.33335), -0.3334);

    const QelVImage input = Rgb(20, 10, 0, k72dpi);
    struct Row {
        const char* attributes;
        bool same;
    };
    // The resolution rows sit on either side of the rounding step: 72.00288 / 72 is 1.00004, which
    // becomes 1, while 72.0072 / 72 is 1.0001, which stays and forces a resample.
    for (const Row& row :
         {Row{"width=\"100%\" height=\"100%\"", true}, Row{"width=\"20px\" height=\"10px\"", true},
          Row{"ResolutionX=\"72.00288\" ResolutionY=\"72\"", true},
          Row{"ResolutionX=\"72.0072\" ResolutionY=\"72\"", false}}) {
        SCOPED_TRACE(row.attributes);
        TJobFixture fixture(std::string("<Scale ") + row.attributes + "/>");
        ASSERT_EQ(fixture.Load(), 0);
        const QelVImage output = Applied(fixture, input);
        ASSERT_TRUE(output.isValid());
        // Compares image pointers, not pixels: with both factors at 1 the transform must hand back
        // the input itself. Rotate differs, since 0 and 360 degrees produce a new image.
        EXPECT_EQ(output.image() == input.image(), row.same);
    }
}

TEST(ScaleTransform, SizesInEveryUnitAgreeWithLibvipsResize)
{
    const QelVImage input = Rgb(40, 20, 3, k72dpi);
    struct Row {
        const char* attributes;
        int width;
        int height;
    };
    // The output is 72 dpi: a point is a pixel; "%" counts at the output
    // resolution over the image's own.
    for (const Row& row :
         {Row{"width=\"80px\" height=\"40px\"", 80, 40}, Row{"width=\"200%\" height=\"50%\"", 80, 10},
          Row{"width=\"20\" height=\"10pt\"", 20, 10}, Row{"width=\"1in\" height=\"0.5in\"", 72, 36}}) {
        // Worked sizes for the 40 by 20 input: 200% of 40 is 80 and 50% of 20 is 10; a bare 20
        // counts as points, so 20 pixels; 1in is 72 and 0.5in is 36.
        SCOPED_TRACE(row.attributes);
        TJobFixture fixture(std::string("<Scale ") + row.attributes + " interpolationMethod=\"bilinear\"/>");
        ASSERT_EQ(fixture.Load(), 0);
        const QelVImage output = Applied(fixture, input);
        ASSERT_TRUE(output.isValid());
        EXPECT_EQ(output.Xsize(), row.width);
        EXPECT_EQ(output.Ysize(), row.height);
        // Scaling by size changes the pixel count but leaves the resolution at 72 dpi. The
        // comparison is in float because the affine path stores single precision.
        EXPECT_FLOAT_EQ(float(output.Xres()), float(k72dpi));
        // Factors for the reference, for example 72 / 40 = 1.8 and 36 / 20 = 1.8. They differ in
        // the 80 by 10 row (2 and 0.5), so "vscale" must be passed: without it vips_resize applies
        // the first factor to both axes.
        const double sx = double(row.width) / 40, sy = double(row.height) / 20;
        const QelVImage expected = Vips(input, [&](VipsImage* in, VipsImage** out) {
            return vips_resize(in, out, sx, "vscale", sy, "kernel", VIPS_KERNEL_LINEAR, nullptr);
        });
        ASSERT_EQ(expected.Xsize(), row.width);
        // Bilinear results may differ by one level, since the two routes can round differently;
        // the nearest and crop tests compare exact bytes.
        EXPECT_LE(MaxDifference(output, expected), 1);
    }
}

TEST(ScaleTransform, NearestResolutionsResampleAndOthersTakeTheAffinePath)
{
    const QelVImage input = Rgb(6, 4, 0, k72dpi);
    // 144 / 72 and 288 / 72 give whole factors 2 and 4, so nearest sampling just repeats pixels
    // and must equal vips_zoom byte for byte, at 12 by 16.
    TJobFixture nearest("<Scale ResolutionX=\"144\" ResolutionY=\"288\" interpolationMethod=\"nearest\"/>");
    ASSERT_EQ(nearest.Load(), 0);
    const QelVImage resampled = Applied(nearest, input);
    ASSERT_TRUE(resampled.isValid());
    const QelVImage zoomed =
        Vips(input, [](VipsImage* in, VipsImage** out) { return vips_zoom(in, out, 2, 4, nullptr); });
    ASSERT_EQ(resampled.Xsize(), zoomed.Xsize());
    ASSERT_EQ(resampled.Ysize(), zoomed.Ysize());
    EXPECT_EQ(Bytes(resampled), Bytes(zoomed));
    // When scaling by resolution the output carries the requested resolution on each axis, unlike
    // scaling by size.
    EXPECT_FLOAT_EQ(float(resampled.Xres()), float(144 / 25.4));
    EXPECT_FLOAT_EQ(float(resampled.Yres()), float(288 / 25.4));

    // "pixel/cm" multiplies by 25.4; below 1 the affine path scales down.
    TJobFixture perCm("<Scale ResolutionX=\"1.41732\" ResolutionY=\"1.41732\" ResolutionUnits=\"pixel/cm\" "
                      "interpolationMethod=\"nearest\"/>");
    ASSERT_EQ(perCm.Load(), 0);
    // 1.41732 times 25.4 is 35.99993, and over 72 that is 0.499999, which rounds to a factor of
    // 0.5: 6 by 4 becomes 3 by 2.
    const QelVImage halved = Applied(perCm, input);
    ASSERT_TRUE(halved.isValid());
    EXPECT_EQ(halved.Xsize(), 3);
    EXPECT_EQ(halved.Ysize(), 2);
}

// The affine path's resolutions are rounded to single precision: 100 dpi is
// 3.937007874015748 pixels per millimetre as a double, 3.9370079040527344 as
// a float; 50 dpi 1.968503937007874 and 1.9685039520263672.
TEST(ScaleTransform, TheAffineResultsResolutionIsRoundedToSinglePrecision)
{
    const QelVImage input = Rgb(6, 4, 0, k72dpi);
    TJobFixture fixture("<Scale ResolutionX=\"100\" ResolutionY=\"50\" interpolationMethod=\"bilinear\"/>");
    ASSERT_EQ(fixture.Load(), 0);
    const QelVImage output = Applied(fixture, input);
    ASSERT_TRUE(output.isValid());
    // Compared with no tolerance on purpose: an output that kept the double value of 100 / 25.4
    // would fail here.
    EXPECT_EQ(output.Xres(), 3.9370079040527344);
    EXPECT_EQ(output.Yres(), 1.9685039520263672);
}

// These targets depend on the input image, so they load and are refused in the run. 0.2px is less
// than a pixel, 0.0001 / 72 rounds to a factor of 0, and 1000000000000in at 72 dpi is far beyond a
// 32-bit integer.
TEST(ScaleTransform, TargetsThatCannotBeMadeFailBeforeTheImageEngine)
{
    const QelVImage input = Rgb(10, 10, 0, k72dpi);
    struct Row {
        const char* attributes;
        const char* message;
    };
    for (const Row& row :
         {Row{"width=\"0.2px\" height=\"10px\"", "Invalid horizontal value for scale operation"},
          Row{"width=\"10px\" height=\"20000000px\"", "Invalid vertical value for scale operation"},
          Row{"ResolutionX=\"0.0001\" ResolutionY=\"72\"", "Invalid horizontal value for scale operation"},
          Row{"width=\"1000000000000in\" height=\"10px\"", "Invalid horizontal value for scale operation"}}) {
        SCOPED_TRACE(row.attributes);
        TJobFixture fixture(std::string("<Scale ") + row.attributes + "/>");
        ASSERT_EQ(fixture.Load(), 0);
        TCapturedErrors errors;
        EXPECT_FALSE(Applied(fixture, input).isValid());
        // Exactly one text is expected, so a run that carried on after the first mistake and
        // reported again would fail. The assertion also stops the test before the text is
        // compared.
        ASSERT_EQ(errors.texts.size(), 1u);
        EXPECT_EQ(First(errors), std::string("Scale transformation error: ") + row.message);
    }
}

// "rep", "r" and "rp" act as fractions of the image's side: 0.5rep of 1000 is 500, 1r of the
// height is 30, 1rp of the width is 40.
TEST(CropTransform, CutsInEveryUnitAsLibvipsExtractsTheArea)
{
    const QelVImage wide = Rgb(1000, 4, 0, k72dpi);
    const QelVImage fine = Rgb(40, 30, 9, 300 / 25.4);
    struct Row {
        const QelVImage* image;
        const char* attributes;
        int x, y, w, h;
    };
    // The fraction in 10.9px is dropped: 10 + 990 just fits in 1000, while 11 would not.
    // Millimetres at 300 dpi come out differently: 1mm is 11.81 and becomes 12, 2mm is 23.62 and
    // becomes 24.
    const Row rows[] = {
        {&wide, "left=\"50%\" top=\"0px\" width=\"0.5rep\" height=\"4px\"", 500, 0, 500, 4},
        {&wide, "left=\"10.9px\" top=\"1\" width=\"990px\" height=\"3\"", 10, 1, 990, 3},
        {&fine, "left=\"1mm\" top=\"0px\" width=\"28px\" height=\"1r\"", 12, 0, 28, 30},
        {&fine, "left=\"0\" top=\"2mm\" width=\"1rp\" height=\"6px\"", 0, 24, 40, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        TJobFixture fixture(std::string("<Crop ") + row.attributes + "/>");
        ASSERT_EQ(fixture.Load(), 0);
        TCapturedErrors errors;
        const QelVImage output = Applied(fixture, *row.image);
        if (row.y + row.h > row.image->Ysize()) {
            EXPECT_FALSE(output.isValid());
            continue;
        }
        ASSERT_TRUE(output.isValid()) << First(errors);
        const QelVImage expected = Vips(*row.image, [&](VipsImage* in, VipsImage** out) {
            return vips_extract_area(in, out, row.x, row.y, row.w, row.h, nullptr);
        });
        // A crop copies pixels without interpolation, so the bytes must match exactly.
        EXPECT_EQ(Bytes(output), Bytes(expected));
    }
}

// The first row ends exactly on both edges (5 + 15 = 20, 4 + 6 = 10) and is allowed. One pixel
// more fails, and when both sides overrun, as in 6 + 15 and 5 + 6, the height is reported first.
// The last row's sum exceeds 32 bits and must still count as past the edge, not wrap round to a
// small number.
TEST(CropTransform, ARectanglePastAnEdgeFailsWithItsMessageInOrder)
{
    const QelVImage input = Rgb(20, 10, 0, k72dpi);
    struct Row {
        const char* attributes;
        const char* message; // empty: cut
    };
    for (const Row& row :
         {Row{"left=\"5px\" top=\"4px\" width=\"15px\" height=\"6px\"", ""},
          Row{"left=\"5px\" top=\"4px\" width=\"16px\" height=\"6px\"", "Width is out of range"},
          Row{"left=\"5px\" top=\"4px\" width=\"15px\" height=\"7px\"", "Height is out of range"},
          Row{"left=\"6px\" top=\"5px\" width=\"15px\" height=\"6px\"", "Height is out of range"},
          Row{"left=\"100000000000px\" top=\"0\" width=\"100000000000px\" height=\"1px\"",
              "Width is out of range"}}) {
        SCOPED_TRACE(row.attributes);
        TJobFixture fixture(std::string("<Crop ") + row.attributes + "/>");
        ASSERT_EQ(fixture.Load(), 0);
        TCapturedErrors errors;
        const QelVImage output = Applied(fixture, input);
        if (!*row.message) {
            EXPECT_TRUE(output.isValid()) << First(errors);
            continue;
        }
        EXPECT_FALSE(output.isValid());
        EXPECT_EQ(First(errors), std::string("Crop transformation error: ") + row.message);
    }
    // A negative edge, resolved at refactoring, is caught top first.
    TJobFixture fixture("<Crop left=\"1\" top=\"1\" width=\"1\" height=\"1\"/>");
    ASSERT_EQ(fixture.Load(), 0);
    NRipTransform* crop = fixture.manager->GetTransformationsPtr()->front();
    // Both edges are made negative after a valid load, so the message shows which one is tested
    // first.
    crop->SetAttributeForKey("left", "-1px", NRipBaseObject::kRefactored);
    crop->SetAttributeForKey("top", "-1px", NRipBaseObject::kRefactored);
    TCapturedErrors errors;
    EXPECT_FALSE(Applied(fixture, input).isValid());
    EXPECT_EQ(First(errors), "Crop transformation error: Top is out of range");
    // With top valid again, left is the one remaining mistake and its own message can appear.
    crop->SetAttributeForKey("top", "0", NRipBaseObject::kRefactored);
    // First returns the oldest text, so without clearing it would still give the message about the
    // top.
    errors.texts.clear();
    EXPECT_FALSE(Applied(fixture, input).isValid());
    EXPECT_EQ(First(errors), "Crop transformation error: Left is out of range");
    // Missing attributes do not load.
    TJobFixture missing("<Crop left=\"1\" top=\"1\" width=\"1\"/>");
    EXPECT_EQ(missing.Load(false), -1);
}
