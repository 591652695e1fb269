// The repeat and rapport previews' pipeline: its layers in each plug-in's
// order with the coloration layer switched off, the records and profile
// given to the reader and the repeater, and the channel menu switching the
// coloration layer on for the composite of a document without colour
// channels (the first coloration's colours) and off again for a channel.

#include "PreviewTestSupport.h"

#include "NColoration.h"
#include "NColorations.h"
#include "TDocumentInfo.h"
#include "TProfileDesc.h"
#include "RepeatPreviewPipeline.h"
#include "TessoloPreviewGroup.h"

namespace previewtest {
namespace {

class Menu : public TessoloPrewOptionsPane {
public:
    using TessoloPrewOptionsPane::TessoloPrewOptionsPane;
    int FirstDraw() { return Init(); }
    void Choose(int entry) { NotifyMenuMessage(entry); }
};

class PreviewPipeline : public PreviewFixture {
protected:
    wxControl* make()
    {
        const ADMRect r{10, 10, 30, 70};
        return dialogs.CreateItem(dialog, ++_next, "ADM User Type", &r, nullptr, nullptr, 0);
    }
    static std::vector<TChannelInfo> channels(int count)
    {
        std::vector<TChannelInfo> out(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            std::snprintf(out[size_t(i)].name, sizeof out[size_t(i)].name, "Spot %d", i + 1);
        return out;
    }
    void SetUp() override
    {
        PreviewFixture::SetUp();
        tile.rapportRect = {0, 0, 200, 300};
        qelRapp_ResetRepeat(&repeat, 100);
    }
    qelTypes::TVRapportInfo tile{};
    qelTypes::TRepeatInfo repeat{};
    long _next = 40;
};

TEST_F(PreviewPipeline, ItsLayersComeInEachPluginsOrderWithTheColorationOff)
{
    struct Case {
        bool colorationFirst;
        int reader, coloration, repeater;
    };
    const Case cases[] = {{true, 0, 1, 2}, {false, 0, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colorationFirst);
        NColoration first;
        TRepeatPreviewSource from;
        from.width = 300;
        from.height = 200;
        from.resolution = 100;
        from.coloration = &first;
        from.colorationFirst = c.colorationFirst;
        from.areaLimit = c.colorationFirst;
        TRepeatPreviewPipeline pipeline(RGBMap(), &tile, &repeat, from);
        ASSERT_EQ(pipeline.filters.CountFilters(), 3);
        EXPECT_EQ(pipeline.filters.GetFilter(c.reader), &pipeline.reader);
        EXPECT_EQ(pipeline.filters.GetFilter(c.coloration), &pipeline.coloration);
        EXPECT_EQ(pipeline.filters.GetFilter(c.repeater), &pipeline.repeater);
        EXPECT_TRUE(pipeline.filters.IsEnableFilter(c.reader));
        EXPECT_FALSE(pipeline.filters.IsEnableFilter(c.coloration));
        EXPECT_TRUE(pipeline.filters.IsEnableFilter(c.repeater));
        EXPECT_EQ(pipeline.coloration.GetColoration(), &first);
        // The reader reads the tile's rectangle of the document (an empty
        // one answered -50 and the preview stayed blank).
        EXPECT_EQ(pipeline.reader.GetRapportInfo().rapportRect.bottom, 200);
        EXPECT_EQ(pipeline.reader.GetRapportInfo().rapportRect.right, 300);
        EXPECT_EQ(pipeline.repeater.IsCropPreview(), c.colorationFirst ? 1 : 0);
        // Without a drawer of the plug-in's the pipeline draws with its own.
        EXPECT_EQ(pipeline.Drawer(), &pipeline.draw);
    }
}

TEST_F(PreviewPipeline, TheReaderTakesTheEmbeddedProfileAndThePluginsDrawerIsUsed)
{
    TRepeatPreviewSource from;
    from.profileSpace = 2;
    from.profileName = "Coated Press";
    CPSCMMDraw plugins(nullptr, ItemPane::MemoryController(), nullptr, false);
    from.draw = &plugins;
    TRepeatPreviewPipeline pipeline(RGBMap(), &tile, &repeat, from);
    EXPECT_EQ(pipeline.reader.GetColorSpace(), 2);
    char name[64] = {};
    ASSERT_TRUE(pipeline.reader.GetColorProfileName(name, sizeof name));
    EXPECT_NE(std::string(name).find("Coated Press"), std::string::npos) << name;
    EXPECT_EQ(pipeline.Drawer(), &plugins);
}

TEST_F(PreviewPipeline, TheChannelMenuSwitchesTheColorationForTheCompositeOfADocumentWithoutColourChannels)
{
    struct Case {
        int mode; // the host's image mode number
        bool compositeColoured;
    };
    const Case cases[] = {{7, true}, {3, false}, {4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        NColoration first;
        TRepeatPreviewSource from;
        from.coloration = &first;
        from.colorationFirst = true;
        TRepeatPreviewPipeline pipeline(RGBMap(), &tile, &repeat, from);
        Menu menu(items, make(), channels(5), c.mode, 0);
        menu.AddListener(&pipeline.coloration);
        // The first draw announces the composite.
        menu.FirstDraw();
        EXPECT_EQ(pipeline.coloration.IsEnable(), c.compositeColoured);
        // A single channel is shown as it is.
        menu.Choose(3);
        EXPECT_FALSE(pipeline.coloration.IsEnable());
        menu.Choose(0);
        EXPECT_EQ(pipeline.coloration.IsEnable(), c.compositeColoured);
    }
}

TEST_F(PreviewPipeline, ARunsSourceIsTheDocumentItsFirstColorationAndProfile)
{
    TDocumentInfo doc{};
    doc.width = 640;
    doc.height = 480;
    doc.resolution = 150;
    TProfileDesc profile;
    profile.colorSpace = 0;
    profile.name = NString("Design RGB");
    NColorations none;
    TRepeatPreviewSource from = RepeatPreviewSourceOf(doc, &none, nullptr, &profile);
    EXPECT_EQ(from.width, 640);
    EXPECT_EQ(from.height, 480);
    EXPECT_EQ(from.resolution, 150);
    EXPECT_EQ(from.coloration, nullptr);
    EXPECT_EQ(from.profileSpace, 0);
    EXPECT_EQ(from.profileName, "Design RGB");
    EXPECT_EQ(from.files, nullptr);
    EXPECT_EQ(from.draw, nullptr);
    // Without a profile the reader is given none.
    EXPECT_EQ(RepeatPreviewSourceOf(doc, nullptr, nullptr, nullptr).profileSpace, -1);
}

} // namespace
} // namespace previewtest
