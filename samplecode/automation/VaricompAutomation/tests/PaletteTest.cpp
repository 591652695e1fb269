/*
 * Checks a colour palette held as a list of entries: entry defaults and copying, sort orders, the
 * byte stream and the size limit. Each test builds its own controller and palettes, fills them
 * through NewItem or the add helper, and reads entries back by position. Copying a palette and
 * loading a stream both append to what is already held, so the expected counts include earlier
 * entries.
 */
#include "CColorIndexed.h"
#include "CNewDataController.h"
#include "SeparationStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<char> streamOf(CColorIndexed& p)
{
    // The buffer is sized by GetStreamSize, so the save must report exactly that many bytes used.
    std::vector<char> b(p.GetStreamSize());
    int used = 0;
    EXPECT_EQ(p.SaveToStreamOffset(b.data(), &used), 0);
    EXPECT_EQ(used, int(b.size()));
    return b;
}

// The palette needs room for one more: NewItem returns null at 256 entries, and the result is used
// unchecked.
CColorIndexedItem* add(CColorIndexed& p, uint8_t r, uint8_t g, uint8_t b, int32_t intensity = 255)
{
    CColorIndexedItem* e = p.NewItem(nullptr);
    const uint8_t c[4] = {r, g, b, 0};
    e->SetColorBase(c);
    e->SetIntensity(intensity);
    return e;
}

TEST(Palette, EntryDefaultsAndCopies)
{
    CNewDataController mc;
    CColorIndexed p(&mc);
    CColorIndexedItem* e = p.NewItem(nullptr);
    uint8_t c[4] = {9, 9, 9, 9};
    e->GetColorBase(c);
    EXPECT_EQ(std::vector<uint8_t>(c, c + 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(e->GetIntensity(), 255);
    EXPECT_EQ(e->GetContrast(), 0);
    EXPECT_EQ(e->GetSpot(), 1);
    EXPECT_EQ(e->GetIntensitySgn(), 1);
    EXPECT_EQ(e->GetSeparationIntensity(), 100);
    EXPECT_EQ(e->GetMark(), 0);
    const uint8_t colour[4] = {200, 100, 50, 0};
    e->SetColorBase(colour);
    EXPECT_EQ(e->ResetIntensity(), 125);

    e->SetSeparationIntensity(37);
    e->SetInverted(1);
    e->SetMark(6);
    // A copy takes the colour's intensities but not the inverted flag or the mark, and its super
    // is the palette that made it.
    CColorIndexedItem* copy = p.NewItem(e);
    EXPECT_EQ(copy->GetSeparationIntensity(), 37);
    EXPECT_EQ(copy->GetIntensity(), 125);
    EXPECT_EQ(copy->GetInverted(), 0);
    EXPECT_EQ(copy->GetMark(), 0);
    EXPECT_EQ(copy->GetSuper(), reinterpret_cast<char*>(&p));
    CColorIndexed q(&mc);
    add(q, 1, 1, 1);
    q.CopyColorPalette(p);
    // One entry of its own plus the two in p.
    EXPECT_EQ(q.CountItems(), 3);
    q.DisposeItem(q.GetEntry(0));
    q.DisposeItem(nullptr);
    EXPECT_EQ(q.CountItems(), 2);
}

TEST(Palette, Sorts)
{
    CNewDataController mc;
    CColorIndexed p(&mc);
    add(p, 0, 0, 255); // hue 170
    add(p, 255, 0, 0); // hue 255
    add(p, 0, 200, 0); // hue 85
    // Reads the green bytes in list order. Blue and red both give 0, so this shows only where
    // green stands; telling those two apart takes c[0] or c[2].
    auto seconds = [&] {
        std::vector<int> v;
        for (int i = 0; i < p.CountItems(); ++i) {
            uint8_t c[4];
            p.GetEntry(i)->GetColorBase(c);
            v.push_back(c[1]);
        }
        return v;
    };
    p.SetSortMode(4);
    ASSERT_EQ(p.Sort(), 0);
    EXPECT_EQ(seconds(), (std::vector<int>{0, 0, 200}));
    p.SetSortMode(0);
    p.Sort();
    uint8_t c[4];
    p.GetEntry(0)->GetColorBase(c);
    EXPECT_EQ(c[1], 200) << "hue 85 first";
    p.GetEntry(2)->GetColorBase(c);
    EXPECT_EQ(c[0], 255) << "red's HSB hue is 255";
    const std::vector<int> before = seconds();
    p.SetSortMode(1);
    p.Sort();
    EXPECT_EQ(seconds(), before);
    p.SetSortMode(5);
    p.Sort();
    p.GetEntry(2)->GetColorBase(c);
    EXPECT_EQ(c[2], 255);
    p.Init();
    EXPECT_EQ(p.GetSortMode(), 0);
}

TEST(Palette, StreamLayoutAndAppendingRead)
{
    CNewDataController mc;
    CColorIndexed p(&mc);
    add(p, 1, 2, 3, 300);
    add(p, 4, 5, 6, -2);
    const std::vector<char> b = streamOf(p);
    // A big-endian 32-bit count, then eight bytes an entry: four of colour and a big-endian signed
    // intensity. 300 is 1 * 256 + 44, and the total is 4 + 2 * 8 = 20 bytes.
    const std::vector<char> expected = {0, 0,  0, 2, 1, 2, 3,          0,          0,          0,
                                        1, 44, 4, 5, 6, 0, char(0xFF), char(0xFF), char(0xFF), char(0xFE)};
    EXPECT_EQ(b, expected);

    CColorIndexed q(&mc);
    add(q, 9, 9, 9);
    int used = 0;
    ASSERT_EQ(q.LoadFromStreamOffset(b.data(), long(b.size()), &used), 0);
    EXPECT_EQ(used, 20);
    ASSERT_EQ(q.CountItems(), 3);
    EXPECT_EQ(q.GetEntry(1)->GetIntensity(), 300);
    EXPECT_EQ(q.GetEntry(2)->GetIntensity(), -2);

    // Short, negative and oversized counts append nothing.
    EXPECT_EQ(q.LoadFromStreamOffset(b.data(), 19, &used), qelsep::kShortStream);
    std::vector<char> big = b;
    // The count becomes 0x0102 while the buffer stays 20 bytes long; the answer is kBadStream, not
    // kShortStream, so the limit on the count decides first.
    big[2] = 1; // 258 entries
    EXPECT_EQ(q.LoadFromStreamOffset(big.data(), long(big.size()), &used), qelsep::kBadStream);
    // Sets the sign bit of the count's top byte, which makes it negative.
    big[0] = char(0x80);
    EXPECT_EQ(q.LoadFromStreamOffset(big.data(), long(big.size()), &used), qelsep::kBadStream);
    EXPECT_EQ(q.CountItems(), 3);
}

TEST(Palette, HoldsAtMost256Entries)
{
    CNewDataController mc;
    CColorIndexed p(&mc);
    for (int i = 0; i < 256; ++i)
        ASSERT_NE(p.NewItem(nullptr), nullptr);
    EXPECT_EQ(p.NewItem(nullptr), nullptr);
    // A well-formed stream of one entry, refused because the palette is already full: the limit
    // covers held and incoming entries together.
    std::vector<char> one = {0, 0, 0, 1, 1, 2, 3, 4, 0, 0, 0, 0};
    int used = 0;
    EXPECT_EQ(p.LoadFromStreamOffset(one.data(), long(one.size()), &used), qelsep::kBadStream);
    p.DisposeColorPalette();
    EXPECT_EQ(p.CountItems(), 0);
}

} // namespace
