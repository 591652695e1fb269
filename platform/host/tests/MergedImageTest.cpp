// The merged image, composited a row at a time, against compositing the
// whole image at once in planes of doubles: the same bytes for both depths,
// with and without a background, user masks, hidden layers and groups. The
// image the document keeps between reads against the same composite after
// each kind of change to what it is made of.

#include "Document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>

namespace qelhost {
namespace {

// Builds small documents and compares what Document::merged returns with a plain reference,
// wholeImageMerge, which blends the same layers in doubles. The samples mostly come from scramble,
// fed by generators with fixed seeds, so a failing run repeats with the same data. One test walks
// a table of modes and depths, another applies a list of changes to one document and compares
// after each, and two more cover float samples and the ownership of the returned planes. The
// changes build on one another, so their order matters. Planes are held by shared pointers, so
// some checks compare pointers and others bytes.
double maxOf(int32_t depth)
{
    return depth == 16 ? 65535.0 : 255.0;
}

// Every visible layer over the one below for the whole image, then over
// white paper; the coverage where there is no background.
std::vector<PlanePtr> wholeImageMerge(const Document& doc, PlanePtr* transparency)
{
    // The caller must pass a real address in transparency, because it is written without a null
    // test.
    const int32_t modes = doc.modeChannelCount();
    std::vector<PlanePtr> out;
    for (int32_t c = 0; c < modes; ++c)
        out.push_back(std::make_shared<Plane>(doc.width, doc.height, doc.depth, 0));
    std::vector<double> alpha(size_t(doc.width) * size_t(doc.height), 0.0);
    // Integer samples are scaled to 0..1 by this maximum. At other depths sample gives raw bits
    // rather than a number, so this reference serves 8 and 16 bits, and the float test compares
    // with a constant instead.
    const double maxv = doc.depth == 16 ? 65535.0 : doc.depth == 8 ? 255.0 : 1.0;
    std::vector<std::vector<double>> acc(size_t(modes), std::vector<double>(alpha.size(), 0.0));
    // Asked once for the whole document, so that a layer inside a hidden group counts as hidden
    // although its own flag is still set.
    const std::vector<bool> shown = doc.effectiveVisibility();
    for (size_t li = 0; li < doc.layers.size(); ++li) {
        const Layer& l = doc.layers[li];
        // A layer whose plane count differs from the mode's channel count is passed over, which
        // also keeps the channel index below within its planes.
        if (!shown[li] || l.section != LayerSection::Content || l.planes.size() != size_t(modes))
            continue;
        for (int32_t y = 0; y < doc.height; ++y)
            for (int32_t x = 0; x < doc.width; ++x) {
                // A layer without a transparency plane covers fully. Coverage and mask are each
                // scaled by their own depth, which may differ from the document's. A disabled mask
                // is ignored even though its plane is still there.
                double a = l.transparency ? l.transparency->sample(x, y) / maxOf(l.transparency->depth) : 1.0;
                if (l.userMask && l.userMaskEnabled)
                    a *= l.userMask->sample(x, y) / maxOf(l.userMask->depth);
                const size_t i = size_t(y) * size_t(doc.width) + size_t(x);
                for (int32_t c = 0; c < modes; ++c) {
                    const double v = l.planes[size_t(c)]->sample(x, y) / maxv;
                    // The sum is already weighted by coverage, so it is not divided by alpha
                    // later. A value of 1.0 at coverage 0.5 over a sum of 0.4 gives 0.5 + 0.2 =
                    // 0.7.
                    acc[size_t(c)][i] = v * a + acc[size_t(c)][i] * (1 - a);
                }
                // Must follow the channel loop's use of a in the same pass. Coverage 0.5 over 0.5
                // gives 0.5 + 0.25 = 0.75, so alpha never passes 1.
                alpha[i] = a + alpha[i] * (1 - a);
            }
    }
    for (int32_t c = 0; c < modes; ++c)
        for (int32_t y = 0; y < doc.height; ++y)
            for (int32_t x = 0; x < doc.width; ++x) {
                const size_t i = size_t(y) * size_t(doc.width) + size_t(x);
                // Paper fills just the part that no layer covered. With a white sample of 255, a
                // sum of 0.2 and alpha 0.75 the result is 0.2 + 0.25 = 0.45, and at 8 bits 0.45 *
                // 255 + 0.5 = 115.25 is stored as 115.
                const double v = acc[size_t(c)][i] + doc.whiteSample(c) / 255.0 * (1 - alpha[i]);
                out[size_t(c)]->setSample(x, y, uint32_t(v * maxv + 0.5));
            }
    // Cleared first, so that a null pointer afterwards means there is a background or no layer at
    // all, whatever the caller's variable held before.
    transparency->reset();
    // The background flag counts even when that layer is hidden. If layers exist but none of them
    // shows, the coverage plane is still made and holds zeros.
    if (!doc.layers.empty() &&
        std::none_of(doc.layers.begin(), doc.layers.end(), [](const Layer& l) { return l.background; })) {
        const int32_t d = doc.depth == 16 ? 16 : 8;
        auto t = std::make_shared<Plane>(doc.width, doc.height, d, 0);
        for (int32_t y = 0; y < doc.height; ++y)
            for (int32_t x = 0; x < doc.width; ++x)
                t->setSample(x, y,
                             uint32_t(alpha[size_t(y) * size_t(doc.width) + size_t(x)] * maxOf(d) + 0.5));
        *transparency = std::move(t);
    }
    return out;
}

void scramble(Plane& p, std::mt19937& random)
{
    // Takes one draw per sample, row by row, so adding or moving a call shifts the data of
    // whatever is scrambled after it. The mask keeps the draw within 8 or 16 bits.
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            p.setSample(x, y, uint32_t(random()) & (p.depth == 16 ? 0xFFFF : 0xFF));
}

TEST(MergedImage, RowsGiveTheBytesOfTheWholeImageComposite)
{
    // The flags choose which parts the loop adds to two ordinary layers: a mask goes on the upper
    // one, and hiding applies to the lower one.
    struct Case {
        const char* name;
        ImageMode mode;
        int32_t depth;
        bool background, mask, hidden, group;
    };
    const Case cases[] = {
        {"RGB 8, background and two layers", ImageMode::RGB, 8, true, false, false, false},
        {"RGB 16, no background", ImageMode::RGB, 16, false, false, false, false},
        {"CMYK 8, user mask and a hidden layer", ImageMode::CMYK, 8, true, true, true, false},
        {"Lab 16, a group and a mask, no background", ImageMode::Lab, 16, false, true, false, true},
        {"gray 8, only a hidden layer", ImageMode::Gray, 8, false, false, true, false},
    };
    // One generator runs through all cases, so the samples of a case depend on the cases before
    // it.
    std::mt19937 random(66);
    for (const Case& c : cases) {
        Document doc;
        doc.width = 29;
        doc.height = 13;
        doc.mode = c.mode;
        doc.depth = c.depth;
        // The background is scrambled as well, so that a composite which took it for plain white
        // would not match.
        if (c.background)
            for (auto& p : doc.addBackground(255).planes)
                scramble(*p, random);
        for (int n = 0; n < 2; ++n) {
            Layer& l = doc.addLayer("Layer " + std::to_string(n), true);
            for (auto& p : l.planes)
                scramble(*p, random);
            scramble(*l.transparency, random);
            if (c.mask && n == 1) {
                l.userMask = std::make_shared<Plane>(doc.width, doc.height, c.depth, 0);
                // The reference looks at the plane and userMaskEnabled, while hasUserMask is set
                // along with them to keep the layer's own state consistent.
                l.hasUserMask = l.userMaskEnabled = true;
                scramble(*l.userMask, random);
            }
            // Relies on addLayer having put the new layer last in the list.
            if (c.hidden && n == 0)
                doc.layers.back().visible = false;
        }
        if (c.group) {
            doc.addGroup("Group", {"Inside"});
            // The new layer is looked up by name, so the test does not depend on where addGroup
            // places it.
            for (auto& l : doc.layers)
                if (l.name == "Inside") {
                    for (auto& p : l.planes)
                        scramble(*p, random);
                    scramble(*l.transparency, random);
                }
        }
        PlanePtr rowsCoverage, wholeCoverage;
        const std::vector<PlanePtr> rows = doc.merged(&rowsCoverage);
        const std::vector<PlanePtr> whole = wholeImageMerge(doc, &wholeCoverage);
        // Stops the test on a mismatch, because the loop below indexes whole by the size of rows.
        ASSERT_EQ(rows.size(), whole.size()) << c.name;
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i]->bytes, whole[i]->bytes) << c.name << " channel " << i;
        // Both planes must be present or both absent before either is dereferenced.
        ASSERT_EQ(bool(rowsCoverage), bool(wholeCoverage)) << c.name;
        if (rowsCoverage) {
            EXPECT_EQ(rowsCoverage->bytes, wholeCoverage->bytes) << c.name;
        }
        EXPECT_EQ(doc.merged().size(), rows.size()) << c.name; // without asking for the coverage
    }
}

