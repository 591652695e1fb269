// The simulation layer over a document of the host stand-in: the
// photograph copied into the view and a panel painted over it, and a stop
// asked for after the first tile that leaves the other tiles unpainted.
#include "CBitMap2D.h"
#include "CLumetraData.h"
#include "CLumetraPanel.h"
#include "CNewDataController.h"
#include "CPIImageRectSharedList.h"
#include "CPILayerLumetra.h"
#include "CPILayerPort.h"
#include "CPIVipsFileSharedList.h"
#include "CStTestAbort.h"
#include "HostFixture.h"
#include "LayerFilesTestSupport.h"
#include "NChecksum.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qelTypes::TChannelMap;
using qelTypes::VRect;

// With tiles of 32 this size gives three columns (32, 32 and 6 wide) and two rows (32 and 8 high),
// so the last column and row are partial tiles.
constexpr int W = 70, H = 40;

TChannelMap Rgb()
{
    TChannelMap m{};
    m.mode = 3;
    m.composite = 7;
    return m;
}

class StopAfter : public CStTestAbort {
public:
    explicit StopAfter(int n) : _left(n) {}
    // Answers 0 for the first n questions and 1 from then on, because the counter keeps falling
    // below zero.
    int CustomTest() override { return --_left < 0 ? 1 : 0; }

private:
    int _left;
};

class SimulationLayerHost : public qelhost::testing::HostFixture {
protected:
    // The fixture hands out a const suite, while the layer classes take a non-const pointer.
    PSChannelPortsSuite1* suite() { return const_cast<PSChannelPortsSuite1*>(ports()); }

    void SetUp() override
    {
        HostFixture::SetUp();
        // The stop test's tile bits and the source rectangle expected of CalculateSrcInfo both
        // depend on this size.
        host().config().tileSize = 32;
        design = std::make_unique<CPILayerPort>(suite(), 3, "design", 8);
        ASSERT_EQ(design->SetChannelMap(Rgb()), 0);
        ASSERT_EQ(design->SetBounds(VRect{0, 0, H, W}), 0);
        PIChannelPort list[64];
        int32_t count = 0, transparency = -1;
        design->GetChannelPortArray(Rgb(), list, count, transparency);
        ASSERT_EQ(count, 3);
        // Equal planes make the luminance 40 whatever the channel weights, as long as these add up
        // to 1.
        std::vector<uint8_t> plane(size_t(W) * H, 40);
        for (int c = 0; c < 3; ++c) {
            ::VRect rect{0, 0, H, W};
            // The descriptor counts in bits, not bytes: a row is 70 x 8 = 560 bits and a column
            // step 8.
            PixelMemoryDesc m{plane.data(), W * 8, 8, 0, 8};
            ASSERT_EQ(suite()->WritePixelsToBaseLevel(list[c], &rect, &m), 0);
        }
        map = Rgb();
        files = std::make_unique<CPIVipsFileSharedList>(suite(), &memory);
        // The layer receives raw pointers to files, rects, map and infos, so these are members of
        // the fixture and not locals of SetUp.
        layer = std::make_unique<CPILayerLumetra>(files.get(), &rects, 3, 72, &map, &infos, suite(), &memory);
        layer->SetUserData(&panels);
        // The panel covers the left half of the document.
        CLumetraPanel* p = panels.Adopt(new CLumetraPanel(&memory, 72.0, VRect{0, 0, H, W / 2}));
        p->SetFillMode(CLumetraPanel::kFillColor);
        const uint8_t colour[4] = {10, 20, 30, 0};
        p->SetColor(colour, 0);
        layer->SetVisibleMode(2);
    }
    void TearDown() override
    {
        // The layer goes first because it was given pointers to the files and the panels. The host
        // comes last, since the ports and the file list were built on its suite.
        layer.reset();
        panels.DisposeOwned();
        files.reset();
        design.reset();
        HostFixture::TearDown();
    }
    // Reads one whole plane of view 1 at full resolution, so the view must have been created
    // before. The check is an EXPECT because a gtest ASSERT cannot be used in a function that
    // returns a value; after a failed read the caller still gets a vector of the full size.
    std::vector<uint8_t> plane(int c)
    {
        PIChannelPort list[64];
        int32_t count = 0, transparency = -1;
        layer->GetLayerPort(1)->GetChannelPortArray(Rgb(), list, count, transparency);
        std::vector<uint8_t> got(size_t(W) * H);
        ::VRect rect{0, 0, H, W};
        PixelMemoryDesc m{got.data(), W * 8, 8, 0, 8};
        EXPECT_EQ(suite()->ReadPixelsFromLevel(list[c], 0, &rect, &m), 0);
        return got;
    }

