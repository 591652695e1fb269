// The coloration layer filter: its flags, names, output maps and messages,
// the preparation of the coloration filter with user-disabled items, and
// the texture records it loads through the shared image files and
// rectangles.
#include "ColorationLayerTestSupport.h"

#include "CCMMConvertColor.h"
#include "CPILayerConvertColorProfile.h"
#include "CPILayerFileSharedReader.h"
#include "CPSCMMConvertColor.h"
#include "NChecksum.h"
#include "NColorationItem.h"
#include "UColorationMessages.h"
#include "UTexturePixel.h"
#include "Utf8Path.h"

#include <cmath>
#include <cstring>

namespace colorationlayertest {
namespace {

using qelTypes::VPoint;
using qelTypes::VRect;

// Two tiles side by side at the 16 by 16 tile size set in build.
constexpr int kWidth = 32, kHeight = 16;
constexpr VRect kWhole{0, 0, kHeight, kWidth};

// Holds a short chain with the coloration item in the middle. The counting item behind it is there
// to show whether a change of the coloration reaches the filters that follow.
class ColorationLayer : public ColorationLayerTest {
protected:
    void SetUp() override
    {
        ColorationLayerTest::SetUp();
        open(kWidth, kHeight);
    }
    void TearDown() override
    {
        // The chain goes before the filters it points to, and the filters before the host document
        // is closed.
        chain.reset();
        after.reset();
        item.reset();
        reader.reset();
        close();
        ColorationLayerTest::TearDown();
    }

    // [reader, coloration item, counting item] with one view, prepared over
    // the whole document; resolution in pixels per inch.
    void build(double resolution = 127.0)
    {
        // Both scale factors are 1, so the resolution argument is the one value by which tests
        // change the size of a texture.
        item = std::make_unique<CPILayerNColoration>(suite(), &controller, files.get(), images.get(), 1.0, 1.0,
                                                     resolution);
        reader = std::make_unique<CPILayerReader>(suite(), &controller);
        reader->SetRapportInfo(&rapport);
        after = std::make_unique<CountingItem>(suite(), &controller);
        chain = std::make_unique<CPILayerFilterCTNR>(suite(), &controller, &docMap, nullptr);
        // The order of this list is the order in the chain. The counting item has to come after
        // the coloration item, as only later filters are marked dirty by it.
        for (CPILayerFilter* f : {static_cast<CPILayerFilter*>(reader.get()), static_cast<CPILayerFilter*>(item.get()),
                                  static_cast<CPILayerFilter*>(after.get())})
            chain->EnableFilter(1, chain->AddFilter(f));
        view = chain->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
        chain->SetTileSize(VPoint{16, 16});
    }
    int16_t prepare(int depth = 8)
    {
        unsigned char changed = 0;
        const TChannelMap map = RGBMap();
        // Prepares for RGB (mode 3) at rate 1. The depth given here later decides between the
        // 8-bit and the 16-bit texture operations.
        return chain->DoPrepare(kWhole, kWhole, &map, 3, 1.0, &docMap, depth, &changed, view);
    }
    int16_t run()
    {
        unsigned char changed = 0;
        return chain->DoFilter(nullptr, &kWhole, &docMap, &changed, nullptr, nullptr, view);
    }