// A document of every part the merged image reads: a background, two
// layers (the upper one masked), a group with a layer inside.
Document keptImageDocument(std::mt19937& random, bool background)
{
    Document doc;
    doc.width = 11;
    doc.height = 7;
    doc.mode = ImageMode::RGB;
    doc.depth = 8;
    if (background)
        for (auto& p : doc.addBackground(255).planes)
            scramble(*p, random);
    for (int n = 0; n < 2; ++n) {
        Layer& l = doc.addLayer("Layer " + std::to_string(n), true);
        for (auto& p : l.planes)
            scramble(*p, random);
        scramble(*l.transparency, random);
    }
    // Taken before addGroup, while the upper of the two layers is still the last entry. The
    // reference is not used once the group is added.
    Layer& masked = doc.layers.back();
    masked.userMask = std::make_shared<Plane>(doc.width, doc.height, 8, 0);
    masked.hasUserMask = masked.userMaskEnabled = true;
    scramble(*masked.userMask, random);
    doc.addGroup("Group", {"Inside"});
    // The group itself is the last entry and the layer inside it comes just before. Another order
    // of entries would scramble the wrong layer here.
    Layer& inside = doc.layers[doc.layers.size() - 2];
    for (auto& p : inside.planes)
        scramble(*p, random);
    scramble(*inside.transparency, random);
    return doc;
}

