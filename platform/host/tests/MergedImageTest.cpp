// The merged image, composited a row at a time, against compositing the
// whole image at once in planes of doubles: the same bytes for both depths,
// with and without a background, user masks, hidden layers and groups.

#include "Document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace qelhost {
namespace {

double maxOf(int32_t depth)
{
    return depth == 16 ? 65535.0 : 255.0;
}

// Every visible layer over the one below for the whole image, then over
// white paper; the coverage where there is no background.
std::vector<PlanePtr> wholeImageMerge(const Document& doc, PlanePtr* transparency)
{
    const int32_t modes = doc.modeChannelCount();
    std::vector<PlanePtr> out;
    for (int32_t c = 0; c < modes; ++c)
        out.push_back(std::make_shared<Plane>(doc.width, doc.height, doc.depth, 0));
    std::vector<double> alpha(size_t(doc.width) * size_t(doc.height), 0.0);
    const double maxv = doc.depth == 16 ? 65535.0 : doc.depth == 8 ? 255.0 : 1.0;
    std::vector<std::vector<double>> acc(size_t(modes), std::vector<double>(alpha.size(), 0.0));
    const std::vector<bool> shown = doc.effectiveVisibility();
    for (size_t li = 0; li < doc.layers.size(); ++li) {
        const Layer& l = doc.layers[li];
        if (!shown[li] || l.section != LayerSection::Content || l.planes.size() != size_t(modes))
            continue;
        for (int32_t y = 0; y < doc.height; ++y)
            for (int32_t x = 0; x < doc.width; ++x) {
                double a = l.transparency ? l.transparency->sample(x, y) / maxOf(l.transparency->depth) : 1.0;
                if (l.userMask && l.userMaskEnabled)
                    a *= l.userMask->sample(x, y) / maxOf(l.userMask->depth);
                const size_t i = size_t(y) * size_t(doc.width) + size_t(x);
                for (int32_t c = 0; c < modes; ++c) {
                    const double v = l.planes[size_t(c)]->sample(x, y) / maxv;
                    acc[size_t(c)][i] = v * a + acc[size_t(c)][i] * (1 - a);
                }
                alpha[i] = a + alpha[i] * (1 - a);
            }
    }
    for (int32_t c = 0; c < modes; ++c)
        for (int32_t y = 0; y < doc.height; ++y)
            for (int32_t x = 0; x < doc.width; ++x) {
                const size_t i = size_t(y) * size_t(doc.width) + size_t(x);
                const double v = acc[size_t(c)][i] + doc.whiteSample(c) / 255.0 * (1 - alpha[i]);
                out[size_t(c)]->setSample(x, y, uint32_t(v * maxv + 0.5));
            }
    transparency->reset();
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
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            p.setSample(x, y, uint32_t(random()) & (p.depth == 16 ? 0xFFFF : 0xFF));
}

TEST(MergedImage, RowsGiveTheBytesOfTheWholeImageComposite)
{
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
    std::mt19937 random(66);
    for (const Case& c : cases) {
        Document doc;
        doc.width = 29;
        doc.height = 13;
        doc.mode = c.mode;
        doc.depth = c.depth;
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
                l.hasUserMask = l.userMaskEnabled = true;
                scramble(*l.userMask, random);
            }
            if (c.hidden && n == 0)
                doc.layers.back().visible = false;
        }
        if (c.group) {
            doc.addGroup("Group", {"Inside"});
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
        ASSERT_EQ(rows.size(), whole.size()) << c.name;
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i]->bytes, whole[i]->bytes) << c.name << " channel " << i;
        ASSERT_EQ(bool(rowsCoverage), bool(wholeCoverage)) << c.name;
        if (rowsCoverage) {
            EXPECT_EQ(rowsCoverage->bytes, wholeCoverage->bytes) << c.name;
        }
        EXPECT_EQ(doc.merged().size(), rows.size()) << c.name; // without asking for the coverage
    }
}

} // namespace
} // namespace qelhost
