/*
 * Checks the shared list of image rectangles, its keys, and the layer that converts colour
 * profiles. The rectangle tests write a small two-band grey image to a temporary directory, read
 * it through a filter chain that holds a single file reader, and let the list compute and keep the
 * result for a key. A key has to be referenced before its pixels can be asked for, and the tests
 * follow entries from there through reuse, failure and cleaning. The conversion tests need no
 * file: they call the layer directly and look at the maps, codes and parameter record it produces.
 */
#include "CNewDataController.h"
#include "CPIImageRectSharedList.h"
#include "CPILayerConvertColorProfile.h"
#include "CPILayerFileSharedReader.h"
#include "CPILayerFilterCTNR.h"
#include "CPIVipsFileSharedList.h"
#include "LayerFilesTestSupport.h"
#include "QelTicks.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <string>

namespace layerfilestest {
namespace {

// The chain points at the reader, and the reader at the shared file list, so both are held here
// for the whole test and the pixels can be computed at whatever moment a test asks for them.
class SharedRects : public LayerFilesTest {
protected:
    void SetUp() override
    {
        LayerFilesTest::SetUp();
        files = std::make_unique<CPIVipsFileSharedList>(suite(), &memory);
        rects = std::make_unique<CPIImageRectSharedList>(&memory);
        host().config().tileSize = 16;
        // A grey texture with a transparency band.
        QelVImage image = MakeImage(40, 30, 2, VIPS_INTERPRETATION_B_W, 8);
        path = dir / "texture.v";
        ASSERT_EQ(vips_image_write_to_file(image.image(), path.c_str(), nullptr), 0);
        reader = std::make_unique<CPILayerFileSharedReader>(suite(), &memory, files.get());
        ASSERT_EQ(reader->SetFilePath(qeltest::Utf8(path)), 0);
        chain = std::make_unique<CPILayerFilterCTNR>(suite(), &memory, nullptr, nullptr);
        ASSERT_EQ(chain->AddFilter(reader.get()), 0);
        reader->SetTileSize(qelTypes::VPoint{16, 16});
    }
    void TearDown() override
    {
        // Taken down from user to used: the chain before the reader added to it, the reader before
        // the file list it was built on. The tick count is released here too, so a clock set by
        // one test does not reach the next.
        chain.reset();
        reader.reset();
        rects.reset();
        files.reset();
        qelmac::ReleaseTestTickCount();
        LayerFilesTest::TearDown();
    }

    // The rectangle is given as top, left, bottom, right, so the default covers all 40 columns and
    // 30 rows of the texture. It is in unscaled pixels; the rate is applied to it afterwards.
    TImageRectSharedKey key(double rate = 1.0, const char* name = "", VRect rect = VRect{0, 0, 30, 40})
    {
        TChannelMap map = Map(1, 1);
        map.mode = 1;
        return TImageRectSharedKey(0x1234, rect, map, 1, rate, name);
    }

    // Reads of the texture's port since the test began.
    int64_t fileReads()
    {
        CPILayerPort* port = reader->GetFileLayerPort();
        // Without a port the result is -1, which cannot be mistaken for a count of zero reads.
        return port ? traffic(channel(*port, 0)).reads : -1;
    }

