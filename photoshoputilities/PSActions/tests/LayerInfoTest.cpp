/*
 * Lists layers and paths of a test host's documents and checks the records against documents built
 * to known shapes. The layer count leaves the background out, while the listings put it in front,
 * so a document with a background gives one record more than counted. The newer listing keeps the
 * markers that open and close a group; the older one drops them and lowers the caller's count to
 * match. Path points arrive in several units and must come back in pixels.
 */
#include "FailEachCall.h"
#include "HostFixture.h"
#include "PSDocumentInfo.h"
#include "PSLayerCommands.h"
#include "PSLayerInfo.h"

#include <string>

namespace {

using namespace qelhost;
using namespace qelhost::testing;

class LayerInfo : public HostFixture {
protected:
    // A background, then a group locked with "protectAll" holding two pixel layers.
    Document& lockedGroup()
    {
        Document& doc = rgbDocument(8, 6);
        const uint32_t group = addGroup(doc, "Group 1", {"Lower", "Upper"});
        // Locked through the library's own command, so the lock reaches the host the way a plug-in
        // would set it.
        EXPECT_EQ(PSSetLayerLocking(control(), desc(), ref(), group, true, "protectAll"), 0);
        return doc;
    }
};

TEST_F(LayerInfo, BothListingsOfALockedGroup)
{
    lockedGroup();
    int32_t count = 0;
    ASSERT_EQ(PSGetDocumentLayersCount(&count), 0);
    // Two layers and the two markers of the group; the background is not included.
    ASSERT_EQ(count, 4);
    std::vector<TLayerInfo> layers;
    ASSERT_EQ(PSGetLayerInfoV2(&count, layers), 0);
    ASSERT_EQ(layers.size(), 5u);
    // Records run from bottom to top, so the group's end marker comes before its content and the
    // group itself last. The lock is set once, on the group: protectAll shows there alone, while
    // lockedByGroup marks the group and its two layers but not the end marker.
    struct Expected {
        const char* name;
        int32_t kind;
        uint8_t unsupported, lockedByGroup, protectAll;
    } const expected[] = {{"Background", 1, 0, 0, 0},
                          {"</Layer group>", -4, 1, 0, 0},
                          {"Lower", 1, 0, 1, 0},
                          {"Upper", 1, 0, 1, 0},
                          {"Group 1", -1, 1, 1, 1}};
    for (size_t i = 0; i < 5; ++i) {
        const TLayerInfo& l = layers[i];
        EXPECT_EQ(std::string(l.name), std::string("\xEF\xBB\xBF") + expected[i].name) << i;
        EXPECT_EQ(l.isBackground, i == 0 ? 1 : 0) << i;
        EXPECT_EQ(l.sectionKind, expected[i].kind) << i;
        EXPECT_EQ(l.unsupported, expected[i].unsupported) << i;
        EXPECT_EQ(l.lockedByGroup, expected[i].lockedByGroup) << i;
        EXPECT_EQ(l.protectAll, expected[i].protectAll) << i;
        EXPECT_EQ(l.visible, 1) << i;
    }
    // The last content layer made is the target, the only selected one.
    EXPECT_EQ(layers[3].selected, 1);
    EXPECT_EQ(layers[2].selected + layers[1].selected + layers[4].selected, 0);

    // The older listing leaves the group markers out and lowers the count.
    int32_t older = count;
    ASSERT_EQ(PSGetLayerInfo(&older, layers), 0);
    // The count is in and out: 4 less the two markers is 2. With the background there are three
    // records.
    EXPECT_EQ(older, 2);
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_STREQ(layers[1].name, "\xEF\xBB\xBFLower");
    // The older listing does not fill in the kind; the same layer has 1 in the newer one.
    EXPECT_EQ(layers[1].sectionKind, 0);
    EXPECT_EQ(layers[2].selected, 1);
}

TEST_F(LayerInfo, SelectedLayersAndTheirTests)
{
    Document& doc = rgbDocument(8, 6);
    const uint32_t a = addLayer(doc, "A");
    const uint32_t b = addLayer(doc, "B");
    std::vector<uint32_t> selected;
    ASSERT_EQ(PSGetSelectedLayers(selected), 0);
    ASSERT_EQ(selected.size(), 1u);
    // Starts true, so the false expected below must have been written by the call.
    bool multiple = true;
    ASSERT_EQ(PSIsMultilayerSelection(&multiple), 0);
    EXPECT_FALSE(multiple);
    // The last argument adds to the selection: B, the layer made last, stays selected beside A.
    ASSERT_EQ(PSLayerSelectByID(control(), desc(), ref(), a, true), 0);
    ASSERT_EQ(PSIsMultilayerSelection(&multiple), 0);
    EXPECT_TRUE(multiple);
    // Selected-layer index s marks the record whose item index is s + 1.
    int32_t count = 2;
    std::vector<TLayerInfo> layers;
    ASSERT_EQ(PSGetLayerInfoV2(&count, layers), 0);
    ASSERT_EQ(layers.size(), 3u);
    ASSERT_EQ(PSGetSelectedLayers(selected), 0);
    for (const TLayerInfo& l : layers) {
        bool listed = false;
        for (uint32_t s : selected)
            listed = listed || int32_t(s) + 1 == l.itemIndex;
        // Compares two independent sources: a selected index of 1 must mark the record with
        // itemIndex 2, and a record no index points to must be unmarked.
        EXPECT_EQ(l.selected, listed ? 1 : 0) << l.name;
    }
    // Keeps the loop above from passing when both sides report nothing selected.
    EXPECT_EQ(layers[1].selected + layers[2].selected, 2);
    // No layer selected.
    doc.targetLayers.clear();
    ASSERT_EQ(PSIsMultilayerSelection(&multiple), 0);
    // No layer selected also answers true, so false tells a caller that there is exactly one.
    EXPECT_TRUE(multiple);
    (void)b;
}

TEST_F(LayerInfo, TheBackgroundLayerIdentifier)
{
    Document& doc = rgbDocument(8, 6);
    int32_t id = -5;
    ASSERT_EQ(PSGetBackgroundLayerID(&id), 0);
    EXPECT_EQ(uint32_t(id), doc.layers.front().id);
    host().newDocument("Clear", ImageMode::RGB, 8, 4, 4, 72, true);
    ASSERT_EQ(PSGetBackgroundLayerID(&id), 0);
    // A missing background is an answer, not an error: the call returns 0 and the identifier is 0.
    EXPECT_EQ(id, 0);
    std::vector<TLayerInfo> layers;
    int32_t count = 1;
    ASSERT_EQ(PSGetLayerInfoV2(&count, layers), 0);
    // Without a background there is no extra record, so the list is as long as the count.
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].isBackground, 0);
}

