// The transform manager: loading, saving, copying, sorting and applying.
#include "NRImageTIFF.h"
#include "NRipColorationExTransform.h"
#include "NRipColorsamplerExTransform.h"
#include "NRipFlipTransform.h"
#include "NRipTransformRegistry.h"
#include "TransformTestSupport.h"

#include <cmath>

using namespace transformtest;

namespace {

// Registry slot that the tests below override with the inverting test class, so an <Invert/>
// element in a list creates that class while the override is in scope.
constexpr int32_t kInvertIndex = 25;
constexpr int32_t kRotateIndex = 1;
// Half of pi: a quarter turn in radians.
constexpr double kQuarter = 1.5707963267948966;

// Gives the transform its settings and refactors it, then hands the same pointer back so the call
// can sit inside an Add call. The checks are EXPECT, not ASSERT, because a gtest ASSERT returns
// without a value and cannot be used in a function that returns one. Ownership does not change
// here.
NRipTransform* Refactored(NRipTransform* t, const std::string& xml)
{
    auto data = Xml(xml);
    EXPECT_EQ(t->SetData(data.get()), 0);
    EXPECT_EQ(t->Refactor(0, nullptr), 0);
    return t;
}

// Uniform scale about the origin: s on the diagonal, no shear, and zero in the last two places,
// which hold the translation.
QelVTransform Scaled(double s)
{
    return QelVTransform(s, 0, 0, s, 0, 0);
}

} // namespace

TEST(TransformManager, LoadsKnownNamesInOrderAndAppendsWhenLoadedTwice)
{
    // The spellings vary on purpose: lower case, upper case and a plural all have to find their
    // class, while <Unknown/> is dropped without failing the load.
    TJobFixture fixture("<flip direction=\"H\"/><Unknown/><BLUR radius=\"1\"/><ConvertProfiles/>");
    ASSERT_EQ(fixture.Load(false), 0);
    EXPECT_EQ(fixture.Names(), (std::vector<std::string>{"Flip", "Blur", "ConvertProfile"}));
    for (NRipTransform* t : *fixture.manager->GetTransformationsPtr())
        EXPECT_EQ(t->Parent(), fixture.manager.get());
    // The second load does not clear the first: 3 transforms plus 3 more give the 6 expected here
    // and in the saved list.
    ASSERT_EQ(fixture.Load(false), 0);
    EXPECT_EQ(fixture.Names().size(), 6u);

    // The saved list holds the loaded copies in list order.
    std::unique_ptr<NDataContainer> saved(fixture.manager->GetData());
    // The caller owns the container GetData returns, hence the unique_ptr.
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetMainKey(), "Transformations");
    NDataContainerArray children;
    ASSERT_TRUE(saved->GetObjectsForKey("Transformations", children));
    ASSERT_EQ(children.size(), 6u);
    // Saving keeps the element names as they were written in the input, whereas Names() above
    // gives the classes' own names.
    EXPECT_EQ(children[0]->GetMainKey(), "flip");
    EXPECT_EQ(children[1]->GetMainKey(), "BLUR");
    EXPECT_EQ(children[2]->GetMainKey(), "ConvertProfiles");

    // A null container is refused with -1, unlike a container without a list, which answers 0.
    EXPECT_EQ(fixture.manager->SetData(nullptr), -1);
    // No list at the key: nothing loads, no failure.
    TJobFixture empty("");
    auto other = Xml("<Object/>");
    EXPECT_EQ(empty.manager->SetData(other.get()), 0);
    EXPECT_TRUE(empty.Names().empty());
}