// Throws when the name is missing, so a change that relies on an earlier one fails visibly instead
// of working on nothing. The result points into doc.layers and should be used before that list
// changes.
Layer& layerNamed(Document& doc, const std::string& name)
{
    for (Layer& l : doc.layers)
        if (l.name == name)
            return l;
    throw std::runtime_error("no layer " + name);
}

// A float document composites its float samples (fractions of full) into
// float samples: a half-covering layer of 0.25 over a background of 0.75
// gives 0.5.
TEST(MergedImage, FloatLayersMergeAsFloats)
{
    // setSample takes the raw 32 bits of a float. A plain conversion to an integer would turn 0.75
    // into 0, so the bytes are copied instead.
    auto bits = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, 4);
        return b;
    };
    Document doc;
    doc.width = 3;
    doc.height = 2;
    doc.mode = ImageMode::RGB;
    doc.depth = 32;
    for (auto& p : doc.addBackground(255).planes)
        for (int32_t y = 0; y < doc.height; ++y)
            for (int32_t x = 0; x < doc.width; ++x)
                p->setSample(x, y, bits(0.75f));
    Layer& l = doc.addLayer("Layer", true);
    // Replaces the layer's transparency with a float plane, so that coverage too is read as a
    // fraction.
    l.transparency = std::make_shared<Plane>(doc.width, doc.height, 32, 0);
    for (int32_t y = 0; y < doc.height; ++y)
        for (int32_t x = 0; x < doc.width; ++x) {
            l.transparency->setSample(x, y, bits(0.5f));
            for (auto& p : l.planes)
                p->setSample(x, y, bits(0.25f));
        }
    PlanePtr coverage;
    const std::vector<PlanePtr> merged = doc.merged(&coverage);
    ASSERT_EQ(merged.size(), 3u);
    for (const PlanePtr& p : merged) {
        ASSERT_EQ(p->depth, 32);
        for (int32_t y = 0; y < doc.height; ++y)
            for (int32_t x = 0; x < doc.width; ++x) {
                // The way back from raw bits to a float. The expected value is 0.25 * 0.5 + 0.75 *
                // 0.5 = 0.125 + 0.375 = 0.5.
                float f;
                const uint32_t b = p->sample(x, y);
                std::memcpy(&f, &b, 4);
                EXPECT_FLOAT_EQ(f, 0.5f) << x << "," << y;
            }
    }
}

