// The filter rectangle rendering the design through its filter container
// over the host stand-in's document: the part shown placed in the block,
// the straight copy when mode and profile agree, the conversion otherwise
// (its buffer sized once and reused), the errors, the child views and the
// card handing its views and crop on.
#include "../../Image/LayerFilters/tests/LayerFiltersTestSupport.h"
#include "CCard.h"
#include "CLayoutFilterRectItem.h"
#include "CPILayerViewCTNR.h"
#include "CStConvertColor.h"
#include "CStDraw.h"
#include "CapturedErrors.h"
#include "LayoutPixels.h"
#include "NDrawer.h"
#include "NOffscreen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace layerfilterstest;

// With 16 by 16 tiles the document is two tiles wide and two high, while the part the item shows,
// 8 by 6 from the origin, fits in the first tile.
constexpr int32_t kDocW = 24, kDocH = 20;
// Blocks are filled with this value before rendering, so a sample that still holds it counts as
// not written.
constexpr uint8_t kUntouched = 0xEE;

// A filter adding 1 that reports the colour space and profile the test sets
// and keeps the user data it is handed.
class ColourItem : public CountingItem {
public:
    using CountingItem::CountingItem;
    // Left at 0 the item settles on image mode 3. PreparationCodes sets other values here and
    // checks the mode each one leads to.
    int16_t space = 0;
    std::string profile;
    void* userData = nullptr;
    int16_t GetColorSpace() override { return space; }
    bool GetColorProfileName(char* name, int length) override
    {
        // strncpy pads a short name with zeros but adds no terminator once the name fills the
        // length, so profiles set by a test must be shorter than the buffer handed in.
        std::strncpy(name, profile.c_str(), size_t(length));
        return true;
    }
    void SetUserData(void* data) override { userData = data; }
    // Starts at -1, which no unsigned char can give, so a later 1 proves that SetCropPreview was
    // called.
    int crop = -1;
    void SetCropPreview(unsigned char on) override { crop = on; }
};

// Inverts the colour planes of every block and records what it was asked.
class InvertingConverter : public CStConvertColor {
public:
    int calls = 0;
    // The start value -9 differs from the spaces the tests expect, so a matching value shows that
    // the converter really ran.
    short source = -9, destination = -9;
    std::string fromProfile, toProfile;
    bool fail = false;
    // Makes the conversion throw instead of returning false. The fail flag is looked at first, so
    // it wins if a test sets both.
    bool exhausted = false;

protected:
    bool CustomConvertImage(qelTypes::TImageRect* image, short sourceSpace, short destinationSpace,
                            const char* sourceProfile, const char* destinationProfile, short, char, const char*,
                            char, char, bool, char, const unsigned char*) override
    {
        // Counting and recording come before the failure switches, so a conversion that fails or
        // throws is still recorded.
        ++calls;
        source = sourceSpace;
        destination = destinationSpace;
        // A null profile is recorded as an empty string, because building a std::string from null
        // is not allowed. The tests therefore can't tell null from empty.
        fromProfile = sourceProfile ? sourceProfile : "";
        toProfile = destinationProfile ? destinationProfile : "";
        if (fail)
            return false;
        if (exhausted)
            throw std::bad_alloc();
        const int32_t w = image->bounds.right - image->bounds.left, h = image->bounds.bottom - image->bounds.top;
        for (int p = 0; p < 3; ++p)
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    // Coordinates count from the image's own corner, and the three strides make
                    // this work for planar and interleaved data alike. In the 8 by 6 conversion
                    // buffer with its plane step of 48, plane 1 at x 3, y 2 is byte 48 + 16 + 3 =
                    // 67.
                    auto* s = static_cast<uint8_t*>(image->data) + p * image->planeBytes + y * image->rowBytes +
                              x * image->colBytes;
                    *s = uint8_t(255 - *s);
                }
        return true;
    }
};

