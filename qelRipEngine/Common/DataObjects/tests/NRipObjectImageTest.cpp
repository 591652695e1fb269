// The placed object's picture and placement: the blank placeholder, the
// image scaled only by the page's scale at four decimals, the placement
// matrix (aspect, shifts, turns, repeats, what cannot be computed) and the
// matrix notifications.
#include "NNotificationCenter.h"
#include "NRipCacheTransform.h"
#include "NRipTransformManager.h"
#include "QelRipEngineExceptions.h"
#include "RipJobTestSupport.h"
#include "RipLayoutTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using riptest::Attribute;

namespace {

// 57.29577951308 is 180/pi to eleven decimals; the error over a full turn is far below the 1e-9
// that Same allows.
constexpr double kRadiansPerDegree = 1 / 57.29577951308;

// The same mapping of three points.
::testing::AssertionResult Same(const QelVTransform& a, const QelVTransform& b)
{
    // An affine mapping is fixed by where it takes the origin and the two unit points. The fourth
    // point lies off both axes and magnifies a small difference in scale or rotation, up to 37
    // times.
    for (const auto& [x0, y0] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {37.0, -11.0}}) {
        // qelTransPt writes its result over its arguments, so each mapping gets its own copy of
        // the point.
        double ax = x0, ay = y0, bx = x0, by = y0;
        a.qelTransPt(&ax, &ay);
        b.qelTransPt(&bx, &by);
        if (std::abs(ax - bx) > 1e-9 || std::abs(ay - by) > 1e-9)
            return ::testing::AssertionFailure() << "(" << x0 << ", " << y0 << ") -> (" << ax << ", " << ay
                                                 << ") and (" << bx << ", " << by << ")";
    }
    return ::testing::AssertionSuccess();
}

// A job at `resX` x `resY` dpi in RGB under an engine that gives it a
// notification centre.
struct TJob {
    // At the default 72 dpi one output pixel is one point, so lengths in points can be read as
    // pixel counts. The empty source list makes each object fall back on the blank pixel.
    explicit TJob(double resX = 72, double resY = 72)
    {
        const std::string output = "<Output><ResolutionX>" + std::to_string(resX) + "</ResolutionX><ResolutionY>" +
                                   std::to_string(resY) +
                                   "</ResolutionY><ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space>"
                                   "<BitsPerComponent>8</BitsPerComponent></Output>";
        job = riptest::JobOver(dir, "<Sources/>" + output, &engine);
        EXPECT_EQ(job->Refactor(0, nullptr), 0);
    }
    // Pass false for `refactor` to get an object with no refactored copy, or when the refactor is
    // meant to fail, since this helper expects 0. The object keeps a bare pointer to the job, so
    // it must be gone before the TJob is.
    std::unique_ptr<NRipObject> Object(const std::string& text, bool refactor = true)
    {
        auto xml = riptest::Xml(text);
        auto object = std::make_unique<NRipObject>(xml.get(), job.get());
        if (refactor) {
            EXPECT_EQ(object->Refactor(0, nullptr), 0) << text;
        }
        return object;
    }
    // The folder and the engine are declared before the job because members are destroyed in
    // reverse order: the job, which was given both, goes first.
    qeltest::TempDir dir;
    riptest::TEngineStandIn engine;
    std::unique_ptr<NRipJob> job;
};

// qelWhiteRgb takes pixels per millimetre, hence the division by 25.4: 72 dpi is about 2.83.
QelVImage Image(int width, int height, double dpi)
{
    return QelVImage().qelWhiteRgb(width, height, 3, dpi / 25.4, dpi / 25.4, 8);
}

} // namespace