TEST(MergedImage, KeptImageFollowsEveryChangeItIsMadeOf)
{
    // Each entry edits the document in place and may use the generator. Later entries meet the
    // result of earlier ones: the reordering needs the layer named Added, and Layer 0 must not be
    // named after its removal.
    struct Change {
        const char* name;
        std::function<void(Document&, std::mt19937&)> apply;
    };
    const Change changes[] = {
        {"a sample of a layer",
         [](Document& d, std::mt19937&) {
             Plane& p = *layerNamed(d, "Layer 0").planes[1];
             // An exclusive or with a non-zero value is certain to change the sample, whatever the
             // random fill put there.
             p.setSample(3, 2, p.sample(3, 2) ^ 0x5A);
         }},
        {"a rectangle of a layer's transparency",
         [](Document& d, std::mt19937&) {
             const uint8_t opaque[4] = {255, 255, 255, 255};
             // Offset and steps count bits: the rows of the source are 16 bits apart and its
             // samples 8, which makes the four bytes a block of two by two.
             layerNamed(d, "Layer 0").transparency->writeRect(1, 1, 2, 2, opaque, 0, 16, 8);
         }},
        {"the background's bytes written directly",
         [](Document& d, std::mt19937&) {
             Plane& p = *d.layers.front().planes[0];
             std::fill(p.bytes.begin(), p.bytes.end(), uint8_t(7));
             // Writing through bytes goes past setSample and writeRect, so touch is called after
             // the fill. In the run without a background, front() is Layer 0.
             p.touch();
         }},
        {"a plane replaced by a copy of another",
         [](Document& d, std::mt19937&) {
             *layerNamed(d, "Layer 1").planes[2] = *layerNamed(d, "Inside").planes[0];
         }},
        {"a layer in the group",
         [](Document& d, std::mt19937& r) { scramble(*layerNamed(d, "Inside").planes[0], r); }},
        {"the mask's samples",
         [](Document& d, std::mt19937& r) { scramble(*layerNamed(d, "Layer 1").userMask, r); }},
        {"a layer added",
         [](Document& d, std::mt19937& r) {
             Layer& l = d.addLayer("Added", true);
             for (auto& p : l.planes)
                 scramble(*p, r);
             scramble(*l.transparency, r);
         }},
        {"two layers reordered",
         [](Document& d, std::mt19937&) {
             // The two entries trade places with their planes untouched, so nothing but the order
             // tells the new stack from the old.
             std::swap(d.layers[size_t(d.layerPosition(layerNamed(d, "Layer 0").id))],
                       d.layers[size_t(d.layerPosition(layerNamed(d, "Added").id))]);
         }},
        {"a plane swapped for a new one",
         [](Document& d, std::mt19937& r) {
             auto p = std::make_shared<Plane>(d.width, d.height, 8, 0);
             scramble(*p, r);
             // The layer now points to another plane object, while the old one was never written
             // to. Watching the old plane for edits would not reveal this.
             layerNamed(d, "Layer 0").transparency = p;
         }},
        {"the mask disabled",
         [](Document& d, std::mt19937&) { layerNamed(d, "Layer 1").userMaskEnabled = false; }},
        {"a layer hidden", [](Document& d, std::mt19937&) { layerNamed(d, "Layer 1").visible = false; }},
        {"the group hidden", [](Document& d, std::mt19937&) { layerNamed(d, "Group").visible = false; }},
        {"a layer removed",
         [](Document& d, std::mt19937&) {
             d.layers.erase(d.layers.begin() + d.layerPosition(layerNamed(d, "Layer 0").id));
         }},
        {"the background gone",
         [](Document& d, std::mt19937&) {
             // In the run without a background this does nothing, and the merged image must still
             // match.
             if (!d.layers.empty() && d.layers.front().background)
                 d.layers.erase(d.layers.begin());
         }},
        {"the mode and the channels' planes",
         [](Document& d, std::mt19937&) {
             d.mode = ImageMode::Gray;
             // Planes are cut to one to fit the gray mode, since the reference skips layers whose
             // count does not match. Entries without three planes, such as the group's own, are
             // left as they are.
             for (Layer& l : d.layers)
                 if (l.planes.size() == 3)
                     l.planes.resize(1);
         }},
        {"the size and depth",
         [](Document& d, std::mt19937& r) {
             // The planes are replaced in the same step, because the reference samples them over
             // the new width and height. By now Layer 1 and the group are hidden, and Layer 0 and
             // any background are gone, so Added is what shows.
             d.width = 5, d.height = 4, d.depth = 16;
             for (Layer& l : d.layers) {
                 for (PlanePtr& p : l.planes) {
                     p = std::make_shared<Plane>(d.width, d.height, 16, 0);
                     scramble(*p, r);
                 }
                 if (l.transparency)
                     l.transparency = std::make_shared<Plane>(d.width, d.height, 16, 0xFF);
                 if (l.userMask)
                     l.userMask = std::make_shared<Plane>(d.width, d.height, 16, 0x80);
             }
         }},
        {"a sample of the image answered",
         [](Document& d, std::mt19937&) {
             // Writes into the plane that merged itself handed out. The next read must give the
             // true composite again, not the altered sample.
             Plane& p = *d.merged()[0];
             p.setSample(0, 0, p.sample(0, 0) ^ 1);
         }},
    };
    for (const bool background : {true, false}) {
        std::mt19937 random(75);
        // Both runs start from the same seed, but the run without a background draws fewer samples
        // and so gets different layers.
        Document doc = keptImageDocument(random, background);
        PlanePtr coverage;
        const std::vector<PlanePtr> first = doc.merged(&coverage);
        // Nothing changed: the kept image is answered again.
        PlanePtr again;
        // Comparing vectors of pointers asks for the very same plane objects. An equal image
        // composited afresh would fail here.
        EXPECT_EQ(doc.merged(&again), first);
        EXPECT_EQ(again, coverage);
        // Each change after a read, in turn on the changes before it.
        for (const Change& change : changes) {
            const std::string what = std::string(change.name) + (background ? "" : ", no background");
            change.apply(doc, random);
            PlanePtr kept, expectedCoverage;
            // Read before the reference is built, so the image answered is the first one asked for
            // after the change.
            const std::vector<PlanePtr> planes = doc.merged(&kept);
            const std::vector<PlanePtr> expected = wholeImageMerge(doc, &expectedCoverage);
            // The count falls from three to one once the mode is gray, so it is checked before
            // indexing.
            ASSERT_EQ(planes.size(), expected.size()) << what;
            for (size_t i = 0; i < planes.size(); ++i)
                EXPECT_EQ(planes[i]->bytes, expected[i]->bytes) << what << " channel " << i;
            ASSERT_EQ(bool(kept), bool(expectedCoverage)) << what;
            if (kept) {
                EXPECT_EQ(kept->bytes, expectedCoverage->bytes) << what;
            }
        }
    }
}

