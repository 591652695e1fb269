// The repeated document on the host stand-in: a silent 'Aply' duplicates
// the design as "R-Design", resamples it by the output resolution, fills
// every layer and the alpha channels with the tile through the channel-pixels
// service, cuts the canvas to the final rectangle, adds the guides, stores
// the whole new document as one tile without the other repeat records, and
// comes back to the source; an open result is replaced only when that is
// safe.
#include "IterelleTesting.h"

#include "PSRapportRecords.h"
#include "PSRapportResources.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace iterelletest {
namespace {

using qelhost::Descriptor;
using qelhost::Document;
using qelhost::testing::Desc;

class RepeatBuild : public RepeatHost {
protected:
    // An 8 x 4 design whose channels tell each pixel apart, with a layer of its own.
    Document& design(bool guides = true)
    {
        Document& doc = rgbDocument(8, 4, 72, "Design");
        top = addLayer(doc, "Top");
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 8; ++x) {
                doc.layers[0].planes[0]->setSample(x, y, uint32_t(x * 30));
                doc.layers[0].planes[1]->setSample(x, y, uint32_t(y * 60));
            }
        qelhost::Layer& layer = *doc.layerById(top);
        layer.planes[2]->setSample(1, 1, 90);
        layer.transparency->setSample(1, 1, 255);
        qelTypes::TVRapportInfo tile{};
        tile.horizontal = 1;
        tile.dropNumerator = 1;
        tile.dropDenominator = 1;
        tile.showLines = guides ? 128 : 0;
        tile.rapportRect = {0, 0, 4, 8};
        tile.finalRect = {0, 0, 10, 20};
        EXPECT_EQ(WriteRapportResource(nullptr, &tile), 0);
        return doc;
    }
    Document* named(const std::string& title)
    {
        for (auto& d : host().documents())
            if (d->title == title)
                return d.get();
        return nullptr;
    }
    uint32_t top = 0;
};

TEST_F(RepeatBuild, AplyMakesTheRepeatedDocument)
{
    Document& doc = design();
    const uint32_t sourceID = doc.id;
    Descriptor reply;
    ASSERT_EQ(doIt(Desc().e("Cmd ", "TCmd", "Aply"), 2, &reply), 0) << journalSince(0);
    ASSERT_NE(reply.enumerated(FourCC("Rslt")), std::nullopt);
    EXPECT_EQ(reply.enumerated(FourCC("Rslt"))->value, IterelleRepeat::kOK);
    EXPECT_NE(reply.text(FourCC("XFph")).value_or("").find("OK  "), std::string::npos);

    Document* made = named("R-Design");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->width, 20);
    EXPECT_EQ(made->height, 10);
    ASSERT_EQ(made->layers.size(), 2u);
    // Every layer is the tile repeated over the final rectangle.
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 20; ++x) {
            ASSERT_EQ(made->layers[0].planes[0]->sample(x, y), uint32_t((x % 8) * 30)) << x << "," << y;
            ASSERT_EQ(made->layers[0].planes[1]->sample(x, y), uint32_t((y % 4) * 60)) << x << "," << y;
        }
    const qelhost::Layer& layer = made->layers[1];
    EXPECT_EQ(layer.transparency->sample(9, 5), 255u);
    EXPECT_EQ(layer.planes[2]->sample(17, 9), 90u);
    EXPECT_EQ(layer.transparency->sample(2, 2), 0u);

    // The four guides at the tile.
    ASSERT_EQ(made->guides.size(), 4u);
    EXPECT_EQ(std::count_if(made->guides.begin(), made->guides.end(), [](auto& g) { return g.vertical; }), 2);
    EXPECT_TRUE(std::any_of(made->guides.begin(), made->guides.end(),
                            [](auto& g) { return g.vertical && g.position == 8; }));

    // The new document is one tile of itself, without the other records.
    const std::vector<std::string> stored = resources(*made, "VRap");
    ASSERT_EQ(stored.size(), 1u);
    qelTypes::TVRapportInfo tile{};
    ASSERT_TRUE(psrapport::VRapportFromStored(stored[0].data(), stored[0].size(), tile));
    EXPECT_EQ(tile.rapportRect.right, 20);
    EXPECT_EQ(tile.rapportRect.bottom, 10);
    EXPECT_EQ(tile.finalRect.right, 20);
    EXPECT_EQ(tile.showLines, 128);
    EXPECT_EQ(tile.dropDenominator, 1);
    EXPECT_TRUE(resources(*made, "RapD").empty());
    EXPECT_TRUE(resources(*made, "RapL").empty());

    // Its changes are its own history step; the source is the target again.
    ASSERT_FALSE(made->history.empty());
    EXPECT_EQ(made->history.back().name, "Qz Repeat");
    ASSERT_NE(host().target(), nullptr);
    EXPECT_EQ(host().target()->id, sourceID);
    EXPECT_EQ(gBusy, 0);
    // A silent build of a design with its tile record asks and tells nothing.
    EXPECT_TRUE(repeat->asked.empty());
    EXPECT_TRUE(repeat->told.empty());
}

TEST_F(RepeatBuild, TheOutputResolutionResamplesTheTileAndNoGuidesWithoutTheFlag)
{
    design(false);
    qelTypes::TRepeatInfo repeat{};
    ASSERT_EQ(ReadRepeatResource(nullptr, &repeat, 72, FourCC("RGBC"), true), 0);
    repeat.firstResolution = 36;
    repeat.firstPercentage = 50;
    ASSERT_EQ(WriteRepeatResource(nullptr, &repeat), 0);
    ASSERT_EQ(doIt(Desc().e("Cmd ", "TCmd", "Aply"), 2), 0);
    Document* made = named("R-Design");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->guides.empty());
    EXPECT_DOUBLE_EQ(made->resolution, 36);
    // The final rectangle is not scaled; the tile is, to 4 x 2.
    EXPECT_EQ(made->width, 20);
    EXPECT_EQ(made->height, 10);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 16; ++x)
            ASSERT_EQ(made->layers[0].planes[0]->sample(x, y),
                      made->layers[0].planes[0]->sample(x + 4, y + 2))
                << x << "," << y;
}

TEST_F(RepeatBuild, AnOpenResultIsReplacedOnlyWhenThatLosesNothing)
{
    design();
    ASSERT_EQ(doIt(Desc().e("Cmd ", "TCmd", "Aply"), 2), 0);
    ASSERT_NE(named("R-Design"), nullptr);
    // The plug-in's own result is replaced silently.
    ASSERT_EQ(doIt(Desc().e("Cmd ", "TCmd", "Aply"), 2), 0);
    size_t count = 0;
    for (auto& d : host().documents())
        count += d->title == "R-Design" ? 1 : 0;
    EXPECT_EQ(count, 1u);

    // A document of that name with the user's unsaved work is never thrown away unasked.
    IterelleRepeat::MadeDocuments().clear();
    named("R-Design")->dirty = true;
    EXPECT_EQ(doIt(Desc().e("Cmd ", "TCmd", "Aply"), 2), IterelleRepeat::kParm);
    ASSERT_NE(named("R-Design"), nullptr);
    EXPECT_TRUE(named("R-Design")->dirty);
}

} // namespace
} // namespace iterelletest