// Keeps every sample the layer drawer shows, by its place on the port.
class RecordingDraw : public CStDraw {
public:
    RecordingDraw() : CStDraw(true) {}
    struct Sample {
        int32_t x, y, c;
        uint8_t value;
    };
    // Grows with each CustomDisplayPixels call and is not cleared, so a picture shown in several
    // pieces adds up here.
    std::vector<Sample> shown;
    void* port = nullptr;
    void CustomDisplayPixels(const qelTypes::TImageRect& image, int h, int v, int, void* drawPort,
                             const char*) override
    {
        port = drawPort;
        const int32_t w = image.bounds.right - image.bounds.left, ht = image.bounds.bottom - image.bounds.top;
        // The channel number c counts from the image's first plane, not from zero of the design,
        // and the position is moved by h and v so that samples can be compared in port
        // coordinates.
        for (int32_t y = 0; y < ht; ++y)
            for (int32_t x = 0; x < w; ++x)
                for (int c = 0; c <= image.hiPlane - image.loPlane; ++c)
                    shown.push_back(Sample{h + x, v + y, c,
                                           static_cast<const uint8_t*>(image.data)[y * image.rowBytes +
                                                                                   x * image.colBytes +
                                                                                   c * image.planeBytes]});
    }
};

// A 16 x 16 interleaved 8-bit RGB block at the given bounds, every sample
// kUntouched.
struct Block {
    // The rectangle is given as top, left, bottom, right, so {6, 5, 22, 21} is a 16 by 16 block
    // starting at x 5, y 6. bytes is sized in the initialiser list, before the body takes its
    // address.
    explicit Block(qelTypes::VRect bounds = {0, 0, 16, 16}) : bytes(size_t(width(bounds)) * height(bounds) * 3, kUntouched)
    {
        image.version = 3;
        image.bounds = bounds;
        image.loPlane = 0;
        image.hiPlane = 2;
        image.colBytes = 3;
        image.rowBytes = 3 * width(bounds);
        image.planeBytes = 1;
        for (int16_t k = 0; k < int16_t(qelTypes::kMaxPlanes); ++k)
            image.planeMap[k] = k;
        // The image points into this block's own vector. A copied Block would still refer to the
        // first one's samples, so the tests build each block in place and pass it by reference.
        image.data = bytes.data();
        image.depth = 8;
    }
    static int32_t width(const qelTypes::VRect& r) { return r.right - r.left; }
    static int32_t height(const qelTypes::VRect& r) { return r.bottom - r.top; }
    // The sample at block coordinates.
    uint8_t at(int c, int32_t x, int32_t y) const
    {
        // Takes page coordinates and removes the block's corner first. For a block starting at (5,
        // 6), channel 0 at (6, 7) is one row and one pixel in, byte 48 + 3 = 51. There is no range
        // check, so callers stay inside the bounds.
        return bytes[size_t((y - image.bounds.top) * image.rowBytes + (x - image.bounds.left) * 3 + c)];
    }
    std::vector<uint8_t> bytes;
    TImageRect image{};
};