TEST(TransformManager, AFailingChildStopsTheLoadKeepingTheOnesBefore)
{
    // Must be in place before the list is loaded, because the loader takes the class from the
    // registry. This class rejects the angle 400 during the load.
    NRipTransformRegistry::TScopedClass checked(kRotateIndex, TRotateCheckedTestTransform::GetThisClass());
    // The fourth of five children fails, so three are kept and the valid Crop behind it is not
    // loaded.
    TJobFixture fixture("<Flip direction=\"horizontal\"/><Rotate angle=\"90\"/><Blur radius=\"1\"/><Rotate angle=\"400\"/><Crop left=\"0\" top=\"0\" width=\"1px\" height=\"1px\"/>");
    TCapturedErrors errors;
    EXPECT_EQ(fixture.Load(false), -1);
    EXPECT_EQ(fixture.Names(), (std::vector<std::string>{"Flip", "Rotate", "Blur"}));
    ASSERT_EQ(errors.texts.size(), 1u);
    // rfind with position 0 is a prefix test: the text after the bracket is left open.
    EXPECT_EQ(errors.texts[0].rfind("Rotate transformation error: Rotate angle: 400 [", 0), 0u) << errors.texts[0];

    // The post-list loads the same list; its failure is reported, the result 0.
    errors.texts.clear();
    EXPECT_EQ(fixture.manager->SetPostTransformations(fixture.objectXml.get()), 0);
    EXPECT_EQ(fixture.manager->GetPostTransformationsPtr()->size(), 3u);
    EXPECT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(fixture.manager->SetPostTransformations(nullptr), -1);
    // Replaced only whole: the failure is answered and the list is left as it was.
    NRipTransform* const first = fixture.manager->GetPostTransformationsPtr()->front();
    // Unlike SetPostTransformations, which kept a partial list of three and answered 0, this call
    // answers -1. The saved pointer to the first element shows that the old objects stay, not
    // merely an equal number of new ones.
    EXPECT_EQ(fixture.manager->ReplacePostTransformations(fixture.objectXml.get()), -1);
    // The texts were last cleared before SetPostTransformations, so this counts one report from
    // that call and one from the replacement.
    EXPECT_EQ(errors.texts.size(), 2u);
    ASSERT_EQ(fixture.manager->GetPostTransformationsPtr()->size(), 3u);
    EXPECT_EQ(fixture.manager->GetPostTransformationsPtr()->front(), first);
    EXPECT_EQ(fixture.manager->ReplacePostTransformations(nullptr), -1);
    // Puts something in the pre-list, so that finding it empty after the next call shows the old
    // content was dropped.
    fixture.manager->AddPreTransform(new NRipFlipTransform, -1);
    EXPECT_EQ(fixture.manager->SetPreTransformations(fixture.objectXml.get()), 0);
    EXPECT_TRUE(fixture.manager->GetPreTransformationsPtr()->empty());
    EXPECT_EQ(fixture.manager->SetPreTransformations(nullptr), -1);
}

TEST(TransformManager, ClonesEveryListAndFindsTheExactClass)
{
    TJobFixture fixture("<Colorsampler enable=\"no\"/><Flip direction=\"horizontal\"/>");
    ASSERT_EQ(fixture.Load(), 0);
    fixture.manager->AddPreTransform(Refactored(new NRipFlipTransform, "<Flip direction=\"horizontal\"/>"), -1);
    fixture.manager->AddPostTransform(Refactored(new TInvertTestTransform, "<InvertTest/>"), 0);
    // Position 0 inserts at the front, making the main list Flip, Colorsampler, Flip. The extra
    // "at" attribute marks this flip so the copy can be told from the loaded one.
    fixture.manager->AddTransform(Refactored(new NRipFlipTransform, "<Flip at=\"0\" direction=\"vertical\"/>"), 0);

    NRipTransformManager copy;
    // Assignment to an existing manager, not construction from one, is what runs here.
    copy = *fixture.manager;
    ASSERT_EQ(copy.GetPreTransformationsPtr()->size(), 1u);
    ASSERT_EQ(copy.GetPostTransformationsPtr()->size(), 1u);
    // ASSERT matters: the loop below advances an iterator over the original list in step with the
    // copy, and unequal sizes could carry it past the end.
    ASSERT_EQ(copy.GetTransformationsPtr()->size(), 3u);
    // The copy is not attached to the original's object, but its transforms must name the copy as
    // their parent, not the source manager.
    EXPECT_EQ(copy.GetParent(), nullptr);
    auto original = fixture.manager->GetTransformationsPtr()->begin();
    for (NRipTransform* t : *copy.GetTransformationsPtr()) {
        EXPECT_EQ(t->GetRuntimeClass(), (*original)->GetRuntimeClass());
        EXPECT_EQ(t->Parent(), &copy);
        EXPECT_NE(t, *original);
        ++original;
    }
    NString at;
    // The marker shows both that settings travel with the clone and that list order is kept.
    EXPECT_TRUE(copy.GetTransformationsPtr()->front()->AttributeForKey("at", at, 1));
    // The sampler was loaded with enable="no", and the disabled state has to survive the copy.
    EXPECT_FALSE((*std::next(copy.GetTransformationsPtr()->begin()))->IsEnabled());

    // Exact class only: a colour sampler is no coloration here.
    EXPECT_EQ(copy.Find(NRipColorationExTransform::GetThisClass()), nullptr);
    EXPECT_EQ(copy.Find(NRipColorsamplerExTransform::GetThisClass()),
              *std::next(copy.GetTransformationsPtr()->begin()));
    // The list holds two flips, and Find answers with the first.
    EXPECT_EQ(copy.Find(NRipFlipTransform::GetThisClass()), copy.GetTransformationsPtr()->front());
}