    qeltest::TempDir dir;
    std::string path;
    CNewDataController memory;
    std::unique_ptr<CPIVipsFileSharedList> files;
    std::unique_ptr<CPIImageRectSharedList> rects;
    std::unique_ptr<CPILayerFileSharedReader> reader;
    std::unique_ptr<CPILayerFilterCTNR> chain;
};

TEST(SharedRectKeys, KeysMatchFieldByFieldAndNamesWhenBothEmptyOrEqual)
{
    TChannelMap map{};
    map.mode = 3;
    map.composite = 7;
    const TImageRectSharedKey base(7, VRect{0, 0, 10, 10}, map, 3, 1.0, "tex");
    // Differs from the base map in one reserved entry, so the comparison has to cover that part of
    // the map as well as the named fields.
    TChannelMap plane = map;
    plane.reserved[4] = 1;
    TChannelMap other = map;
    other.transparency = 1;
    const std::string longName(300, 'x');
    struct Case {
        TImageRectSharedKey key;
        bool same;
        const char* why;
    } cases[] = {
        {TImageRectSharedKey(7, VRect{0, 0, 10, 10}, map, 3, 1.0, "tex"), true, "the same key"},
        {TImageRectSharedKey(8, VRect{0, 0, 10, 10}, map, 3, 1.0, "tex"), false, "another identifier"},
        {TImageRectSharedKey(7, VRect{0, 0, 10, 11}, map, 3, 1.0, "tex"), false, "another rectangle"},
        {TImageRectSharedKey(7, VRect{0, 0, 10, 10}, other, 3, 1.0, "tex"), false, "another channel set"},
        {TImageRectSharedKey(7, VRect{0, 0, 10, 10}, plane, 3, 1.0, "tex"), false, "another plane map"},
        {TImageRectSharedKey(7, VRect{0, 0, 10, 10}, map, 4, 1.0, "tex"), false, "another mode value"},
        {TImageRectSharedKey(7, VRect{0, 0, 10, 10}, map, 3, 0.5, "tex"), false, "another rate"},
        {TImageRectSharedKey(7, VRect{0, 0, 10, 10}, map, 3, 1.0, "Tex"), false, "another name"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key == base, c.same) << c.why;
    const TImageRectSharedKey none(7, VRect{}, map, 3, 1.0, nullptr), empty(7, VRect{}, map, 3, 1.0, "");
    EXPECT_TRUE(none == empty); // a missing name counts as empty
    // A name of 300 characters is dropped as a whole. Had it been cut to fit, this key would
    // differ from the one with the empty name.
    EXPECT_TRUE(TImageRectSharedKey(7, VRect{}, map, 3, 1.0, longName.c_str()) == empty); // kept empty
}

TEST_F(SharedRects, ASharedRectangleIsComputedOncePerKey)
{
    const TImageRectSharedKey k = key();
    TImageRectSharedItem item;
    // Asking for pixels does not create an entry: a key without a reference gives -1. The two
    // additions that follow then share one entry with a count of 2.
    EXPECT_EQ(rects->GetImageRectItem(k, chain.get(), &item), -1);
    ASSERT_EQ(rects->AddImageRectRef(k), 0);
    ASSERT_EQ(rects->AddImageRectRef(k), 0);
    EXPECT_EQ(rects->CountItems(), 1);
    ASSERT_EQ(rects->GetImageRectItem(k, chain.get(), &item), 0);
    EXPECT_EQ(item.refCount, 2);
    EXPECT_EQ(item.identifier, 0x1234u);
    EXPECT_EQ(item.imageRect.bounds.right, 40);
    EXPECT_EQ(item.imageRect.bounds.bottom, 30);
    EXPECT_EQ(item.imageRect.planeBytes, 40 * 30);
    EXPECT_EQ(item.transparencyPlane, 1);
    const auto* pixels = static_cast<const uint8_t*>(item.imageRect.data);
    // Rows follow each other without padding, so column 7 of row 5 is byte 5 * 40 + 7 = 207 of a
    // plane of 1200 bytes.
    EXPECT_EQ(pixels[5 * 40 + 7], Sample(0, 7, 5, 8));
    // Byte 29 * 40 + 39 = 1199 is the last one of the mask, so a mask computed short of the corner
    // shows up here.
    EXPECT_EQ(uint8_t(item.mask.data[29 * 40 + 39]), Sample(1, 39, 29, 8));
    // Taken after the first computation, which had to read the file; from here on an unchanged
    // count means that the kept pixels were handed out.
    const int64_t reads = fileReads();

    ASSERT_EQ(rects->GetImageRectItem(k, chain.get(), &item), 0);
    EXPECT_EQ(fileReads(), reads); // not computed again
    EXPECT_EQ(item.imageRect.data, pixels);

    // Another rate or name is another key, computed on its own.
    for (const TImageRectSharedKey& other : {key(0.5), key(1.0, "named")}) {
        ASSERT_EQ(rects->AddImageRectRef(other), 0);
        ASSERT_EQ(rects->GetImageRectItem(other, chain.get(), &item), 0);
        EXPECT_NE(item.imageRect.data, pixels);
    }
    EXPECT_EQ(rects->CountItems(), 3);
    // The half-rate entry is still found after the named one was added, and its width is 40 * 0.5
    // = 20.
    ASSERT_EQ(rects->GetImageRectItem(key(0.5), chain.get(), &item), 0);
    EXPECT_EQ(item.imageRect.bounds.right, 20);
}

TEST_F(SharedRects, RatesAboveOneAreComputedAtOneAndEnlarged)
{
    // The rectangle counts unscaled pixels, 15 rows by 20 columns, so at rate 2 the result is 30
    // rows by 40 columns.
    const TImageRectSharedKey k = key(2.0, "", VRect{0, 0, 15, 20});
    ASSERT_EQ(rects->AddImageRectRef(k), 0);
    TImageRectSharedItem item;
    ASSERT_EQ(rects->GetImageRectItem(k, chain.get(), &item), 0);
    EXPECT_EQ(item.imageRect.bounds.right, 40);
    EXPECT_EQ(item.imageRect.bounds.bottom, 30);
    const auto* pixels = static_cast<const uint8_t*>(item.imageRect.data);
    // Each computed pixel covers two by two of the enlarged block.
    EXPECT_EQ(pixels[(2 * 6) * 40 + 2 * 9], Sample(0, 9, 6, 8));
    // Source column 9 of row 6 becomes columns 18 and 19 of rows 12 and 13. The two checks take
    // opposite corners of that block, bytes 498 and 539.
    EXPECT_EQ(pixels[(2 * 6 + 1) * 40 + 2 * 9 + 1], Sample(0, 9, 6, 8));
}

TEST_F(SharedRects, UnusedEntriesAreCleanedAfter18000Ticks)
{
    const uint32_t t = 1000;
    // The clock is set before the entry is made, so that its last use is a known value.
    qelmac::SetTestTickCount(t);
    const TImageRectSharedKey k = key();
    ASSERT_EQ(rects->AddImageRectRef(k), 0);
    TImageRectSharedItem item;
    ASSERT_EQ(rects->GetImageRectItem(k, chain.get(), &item), 0);
    EXPECT_EQ(item.lastUse, t);
    qelmac::SetTestTickCount(t + 60 * 100);
    ASSERT_EQ(rects->RemoveImageRectRef(k), 0); // does not renew the last use
    ASSERT_TRUE(rects->GetImageRectRef(k));
    // The limit itself still counts as kept: 17940 and 18000 ticks after the last use keep the
    // entry, 18060 removes it. Had dropping the reference at 6000 ticks renewed the last use, the
    // entry would be only 12060 ticks old in the last case and would stay.
    struct Case {
        uint32_t at;
        bool kept;
    } cases[] = {{t + 299 * 60, true}, {t + 18000, true}, {t + 301 * 60, false}};
    // The times must rise, because an entry once cleaned does not come back for a later case.
    for (const Case& c : cases) {
        qelmac::SetTestTickCount(c.at);
        rects->CleanImageRectSharedList();
        EXPECT_EQ(rects->GetImageRectRef(k) != nullptr, c.kept) << c.at - t;
    }
    // An entry still referenced is never cleaned.
    ASSERT_EQ(rects->AddImageRectRef(k), 0);
    // The loop ended with the entry removed, so the reference just taken made a new one. Its count
    // alone has to protect it, however far the clock moves.
    qelmac::AdvanceTestTickCount(1000000);
    rects->CleanImageRectSharedList();
    EXPECT_TRUE(rects->GetImageRectRef(k));
}

TEST_F(SharedRects, AFailedComputationLeavesTheEntryWithoutPixels)
{
    const TImageRectSharedKey k = key();
    ASSERT_EQ(rects->AddImageRectRef(k), 0);
    // Setting a path to a missing file succeeds; the error, -43, comes up when the pixels are
    // computed.
    ASSERT_EQ(reader->SetFilePath(qeltest::Utf8(dir / "missing.v")), 0);
    TImageRectSharedItem item;
    EXPECT_EQ(rects->GetImageRectItem(k, chain.get(), &item), -43);
    EXPECT_FALSE(rects->GetImageRectRef(k)->HasPixels());
    EXPECT_EQ(rects->GetImageRectItem(k, nullptr, &item), -108);
    // The failure is not remembered: the entry and its reference are still there, and the same key
    // succeeds once the reader has a file again.
    ASSERT_EQ(reader->SetFilePath(qeltest::Utf8(path)), 0);
    EXPECT_EQ(rects->GetImageRectItem(k, chain.get(), &item), 0);
    EXPECT_TRUE(rects->GetImageRectRef(k)->HasPixels());
}

TEST(ProfileConversionLayer, SourceAndDestinationMapsFollowTheSpaces)
{
    CNewDataController memory;
    CPILayerConvertColorProfile layer(nullptr, &memory);
    EXPECT_EQ(layer.GetColorSpace(), 0);
    EXPECT_EQ(layer.GetRenderingIntent(), -1);
    EXPECT_EQ(layer.GetBlackPointCompensation(), 255);
    // Spaces 1 and 5 have no source map here: mode -1, no composite channels, and no transparency
    // even though the destination asks for it.
    struct Case {
        int16_t space;
        int16_t mode;
        uint64_t composite;
    } cases[] = {{0, 3, 0x7}, {2, 4, 0xF}, {3, 9, 0x7}, {4, 1, 0x1}, {1, -1, 0}, {5, -1, 0}};
    TChannelMap withAlpha = Map(7, 1);
    const VRect area{0, 0, 8, 9};
    for (const Case& c : cases) {
        layer.SetSrcColorSpace(c.space);
        VRect src{};
        TChannelMap map{};
        int mode = 0;
        double rate = 0, cost = 0;
        ASSERT_EQ(layer.CalculateSrcInfo(&src, &map, &mode, &rate, &cost, &area, &withAlpha, 3, 0.5, nullptr, 0), 0);
        EXPECT_EQ(map.mode, c.mode) << c.space;
        EXPECT_EQ(map.composite, c.composite) << c.space;
        EXPECT_EQ(map.transparency, c.mode == -1 ? 0u : 1u) << c.space;
        // The mode handed back is the colour space number, not the host mode: for space 2 it is 2,
        // while the map carries mode 4.
        EXPECT_EQ(mode, c.space);
        EXPECT_EQ(rate, 0.5);
        // The cost is the area in pixels, 8 rows * 9 columns = 72, and is not reduced by the rate
        // of 0.5.
        EXPECT_EQ(cost, 72.0);
        EXPECT_EQ(src.right, 9);
    }
    unsigned char changed = 9;
    // These modes are refused with -50 before the view is looked up; otherwise the code would be
    // the -109 seen below for a view that does not exist.
    for (int grey : {1, 10, 7})
        EXPECT_EQ(layer.DoPrepare(area, area, &withAlpha, grey, 1.0, nullptr, 8, &changed, 0), -50) << grey;
    // The modes it takes go on to the view, which must exist.
    EXPECT_EQ(layer.DoPrepare(area, area, &withAlpha, 4, 1.0, nullptr, 8, &changed, 12345), -109);
}

TEST(ProfileConversionLayer, ParametersCarryNamesWithTheirMarkAndRefuseNamesThatDoNotFit)
{
    CNewDataController memory;
    CPILayerConvertColorProfile layer(nullptr, &memory);
    layer.SetSrcColorSpace(3);
    layer.SetColorSpace(2);
    layer.SetSrcColorProfileName(NString("Lab profile", NString::kEncodingUTF8));
    layer.SetColorProfileName(NString("Coated FOGRA39", NString::kEncodingUTF8));
    layer.SetRenderingIntent(1);
    layer.SetBlackPointCompensation(1);
    TConvertProfileData data;
    ASSERT_EQ(layer.BuildFilterData(data), 0);
    EXPECT_EQ(data.srcSpace, 3);
    EXPECT_EQ(data.dstSpace, 2);
    EXPECT_EQ(std::string(data.srcProfile), "\xEF\xBB\xBFLab profile");
    // The literal is split because C is a hexadecimal digit and would be read as part of the
    // escape before it. The L of the name above is not one, so that literal can stay whole.
    EXPECT_EQ(std::string(data.dstProfile), "\xEF\xBB\xBF" "Coated FOGRA39");
    EXPECT_EQ(data.intent, 1);
    EXPECT_EQ(data.blackPointComp, 1);
    ASSERT_EQ(layer.DoParameters(nullptr, 0), 0);
    const auto* filter = static_cast<CConvertColorProfileIF*>(layer.GetLayerImageFilter());
    EXPECT_EQ(std::string(filter->Data().dstProfile), "\xEF\xBB\xBF" "Coated FOGRA39");
    layer.ResetRenderingIntent();
    layer.ResetBlackPointCompensation();
    ASSERT_EQ(layer.BuildFilterData(data), 0);
    EXPECT_EQ(data.intent, -1);
    EXPECT_EQ(data.blackPointComp, -1);
    NString name;
    EXPECT_TRUE(layer.GetColorProfileName(name));
    char buffer[8];
    // A buffer of 8 bytes takes 7 characters and the terminator. The name is cut without an error
    // and comes without the mark that the record carries.
    EXPECT_TRUE(layer.GetColorProfileName(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), "Coated ");

    // 252 characters and the mark fit (255 bytes); one more does not.
    layer.SetColorProfileName(NString(std::string(252, 'p'), NString::kEncodingUTF8));
    EXPECT_EQ(layer.DoParameters(nullptr, 0), 0);
    layer.SetColorProfileName(NString(std::string(253, 'p'), NString::kEncodingUTF8));
    EXPECT_EQ(layer.DoParameters(nullptr, 0), -50);
    EXPECT_EQ(std::string(filter->Data().dstProfile).size(), 255u); // the last good record stays
    // With the destination name emptied, the refusal that follows can come only from the source
    // name.
    layer.SetColorProfileName(NString(""));
    layer.SetSrcColorProfileName(NString(std::string(400, 's'), NString::kEncodingUTF8));
    EXPECT_EQ(layer.DoParameters(nullptr, 0), -50);
}

} // namespace
} // namespace layerfilestest
