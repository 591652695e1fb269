// The indexed-colour separation filter: nearest palette colours, the grey
// and mask values of chosen colours, table mode over the quantiser and the
// filter's stream.
#include "CColorIndexed.h"
#include "CCurveKinds.h"
#include "CNewDataController.h"
#include "CSepFilterColorIndexed.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "PlaneBlock.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using Px = std::array<uint8_t, 3>;

void addColour(CColorIndexed& list, Px c, int32_t intensity = 255)
{
    const uint8_t base[4] = {c[0], c[1], c[2], 0};
    CColorIndexedItem* item = list.NewItem(nullptr);
    item->SetColorBase(base);
    item->SetIntensity(intensity);
}

// Runs the filter's pixel filter over one row of pixels whose channel
// starts at `start`.
std::vector<uint8_t> run(CSeparationFilter& f, const std::vector<Px>& px, uint8_t start, int32_t kind = 0)
{
    std::vector<uint8_t> rgb;
    for (const Px& p : px)
        rgb.insert(rgb.end(), p.begin(), p.end());
    std::vector<uint8_t> channel(px.size(), start);
    auto src = PlaneBlock(rgb.data(), 3, int(px.size()));
    auto dst = PlaneBlock(channel.data(), 1, int(px.size()));
    qelTypes::VRect rect{0, 0, 1, int32_t(px.size())};
    f.PrepareImageFilter(&kind);
    EXPECT_EQ(f.GetImageFilter()->Filter(&src, &dst, &rect, &rect), 0);
    return channel;
}

// Palette red, blue, black; an item of contrast 0 holds the filter.
struct TIndexed {
    CNewDataController mc;
    CSeparation set{&mc};
    CColorIndexed palette{&mc};
    CSeparationItem* item;
    CSepFilterColorIndexed* filter;
    TIndexed()
    {
        item = set.NewItem(nullptr);
        item->SetContrast(0);
        filter = static_cast<CSepFilterColorIndexed*>(item->NewFilter(QelFourCC("sCID")));
        addColour(palette, {200, 0, 0});
        addColour(palette, {0, 0, 200});
        addColour(palette, {0, 0, 0});
        filter->SetColorPalette(&palette);
    }
};

// Blue itself, a darker blue at the same distance from blue and black
// (the lower entry wins), a blue lighter than its entry, red (not chosen)
// and black.
const std::vector<Px> kPixels = {{0, 0, 200}, {0, 0, 100}, {0, 0, 250}, {200, 0, 0}, {0, 0, 0}};

TEST(IndexedFilter, ChosenColoursTakeInkByLightness)
{
    TIndexed t;
    EXPECT_EQ(t.filter->GetClassID(), QelFourCC("sCID"));
    EXPECT_EQ(t.filter->GetIntensity(), 100);
    EXPECT_FALSE(t.filter->GetPixelFilter()->IsParallelFilter());
    addColour(*t.filter->GetColors(), {0, 0, 200});
    addColour(*t.filter->GetColors(), {0, 0, 0});
    // The level table of a new filter is the identity; a pixel as light as
    // its entry or lighter takes its last entry, black its first.
    EXPECT_EQ(run(*t.filter, kPixels, 200), (std::vector<uint8_t>{255, 127, 255, 200, 0}));
    const auto& r = t.filter->GetPixelFilter()->Record();
    EXPECT_EQ(r.chosenCount, 2);
    EXPECT_EQ(r.paletteLength, 3);
    EXPECT_EQ(r.level[0], 0);
    EXPECT_EQ(r.level[255], 255);

    // The mask preview: the entry's own intensity, the lightness unused.
    t.filter->GetColors()->GetEntry(0)->SetIntensity(90);
    EXPECT_EQ(run(*t.filter, kPixels, 200, 1), (std::vector<uint8_t>{90, 90, 90, 200, 255}));
    // A stronger contrast than the table allows leaves the index on it.
    t.item->SetContrast(100000);
    EXPECT_EQ(run(*t.filter, kPixels, 200), (std::vector<uint8_t>{0, 0, 0, 200, 0})) << "f 0: entry 0";
    t.item->SetContrast(0);

    // With the spot flag every pixel of a chosen entry is full ink.
    t.item->SetSpotColor(1);
    EXPECT_EQ(run(*t.filter, kPixels, 200), (std::vector<uint8_t>{0, 0, 0, 200, 0}));
}