TEST(TransformManager, SortMovesTheColourBandAndRepeatSteps)
{
    struct Row {
        const char* list;
        std::vector<std::string> sorted;
    };
    // Each row gives a list and the names expected after sorting. For example Rapport,
    // ConvertProfile, Flip becomes ConvertProfile, Rapport, Flip: the profile step moves ahead of
    // the repeat, and the others keep their relative order. The last row holds steps that no rule
    // moves.
    const Row rows[] = {
        {"", {}},
        {"<Colorspecial/><Chromund/>", {"Chromund", "Colorspecial"}},
        {"<Layoutspecial coloID=\"1\" index=\"0\"/><Blur radius=\"1\"/><ChromundCMM/>", {"ChromundCMM", "Layoutspecial", "Blur"}},
        {"<Chromund/><Blur radius=\"1\"/><BandAddition/>", {"Chromund", "BandAddition", "Blur"}},
        {"<Chromund/><BandAddition/>", {"Chromund", "BandAddition"}},
        {"<Rapport direction=\"H\"/><ConvertProfile/><Flip direction=\"horizontal\"/>", {"ConvertProfile", "Rapport", "Flip"}},
        {"<Chromund/><Flip direction=\"horizontal\"/><ConvertProfile/>", {"ConvertProfile", "Chromund", "Flip"}},
        {"<BitsPerComponent>8</BitsPerComponent><ConvertProfiles/>", {"ConvertProfile", "BitsPerComponent"}},
        {"<Colorspecial/><BandOrder/>", {"BandOrder", "Colorspecial"}},
        {"<Rapport direction=\"H\"/><Blur radius=\"1\"/><RipCMM/>", {"RipCMM", "Rapport", "Blur"}},
        {"<Rapport direction=\"H\"/><Crop left=\"0\" top=\"0\" width=\"1px\" height=\"1px\"/><BitsPerComponent>8</BitsPerComponent>", {"BitsPerComponent", "Rapport", "Crop"}},
        // The sampler counts as a coloration, which no rule moves.
        // The colour sampler presents itself as a coloration transform.
        {"<Colorsampler/><Flip direction=\"horizontal\"/><Coloration coloID=\"1\" index=\"0\"/>",
         {"Coloration", "Flip", "Coloration"}},
        {"<Flip direction=\"horizontal\"/><Crop left=\"0\" top=\"0\" width=\"1px\" height=\"1px\"/><Blur radius=\"1\"/>", {"Flip", "Crop", "Blur"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.list);
        TJobFixture fixture(row.list);
        // Loaded without refactoring: sorting needs only the loaded transforms, not their prepared
        // settings.
        ASSERT_EQ(fixture.Load(false), 0);
        EXPECT_EQ(fixture.manager->Sort(), 0);
        EXPECT_EQ(fixture.Names(), row.sorted);
    }
}

TEST(TransformManager, ASortThatCannotSettleFailsOnceAndLeavesTheList)
{
    // Band addition and band count each want to stand right after the
    // colour engine: they swap places for ever.
    TJobFixture fixture("<Flip direction=\"horizontal\"/><Chromund/><BandAddition/><BandCount/>");
    ASSERT_EQ(fixture.Load(false), 0);
    // Copies the pointers, so the comparison at the end checks both the order and that the same
    // objects are still there.
    const std::vector<NRipTransform*> before(fixture.manager->GetTransformationsPtr()->begin(),
                                             fixture.manager->GetTransformationsPtr()->end());
    TCapturedErrors errors;
    EXPECT_EQ(fixture.manager->Sort(), -1);
    // Exactly one report, however many rounds the sort tried before giving up.
    EXPECT_EQ(errors.texts.size(), 1u);
    const std::vector<NRipTransform*> after(fixture.manager->GetTransformationsPtr()->begin(),
                                            fixture.manager->GetTransformationsPtr()->end());
    EXPECT_EQ(after, before);
}

TEST(TransformManager, AppliesPreMainAndPostListsSkippingDisabledOnes)
{
    NRipTransformRegistry::TScopedClass invert(kInvertIndex, TInvertTestTransform::GetThisClass());
    const QelVImage input = Rgb(5, 4, 10);
    struct Row {
        const char* list;
        // Inverting twice restores the pixels, so only the parity of the steps that ran counts.
        // With one pre and one post step, the second row gives 1 + 0 + 1 = 2, unchanged, and the
        // first 1 + 1 + 1 = 3, inverted.
        bool inverted;
    };
    const Row rows[] = {
        {"<Invert/>", true},                                 // pre, main and post: three inversions
        {"<Invert enable=\"Off\"/>", false},                 // pre and post only
        {"<Invert/><Invert enable=\"0\"/><Invert/>", false}, // four
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.list);
        TJobFixture fixture(row.list);
        ASSERT_EQ(fixture.Load(), 0);
        // These two are refactored by hand since they are added after Load has run. The raw
        // pointers are kept to read their images once Apply is done.
        auto* pre = Refactored(new TInvertTestTransform, "<InvertTest/>");
        auto* post = Refactored(new TInvertTestTransform, "<InvertTest/>");
        fixture.manager->AddPreTransform(pre, -1);
        fixture.manager->AddPostTransform(post, -1);
        QelVImage output;
        ASSERT_EQ(fixture.manager->Apply(input, output, nullptr), 0);
        EXPECT_EQ(Bytes(output), row.inverted ? Inverted(Bytes(input)) : Bytes(input));
        // The images before and after each step, for the engine's reads.
        EXPECT_EQ(Bytes(*pre->GetPreImage()), Bytes(input));
        EXPECT_EQ(Bytes(*pre->GetPostImage()), Inverted(Bytes(input)));
        EXPECT_EQ(Bytes(*post->GetPostImage()), Bytes(output));
    }

    // Only disabled transforms: the input itself.
    TJobFixture disabled("<Invert enable=\"no\"/><Blur enable=\"N\" radius=\"1\"/>");
    ASSERT_EQ(disabled.Load(), 0);
    QelVImage output;
    ASSERT_EQ(disabled.manager->Apply(input, output, nullptr), 0);
    // Compares the underlying image handles, not the pixels: with nothing to run, no copy is made.
    EXPECT_EQ(output.image(), input.image());

    // A failing step stops the run: nothing after it runs, the output stays.
    TJobFixture failing("<Invert/><Crop left=\"0\" top=\"0\" width=\"100000px\" height=\"1px\"/><Invert/>");
    ASSERT_EQ(failing.Load(), 0);
    TCapturedErrors errors;
    QelVImage untouched;
    EXPECT_EQ(failing.manager->Apply(input, untouched, nullptr), -1);
    EXPECT_FALSE(untouched.isValid());
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0], "Crop transformation error: Width is out of range");
    // The last invert has no recorded input image, which proves that it was not reached.
    EXPECT_EQ(failing.manager->GetTransformationsPtr()->back()->GetPreImage(), nullptr);

    // Never refactored: the run fails without a message.
    TJobFixture raw("<Invert/>");
    // Load(false) skips the refactoring that Apply depends on.
    ASSERT_EQ(raw.Load(false), 0);
    errors.texts.clear();
    EXPECT_EQ(raw.manager->Apply(input, untouched, nullptr), -1);
    EXPECT_TRUE(errors.texts.empty());
}