    // Declared first and so destroyed last: the lists and panels below are built with its address.
    CNewDataController memory;
    std::unique_ptr<CPIVipsFileSharedList> files;
    CPIImageRectSharedList rects{&memory};
    std::vector<TChannelInfo> infos;
    TChannelMap map{};
    CLumetraData panels{&memory, W, H, 72};
    std::unique_ptr<CPILayerPort> design;
    std::unique_ptr<CPILayerLumetra> layer;
};

TEST_F(SimulationLayerHost, CopiesThePhotographAndPaintsThePanelOverIt)
{
    const VRect bounds{0, 0, H, W};
    ASSERT_EQ(layer->CreateView(nullptr, 1), 1);
    unsigned char changed = 0;
    TChannelMap rgb = Rgb();
    // Preparation builds one record per panel, and DoFilter paints from these records, so it has
    // to come first.
    ASSERT_EQ(layer->DoPrepare(bounds, bounds, &rgb, 3, 1.0, &rgb, 8, &changed, 1), 0);
    ASSERT_EQ(layer->CountRecords(), 1);
    ASSERT_NE(layer->GetRecord(0)->valid, 0);
    ASSERT_EQ(layer->DoFilter(design.get(), &bounds, &rgb, &changed, nullptr, nullptr, 1), 0);
    EXPECT_EQ(changed, 1);
    // A new panel shades with the photograph ("ShadowsImage"): luminance 40
    // gives (f x 40 + 255) >> 8.
    ASSERT_EQ(layer->GetRecord(0)->shadowChannel, -1);
    // The panel colour 10, 20, 30 at luminance 40: 655 >> 8 = 2, 1055 >> 8 = 4 and 1455 >> 8 = 5.
    const uint8_t fill[3] = {2, 4, 5};
    for (int c = 0; c < 3; ++c) {
        const std::vector<uint8_t> got = plane(c);
        EXPECT_EQ(got[size_t(5) * W + 5], fill[c]) << "inside the panel, plane " << c;
        // x 60 lies in the second tile column, 32 to 63, which the panel's edge at 35 crosses. The
        // tile is therefore painted in part and must keep the photograph in the rest.
        EXPECT_EQ(got[size_t(30) * W + 60], 40) << "the photograph outside it, plane " << c;
    }
    // Without a design layer there is no photograph to copy, and the call answers -109.
    EXPECT_EQ(layer->DoFilter(nullptr, &bounds, &rgb, &changed, nullptr, nullptr, 1), -109);
}

TEST_F(SimulationLayerHost, AStopLeavesTheUnpaintedTilesClearAndAnswers108)
{
    const VRect bounds{0, 0, H, W};
    ASSERT_EQ(layer->CreateView(nullptr, 1), 1);
    unsigned char changed = 0;
    TChannelMap rgb = Rgb();
    ASSERT_EQ(layer->DoPrepare(bounds, bounds, &rgb, 3, 1.0, &rgb, 8, &changed, 1), 0);
    // The first question is answered 0 and the second 1; by then two tiles are finished.
    StopAfter stop(1);
    CStTestAbort::SetTemporaryTestAbort(&stop);
    // The code is kept in a variable so that the abort is restored before any check. The
    // registered pointer refers to a local object and must not outlive it.
    const int16_t code = layer->DoFilter(design.get(), &bounds, &rgb, &changed, nullptr, nullptr, 1);
    CStTestAbort::RestoreTemporaryTestAbort();
    EXPECT_EQ(code, -108);
    CBitMap2D* status = layer->GetLayerStatus(1);
    ASSERT_NE(status, nullptr);
    // Tiles of 32: three columns, two rows; the first two were painted.
    EXPECT_TRUE(status->GetBit(0, 0));
    // GetBit takes the row first: (0, 1) is the second tile of the top row, (1, 0) the first of
    // the bottom row.
    EXPECT_TRUE(status->GetBit(0, 1));
    EXPECT_FALSE(status->GetBit(0, 2));
    EXPECT_FALSE(status->GetBit(1, 0));
    EXPECT_FALSE(layer->IsBusy());
}