    std::unique_ptr<CPILayerReader> reader;
    std::unique_ptr<CPILayerNColoration> item;
    std::unique_ptr<CountingItem> after;
    std::unique_ptr<CPILayerFilterCTNR> chain;
};

TEST(ColorationLayerFlags, PreparationFlagsFollowTheHostConversionMode)
{
    // The low word stays 1 in all cases. Modes 1 to 3 add one bit in the high word, 1 << (mode +
    // 15), so mode 3 gives 0x00040000; values outside that range add nothing.
    const std::pair<int, uint32_t> cases[] = {
        {0, 1u}, {1, 0x00010001u}, {2, 0x00020001u}, {3, 0x00040001u}, {4, 1u}, {-1, 1u}};
    for (const auto& [mode, flags] : cases)
        EXPECT_EQ(CPILayerNColoration::PrepareFlags(mode), flags) << "mode " << mode;
}

TEST_F(ColorationLayer, WithoutAColorationTheItemFillsAndNamesNothing)
{
    build();
    EXPECT_EQ(item->GetColorSpace(), 0);
    NString name("x");
    // The two forms fail differently: the NString form empties the name, while the buffer form
    // leaves the caller's bytes as they were.
    EXPECT_FALSE(item->GetColorProfileName(name));
    EXPECT_TRUE(name.Empty());
    char buffer[8] = "keep";
    EXPECT_FALSE(item->GetColorProfileName(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "keep");
    // The seven words of the fill colour start at -1.
    const auto* words = reinterpret_cast<const int64_t*>(item->GetFillColorFilter().GetFilterDataAddr());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(words[i], -1) << i;
    // No view carries this number, so the call must stop with the code for a missing view. It
    // comes before the preparation and does not need one.
    EXPECT_EQ(item->DoParameters(&docMap, view + 100), -109);
    ASSERT_EQ(prepare(), 0);
    ASSERT_EQ(item->DoParameters(&docMap, view), 0);
    // With no coloration the fill filter is installed as the image filter. With a coloration that
    // pointer is null and the work goes through the handler instead.
    EXPECT_EQ(item->GetLayerImageFilter(), &item->GetFillColorFilter());
    ASSERT_EQ(run(), 0);
}

TEST_F(ColorationLayer, NamesSpaceAndOutputMapFollowTheColorationProfile)
{
    build();
    struct Case {
        const char* space;
        const char* alias;
        int16_t host;
    } cases[] = {{"RGB", "@sRGB", 0}, {"LAB", "@CIELAB", 3}};
    for (const Case& c : cases) {
        TColoration coloration(Coloration(Item(0, "Multiply", "255,0,0"), c.space, c.alias), dir.path());
        // The setter only stores the pointer. It marks nothing dirty, unlike the coloration
        // message, which is tested separately.
        item->SetColoration(coloration.get());
        EXPECT_EQ(item->GetUserData(), coloration.get());
        EXPECT_EQ(item->GetColorSpace(), c.host) << c.space;
        NString name;
        ASSERT_TRUE(item->GetColorProfileName(name));
        // The name is taken with its byte order mark, so the size includes those three bytes. The
        // buffer gets one byte more for the closing zero.
        const std::string bytes = name.DataBOM(NString::kEncodingUTF8);
        std::vector<char> buffer(bytes.size() + 1, 'z');
        // Exactly room for the name and its zero; one byte less writes nothing.
        EXPECT_FALSE(item->GetColorProfileName(buffer.data(), int(bytes.size())));
        EXPECT_EQ(buffer[0], 'z');
        EXPECT_TRUE(item->GetColorProfileName(buffer.data(), int(buffer.size())));
        EXPECT_EQ(std::string(buffer.data()), bytes);
        EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u);
    }
    // The item keeps a bare pointer, and the colorations above were local to the loop. It is
    // cleared here so that teardown does not meet a coloration that is gone.
    item->SetColoration(nullptr);
}

TEST_F(ColorationLayer, TheOutputMapFollowsTheModeAsked)
{
    build();
    TColoration lab(Coloration(Item(0, "Multiply", "255,0,0"), "LAB", "@CIELAB"), dir.path());
    item->SetColoration(lab.get());
    struct Case {
        int mode;
        int16_t outMode;
        // Composite holds one bit a plane: 15 for the four of CMYK, 7 for three. Mode -1 falls
        // back to the coloration's own Lab mode 9, and mode 7, which has no output here, gives
        // mode -1 and no planes.
        uint64_t composite;
    } cases[] = {{4, 4, 15}, {9, 9, 7}, {3, 3, 7}, {-1, 9, 7}, {7, -1, 0}};
    for (const Case& c : cases) {
        // Every case gets a view of its own, so the map left by one mode cannot pass for the
        // result of the next.
        const int id = item->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
        unsigned char changed = 0;
        const TChannelMap map = RGBMap();
        // The returned code is not checked, since this test is only about the map the view is left
        // with.
        item->DoPrepare(kWhole, kWhole, &map, c.mode, 1.0, &docMap, 8, &changed, id);
        CPILayerView* v = item->GetLayerViewCTNR()->GetView(id);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->GetViewMap().mode, c.outMode) << "mode " << c.mode;
        EXPECT_EQ(v->GetViewMap().composite, c.composite) << "mode " << c.mode;
        item->DisposeView(id);
    }
    item->SetColoration(nullptr);
}

TEST_F(ColorationLayer, MessagesChangeTheColorationAndDirtyTheFollowingFilters)
{
    build();
    TColoration first(Coloration(Item(0, "Multiply", "255,0,0")), dir.path());
    TColoration second(Coloration(Item(0, "Multiply", "0,0,255")), dir.path());
    // Sets the first coloration without a message, so that the first case can send the one that is
    // already current.
    item->SetColoration(first.get());
    // The enable message reads a byte through its parameter. 1 and 0 switch the filter; 7 stands
    // for any other value, which must change nothing.
    uint8_t on = 1, off = 0, other = 7;
    struct Case {
        const char* what;
        int32_t message;
        void* parameter;
        bool dirty, enabled;
        NColoration* coloration;
    } cases[] = {
        {"the same coloration", UColorationMessages::kMsgColoration, first.get(), false, true, first.get()},
        {"another coloration", UColorationMessages::kMsgColoration, second.get(), true, true, second.get()},
        {"coloration changed", UColorationMessages::kMsgColorationChanged, second.get(), true, true, second.get()},
        {"items changed", UColorationMessages::kMsgColorationItemsChanged, nullptr, true, true, second.get()},
        {"list changed", UColorationMessages::kMsgColorationListChanged, nullptr, true, true, second.get()},
        {"list edited", UColorationMessages::kMsgColorationListEdited, nullptr, true, true, second.get()},
        {"enable an enabled filter", UColorationMessages::kMsgEnableFilter, &on, false, true, second.get()},
        {"another byte", UColorationMessages::kMsgEnableFilter, &other, false, true, second.get()},
        {"disable", UColorationMessages::kMsgEnableFilter, &off, true, false, second.get()},
        {"disable a disabled filter", UColorationMessages::kMsgEnableFilter, &off, false, false, second.get()},
        {"enable", UColorationMessages::kMsgEnableFilter, &on, true, true, second.get()},
    };
    // The cases build on each other and must keep their order: the second leaves another
    // coloration current, and the disabling cases leave the filter off until the last one turns it
    // on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A full preparation and run clears the dirty marks of the previous case. The check that
        // follows proves it, so a mark seen after the message can only come from that message.
        ASSERT_EQ(prepare(), 0);
        ASSERT_EQ(run(), 0);
        ASSERT_FALSE(after->IsDirty(view, nullptr));
        item->ListenToMessage(c.message, c.parameter);
        EXPECT_EQ(after->IsDirty(view, nullptr), c.dirty);
        EXPECT_EQ(item->IsEnable(), c.enabled);
        EXPECT_EQ(item->GetColoration(), c.coloration);
        // The item's own mark is checked only while it is enabled. Disabling is still expected to
        // dirty the filter after it, because its input changes.
        if (c.enabled && c.dirty) {
            EXPECT_TRUE(item->IsDirty(view, nullptr));
        }
    }
    item->SetColoration(nullptr);
}