namespace {

// A pyramid of two levels: the second, half the size, once chosen.
class TPyramid : public NRImageTIFF {
public:
    TPyramid() : NRImageTIFF() {}
    bool IsPyramid() override { return true; }
    // Records the scales it was asked for and makes the 4 by 3 level the current image, so later
    // reads of the source get the level instead of the 8 by 6 original.
    int32_t GetPyramid(double sx, double sy) override
    {
        asked = {sx, sy};
        SetImage(Rgb(4, 3));
        return 0;
    }
    // Stays empty until GetPyramid is called, so the test can tell whether and with what scales
    // the level was requested.
    std::vector<double> asked;
};

} // namespace

TEST(TransformManager, PlacesTheSourceBeforeOrAfterTheListsByTheObjectsAttributes)
{
    NRipTransformRegistry::TScopedClass invert(kInvertIndex, TInvertTestTransform::GetThisClass());
    // Doubles and turns a quarter. Under "clip" the 8 by 6 source then gives 6 by 8: the sides
    // swap but the size does not grow.
    QelVTransform quarterTwice = Scaled(2);
    quarterTwice.qelRotate(kQuarter);
    // The two sizes tell where placement happened. If the list ran on the already scaled size, it
    // came before; if the list ran on 8 by 6 and the output differs, it came after.
    struct Row {
        const char* attributes;
        const char* list;
        QelVTransform matrix;
        int ranWidth, ranHeight; // the image the list ran on
        int outWidth, outHeight;
    };
    // With a source id and no scale attribute, doubling is placed after: the list runs on 8 by 6
    // and 16 by 12 comes out. Halving under the unrecognised "other" is placed before, so the list
    // runs on 4 by 3. A Rotate in the list, even a disabled one, moves the halving to after. In
    // the inside-box row, 100 is clipped to 8 - 2 = 6 and doubled to 12.
    const Row rows[] = {
        {"SourceID=\"s1\" repeat=\"Rapport\" scale=\"after\"", "", Scaled(2), 16, 12, 16, 12},
        {"SourceID=\"s1\" scale=\"after\"", "", Scaled(0.5), 8, 6, 4, 3},
        {"SourceID=\"s1\" scale=\"before\"", "", Scaled(2), 16, 12, 16, 12},
        {"SourceID=\"s1\" scale=\"clip\"", "", Scaled(2), 8, 6, 8, 6},
        {"SourceID=\"s1\" scale=\"clip\"", "", quarterTwice, 6, 8, 6, 8},
        {"SourceID=\"s1\"", "", Scaled(2), 8, 6, 16, 12},
        {"SourceID=\"s1\" scale=\"other\"", "", Scaled(0.5), 4, 3, 4, 3},
        {"", "", Scaled(0.5), 8, 6, 8, 6},
        {"SourceID=\"s1\"", "<Rotate enable=\"no\" degrees=\"90\"/>", Scaled(0.5), 8, 6, 4, 3},
        {"SourceID=\"s1\" scale=\"before\"", "", QelVTransform(), 8, 6, 8, 6},
        // A translation that is not a number counts as present: placement
        // before, which without a source id is none; a plain enlargement is
        // placed after even without one.
        {"", "", QelVTransform(2, 0, 0, 2, std::nan(""), 0), 8, 6, 8, 6},
        {"", "", Scaled(2), 8, 6, 16, 12},
        // The inside box (points, here one a pixel) is clipped to the image;
        // a full repeat turned a quarter swaps its sides.
        {"SourceID=\"s1\" scale=\"before\" insideLeft=\"2\" insideWidth=\"100\"", "", Scaled(2), 12, 12, 12,
         12},
        {"SourceID=\"s1\" scale=\"before\" fullRapport=\"yes\" rotation=\"90\" insideWidth=\"4\" "
         "insideHeight=\"2\"",
         "", Scaled(2), 4, 8, 4, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.attributes) + " " + row.list);
        // An invert is appended to every list so that its last step records the image it ran on,
        // even when the row's own list is empty or disabled.
        TJobFixture fixture(std::string(row.list) + "<Invert/>", row.attributes);
        ASSERT_EQ(fixture.Load(), 0);
        NRImage source;
        // 72 / 25.4 pixels per millimetre is 72 per inch, which makes one point equal one pixel
        // and lets the inside boxes be read as pixels.
        source.SetImage(Rgb(8, 6, 0, 72 / 25.4));
        QelVImage output;
        ASSERT_EQ(fixture.manager->Apply(&source, output, &row.matrix), 0);
        const QelVImage* ran = fixture.manager->GetTransformationsPtr()->back()->GetPreImage();
        ASSERT_NE(ran, nullptr);
        EXPECT_EQ(ran->Xsize(), row.ranWidth);
        EXPECT_EQ(ran->Ysize(), row.ranHeight);
        EXPECT_EQ(output.Xsize(), row.outWidth);
        EXPECT_EQ(output.Ysize(), row.outHeight);
    }

    // No matrix: no placement. No image, or no object above: -1.
    TJobFixture fixture("<Invert/>");
    ASSERT_EQ(fixture.Load(), 0);
    NRImage source;
    QelVImage output;
    // The source has no image yet. The same call succeeds once SetImage has been called.
    EXPECT_EQ(fixture.manager->Apply(&source, output, nullptr), -1);
    source.SetImage(Rgb(8, 6));
    ASSERT_EQ(fixture.manager->Apply(&source, output, nullptr), 0);
    EXPECT_EQ(Bytes(output), Inverted(Bytes(Rgb(8, 6))));
    // Built without an object, so Apply fails even though the source now holds a valid image.
    NRipTransformManager orphan;
    EXPECT_EQ(orphan.Apply(&source, output, nullptr), -1);
}