TEST(NRipObjectImage, TheWhiteObjectIsABlankRectangleInPoints)
{
    // The caller owns the returned object.
    std::unique_ptr<NRipObject> white(NRipObject::WhiteObject(0, 0, 100, 50));
    ASSERT_TRUE(white);
    EXPECT_EQ(white->Parent(), nullptr);
    // The qualified call reads the element itself, without the members and transforms that the
    // object's own GetData appends.
    EXPECT_EQ(riptest::Text(white->NRipBaseObject::GetData(0)),
              "<Object Id=\"999\" left=\"0 points\" top=\"0 points\" width=\"100 points\" height=\"50 points\" "
              "insideWidth=\"100 points\" insideHeight=\"50 points\"/>");
    EXPECT_EQ(Attribute(*white, "SourceID", 0), "(none)");
    // 0.1 has no exact binary form; its text must still be the short "0.1 points", without a tail
    // of digits.
    std::unique_ptr<NRipObject> fraction(NRipObject::WhiteObject(1.5, 0.1, 20, 1));
    ASSERT_TRUE(fraction);
    EXPECT_EQ(Attribute(*fraction, "left", 0), "1.5 points");
    EXPECT_EQ(Attribute(*fraction, "top", 0), "0.1 points");
}

// The width of 10000 pixels makes the fourth decimal of the scale visible: one step of 0.0001 is
// one whole pixel.
TEST(NRipObjectImage, OnlyAPageScaleThatRoundsAwayFromOneScalesTheImage)
{
    TJob t;
    // 10000 x 1 points at 72 dpi: the placement scales the blank pixel by 10000.
    auto object = t.Object(R"(<Object Id="1" width="10000" height="1"/>)");
    QelVImage plain = object->CreateImage(nullptr);
    ASSERT_TRUE(plain.isValid());
    ASSERT_EQ(plain.Xsize(), 10000);
    struct TCase {
        double scale;
        bool scales;
    };
    // At four decimals 1.00004 and 0.99995 become 1 and leave the image alone, while 1.00006
    // becomes 1.0001 and 0.99994 becomes 0.9999, so the width moves away from 10000.
    for (const TCase& c : {TCase{1.00004, false}, TCase{1.00006, true}, TCase{0.99995, false}, TCase{0.99994, true}}) {
        QelVTransform page;
        page.qelScale(c.scale, 1);
        page.qelTranslate(500, 700); // never reaches the object's image
        object->SetGlobalMatrix(page);
        const QelVImage image = object->CreateImage(nullptr);
        ASSERT_TRUE(image.isValid()) << c.scale;
        EXPECT_EQ(image.Xsize() != 10000, c.scales) << c.scale << ": " << image.Xsize();
        EXPECT_EQ(image.Ysize(), 1) << c.scale;
        EXPECT_EQ(object->GetImage()->Xsize(), image.Xsize()) << "the image made last is the cached one";
    }
    // A caller's transform is used as given.
    QelVTransform identity;
    // The object still carries the page scale of 0.99994 from the last case, and its placement
    // would give 10000 pixels. With the identity passed in neither applies, and the blank pixel
    // stays one pixel wide.
    EXPECT_EQ(object->CreateImage(&identity).Xsize(), 1);
}

TEST(NRipObjectImage, AnEmptyIdOrNoRefactorGivesNoImage)
{
    TJob t;
    auto unrefactored = t.Object(R"(<Object Id="1"/>)", false);
    EXPECT_FALSE(unrefactored->CreateImage(nullptr).isValid());
    auto object = t.Object(R"(<Object Id="1"/>)");
    // The empty Id is written straight into the refactored copy, after the refactor and its
    // validation, so it is CreateImage itself that has to refuse it.
    ASSERT_TRUE(object->SetAttributeForKey("Id", "", 1));
    riptest::TCapturedErrors errors;
    EXPECT_FALSE(object->CreateImage(nullptr).isValid());
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0], "Empty ID");
}

