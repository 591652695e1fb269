// The preview document builder's layered entry on the host stand-in: the
// source's layers kept in a duplicate named as the preview, repeated over
// the final rectangle inside one history step; a preview that still
// matches is reused, one that does not is made again, and one with the
// user's changes is never closed by a silent run.
#include "TilerunTesting.h"

#include "PSChannelInfo.h"
#include "PSDocumentInfo.h"
#include "PSLayerInfo.h"

#include <gtest/gtest.h>

namespace tileruntest {
namespace {

using qelhost::Document;

class LayeredPreview : public PreviewHost {
protected:
    void SetUp() override
    {
        PreviewHost::SetUp();
        Document& doc = rgbDocument(8, 4, 72, "design");
        for (int32_t x = 0; x < 8; ++x)
            doc.layers[0].planes[0]->setSample(x, 0, uint32_t(x * 30));
        addLayer(doc, "Top");
        source = &doc;
        tile.horizontal = 1;
        tile.dropNumerator = 1;
        tile.dropDenominator = 1;
        tile.showLines = 128;
        tile.rapportRect = {0, 0, 4, 8};
        tile.finalRect = {0, 0, 8, 16};
        repeat.version = 16;
        repeat.blendMode = FourCC("Nrml");
        repeat.firstResolution = repeat.secondResolution = 72;
        repeat.firstPercentage = repeat.secondPercentage = 100;
    }
    int32 build(bool interactive = false)
    {
        host().select(source->id);
        sPSCurrDocIndex = -1;
        index = PSGetDocumentIndexByName("design");
        EXPECT_EQ(PSSelectDocumentByIndex(index), 0);
        EXPECT_EQ(PSGetDocumentInfo(&info), 0);
        layers.clear();
        channels.clear();
        EXPECT_EQ(PSGetLayerInfoV2(&info.layerCount, layers), 0);
        EXPECT_EQ(PSGetChannelInfo(info.channelCount, channels), 0);
        TilerunModule::THooks hooks;
        hooks.interactive = interactive;
        hooks.ask = [this](int32 id) {
            asked.push_back(id);
            return 2;
        };
        return module.ExecuteTilerun(FourCC("Writ"), "qelRep design", index, &info, &layers, &channels, tile,
                                     repeat, hooks);
    }
    Document* preview()
    {
        for (auto& d : host().documents())
            if (d->title == "qelRep design")
                return d.get();
        return nullptr;
    }

    Document* source = nullptr;
    qelTypes::TVRapportInfo tile{};
    qelTypes::TRepeatInfo repeat{};
    TDocumentInfo info{};
    std::vector<TLayerInfo> layers;
    std::vector<TChannelInfo> channels;
    int32_t index = -1;
    TilerunModule module;
    std::vector<int32> asked;
};

TEST_F(LayeredPreview, TheDuplicateKeepsTheLayersAndRepeatsThemInOneStep)
{
    ASSERT_EQ(build(), 0);
    Document* made = preview();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->width, 16);
    EXPECT_EQ(made->height, 8);
    EXPECT_EQ(made->layers.size(), source->layers.size());
    EXPECT_EQ(made->history.back().name, "Qz Repeat View");
    EXPECT_EQ(made->guides.size(), 4u);
    // The background's first row repeated across.
    EXPECT_EQ(made->layers[0].planes[0]->sample(8 + 2, 0), 60u);
}

TEST_F(LayeredPreview, AMatchingPreviewIsReusedAndAChangedOneMadeAgain)
{
    ASSERT_EQ(build(), 0);
    const uint32_t first = preview()->id;
    ASSERT_EQ(build(), 0);
    EXPECT_EQ(preview()->id, first);
    EXPECT_EQ(host().documents().size(), 2u);
    // Another layer in the source: the preview no longer matches.
    addLayer(*source, "More");
    ASSERT_EQ(build(), 0);
    EXPECT_NE(preview()->id, first);
    EXPECT_EQ(host().documents().size(), 2u);
    EXPECT_EQ(preview()->layers.size(), source->layers.size());
}

TEST_F(LayeredPreview, AUsersChangedDocumentOfThatNameIsNeverClosedSilently)
{
    Document& other = rgbDocument(3, 3, 72, "qelRep design");
    other.dirty = true;
    EXPECT_EQ(build(false), TilerunModule::kParm);
    EXPECT_EQ(build(true), -128);
    EXPECT_EQ(asked, std::vector<int32>{16002});
    EXPECT_EQ(preview()->id, other.id);
    EXPECT_EQ(preview()->width, 3);
}

} // namespace
} // namespace tileruntest