// Holds a two-step filter chain, the reader for the document and then the filter adding 1, with an
// item showing its result. The expected colours are therefore the design's samples plus one.
class FilterRectRender : public LayerFiltersTest {
protected:
    void SetUp() override
    {
        LayerFiltersTest::SetUp();
        rapport = document(kDocW, kDocH);
        docMap = RGBMap();
        chain = std::make_unique<CPILayerFilterCTNR>(suite(), &controller, &docMap, nullptr);
        reader = std::make_unique<CPILayerReader>(suite(), &controller);
        reader->SetRapportInfo(&rapport);
        colour = std::make_unique<ColourItem>(suite(), &controller, 1);
        // Order matters: the reader goes in first and the adding filter second, so index 1, which
        // the item gets below, names the filter that works on the reader's output.
        for (CPILayerFilter* f : {static_cast<CPILayerFilter*>(reader.get()), static_cast<CPILayerFilter*>(colour.get())})
            chain->EnableFilter(1, chain->AddFilter(f));
        chain->SetTileSize(qelTypes::VPoint{16, 16});
        objects = {&object};
        // 10 by 8 pixels at (2, 3), inset by a border height of 1.
        item = std::make_unique<CLayoutFilterRectItem>(&controller, nullptr, &objects, chain.get(), 1);
        for (const char* option : {"LEFT=2", "TOP=3", "WIDTH=10", "HEIGHT=8", "BORDER_HEIGHT=1"}) {
            const std::string text(option);
            // eq ends up one past the equals sign, so the name keeps it and the value starts after
            // it. For LEFT=2 eq is 5, the name is "LEFT=", and the value "2" has length 1.
            const size_t eq = text.find('=') + 1;
            item->SetOptionValue(text.substr(0, eq).c_str(), option + eq, long(text.size() - eq), "");
        }
        // At 72 pixels per inch one point is one pixel, so the option values above can be read
        // directly as pixel positions.
        item->SetResolution(72);
        item->SetDataIndex(0);
    }
    void TearDown() override
    {
        // The item goes before the chain it was given, and the chain before the filters added to
        // it by plain pointer. Left to member destruction the filters would go first, since they
        // are declared after the chain.
        item.reset();
        chain.reset();
        colour.reset();
        reader.reset();
        LayerFiltersTest::TearDown();
    }
    // The default mode 3 and empty profile match what the colour filter reports unless a test
    // changes it, so a plain call takes the straight copy. The key names the child view the render
    // makes or reuses.
    int16_t render(Block& block, int mode = 3, const char* profile = "", int key = 7)
    {
        return item->FilterSelf(&block.image.bounds, &block.image, mode, key, 1.0, profile, 0, 0, 0);
    }
    // The shown part: 8 by 6 of the design from (0, 0) at (3, 4), plus one.
    static void expectDesign(const Block& block, bool inverted)
    {
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x)
                for (int c = 0; c < 3; ++c) {
                    // The item covers x 2 to 12 and y 3 to 11. Inset by the border height of 1
                    // that leaves x 3 to 10 and y 4 to 9, and the pixels around it must keep their
                    // fill.
                    const bool inside = x >= 3 && x < 11 && y >= 4 && y < 10;
                    uint8_t want = kUntouched;
                    if (inside) {
                        // The sum is cut back to 8 bits and wraps as the filter's arithmetic is
                        // expected to. A design sample of 10 becomes 11, and 244 when inverted.
                        want = uint8_t(DocSample(c, x - 3, y - 4) + 1);
                        if (inverted)
                            want = uint8_t(255 - want);
                    }
                    // A failed assertion leaves this helper but not the test calling it, so later
                    // checks in the test still run.
                    ASSERT_EQ(block.at(c, x, y), want) << "channel " << c << " at " << x << "," << y;
                }
    }

    qelTypes::TVRapportInfo rapport{};
    TChannelMap docMap{};
    std::unique_ptr<CPILayerFilterCTNR> chain;
    std::unique_ptr<CPILayerReader> reader;
    std::unique_ptr<ColourItem> colour;
    // Stands for the data object at index 0. Its address is what the colour filter should receive
    // as user data.
    struct Coloration : NBaseObject {
    } object;
    std::vector<NBaseObject*> objects;
    std::unique_ptr<CLayoutFilterRectItem> item;
};

TEST_F(FilterRectRender, SameModeAndProfileCopiesTheShownPartIntoTheBlock)
{
    InvertingConverter converter;
    Block block;
    ASSERT_EQ(render(block), 0);
    expectDesign(block, false);
    // A converter was in place, so a count of zero shows that the copy went round it and not that
    // there was none to call.
    EXPECT_EQ(converter.calls, 0);
    EXPECT_EQ(colour->userData, &object);
    EXPECT_EQ(item->GetImageMode(), 3);
    EXPECT_TRUE(item->ExistChildView(7));
    EXPECT_FALSE(item->ExistChildView(8));
    // A second render reuses the key's view.
    const int view = item->GetFilterChildViewID(7);
    ASSERT_EQ(render(block), 0);
    EXPECT_EQ(item->GetFilterChildViewID(7), view);
}

TEST_F(FilterRectRender, DrawingShowsTheShownPartAndStillTheFrame)
{
    // Built before the SetFilterCTNR call below, because the layer drawer made there works on the
    // drawing service current at that moment.
    RecordingDraw draw;
    item->SetFilterCTNR(chain.get()); // a layer drawer on the current service
    const char* options = R"(BORDER_COLOR="#0000FF")";
    item->LoadOptionsFromStream(options, long(std::strlen(options)), "");
    NOffscreen offscreen(16, 16, 0);
    NDrawer* drawer = offscreen.BeginDrawer();
    item->DrawSelf(drawer, 1);
    // Compared before EndDrawer, while the drawer is still open.
    EXPECT_EQ(draw.port, drawer->GetPortRef());
    offscreen.EndDrawer(drawer);
    // DrawSelf is given no key; its child view is found under -2, apart from the positive keys
    // used with FilterSelf.
    EXPECT_NE(item->GetFilterChildViewID(-2), -1);
    // The design's 8 by 6 from (0, 0) at (3, 4), its first three channels.
    size_t inside = 0;
    for (const RecordingDraw::Sample& s : draw.shown) {
        // The recorder may be handed more planes than the three colours, and those have no
        // counterpart in the checks below.
        if (s.c > 2)
            continue;
        ASSERT_TRUE(s.x >= 3 && s.x < 11 && s.y >= 4 && s.y < 10) << s.x << "," << s.y;
        ASSERT_EQ(s.value, uint8_t(DocSample(s.c, s.x - 3, s.y - 4) + 1)) << s.x << "," << s.y;
        ++inside;
    }
    // The loop judges just the samples that arrived. The count of 144 catches a part that was not
    // shown or was shown twice.
    EXPECT_EQ(inside, size_t(8 * 6 * 3));
    // The frame (2, 3) to (12, 11) inset by the border height: its edge.
    const std::array<int, 4> blue{255, 0, 0, 255};
    // RecordingDraw stores samples and paints nothing, so blue here can come from the frame alone.
    // Pixel gives alpha first, then red, green and blue.
    EXPECT_EQ(layouttest::Pixel(offscreen, 3, 4), blue);

    // Without a filter to render the frame is drawn all the same.
    RecordingDraw none;
    item->SetFilterIndex(-1);
    NOffscreen second(16, 16, 0);
    drawer = second.BeginDrawer();
    item->DrawSelf(drawer, 1);
    second.EndDrawer(drawer);
    EXPECT_TRUE(none.shown.empty());
    EXPECT_EQ(layouttest::Pixel(second, 3, 4), blue);
}