TEST(NRipObjectImage, ThePlacementMatrix)
{
    // The horizontal resolution is 72 dpi throughout; `resY` differs only in the quarter turn
    // case, to show which resolution each side uses.
    struct TCase {
        const char* what;
        double resY;
        std::string object;
        QelVTransform expected;
    };
    auto scaled = [](double sx, double sy) {
        QelVTransform m;
        m.qelScale(sx, sy);
        return m;
    };
    // The shift is given already scaled: inside offsets of 10 and 20 at a factor of 2 are passed
    // as -20 and -40.
    auto shifted = [](double sx, double sy, double tx, double ty) {
        QelVTransform m;
        m.qelScale(sx, sy);
        m.qelTranslate(0, ty);
        m.qelTranslate(tx, 0);
        return m;
    };
    // The pivot is (50, 25), the middle of the 100 x 50 image before scaling, also in the case
    // that scales by 0.5 and 4.
    auto turned = [](double sx, double sy, double degrees) {
        QelVTransform m;
        if (sx != 1 || sy != 1)
            m.qelScale(sx, sy);
        m.qelRotate(50, 25, degrees * kRadiansPerDegree);
        return m;
    };
    // The image: 100 x 50 pixels at 72 dpi (one pixel a point); the output 72 dpi.
    const std::vector<TCase> cases = {
        {"to size", 72, R"(<Object Id="1" width="200" height="150"/>)", scaled(2, 3)},
        {"aspect takes the smaller factor", 72,
         R"(<Object Id="1" width="200" height="100" insideWidth="100" insideHeight="100" MaintainAspectRatio="true"/>)",
         QelVTransform()},
        {"the inside offset, scaled", 72,
         R"(<Object Id="1" width="200" height="100" insideLeft="10" insideTop="20" insideWidth="100" insideHeight="50"/>)",
         shifted(2, 2, -20, -40)},
        {"rotation 90 turns by 270", 72, R"(<Object Id="1" width="50" height="100" rotation="90"/>)",
         turned(1, 1, 270)},
        {"rotation 270 turns by 90", 72, R"(<Object Id="1" width="50" height="100" rotation="270"/>)",
         turned(1, 1, 90)},
        {"rotation 360 turns by 360", 72, R"(<Object Id="1" width="100" height="50" rotation="360"/>)",
         turned(1, 1, 360)},
        {"a quarter turn takes the width at the vertical resolution", 144,
         R"(<Object Id="1" width="100" height="50" rotation="90"/>)", turned(0.5, 4, 270)},
        {"repeats cancel the shift", 72,
         R"(<Object Id="1" width="100" height="50" insideLeft="10" insideTop="20" repeat="rapport"/>)",
         QelVTransform()},
        {"fractional inside width with insideFP", 72,
         R"(<Object Id="1" width="104" height="50" insideWidth="10.4" insideFP="yes"/>)", scaled(10, 1)},
        {"whole inside width without", 72, R"(<Object Id="1" width="104" height="50" insideWidth="10.4"/>)",
         scaled(10.4, 1)},
    };
    // Without inside sizes the factors come from the image: 200/100 = 2 and 150/50 = 3. With them
    // they come from the inside size: 200/100 = 2 and 100/100 = 1, of which the aspect case keeps
    // 1. An inside width of 10.4 gives 104/10.4 = 10 with insideFP and 104/10 = 10.4 without. In
    // the quarter turn the image's width runs along the object's height, 50 points at 72 dpi, so
    // 50/100 = 0.5; its height runs along the width, 100 points at 144 dpi, so 200/50 = 4.
    for (const TCase& c : cases) {
        TJob t(72, c.resY);
        auto object = t.Object(c.object);
        const QelVImage image = Image(100, 50, 72);
        EXPECT_TRUE(Same(object->ComputeMatrix(image), c.expected)) << c.what;
    }
}

// Both ways to fail give the same text: ComputeMatrix throws it, while Refactor reports it and
// returns -1.
TEST(NRipObjectImage, AMatrixThatCannotBeComputedRaisesBeforeDividing)
{
    TJob t;
    auto object = t.Object(R"(<Object Id="1" width="100" height="50"/>)");
    try {
        object->ComputeMatrix(QelVImage());
        ADD_FAILURE() << "a matrix without a valid image";
    } catch (const QelInvalidJobException& exc) {
        EXPECT_EQ(exc.message(), "Can not calculate object matrix");
    }
    // An output of no resolution: the refactor fails with the same report
    // instead of placing the object by a matrix of infinities.
    TJob flat(0, 0);
    // The job's refactor fills a missing resolution in; the output's is set back to 0.
    flat.job->OutputAddr()->SetValueForKey("ResolutionX", 0.0, NRipBaseObject::kRefactored);
    flat.job->OutputAddr()->SetValueForKey("ResolutionY", 0.0, NRipBaseObject::kRefactored);
    riptest::TCapturedErrors errors;
    // Left unrefactored by the helper, which would expect 0 from a refactor that has to fail here.
    auto unplaced = flat.Object(R"(<Object Id="1" width="100" height="50"/>)", false);
    EXPECT_EQ(unplaced->Refactor(0, nullptr), -1);
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0], "Can not calculate object matrix");
    // Its own image: the blank pixel scaled to the object's size.
    double sx = 0, sy = 0;
    // The blank image is 1 x 1 at 72 dpi, so the factors equal the object's size in points.
    object->ComputeMatrix().qelIsScaled(&sx, &sy);
    EXPECT_EQ(sx, 100);
    EXPECT_EQ(sy, 50);
    // The refactor has already stored this same placement as the local matrix.
    EXPECT_TRUE(Same(object->GetLocalMatrix(), object->ComputeMatrix()));
}