TEST_F(SimulationLayerHost, TextureIsLoadedOnceUnderItsKeyAndPainted)
{
    qeltest::TempDir dir;
    const std::string path = (dir / "texture.v");
    QelVImage image = layerfilestest::MakeImage(16, 16, 3, VIPS_INTERPRETATION_sRGB, 8);
    ASSERT_EQ(vips_image_write_to_file(image.image(), path.c_str(), nullptr), 0);
    CLumetraPanel* p = panels.ItemAt(0);
    p->SetFillMode(CLumetraPanel::kFillImage);
    p->SetShadows("");
    ASSERT_EQ(p->SetImageFile(qeltest::Utf8(path)), 0);

    const VRect bounds{0, 0, H, W};
    ASSERT_EQ(layer->CreateView(nullptr, 1), 1);
    unsigned char changed = 0;
    TChannelMap rgb = Rgb();
    ASSERT_EQ(layer->DoPrepare(bounds, bounds, &rgb, 3, 1.0, &rgb, 8, &changed, 1), 0);
    const TPanelFilterData* record = layer->GetRecord(0);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->loaded, 1);
    EXPECT_NE(record->valid, 0);
    NChecksum crc;
    // The three bytes in front of the path are part of the hashed text; a checksum of the bare
    // path would not match the key.
    crc.Update(std::string("\xEF\xBB\xBF") + path);
    EXPECT_EQ(record->key.identifier, crc.Checksum()) << "CRC-32 of the path with its mark";
    EXPECT_EQ(record->key.rect.right, 16);
    EXPECT_EQ(record->key.value, 3);
    EXPECT_DOUBLE_EQ(record->key.rate, 1.0);
    EXPECT_EQ(record->filter.fillImageMode, 3);
    EXPECT_GT(record->filter.fillRepeat.rapportRect[3], 0);
    const void* block = record->item.imageRect.data;
    // A second preparation with the same key reuses the loaded block.
    ASSERT_EQ(layer->DoPrepare(bounds, bounds, &rgb, 3, 1.0, &rgb, 8, &changed, 1), 0);
    // The record is fetched again, since the preparation may have rebuilt the list. An unchanged
    // data address shows that the pixels were not loaded a second time.
    EXPECT_EQ(layer->GetRecord(0)->item.imageRect.data, block);

    ASSERT_EQ(layer->DoFilter(design.get(), &bounds, &rgb, &changed, nullptr, nullptr, 1), 0);
    const std::vector<uint8_t> red = plane(0);
    // Column 2, row 3 lies within the 16 x 16 texture's first repeat, so document and texture
    // coordinates agree here.
    EXPECT_EQ(red[size_t(3) * W + 2], uint8_t(layerfilestest::Sample(0, 2, 3, 8))) << "the texture's own pixel";
    EXPECT_EQ(red[size_t(30) * W + 60], 40);
}

TEST_F(SimulationLayerHost, SourceIsTheWholeTilesAndTheMapLosesTheGroupAndFurtherWords)
{
    const VRect bounds{0, 0, H, W};
    ASSERT_EQ(layer->CreateView(nullptr, 1), 1);
    unsigned char changed = 0;
    TChannelMap rgb = Rgb();
    ASSERT_EQ(layer->DoPrepare(bounds, bounds, &rgb, 3, 1.0, &rgb, 8, &changed, 1), 0);
    TChannelMap given = Rgb();
    given.transparency = 1;
    given.groups[0] = given.groups[1] = given.groups[2] = 2;
    given.extra = 8;
    given.further = 16;
    VRect src{};
    TChannelMap out{};
    int mode = 0;
    double rate = 0, cost = 0;
    // Top 5, left 40, bottom 10, right 45: wholly inside the tile from column 32 to 64 and row 0
    // to 32. That tile ends before the document does, so clipping plays no part in the result.
    const VRect dst{5, 40, 10, 45};
    ASSERT_EQ(layer->CalculateSrcInfo(&src, &out, &mode, &rate, &cost, &dst, &rgb, 3, 0.5, &given, 1), 0);
    EXPECT_EQ(src.left, 32);
    EXPECT_EQ(src.top, 0);
    EXPECT_EQ(src.right, 64);
    EXPECT_EQ(src.bottom, 32);
    EXPECT_EQ(out.composite, 7u);
    EXPECT_EQ(out.transparency, 1u);
    // The group words are ORed together, so one check covers all three.
    EXPECT_EQ(out.groups[0] | out.groups[1] | out.groups[2], 0u);
    EXPECT_EQ(out.extra, 8u);
    EXPECT_EQ(out.further, 0u);
    EXPECT_DOUBLE_EQ(rate, 0.5);
    // The cost is the source area in pixels, 1024; the rate of 0.5 does not reduce it.
    EXPECT_DOUBLE_EQ(cost, 32.0 * 32.0);
}

} // namespace