TEST(MergedImage, CopiesAreTheCallersAndClonesKeepTheirOwnImage)
{
    std::mt19937 random(76);
    Document doc = keptImageDocument(random, true);
    const std::vector<PlanePtr> before = doc.merged();
    // A copy of the bytes, not another pointer, so that a later write into the kept plane would
    // show up against it.
    const std::vector<uint8_t> red = before[0]->bytes;
    std::vector<PlanePtr> own = doc.mergedCopy();
    ASSERT_EQ(own.size(), before.size());
    // Compares pointers: the copy must be a separate plane, or the write below would reach the
    // kept image.
    EXPECT_NE(own[0], before[0]);
    own[0]->setSample(0, 0, own[0]->sample(0, 0) ^ 0xFF);
    EXPECT_EQ(doc.merged()[0]->bytes, red); // the kept image untouched and still kept
    EXPECT_EQ(doc.merged()[0], before[0]);
    // A clone starts without the image; changing it leaves the original's alone.
    std::unique_ptr<Document> copy = doc.clone();
    // Were the planes shared with the clone, this would also alter the original's background, and
    // the last check would fail.
    scramble(*copy->layers.front().planes[0], random);
    PlanePtr none;
    const std::vector<PlanePtr> cloned = copy->merged(&none);
    // The same variable takes both coverage answers, the second replacing the first, because this
    // test compares colour and not coverage.
    EXPECT_EQ(cloned[0]->bytes, wholeImageMerge(*copy, &none)[0]->bytes);
    EXPECT_EQ(doc.merged()[0]->bytes, red);
}

} // namespace
} // namespace qelhost