TEST(NRipObjectImage, ThePageMatrixBecomesGlobalAndSetsTheTileCache)
{
    struct TCase {
        uint64_t flags;
        bool cache;
        double scale;
        const char* tiles;
    };
    // With flags 0x800 the cache's Tiles becomes -1 at a page scale of 0.5 and 0 at 1.0 and 2.0.
    // Without the flag the 7 it was loaded with stays. The last case has no cache transform: the
    // notification must still set the global matrix.
    for (const TCase& c : {TCase{0x800, true, 0.5, "-1"}, TCase{0x800, true, 2.0, "0"}, TCase{0x800, true, 1.0, "0"},
                           TCase{0, true, 0.5, "7"}, TCase{0x800, false, 0.5, nullptr}}) {
        TJob t;
        t.job->SetFlags(c.flags);
        auto object = t.Object(R"(<Object Id="1" width="10" height="10"/>)");
        NRipTransform* cache = nullptr;
        if (c.cache) {
            auto xml = riptest::Xml(R"(<Cache Tiles="7"/>)");
            auto transform = std::make_unique<NRipCacheTransform>();
            ASSERT_EQ(transform->SetData(xml.get()), 0);
            // The object has been refactored already, so the transform needs its own refactor
            // before it joins the refactored list.
            ASSERT_EQ(transform->Refactor(0, nullptr), 0);
            // release() below gives the transform up to the manager; this pointer is kept to read
            // it afterwards and is good only while the object lives.
            cache = transform.get();
            object->GetTransformationManager(1)->AddTransform(transform.release(), -1);
        }
        QelVTransform page;
        page.qelScale(c.scale, c.scale);
        // The object is not named here: it hears of the page matrix through the engine's centre,
        // and the new matrix must be in place when the call returns.
        t.engine.centre.postNotification(new NNotification("PageMatrixChanged", nullptr), &page);
        EXPECT_TRUE(Same(object->GetGlobalMatrix(), page)) << c.scale;
        if (cache) {
            EXPECT_EQ(Attribute(*cache, "Tiles"), c.tiles) << c.flags << " " << c.scale;
        }
    }
}

TEST(NRipObjectImage, RestoreDefaultMatrixPutsTheOriginalBack)
{
    TJob t;
    auto object = t.Object(R"(<Object Id="1" width="30" height="20"/>)");
    const QelVTransform original = object->GetOriginalLocalMatrix();
    QelVTransform moved;
    moved.qelTranslate(5, 5);
    object->SetLocalMatrix(moved);
    // Posted without a matrix, this leaves the local matrix as SetLocalMatrix set it.
    t.engine.centre.postNotification(new NNotification("LocalMatrixChanged", nullptr), nullptr);
    EXPECT_TRUE(Same(object->GetLocalMatrix(), moved));
    t.engine.centre.postNotification(new NNotification("RestoreDefaultMatrix", nullptr), nullptr);
    EXPECT_TRUE(Same(object->GetLocalMatrix(), original));
    // Once gone, the object is no longer called.
    object.reset();
    // No expectation follows: a call into the destroyed object would show as a crash or a
    // sanitizer's report.
    t.engine.centre.postNotification(new NNotification("RestoreDefaultMatrix", nullptr), nullptr);
}