TEST_F(LayerInfo, ThePathListGivesTheFirstTwoPoints)
{
    Document& doc = rgbDocument(100, 50);
    doc.paths.push_back({"\xEF\xBB\xBFOutline", {{{10, 20}, {30, 40}, {50, 60}}}});
    std::vector<TPathInfo> paths;
    // Takes the document's width and height in points, its resolution and the number of paths. At
    // 72 per inch the points equal the pixels, so no conversion shows here.
    ASSERT_EQ(PSGetPathInfo(100, 50, 72, 1, paths), 0);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_STREQ(paths[0].name, "\xEF\xBB\xBFOutline");
    EXPECT_EQ(paths[0].itemIndex, 1);
    EXPECT_EQ(paths[0].x[0], 10);
    EXPECT_EQ(paths[0].y[0], 20);
    EXPECT_EQ(paths[0].x[1], 30);
    EXPECT_EQ(paths[0].y[1], 40);
}

TEST_F(LayerInfo, PathPointsInPercentAndPointsComeBackInPixels)
{
    // 100 x 50 pixels at 144 per inch: 50 x 25 points.
    Document& doc = host().newDocument("Paths", ImageMode::RGB, 8, 100, 50, 144);
    doc.paths.push_back({"Outline", {{{10, 20}, {30, 40}}}});
    // The same point in three units: x = 10 pixels is 10 percent of 100 pixels, or 5 points, and 5
    // x 144 / 72 = 10 again. Percent needs the document's size and points need the resolution,
    // which is why the call takes both.
    for (const char* unit : {"#Pxl", "#Prc", "#Rlt"}) {
        host().config().set("pathUnit", unit);
        std::vector<TPathInfo> paths;
        ASSERT_EQ(PSGetPathInfo(50, 25, 144, 1, paths), 0) << unit;
        ASSERT_EQ(paths.size(), 1u) << unit;
        EXPECT_EQ(paths[0].x[0], 10) << unit;
        EXPECT_EQ(paths[0].y[0], 20) << unit;
        EXPECT_EQ(paths[0].x[1], 30) << unit;
        EXPECT_EQ(paths[0].y[1], 40) << unit;
    }
    // The host's setting accepts no angle as a path unit, so the three above are not just strings
    // it stores unread.
    EXPECT_THROW(host().config().set("pathUnit", "#Ang"), HostError);
}

TEST_F(LayerInfo, AFailureAtEachHostCallLeavesNothingBehind)
{
    lockedGroup();
    failEachHostCall(
        host(),
        [&] {
            // The listing may change the count, so each run starts again from 4.
            int32_t count = 4;
            std::vector<TLayerInfo> layers;
            const int32_t err = PSGetLayerInfoV2(&count, layers);
            // Some host failures are taken as answers, so a run can return 0 with a failure given.
            // The full five records are demanded only of the run in which none was.
            if (err == 0 && !host().failCall.fired) {
                EXPECT_EQ(layers.size(), 5u);
            }
            return err;
        },
        false);
}

} // namespace