TEST(TransformManager, APyramidLevelIsPlacedWithoutChangingTheCallersMatrix)
{
    NRipTransformRegistry::TScopedClass invert(kInvertIndex, TInvertTestTransform::GetThisClass());
    TJobFixture fixture("<Invert/>");
    ASSERT_EQ(fixture.Load(), 0);
    TPyramid source;
    source.SetImage(Rgb(8, 6));
    const QelVTransform matrix = Scaled(0.5);
    QelVImage output;
    ASSERT_EQ(fixture.manager->Apply(&source, output, &matrix), 0);
    // Both axes of the 0.5 matrix are passed on as the requested scales.
    EXPECT_EQ(source.asked, (std::vector<double>{0.5, 0.5}));
    // The level's own matrix (the object's, here the identity) replaced the
    // shrink, which the level already is.
    EXPECT_EQ(output.Xsize(), 4);
    // Placing the level with the shrink as well would halve 4 by 3 once more.
    EXPECT_EQ(output.Ysize(), 3);
    // The caller's matrix must still hold the shrink, although a different one was used for the
    // placement.
    const TMatriu& m = matrix.matrix();
    EXPECT_EQ(m.a, 0.5);
    EXPECT_EQ(m.d, 0.5);
}

namespace {

// Stands in for the job that a manager reaches through its object. It maps any path to the id "s1"
// and that id to its own image, and it keeps the last path asked for so the test can check what
// arrived.
class TSourcesJob : public NRipJob {
public:
    TSourcesJob() : NRipJob("Job", nullptr) {}
    NString GetSourceIDbyURL(const NPath& path) override
    {
        asked = path.ToString();
        return NString("s1");
    }
    // Lends a pointer to the member image, which stays owned by the job. Other ids find nothing.
    NBaseObject* GetSourceObjectByID(const NString& id) override
    {
        return id.Data(NString::kEncodingUTF8) == "s1" ? &image : nullptr;
    }
    int32_t OutputChannels() override { return 4; }
    NRImage image;
    std::string asked;
};

} // namespace