TEST_F(ColorationLayer, UserDisabledItemsArePreparedDisabledAndKeepTheirMethod)
{
    build();
    TColoration coloration(Coloration(Item(0, "Multiply", "255,0,0") + Item(1, "Add", "0,0,255")), dir.path());
    NColorationItem* disabled = coloration.get()->GetChannelNo(1);
    ASSERT_NE(disabled, nullptr);
    // A second bit is set beside the disabling one, so the test fails if the mark is compared as a
    // whole instead of by its bit.
    disabled->SetUserMark(CPILayerNColoration::kUserDisabledMark | 0x1);
    item->SetColoration(coloration.get());
    ASSERT_EQ(prepare(), 0);
    ASSERT_EQ(item->DoParameters(&docMap, view), 0);
    // Null means that the coloration filter runs through the handler, not through the fill filter.
    EXPECT_EQ(item->GetLayerImageFilter(), nullptr);
    NColorationFilter& filter = item->GetColorationFilter();
    for (uint32_t i = 0; i < filter.FiltersCount(); ++i)
        EXPECT_NE(filter.FiltersAddr()[i]->ChannelNo(), 1) << "the disabled item takes no part";
    // Disabling must not leak into the user's data: after the preparation the item still has to
    // name the method it was written with.
    NString method;
    ASSERT_TRUE(disabled->AttributeForKey("Method", method));
    EXPECT_EQ(std::string(method.Data()), "Add");

    // Without the mark the item takes part again.
    disabled->SetUserMark(0);
    // Calling DoParameters again is enough to pick up the changed mark; neither a new DoPrepare
    // nor a DoFinish is needed in between.
    ASSERT_EQ(item->DoParameters(&docMap, view), 0);
    bool found = false;
    for (uint32_t i = 0; i < filter.FiltersCount(); ++i)
        found = found || filter.FiltersAddr()[i]->ChannelNo() == 1;
    EXPECT_TRUE(found);
    item->SetColoration(nullptr);
}

