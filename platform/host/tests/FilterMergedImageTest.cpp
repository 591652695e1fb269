// The merged image a filter call lends as the merged channels of its
// document description: not made by a call that never reads it, and read
// as the document was at the start of the call whatever the call wrote or
// played before reading it. The probe filter's step sequences drive the
// calls; its channels count the target composite channels, the alpha
// channels, the target transparency, layer mask, merged composite channels,
// merged transparency and selection, in that order.

#include "HostFixture.h"

#include "LentMergedImage.h"

#include <random>
#include <thread>

namespace qelhost::testing {
namespace {

const char* const kFilter = "QelProbeFilter_UniqueString";

// Channel numbers of the probe over the document below.
constexpr int32_t kComposite = 0;    // 3 channels
constexpr int32_t kAlpha = 3;        // 4 channels
constexpr int32_t kTransparency = 7;
constexpr int32_t kLayerMask = 8;
constexpr int32_t kMerged = 9;       // 3 channels
constexpr int32_t kMergedCoverage = 12;
constexpr int32_t kSelection = 13;

void scramble(Plane& p, std::mt19937& random)
{
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            p.setSample(x, y, uint32_t(random()) & 0xFF);
}

class FilterMergedImage : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        ASSERT_NE(host().bundle("probe_filter"), nullptr);
    }
    // An RGB document without a background (so the merged image has a
    // coverage), of an odd size: a random bottom layer and a random target
    // layer above it with a transparency and an enabled mask, four random
    // alpha channels and a random selection.
    Document& design()
    {
        std::mt19937 random(7);
        Document& doc = host().newDocument("Design", ImageMode::RGB, 8, 67, 45, 72, true);
        addLayer(doc, "Top");
        Layer& top = *doc.targetLayer();
        top.userMask = std::make_shared<Plane>(doc.width, doc.height, 8, 0);
        top.hasUserMask = top.userMaskEnabled = true;
        for (Layer& l : doc.layers) {
            for (PlanePtr& p : l.planes)
                scramble(*p, random);
            scramble(*l.transparency, random);
        }
        scramble(*top.userMask, random);
        for (int i = 0; i < 4; ++i) {
            auto plane = std::make_shared<Plane>(doc.width, doc.height, 8, 0);
            scramble(*plane, random);
            doc.alphas.push_back(doc.newAlphaChannel(plane));
        }
        doc.selection = std::make_shared<Plane>(doc.width, doc.height, 8, 0);
        scramble(*doc.selection, random);
        doc.modeTargeted = {true, true, true};
        return doc;
    }
    static Desc copy(int32_t from, int32_t to) { return Desc().i("From", from).i("T   ", to); }
    static Desc playing(const std::string& event, const Desc& args = Desc())
    {
        return Desc().s("Evnt", event).obj("Args", "Prmt", args);
    }
    int16_t run(const std::vector<Desc>& steps)
    {
        ListB list;
        for (const Desc& s : steps)
            list.obj("Step", s);
        return play(kFilter, Desc().e("Cmd ", "TCmd", "Seq ").list("Stps", list));
    }
    // The merged image with its coverage, in planes of the test's own.
    static std::vector<Plane> mergedNow(const Document& doc)
    {
        PlanePtr coverage;
        std::vector<Plane> out;
        for (const PlanePtr& p : doc.merged(&coverage))
            out.push_back(*p);
        out.push_back(*coverage);
        return out;
    }
    // The steps that copy the merged channels and coverage into the alpha channels.
    static std::vector<Desc> readMerged()
    {
        return {copy(kMerged, kAlpha), copy(kMerged + 1, kAlpha + 1), copy(kMerged + 2, kAlpha + 2),
                copy(kMergedCoverage, kAlpha + 3)};
    }
    static void expectReadAsBefore(const Document& doc, const std::vector<Plane>& before)
    {
        for (size_t c = 0; c < before.size(); ++c)
            EXPECT_EQ(doc.alphas[c].plane->bytes, before[c].bytes) << "merged channel " << c;
    }
};

TEST_F(FilterMergedImage, IsMadeOnlyByACallThatReadsItOrChangesWhatItIsMadeOf)
{
    struct Case {
        const char* name;
        std::vector<Desc> steps;
        bool made;
    };
    const std::vector<Case> cases = {
        {"no step", {}, false},
        {"target read into an alpha channel", {copy(kComposite, kAlpha)}, false},
        {"alpha channel read into the selection", {copy(kAlpha, kSelection)}, false},
        {"merged channel read", {copy(kMerged + 1, kAlpha)}, true},
        {"merged coverage read", {copy(kMergedCoverage, kAlpha)}, true},
        {"target layer written", {copy(kAlpha, kComposite)}, true},
        {"play", {playing("Invr")}, true},
    };
    for (const Case& c : cases) {
        Document& doc = design();
        ASSERT_FALSE(doc.mergedKept());
        ASSERT_EQ(run(c.steps), 0) << c.name;
        EXPECT_EQ(doc.mergedKept(), c.made) << c.name;
        host().close(doc.id);
    }
}