TEST_F(FilterRectRender, BlockBoundsOffsetTheCopyAndClipIt)
{
    // The block starts at (5, 6) of the page: the shown part is clipped to it.
    Block block(qelTypes::VRect{6, 5, 22, 21});
    ASSERT_EQ(render(block), 0);
    for (int32_t y = 6; y < 22; ++y)
        for (int32_t x = 5; x < 21; ++x) {
            // The block cuts the shown part down to x 5 to 10 and y 6 to 9, six by four pixels.
            // Its first pixel must be the design's (2, 2), not (0, 0), so clipping also has to
            // move the source.
            const bool inside = x < 11 && y < 10;
            EXPECT_EQ(block.at(0, x, y), inside ? uint8_t(DocSample(0, x - 3, y - 4) + 1) : kUntouched)
                << x << "," << y;
        }
}

TEST_F(FilterRectRender, ADifferentProfileOrModeConvertsThroughTheBuffer)
{
    InvertingConverter converter;
    Block block;
    // The mode still agrees, so the profile name alone makes the item convert.
    ASSERT_EQ(render(block, 3, "@sRGB"), 0);
    expectDesign(block, true);
    EXPECT_EQ(converter.calls, 1);
    // Colour spaces are numbered differently from image modes: mode 3 reaches the converter as
    // space 0, and mode 9 further down as space 3.
    EXPECT_EQ(converter.source, 0);
    EXPECT_EQ(converter.destination, 0);
    EXPECT_EQ(converter.fromProfile, "");
    EXPECT_EQ(converter.toProfile, "@sRGB");
    // 8 by 6 at 8 bits: rows of 8 bytes, four times the rows' bytes.
    EXPECT_EQ(item->ConversionBufferBytes(), 6u * 8u * 4u);
    EXPECT_EQ(item->ConversionImage().planeBytes, 48);
    // Kept to compare after the second render. It is only compared as an address and never read
    // through.
    const void* memory = item->ConversionImage().data;
    Block again;
    colour->profile = "@sRGB";
    // Here the profiles agree and the modes differ, the other reason to convert. The size and
    // depth are unchanged, so the buffer must stay where it is.
    ASSERT_EQ(render(again, 9, "@sRGB"), 0);
    EXPECT_EQ(converter.destination, 3);
    EXPECT_EQ(converter.fromProfile, "@sRGB");
    EXPECT_EQ(item->ConversionImage().data, memory);
}

TEST_F(FilterRectRender, ConversionFailuresAndUnsupportedModesAre108)
{
    InvertingConverter converter;
    Block block;
    // The converter is not set to fail yet, so this result and the next come from the mode and not
    // from its fail flag.
    EXPECT_EQ(render(block, 7, "x"), -108);
    // CMYK needs four planes; the block holds three.
    EXPECT_EQ(render(block, 4, "x"), -108);
    converter.fail = true;
    EXPECT_EQ(render(block, 3, "x"), -108);
}