TEST(IndexedFilter, WithoutAMatchModeZeroKeepsAndModeOneClears)
{
    TIndexed t;
    // Without chosen colours nothing is prepared.
    EXPECT_EQ(t.filter->GetPixelFilter()->Record().paletteLength, 0);
    addColour(*t.filter->GetColors(), {1, 2, 3});
    EXPECT_EQ(run(*t.filter, kPixels, 40), std::vector<uint8_t>(5, 40));
    EXPECT_EQ(t.filter->GetPixelFilter()->Record().chosenCount, 0);
    t.filter->SetMode(1);
    EXPECT_EQ(run(*t.filter, kPixels, 40), std::vector<uint8_t>(5, 255));
}

TEST(IndexedFilter, ADestinationWithoutAPlaneIsRefused)
{
    TIndexed t;
    addColour(*t.filter->GetColors(), {0, 0, 200});
    int32_t kind = 0;
    t.filter->PrepareImageFilter(&kind);
    uint8_t rgb[3] = {0, 0, 200}, channel[1] = {7};
    auto src = PlaneBlock(rgb, 3, 1), dst = PlaneBlock(channel, 1, 1);
    dst.hiPlane = -1; // a port without the item's channel
    qelTypes::VRect rect{0, 0, 1, 1};
    EXPECT_EQ(t.filter->GetImageFilter()->Filter(&src, &dst, &rect, &rect), -50);
    EXPECT_EQ(channel[0], 7);
}

TEST(IndexedFilter, NearestEntryRule)
{
    CSeparationColorIndexedIF f;
    EXPECT_EQ(f.NearestEntry(10, 20, 30), 0) << "an empty palette";
    CSeparationColorIndexedIF::TRecord r{};
    const Px entries[] = {{100, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 100, 0}, {50, 50, 0}};
    for (int i = 0; i < 5; ++i) {
        r.red[i] = entries[i][0];
        r.green[i] = entries[i][1];
        r.blue[i] = entries[i][2];
    }
    r.paletteLength = 5;
    f.SetFilterData(reinterpret_cast<char*>(&r));
    EXPECT_EQ(f.NearestEntry(0, 0, 0), 1) << "the first exact match";
    EXPECT_EQ(f.NearestEntry(50, 50, 1), 4);
    EXPECT_EQ(f.NearestEntry(50, 0, 0), 0) << "red and black are as far: the lower wins";
    // The answer for the last colour is reused.
    reinterpret_cast<CSeparationColorIndexedIF::TRecord*>(f.GetFilterDataAddr())->red[3] = 50;
    EXPECT_EQ(f.NearestEntry(50, 0, 0), 0);
    EXPECT_EQ(f.NearestEntry(50, 100, 0), 3);
    // A record's length beyond the tables is held to 256.
    r.paletteLength = 100000;
    f.SetFilterData(reinterpret_cast<char*>(&r));
    EXPECT_EQ(f.Record().paletteLength, 256);
    EXPECT_EQ(f.NearestEntry(255, 255, 255), 4);
}

TEST(IndexedFilter, TableModeExportsTheQuantisedColoursOnce)
{
    CSeparationColorIndexedIF f(true);
    EXPECT_FALSE(f.IsParallelFilter());
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 10; ++i)
        rgb.insert(rgb.end(), {uint8_t(i * 25), uint8_t(255 - i * 25), uint8_t(i % 2 * 255)});
    std::vector<uint8_t> channel(10, 77);
    auto src = PlaneBlock(rgb.data(), 3, 10);
    auto dst = PlaneBlock(channel.data(), 1, 10);
    qelTypes::VRect rect{0, 0, 1, 10};

    // A pass that starts with 250 colours gets 6 more, not 10.
    CSeparationColorIndexedIF::TRecord r{};
    r.paletteLength = 250;
    f.SetFilterData(reinterpret_cast<char*>(&r));
    ASSERT_EQ(f.Filter(&src, &dst, &rect, &rect), 0);
    EXPECT_EQ(channel, std::vector<uint8_t>(10, 77)) << "the channel is not written";
    ASSERT_EQ(f.Quantizer().GetColorCount(), 10u);
    auto* record = reinterpret_cast<CSeparationColorIndexedIF::TRecord*>(f.GetFilterDataAddr());
    EXPECT_EQ(record->paletteLength, 256);
    EXPECT_EQ(reinterpret_cast<CSeparationColorIndexedIF::TRecord*>(f.GetFilterDataAddr())->paletteLength,
              256);

    // A pass from an empty palette: the table in leaf order, once.
    r.paletteLength = 0;
    f.SetFilterData(reinterpret_cast<char*>(&r));
    record = reinterpret_cast<CSeparationColorIndexedIF::TRecord*>(f.GetFilterDataAddr());
    ASSERT_EQ(record->paletteLength, 10);
    record = reinterpret_cast<CSeparationColorIndexedIF::TRecord*>(f.GetFilterDataAddr());
    ASSERT_EQ(record->paletteLength, 10) << "asking again appends nothing";
    CQuantizer::TRGBQuad table[256];
    f.Quantizer().SetColorTable(table);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(record->red[i], table[i].red);
        EXPECT_EQ(record->green[i], table[i].green);
        EXPECT_EQ(record->blue[i], table[i].blue);
    }
    // More pixels in the same pass: the pass's colours are replaced.
    std::vector<uint8_t> grey(3, 128);
    auto one = PlaneBlock(grey.data(), 3, 1);
    qelTypes::VRect dot{0, 0, 1, 1};
    ASSERT_EQ(f.Filter(&one, &dst, &dot, &dot), 0);
    EXPECT_EQ(reinterpret_cast<CSeparationColorIndexedIF::TRecord*>(f.GetFilterDataAddr())->paletteLength,
              11);
    // A block the quantiser cannot read fails the pass.
    auto two = PlaneBlock(grey.data(), 2, 1);
    EXPECT_EQ(f.Filter(&two, &dst, &dot, &dot), -1);
}