TEST_F(FilterMergedImage, ReadAfterAWriteIsTheDocumentAsTheCallStarted)
{
    // Each way a call changes the document before it reads the merged
    // channels; whether the change is one of the merged image.
    struct Case {
        const char* name;
        Desc write;
        bool changesMerged;
    };
    const std::vector<Case> cases = {
        {"port write into a target composite channel", copy(kSelection, kComposite + 1), true},
        {"port write into the target transparency", copy(kAlpha, kTransparency), true},
        {"port write into the target layer mask", copy(kAlpha + 1, kLayerMask), true},
        {"port write into an alpha channel", copy(kComposite, kAlpha), false},
        {"port write into the selection", copy(kAlpha, kSelection), false},
        {"play that writes the target layer", playing("Invr"), true},
        {"play that hides the target layer", playing("Hd  ", Desc().ref("null", Ref().target("Lyr "))), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document& doc = design();
        const std::vector<Plane> before = mergedNow(doc);
        std::vector<Desc> steps{c.write};
        for (const Desc& d : readMerged())
            steps.push_back(d);
        ASSERT_EQ(run(steps), 0) << c.name;
        expectReadAsBefore(doc, before);
        // The change was made, and is one of the merged image or not.
        const std::vector<Plane> after = mergedNow(doc);
        bool same = true;
        for (size_t i = 0; i < before.size(); ++i)
            same = same && after[i].bytes == before[i].bytes;
        EXPECT_EQ(same, !c.changesMerged) << c.name;
        host().close(doc.id);
    }
}

TEST_F(FilterMergedImage, ReadBeforeAndAfterAWriteIsTheDocumentAsTheCallStarted)
{
    Document& doc = design();
    const std::vector<Plane> before = mergedNow(doc);
    const std::vector<uint8_t> written = doc.alphas[1].plane->bytes;
    std::vector<Desc> steps = readMerged();
    // Between the reads of the first merged channel and of the others, the
    // second alpha channel into the first target channel.
    steps.insert(steps.begin() + 1, copy(kAlpha + 1, kComposite));
    ASSERT_EQ(run(steps), 0);
    expectReadAsBefore(doc, before);
    EXPECT_EQ(doc.targetLayer()->planes[0]->bytes, written);
}

TEST_F(FilterMergedImage, ALentImageIsDescribedAsTheImageItMakes)
{
    // The channels a call describes before the image is made, against the
    // image made: modes, depths, with and without a background.
    struct Case {
        ImageMode mode;
        int32_t depth;
        bool transparent;
    };
    const std::vector<Case> cases = {
        {ImageMode::RGB, 8, false},  {ImageMode::RGB, 8, true},   {ImageMode::RGB, 16, false},
        {ImageMode::RGB, 16, true},  {ImageMode::CMYK, 8, true},  {ImageMode::Gray, 16, true},
        {ImageMode::Lab, 8, false},  {ImageMode::Bitmap, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.mode) << " " << c.depth << (c.transparent ? " transparent" : ""));
        Document& doc = host().newDocument("Shape", c.mode, c.depth, 33, 17, 72, c.transparent);
        LentMergedImage image(doc);
        std::vector<int32_t> described;
        for (size_t i = 0; i < image.channels(); ++i)
            described.push_back(image.depth(i));
        EXPECT_EQ(image.width(), doc.width);
        EXPECT_EQ(image.height(), doc.height);
        PlanePtr coverage;
        std::vector<int32_t> made;
        std::vector<PlanePtr> planes = doc.merged(&coverage);
        if (coverage)
            planes.push_back(coverage);
        for (const PlanePtr& p : planes)
            made.push_back(p->depth);
        EXPECT_EQ(described, made);
        EXPECT_EQ(image.plane(0), planes.front());
        host().close(doc.id);
    }
}

TEST_F(FilterMergedImage, ThreadsReadingALentImageMakeItOnce)
{
    Document& doc = design();
    const std::vector<Plane> before = mergedNow(doc);
    doc.layers.back().planes[0]->touch(); // the kept image is no longer current
    auto image = std::make_shared<LentMergedImage>(doc);
    ASSERT_EQ(image->channels(), 4u);
    EXPECT_FALSE(image->made());
    std::vector<PlanePtr> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = image->plane(i % 4); });
    for (std::thread& t : threads)
        t.join();
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], image->plane(i % 4)) << i;
        EXPECT_EQ(seen[i]->bytes, before[i % 4].bytes) << i;
    }
}

} // namespace
} // namespace qelhost::testing