TEST_F(ColorationLayer, TextureRecordsKeyScaleAndPlaceTheSharedTexture)
{
    // 10 pixels per millimetre is 254 pixels per inch: a document at 508
    // pixels per inch doubles the texture, "Scale" 150 makes it three times.
    WriteTexture(dir / "linen.v", 8, 4, 10.0);
    // The rate works out as 508 / 254 = 2 from the resolutions, times 1.5 from the scale, which
    // gives the 3.0 expected below.
    build(508.0);
    TColoration coloration(
        Coloration(Item(0, "Texture", "255,0,0",
                        "Path=\"linen.v\" RepeatMode=\"Fullrapport\" OriginH=\"0.5in\" OriginV=\"18\" Scale=\"150\"",
                        "Opacity=\"200\"")),
        dir.path());
    item->SetColoration(coloration.get());
    ASSERT_EQ(prepare(), 0);
    ASSERT_EQ(item->DoParameters(&docMap, view), 0);
    NColorationFilter& filter = item->GetColorationFilter();
    ASSERT_EQ(filter.FiltersCount(), 1u);
    TItemNTextureFilterData& record = item->GetTextureRecord(0);
    ASSERT_EQ(record.ready, 1);
    EXPECT_EQ(record.item, coloration.get()->GetChannelNo(0));
    EXPECT_EQ(record.opacity, 200);
    EXPECT_EQ(record.method, 6);

    // The item names the file relative to the coloration's directory, but the key is made from the
    // absolute path, so the same file gets the same key however it was named.
    const std::string absolute = (dir / "linen.v");
    NChecksum crc(NChecksum::kCRC32);
    // The checksum covers the path's UTF-8 bytes with the byte order mark in front; leaving the
    // mark out gives another key.
    crc.Update(std::string("\xEF\xBB\xBF") + absolute);
    EXPECT_EQ(record.imageID, crc.Checksum());
    // The bounds in the key are those of the file, 8 by 4, not of the scaled pixels. The scale
    // enters the key through the rate.
    EXPECT_EQ(record.bounds.right, 8);
    EXPECT_EQ(record.bounds.bottom, 4);
    EXPECT_DOUBLE_EQ(record.rate, 3.0);
    EXPECT_EQ(record.imageMode, 3);
    EXPECT_EQ(record.channelMap.mode, 3);
    EXPECT_EQ(record.channelMap.composite, 7u);
    // Half an inch and a quarter inch in points, at 508 pixels per inch.
    EXPECT_EQ(record.originH, 254);
    // 18 points are 18 / 72 = 0.25 inch, and 0.25 * 508 = 127 pixels. The texture's own scale of
    // 150 does not move the origin.
    EXPECT_EQ(record.originV, 127);
    EXPECT_EQ(record.repeatMode, 2);
    // The shared pixels are the texture at three times its size.
    EXPECT_EQ(record.imageRect.bounds.right - record.imageRect.bounds.left, 24);
    // 4 rows at rate 3 give 12, just as the 8 columns give 24.
    EXPECT_EQ(record.imageRect.bounds.bottom - record.imageRect.bounds.top, 12);
    // The repeat follows the texture's rate.
    CPILayerFileSharedReader plain(suite(), &controller, files.get());
    // A second reader on the same file supplies the unscaled repeat to compare with.
    ASSERT_EQ(plain.SetFilePath(qeltest::Utf8(absolute)), 0);
    qelTypes::TVRapportInfo repeat{};
    ASSERT_EQ(plain.GetRapportInfo(&repeat), 0);
    EXPECT_EQ(record.rapport.rapportRect.right, int32_t(std::lround(repeat.rapportRect.right * 3.0)));
    EXPECT_EQ(record.rapport.finalRect.bottom, int32_t(std::lround(repeat.finalRect.bottom * 3.0)));

    // The channel filter runs the texture operations on the record.
    NColorChannelFilter* channel = filter.FiltersAddr()[0];
    EXPECT_EQ(channel->GrayFunction(0), &UTexturePixel::Gray8);
    EXPECT_EQ(channel->ColorFunction(), &UTexturePixel::ColorRGB8);
    // The channel filter keeps the address of the record in the item's table, not a copy, so the
    // record must stay in place and unchanged while the filter runs.
    EXPECT_EQ(channel->FilterData(), &record);

    // The shared texture is referenced while the record is ready.
    const TImageRectSharedKey key(record.imageID, record.bounds, record.channelMap, record.imageMode, record.rate,
                                  record.profileName.Data(NString::kEncodingUTF8).c_str());
    CPIImageRectShared* shared = images->GetImageRectRef(key);
    ASSERT_NE(shared, nullptr);
    // The record holds the one reference. The lookup just above must not add its own, or the count
    // would be 2.
    EXPECT_EQ(shared->RefCount(), 1);
    ASSERT_EQ(item->DoFinish(view), 0);
    // The pixels stay in the shared list without a reference, which is why the pointer can still
    // be read here after the record has let go.
    EXPECT_EQ(shared->RefCount(), 0);
    EXPECT_EQ(record.ready, 0);
    item->SetColoration(nullptr);
}