// A conversion that runs out of memory fails the item as any failed
// conversion does, and says why.
TEST_F(FilterRectRender, AConversionThatRunsOutOfMemoryIsReportedAnd108)
{
    InvertingConverter converter;
    converter.exhausted = true;
    Block block;
    // Has to be in place before the render so that the report made during it is caught. The
    // exception itself must not leave FilterSelf.
    qeltest::CapturedErrors errors;
    EXPECT_EQ(render(block, 3, "x"), -108);
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_NE(errors.texts[0].find("bad_alloc"), std::string::npos) << errors.texts[0];
}

TEST_F(FilterRectRender, PreparationCodes)
{
    Block block;
    // The object list has one entry, so index 3 lies beyond it. Each case puts the index back
    // before trying the next, to keep one cause per code.
    item->SetDataIndex(3);
    EXPECT_EQ(render(block), -360);
    item->SetDataIndex(0);
    item->SetFilterIndex(9);
    EXPECT_EQ(render(block), -360);
    // An index of -1 means that no filter is chosen and gives -50, unlike an index past the end of
    // the chain, which gives -360.
    item->SetFilterIndex(-1);
    EXPECT_EQ(render(block), -50);
    item->SetFilterIndex(1);
    item->SetDataCTNR(nullptr);
    EXPECT_EQ(item->PrepareLayoutFilterRectItem(), -50);
    for (const auto& [space, mode] : {std::pair{2, 4}, {3, 9}, {4, 1}, {7, 1}}) {
        // Undoes the null container set above, without which the preparation would stop at -50 and
        // not reach the colour space.
        item->SetDataCTNR(&objects);
        // The item is not rebuilt between rounds, so each preparation has to ask the filter for
        // its space again. Spaces 4 and 7 both end in mode 1.
        colour->space = int16_t(space);
        EXPECT_EQ(item->PrepareLayoutFilterRectItem(), 0);
        EXPECT_EQ(item->GetImageMode(), mode) << space;
    }
}

TEST_F(FilterRectRender, ConversionBufferIsKeptWhileSizeAndDepthStay)
{
    const qelTypes::VRect r{2, 3, 7, 13}; // 10 by 5
    ASSERT_EQ(item->UpdateConversionBuffer(&r, 16), 0);
    // Ten samples of two bytes make rows of 20, five rows make a plane of 100, and there is room
    // for four planes, 400 bytes.
    EXPECT_EQ(item->ConversionBufferBytes(), 5u * 20u * 4u);
    const TImageRect first = item->ConversionImage();
    EXPECT_EQ(first.version, 3);
    EXPECT_EQ(first.colBytes, 2);
    EXPECT_EQ(first.rowBytes, 20);
    EXPECT_EQ(first.planeBytes, 100);
    EXPECT_EQ(first.depth, 16);
    // Also 10 by 5, just elsewhere on the page. The kept buffer holds on to its old bounds, so
    // code using it must not read the current position from them.
    const qelTypes::VRect moved{20, 30, 25, 40};
    ASSERT_EQ(item->UpdateConversionBuffer(&moved, 16), 0);
    EXPECT_EQ(item->ConversionImage().bounds.top, first.bounds.top); // same size and depth: untouched
    // Changing the depth alone rebuilds the buffer, and that is when the new bounds are taken
    // over.
    ASSERT_EQ(item->UpdateConversionBuffer(&moved, 8), 0);
    EXPECT_EQ(item->ConversionImage().rowBytes, 10);
    EXPECT_EQ(item->ConversionImage().bounds.top, 20);
}