TEST(TransformManager, SourceLookUpsGoToTheJobAboveTheObject)
{
    NRipTransformRegistry::TScopedClass invert(kInvertIndex, TInvertTestTransform::GetThisClass());
    // Declared before the object and the manager that refer to it, so it is destroyed after both.
    TSourcesJob job;
    job.image.SetImage(Rgb(3, 3));
    NRipObject object("Object", &job);
    auto list = Xml("<Object SourceID=\"s1\"><Transformations><Invert/></Transformations></Object>");
    // This constructor loads the list itself, so no SetData call follows. It does not refactor,
    // which is why the single transform is refactored by hand below.
    NRipTransformManager manager(&object, list.get());
    ASSERT_EQ(manager.GetTransformationsPtr()->size(), 1u);
    ASSERT_EQ(manager.GetTransformationsPtr()->front()->Refactor(0, nullptr), 0);
    QelVImage output;
    // Applying by path runs the whole chain: the job turns the path into "s1", the id into its
    // image, and the list then inverts that image.
    ASSERT_EQ(manager.Apply(NPath("/images/a.tif"), output, nullptr), 0);
    EXPECT_EQ(job.asked, "/images/a.tif");
    EXPECT_EQ(Bytes(output), Inverted(Bytes(Rgb(3, 3))));
    EXPECT_EQ(manager.GetOutputChannels(), 4);
    EXPECT_EQ(manager.GetSourceObjectByID(NString("s1")), &job.image);

    // Without a job every look-up answers "none".
    NRipTransformManager alone;
    NPath path;
    QelVImage image;
    NString data;
    EXPECT_FALSE(alone.GetSourceURLbyID(NString("s1"), path));
    EXPECT_TRUE(alone.GetSourceIDbyURL(NPath("/a")).Data(NString::kEncodingUTF8).empty());
    // "None" depends on the look-up: the image calls answer 0 and the data call -1, while others
    // give false, an empty string or null.
    EXPECT_EQ(alone.GetSourceImagebyID(NString("s1"), image), 0);
    EXPECT_EQ(alone.GetSourceImagebyURL(NPath("/a"), image), 0);
    EXPECT_EQ(alone.GetSourceObjectByID(NString("s1")), nullptr);
    EXPECT_EQ(alone.GetSourceTypeById(NString("s1")), nullptr);
    EXPECT_EQ(alone.GetSourceDataById(NString("s1"), data), -1);
    EXPECT_TRUE(alone.GetSourceDataEncodingById(NString("s1")).Data(NString::kEncodingUTF8).empty());
    EXPECT_EQ(alone.GetOutputChannels(), 0);
    EXPECT_EQ(alone.Apply(NPath("/a"), output, nullptr), -1);
}

TEST(TransformManager, AFailedPlacementFailsTheApply)
{
    NRipTransformRegistry::TScopedClass invert(kInvertIndex, TInvertTestTransform::GetThisClass());
    TJobFixture fixture("<Invert/>");
    ASSERT_EQ(fixture.Load(), 0);
    NRImage source;
    source.SetImage(Rgb(8, 6));
    // A translation that is not a number cannot be rendered.
    const QelVTransform matrix(2, 0, 0, 2, std::nan(""), 0);
    TCapturedErrors errors;
    QelVImage output;
    // The list itself could run, so the failure comes from placement alone, and it must reach the
    // caller instead of yielding an unplaced image.
    EXPECT_EQ(fixture.manager->Apply(&source, output, &matrix), -1);
    EXPECT_FALSE(output.isValid());
    // Stops here if nothing was reported, since the next check reads the first entry.
    ASSERT_FALSE(errors.texts.empty());
    EXPECT_EQ(errors.texts[0], "VIPS error: The placement matrix holds a value that is not a number");
}