TEST_F(ColorationLayer, TextureOperationsFollowTheViewDepth)
{
    WriteTexture(dir / "linen.v", 8, 4, 10.0);
    build();
    // Channel -2 is the background, which gets a grey operation of its own; the ordinary channel
    // beside it shows that the two are not mixed up.
    TColoration coloration(Coloration(Item(0, "Texture", "255,0,0", "Path=\"linen.v\"") +
                                      Item(-2, "Texture", "255,255,255", "Path=\"linen.v\"")),
                           dir.path());
    item->SetColoration(coloration.get());
    struct Case {
        int depth;
        UChannelPixel::TGrayFn gray, background;
        UChannelPixel::TColorFn color;
    } cases[] = {
        {8, &UTexturePixel::Gray8, &UTexturePixel::GrayBackground8, &UTexturePixel::ColorRGB8},
        {16, &UTexturePixel::Gray16, &UTexturePixel::GrayBackground16, &UTexturePixel::ColorRGB16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        ASSERT_EQ(prepare(c.depth), 0);
        ASSERT_EQ(item->DoParameters(&docMap, view), 0);
        NColorationFilter& filter = item->GetColorationFilter();
        ASSERT_EQ(filter.FiltersCount(), 2u);
        // The filters are told apart by their channel number, so the test does not depend on where
        // the background stands in the order.
        for (uint32_t i = 0; i < 2; ++i) {
            NColorChannelFilter* channel = filter.FiltersAddr()[i];
            const bool background = channel->ChannelNo() == NColorationItem::kBackgroundChannel;
            EXPECT_EQ(channel->GrayFunction(0), background ? c.background : c.gray) << i;
            EXPECT_EQ(channel->ColorFunction(), c.color) << i;
        }
        // Releases the textures before the next depth is prepared, so the second case starts with
        // empty records.
        EXPECT_EQ(item->DoFinish(view), 0);
    }
    item->SetColoration(nullptr);
}

TEST_F(ColorationLayer, ItemsWithoutAUsableTextureRunWithTheirOwnOperations)
{
    WriteTexture(dir / "linen.v", 8, 4, 10.0);
    build();
    struct Case {
        const char* what;
        std::string item;
    } cases[] = {
        {"a method other than the texture", Item(0, "Multiply", "255,0,0", "Path=\"linen.v\"")},
        {"a path that does not exist", Item(0, "Texture", "255,0,0", "Path=\"missing.v\"")},
        {"an empty path", Item(0, "Texture", "255,0,0", "Path=\"\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TColoration coloration(Coloration(c.item), dir.path());
        item->SetColoration(coloration.get());
        ASSERT_EQ(prepare(), 0);
        // All three cases must succeed. An item that cannot use its texture is no error; its
        // record simply stays not ready.
        ASSERT_EQ(item->DoParameters(&docMap, view), 0);
        EXPECT_EQ(item->GetTextureRecord(0).ready, 0);
        NColorationFilter& filter = item->GetColorationFilter();
        ASSERT_EQ(filter.FiltersCount(), 1u);
        // The coloration is prepared at 8 bits, so Gray8 is the operation a loaded texture would
        // have installed.
        EXPECT_NE(filter.FiltersAddr()[0]->GrayFunction(0), &UTexturePixel::Gray8);
        EXPECT_EQ(item->DoFinish(view), 0);
        // Runs the whole chain after the direct calls, to show that the item still recolours with
        // the operations of its own method.
        ASSERT_EQ(run(), 0);
    }
    item->SetColoration(nullptr);
}

TEST_F(ColorationLayer, ASimulatedLabColorationConvertsTexturesToProPhoto)
{
    WriteTexture(dir / "linen.v", 8, 4, 10.0);
    build();
    struct Case {
        const char* space;
        const char* alias;
        const char* simulation;
        // Two conditions have to meet for the change of profile, a Lab coloration and simulation
        // switched on. The second and third cases each drop one of them.
        bool prophoto;
    } cases[] = {{"LAB", "@CIELAB", "1", true}, {"LAB", "@CIELAB", "0", false}, {"RGB", "@sRGB", "1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.space) + " simulation " + c.simulation);
        TColoration coloration(Coloration(Item(0, "Texture", "255,0,0", "Path=\"linen.v\""), c.space, c.alias,
                                          std::string("SimulationType=\"") + c.simulation + "\""),
                               dir.path());
        item->SetColoration(coloration.get());
        ASSERT_EQ(prepare(), 0);
        ASSERT_EQ(item->DoParameters(&docMap, view), 0);
        const TItemNTextureFilterData& record = item->GetTextureRecord(0);
        ASSERT_EQ(record.ready, 1);
        NString expected;
        if (c.prophoto)
            expected = NString("ProPhoto RGB");
        else
            item->GetColorProfileName(expected);
        EXPECT_EQ(std::string(record.profileName.Data()), std::string(expected.Data()));
        // The conditional applies to the whole of the or: image mode 3 for ProPhoto, which is an
        // RGB space, and for the RGB coloration, and 9 for plain Lab.
        EXPECT_EQ(record.imageMode, c.prophoto || std::string(c.space) == "RGB" ? 3 : 9);
        // The texture's chain has the file reader at index 0 and the converter at index 1.
        auto* converter = dynamic_cast<CPILayerConvertColorProfile*>(record.chain->GetFilter(1));
        ASSERT_NE(converter, nullptr);
        // The converter must aim at the space the texture operations will work in: RGB (0) for
        // ProPhoto, otherwise the coloration's own. The source is RGB in all cases, as the test
        // texture is.
        EXPECT_EQ(converter->GetColorSpace(), c.prophoto ? 0 : item->GetColorSpace());
        EXPECT_EQ(converter->GetSrcColorSpace(), 0);
        EXPECT_EQ(item->DoFinish(view), 0);
    }
    item->SetColoration(nullptr);
}

TEST_F(ColorationLayer, ChannelFiltersPastTheTextureTableRunWithoutTexture)
{
    // Sixty texture channels: the table carries the first 57.
    WriteTexture(dir / "linen.v", 4, 4, 10.0);
    build();
    std::string items;
    for (int c = 0; c < 60; ++c)
        items += Item(c, "Texture", "255,0,0", "Path=\"linen.v\"");
    TColoration coloration(Coloration(items), dir.path());
    item->SetColoration(coloration.get());
    ASSERT_EQ(prepare(), 0);
    ASSERT_EQ(item->DoParameters(&docMap, view), 0);
    NColorationFilter& filter = item->GetColorationFilter();
    // No channel filter is dropped for want of a record; the limit concerns the textures alone.
    ASSERT_EQ(filter.FiltersCount(), 60u);
    for (uint32_t i = 0; i < filter.FiltersCount(); ++i) {
        const bool textured = filter.FiltersAddr()[i]->GrayFunction(0) == &UTexturePixel::Gray8;
        // Filters 0 to 56 carry the texture operation, and 57 to 59 keep those of their method.
        EXPECT_EQ(textured, i < uint32_t(CPILayerNColoration::kTextureRecords)) << "channel filter " << i;
    }
    // All 57 records name the same file with the same settings, yet each has to become ready by
    // itself.
    for (int i = 0; i < CPILayerNColoration::kTextureRecords; ++i)
        EXPECT_EQ(item->GetTextureRecord(i).ready, 1) << i;
    EXPECT_EQ(item->DoFinish(view), 0);
    // The whole coloration still runs.
    ASSERT_EQ(run(), 0);
    item->SetColoration(nullptr);
}

} // namespace
} // namespace colorationlayertest