TEST_F(FilterRectRender, ChildViewsPerKeyAndTheCardHandsItsViewsOn)
{
    EXPECT_FALSE(item->ExistChildView(1));
    const int a = item->CreateChildView(nullptr, 1);
    const int b = item->CreateChildView(nullptr, 2);
    ASSERT_NE(a, -1);
    ASSERT_NE(b, -1);
    EXPECT_EQ(item->GetFilterChildViewID(1), a);
    EXPECT_TRUE(chain->ExistView(a));
    item->DisposeChildView(1);
    EXPECT_FALSE(chain->ExistView(a));
    EXPECT_TRUE(item->ExistChildView(2));
    // Key -1 drops the views of the remaining keys at once, here the one made under key 2.
    item->DisposeChildView(-1);
    EXPECT_FALSE(chain->ExistView(b));
    // A new container drops the views of the old one.
    const int c = item->CreateChildView(nullptr, 3);
    // The views are dropped even though the same container is handed in again.
    item->SetFilterCTNR(chain.get());
    EXPECT_FALSE(chain->ExistView(c));
    EXPECT_NE(item->GetLayerDrawer(), nullptr);
    // Without a container there is nothing to make a view in, so creation answers -1 and no key is
    // remembered.
    CLayoutFilterRectItem bare(&controller, nullptr, nullptr, nullptr, -1);
    EXPECT_EQ(bare.CreateChildView(nullptr, 1), -1);
    EXPECT_FALSE(bare.ExistChildView(1));

    CCard card(&controller, nullptr);
    // A card without rectangles has none that lacks a view, so it answers true although nothing
    // can be created. The answer turns false once rectangles without views are added.
    EXPECT_TRUE(card.ExistChildView(5));
    EXPECT_EQ(card.CreateChildView(nullptr, 5), -1);
    CLayoutFilterRectItem* first = card.NewFilterRect(&objects, chain.get(), 1);
    CLayoutFilterRectItem* second = card.NewFilterRect(&objects, chain.get(), 1);
    EXPECT_FALSE(card.ExistChildView(5));
    const int last = card.CreateChildView(nullptr, 5);
    // The card makes a view in both rectangles but returns a single ID, that of the rectangle
    // added last.
    EXPECT_EQ(last, second->GetFilterChildViewID(5));
    EXPECT_NE(first->GetFilterChildViewID(5), -1);
    EXPECT_TRUE(card.ExistChildView(5));
    card.DisposeChildView(5);
    EXPECT_FALSE(chain->ExistView(last));
    EXPECT_FALSE(card.ExistChildView(5));
}

TEST_F(FilterRectRender, TheCardSynchronisesItsRectanglesOfOneContainerAndCropsThem)
{
    // Declared before the card, so it is destroyed after the card and its rectangles.
    CPILayerFilterCTNR other(suite(), &controller, &docMap, nullptr);
    CCard card(&controller, nullptr);
    CLayoutFilterRectItem* first = card.NewFilterRect(&objects, chain.get(), 1);
    CLayoutFilterRectItem* foreign = card.NewFilterRect(&objects, &other, 0);
    CLayoutFilterRectItem* second = card.NewFilterRect(&objects, chain.get(), 1);
    card.SyncroniceFilterRects(chain.get(), 1, nullptr, 4);
    // The first matching rectangle leads and the later one follows. The rectangle on the other
    // container is passed over, even though it lies between them.
    const int master = first->GetFilterChildViewID(4), follower = second->GetFilterChildViewID(4);
    ASSERT_NE(master, -1);
    ASSERT_NE(follower, -1);
    EXPECT_FALSE(foreign->ExistChildView(4));
    CPILayerViewCTNR* views = colour->GetLayerViewCTNR();
    ASSERT_NE(views, nullptr);
    EXPECT_EQ(views->GetSyncronizedID(follower), master);
    // The leading view is registered as synchronised with itself.
    EXPECT_EQ(views->GetSyncronizedID(master), master);
    // No filter at the index: nothing is made.
    card.SyncroniceFilterRects(chain.get(), 5, nullptr, 6);
    EXPECT_FALSE(first->ExistChildView(6));
    card.SetCropPreview(1);
    // The call travels from the card through its rectangles to the filter behind them.
    EXPECT_EQ(colour->crop, 1);
    card.DisposeFilterRect(foreign);
}

TEST_F(FilterRectRender, EmptyAreaWithoutDataAndNothingOutsideTheBlock)
{
    Block block;
    // Index -1 means no data, which is no error: the render returns 0 and leaves the block alone
    // until the empty area is switched on.
    item->SetDataIndex(-1);
    ASSERT_EQ(render(block), 0);
    EXPECT_EQ(block.at(0, 5, 5), kUntouched); // empty area hidden
    item->ShowEmptyArea(1);
    ASSERT_EQ(render(block), 0);
    EXPECT_EQ(block.at(0, 3, 4), 0xC4); // one pixel inside the item
    // Together with (3, 4) this is the opposite corner of the shown part, so the grey fills the
    // same inset area that a design would.
    EXPECT_EQ(block.at(2, 10, 9), 0xC4);
    EXPECT_EQ(block.at(0, 2, 3), kUntouched);
    // With data, an item outside the block renders nothing.
    item->SetDataIndex(0);
    Block far(qelTypes::VRect{100, 100, 116, 116});
    EXPECT_EQ(render(far), 0);
    // The renders above used key 7 too, so this shows that neither the empty area nor an item off
    // the block makes a child view.
    EXPECT_FALSE(item->ExistChildView(7));
}

} // namespace