std::vector<char> bytesOf(CSeparationFilter& f)
{
    std::vector<char> b(f.GetStreamSize());
    int used = 0;
    EXPECT_EQ(f.SaveToStreamOffset(b.data(), &used), 0);
    EXPECT_EQ(used, int(b.size()));
    return b;
}

TEST(IndexedFilter, StreamsCopiesAndOlderVersions)
{
    TIndexed t;
    t.filter->SetIntensity(-40);
    addColour(*t.filter->GetColors(), {0, 0, 200}, 60);
    const std::vector<char> b = bytesOf(*t.filter);
    EXPECT_EQ(b.size(), 1062 + 4 + (4 + 8) + (4 + 3 * 8) + t.filter->GetCurveLevel()->GetStreamSize() + 4);

    // A fresh filter takes the stored palette as its own.
    CNewDataController mc;
    CSepFilterColorIndexed fresh(&mc, nullptr);
    int used = 0;
    ASSERT_EQ(fresh.LoadFromStreamOffset(b.data(), long(b.size()), &used), 0);
    EXPECT_EQ(used, int(b.size()));
    ASSERT_NE(fresh.GetColorPalette(), nullptr);
    EXPECT_EQ(fresh.GetColorPalette()->CountItems(), 3);
    EXPECT_EQ(bytesOf(fresh), b);
    // A copy survives the filter it was made from.
    std::unique_ptr<CSepFilterColorIndexed> copy;
    {
        CSepFilterColorIndexed source(&mc, nullptr);
        ASSERT_EQ(source.LoadFromStreamOffset(b.data(), long(b.size()), &used), 0);
        copy = std::make_unique<CSepFilterColorIndexed>(&source, nullptr);
    }
    EXPECT_EQ(bytesOf(*copy), b);

    // A filter with a palette keeps it and reads the chosen colours whole
    // (not after those it held).
    CSepFilterColorIndexed held(&mc, nullptr);
    CColorIndexed own(&mc);
    addColour(own, {1, 1, 1});
    held.SetColorPalette(&own);
    addColour(*held.GetColors(), {9, 9, 9});
    ASSERT_EQ(held.LoadFromStreamOffset(b.data(), long(b.size()), &used), 0);
    EXPECT_EQ(held.GetColorPalette(), &own);
    EXPECT_EQ(held.GetPixelFilter()->Record().paletteLength, 0) << "not prepared yet";
    ASSERT_EQ(held.GetColors()->CountItems(), 1);
    EXPECT_EQ(held.GetColors()->GetEntry(0)->GetIntensity(), 60);
    EXPECT_EQ(held.GetIntensity(), -40);

    // Version 0x10000 carries the intensity alone.
    std::vector<char> old(b.begin(), b.begin() + 1062 + 8);
    old[1062 + 1] = 1;
    old[1062 + 7] = 33;
    old[1062 + 4] = old[1062 + 5] = old[1062 + 6] = 0;
    ASSERT_EQ(held.LoadFromStreamOffset(old.data(), long(old.size()), &used), 0);
    EXPECT_EQ(used, int(old.size()));
    EXPECT_EQ(held.GetIntensity(), 33);
    EXPECT_EQ(held.GetColors()->CountItems(), 1);
    EXPECT_EQ(held.GetColorPalette(), &own);
    // A cut record reads nothing of its own part.
    ASSERT_NE(held.LoadFromStreamOffset(b.data(), long(b.size()) - 10, &used), 0);
    EXPECT_EQ(held.GetIntensity(), 33);
}

} // namespace
