/*
 * Pins down the byte format of a saved separation set and the rules for reading it back. The tests
 * build sets with the shared builders, write them out, and then check fixed offsets, patch single
 * big-endian words or cut the bytes short before loading them into another set. Comparing streams
 * stands in for comparing sets: a good load must save to the same bytes again, and a failed one
 * must leave the target writing its earlier bytes. The later tests send such streams through
 * files, a buffer and a folder of stored samples named by the environment.
 */
#include "SeparationStream.h"
#include "SeparationTestSupport.h"
#include "TChannelInfo.h"
#include "USptSeparation.h"

#include "CColorIndexed.h"
#include "CCurveKinds.h"
#include "CSepFilterColorIndexed.h"
#include "CDummyBuffer.h"
#include "DiskFull.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

using namespace septest;

// Adds up the expected size from its parts, so that it can be held against the filter's own
// GetStreamSize: 1062 bytes of filter base, four curves whose length varies, and 1032 more. Of
// those 1032, 8 stand before the curves (version and intensity) and 1024 after them, which is why
// the layout test finds the tail at the record's end minus 1032 plus 8.
uint32_t hsbSize(CSepFilterHSB& f)
{
    return 1062 + f.GetCurveHue()->GetStreamSize() + f.GetCurveBrightness()->GetStreamSize() +
           f.GetCurveLevel()->GetStreamSize() + f.GetCurveSaturation()->GetStreamSize() + 1032;
}

// A negative length stands for the whole vector; a smaller one makes the reader see a stream that
// ends early. The number of bytes used is dropped, since the callers judge a load by its code and
// by the set it leaves.
int16_t load(CSeparation& set, const std::vector<char>& bytes, long length = -1)
{
    int used = 0;
    return set.LoadFromStreamOffset(bytes.data(), length < 0 ? long(bytes.size()) : length, &used);
}

TEST(SeparationStream, EmptySetRecord)
{
    CNewDataController mc;
    CSeparation set(&mc);
    // The length byte is a literal of its own because D and e are hex digits and would otherwise
    // be read as part of the escape.
    const unsigned char name[] = "\x06"
                                 "Design";
    set.SetName(name);
    const std::vector<char> b = streamOf(set);
    // A set without items is just its header: 4 bytes of version, 1024 of name and 4 of item
    // count, which puts the count at 1028.
    ASSERT_EQ(b.size(), 1032u);
    EXPECT_EQ(be32(b, 0), 0x10000u);
    EXPECT_EQ(b[4], 6);
    EXPECT_EQ(std::string(b.data() + 5, 6), "Design");
    // The length byte and the six letters end at offset 10. The rest of the name field has to be
    // zero, or equal sets could write different bytes and the stream comparisons would mean
    // nothing.
    for (size_t i = 11; i < 1028; ++i)
        ASSERT_EQ(b[i], 0) << i;
    EXPECT_EQ(be32(b, 1028), 0u);
}

TEST(SeparationStream, ItemAndFilterLayout)
{
    CNewDataController mc;
    CSeparation set(&mc);
    fill(set);
    CSeparationItem* item = set.GetSeparationItem(1);
    auto* f = static_cast<CSepFilterHSB*>(item->GetFilter(0));
    ASSERT_EQ(f->GetStreamSize(), hsbSize(*f));
    ASSERT_EQ(item->GetStreamSize(), 2576u + 8u + hsbSize(*f));
    const std::vector<char> b = streamOf(set);
    EXPECT_EQ(be32(b, 1028), 2u);
    // The first item has no filters, so it takes only the fixed 2576 bytes and the second one
    // starts at 3608.
    const size_t at = 1032 + 2576; // the second item
    EXPECT_EQ(be32(b, at), 0x30000u);
    EXPECT_EQ(b[at + 4], 0) << "visible";
    EXPECT_EQ(std::string(b.data() + at + 5), "Sep 2");
    // Item names are zero-terminated here, unlike the counted name of the set. This is the last
    // byte before the field at 38.
    EXPECT_EQ(b[at + 5 + 32], 0);
    EXPECT_EQ(be32(b, at + 38), 100u);
    // Plain char may be signed, in which case 200 would compare as -56, hence the casts.
    EXPECT_EQ(uint8_t(b[at + 46]), 20) << "colour base";
    EXPECT_EQ(uint8_t(b[at + 47]), 200);
    EXPECT_EQ(b[at + 1552], 1) << "spot";
    EXPECT_EQ(b[at + 1553], 1) << "automatic";
    EXPECT_EQ(be32(b, at + 1554), uint32_t(item->GetMark()));
    // The filter count closes the item's fixed part. A filter then follows as kind, size and a
    // record of that size, so the first record begins 8 bytes after 2576.
    EXPECT_EQ(be32(b, at + 2572), 1u);
    EXPECT_EQ(be32(b, at + 2576), kHSB);
    EXPECT_EQ(be32(b, at + 2580), hsbSize(*f));
    const size_t fr = at + 2584;
    EXPECT_EQ(be32(b, fr), 0x20000u);
    EXPECT_EQ(b[fr + 4], 1);
    EXPECT_EQ(std::string(b.data() + fr + 5), "Auto HSB");
    EXPECT_EQ(be32(b, fr + 38), 2u) << "mode";
    EXPECT_EQ(be32(b, fr + 42), uint32_t(f->GetMark()));
    EXPECT_EQ(be32(b, fr + 1062), 0x20000u);
    EXPECT_EQ(be32(b, fr + 1066), uint32_t(-60));
    // A curve is written as its point count, the size of one point record, and then the points, 24
    // bytes for an anchor with its handles.
    EXPECT_EQ(be32(b, fr + 1070), uint32_t(f->GetCurveHue()->CountItems()));
    EXPECT_EQ(be32(b, fr + 1074), 24u);
    // Hue mode and lock after the four curves.
    const size_t tail = fr + hsbSize(*f) - 1032 + 8;
    EXPECT_EQ(be32(b, tail), 0u);
    EXPECT_EQ(be32(b, tail + 4), 1u) << "hue add lock";
    EXPECT_EQ(b.size(), 1032u + 2576u + item->GetStreamSize());
}

TEST(SeparationStream, SaveLoadSaveGivesTheSameBytes)
{
    CNewDataController mc;
    CSeparation a(&mc);
    fill(a);
    const std::vector<char> first = streamOf(a);
    CSeparation b(&mc);
    // The target starts with an item of its own, so the count of two further down shows that a
    // load replaces the items and does not append to them.
    addItem(b, "old", 1, 1, 1);
    ASSERT_EQ(load(b, first), 0);
    EXPECT_EQ(streamOf(b), first);
    ASSERT_EQ(b.CountItems(), 2);
    CSeparationItem* item = b.GetSeparationItem(1);
    EXPECT_EQ(item->GetEnable(), 1);
    EXPECT_EQ(item->GetVisible(), 0);
    EXPECT_EQ(item->GetAutomatic(), 1);
    EXPECT_EQ(b.GetSeparationItem(0)->GetContrast(), 40);
    auto* f = static_cast<CSepFilterHSB*>(item->GetFilter(0));
    EXPECT_EQ(f->GetIntensity(), -60);
    EXPECT_TRUE(f->GetCurveHue()->IsLockedAdd());
    // The link to the owner has to name the item in this set, not the one in the set that was
    // saved.
    EXPECT_EQ(f->GetSuper(), reinterpret_cast<char*>(item));
}

TEST(SeparationStream, UnknownFilterKindsAreSkippedBySize)
{
    CNewDataController mc;
    CSeparation a(&mc);
    fill(a);
    std::vector<char> b = streamOf(a);
    const size_t at = 1032 + 2576;
    // Insert an entry of kind 'sXYZ' with a 100-byte record before the HSB one.
    std::vector<char> entry(108, 'z');
    putBe32(entry, 0, QelFourCC("sXYZ"));
    putBe32(entry, 4, 100);
    // The entries start right after the fixed part, and the count has to become 2 or the reader
    // would stop before the HSB filter. It reaches that filter by stepping over 8 + 100 bytes.
    b.insert(b.begin() + long(at + 2576), entry.begin(), entry.end());
    putBe32(b, at + 2572, 2);
    CSeparation c(&mc);
    ASSERT_EQ(load(c, b), 0);
    ASSERT_EQ(c.GetSeparationItem(1)->CountFilters(), 1);
    // The skipped entry is not carried along: saving again gives the stream as it was before the
    // insertion.
    EXPECT_EQ(streamOf(c), streamOf(a));
}

TEST(SeparationStream, IndexedColourFiltersTravelWhole)
{
    CNewDataController mc;
    CSeparation a(&mc);
    fill(a);
    // An 'sCID' filter after the HSB one, with a chosen colour and a
    // palette of two.
    auto* cid = static_cast<CSepFilterColorIndexed*>(a.GetSeparationItem(1)->NewFilter(QelFourCC("sCID")));
    ASSERT_NE(cid, nullptr);
    cid->SetName("Auto CID");
    cid->SetMode(1);
    cid->SetIntensity(70);
    const uint8_t red[4] = {200, 0, 0, 0}, blue[4] = {0, 0, 200, 0};
    CColorIndexed palette(&mc);
    palette.NewItem(nullptr)->SetColorBase(red);
    palette.NewItem(nullptr)->SetColorBase(blue);
    cid->SetColorPalette(&palette);
    CColorIndexedItem* chosen = cid->GetColors()->NewItem(nullptr);
    chosen->SetColorBase(blue);
    chosen->SetIntensity(90);
    const std::vector<char> b = streamOf(a);

    CSeparation c(&mc);
    ASSERT_EQ(load(c, b), 0);
    CSeparationItem* item = c.GetSeparationItem(1);
    ASSERT_EQ(item->CountFilters(), 2);
    // The dynamic cast checks that the load made the right class for the stored kind, which a
    // static cast would take for granted.
    auto* read = dynamic_cast<CSepFilterColorIndexed*>(item->GetFilter(1));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetMode(), 1);
    EXPECT_EQ(read->GetIntensity(), 70);
    ASSERT_EQ(read->GetColors()->CountItems(), 1);
    EXPECT_EQ(read->GetColors()->GetEntry(0)->GetIntensity(), 90);
    ASSERT_NE(read->GetColorPalette(), nullptr) << "the stored palette becomes the filter's";
    EXPECT_EQ(read->GetPixelFilter()->Record().paletteLength, 0) << "not prepared yet";
    EXPECT_EQ(streamOf(c), b);
    // Copies keep it, also after the set it was read into is gone.
    CSeparation d(&mc);
    {
        CSeparation e(&mc);
        ASSERT_EQ(load(e, b), 0);
        d.CopySeparation(e);
    }
    EXPECT_EQ(streamOf(d), b);
}

TEST(SeparationStream, UnknownSetAndItemVersionsFail)
{
    CNewDataController mc;
    CSeparation a(&mc);
    fill(a);
    std::vector<char> b = streamOf(a);
    CSeparation c(&mc);
    addItem(c, "kept", 1, 2, 3);
    const std::vector<char> kept = streamOf(c);

    std::vector<char> v = b;
    putBe32(v, 0, 0x20000);
    EXPECT_EQ(load(c, v), qelsep::kUnknownVersion);
    EXPECT_EQ(streamOf(c), kept);

    v = b;
    // The bad version is in the second item, after a readable first one, so the target may not
    // change until the whole stream has been accepted.
    putBe32(v, 1032 + 2576, 0x40000);
    EXPECT_EQ(load(c, v), qelsep::kUnknownVersion);
    EXPECT_EQ(streamOf(c), kept);

    // An unknown filter version keeps the defaults and moves on by the size.
    v = b;
    putBe32(v, 1032 + 2576 + 2584, 0x30000);
    // This load succeeds, because the size in the entry is enough to find the end of a record
    // whose version is unknown. The filter itself stays in the item.
    ASSERT_EQ(load(c, v), 0);
    EXPECT_EQ(c.GetSeparationItem(1)->CountFilters(), 1);
}

TEST(SeparationStream, OlderVersionsRead)
{
    CNewDataController mc;
    CSeparation a(&mc);
    fill(a);
    std::vector<char> b = streamOf(a);
    const size_t at = 1032 + 2576;
    // Item 0x10000: a counted name, no automatic flag and mark word.
    putBe32(b, 0, 0);
    putBe32(b, at, 0x10000);
    // The older name begins with its length, so the text moves from at + 5 to at + 6.
    b[at + 5] = 5;
    std::memcpy(b.data() + at + 6, "Sep 2", 5);
    // Filter base 0x10000 with a counted name; HSB part 0x10000 without a
    // saturation curve: its bytes are those of the saturation curve's
    // place onwards, read as the 996 reserved bytes.
    const size_t fr = at + 2584;
    putBe32(b, fr, 0x10000);
    b[fr + 5] = 4;
    std::memcpy(b.data() + fr + 6, "Old!", 4);
    putBe32(b, fr + 1062, 0x10000);
    CSeparation c(&mc);
    ASSERT_EQ(load(c, b), 0);
    CSeparationItem* item = c.GetSeparationItem(1);
    char name[64] = {};
    item->GetName(name, sizeof name);
    EXPECT_STREQ(name, "Sep 2");
    EXPECT_EQ(item->GetAutomatic(), 0);
    EXPECT_EQ(item->GetMark(), 2);
    auto* f = static_cast<CSepFilterHSB*>(item->GetFilter(0));
    f->GetName(name, sizeof name);
    EXPECT_STREQ(name, "Old!");
    // The saved filter had preset 3 in its saturation curve. Reading the reserved bytes as points
    // would change the curve, so it must still equal preset 1 of a fresh one.
    CNewDataController other;
    CCurveSaturation fresh(&other);
    fresh.Reset(1, nullptr);
    EXPECT_TRUE(static_cast<CList&>(*f->GetCurveSaturation()) == static_cast<CList&>(fresh))
        << "the saturation curve keeps its value";
    // fill() locked this curve for adding, but the lock does not come through from the older HSB
    // part.
    EXPECT_FALSE(f->GetCurveHue()->IsLockedAdd());
}

TEST(SeparationStream, ShortStreamsFailAndLeaveTheSetAsItWas)
{
    CNewDataController mc;
    CSeparation a(&mc);
    fill(a);
    const std::vector<char> b = streamOf(a);
    CSeparation c(&mc);
    addItem(c, "kept", 1, 2, 3);
    const std::vector<char> kept = streamOf(c);
    // Steps by single bytes through the 1032-byte header and into the first item, then by 7 to
    // keep the number of loads down.
    for (long n = 0; n < long(b.size()); n += (n < 1100 ? 1 : 7)) {
        const int16_t r = load(c, b, n);
        ASSERT_LT(r, 0) << n;
        ASSERT_EQ(c.CountItems(), 1) << n;
    }
    EXPECT_EQ(streamOf(c), kept);
}

TEST(SeparationStream, InconsistentCountsAndSizesFail)
{
    CNewDataController mc;
    CSeparation a(&mc);
    fill(a);
    const std::vector<char> b = streamOf(a);
    const size_t at = 1032 + 2576;
    // A value out of range is refused before the bytes are counted: 57 items would also run past
    // the end, yet give kBadStream, while 5 is an allowed number and gives kShortStream. The size
    // 1061 is one less than the 1062-byte filter base.
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
        int16_t code;
    } cases[] = {
        {"57 items", 1028, 57, qelsep::kBadStream},
        {"negative item count", 1028, 0xFFFFFFFF, qelsep::kBadStream},
        {"item count past the bytes", 1028, 5, qelsep::kShortStream},
        {"filter count past the bytes", at + 2572, 1000, qelsep::kShortStream},
        {"negative filter count", at + 2572, 0x80000000, qelsep::kBadStream},
        {"filter size past the bytes", at + 2580, 0x7FFFFFFF, qelsep::kShortStream},
        {"filter smaller than its base", at + 2580, 1061, qelsep::kBadStream},
        {"curve points past the filter", at + 2584 + 1070, 100000, qelsep::kShortStream},
        {"curve record size", at + 2584 + 1074, 12, qelsep::kBadStream},
    };
    for (const Case& k : cases) {
        std::vector<char> v = b;
        putBe32(v, k.offset, k.value);
        CSeparation c(&mc);
        EXPECT_EQ(load(c, v), k.code) << k.what;
        EXPECT_EQ(c.CountItems(), 0) << k.what;
    }
    // A 57th item written by hand is refused as well.
    CSeparation full(&mc);
    // 56 items are the most a stream may hold. The extra one is a real copy of the first with its
    // bytes present, so only the limit can refuse it.
    for (int i = 0; i < 56; ++i)
        full.NewItem(nullptr);
    std::vector<char> v = streamOf(full);
    std::vector<char> extra(v.begin() + 1032, v.begin() + 1032 + 2576);
    v.insert(v.end(), extra.begin(), extra.end());
    putBe32(v, 1028, 57);
    CSeparation c(&mc);
    EXPECT_EQ(load(c, v), qelsep::kBadStream);
}

TEST(SeparationFile, SaveLoadAndErrors)
{
    qeltest::TempDir dir;
    CNewDataController mc;
    CSeparation a(&mc);
    fill(a);
    const std::string path = dir / "Design.spt";
    ASSERT_EQ(USptSeparation::SaveSeparation(&a, path), 0);
    const std::vector<char> bytes = streamOf(a);
    EXPECT_EQ(qeltest::TempDir::read(path), std::string(bytes.begin(), bytes.end()));

    CSeparation b(&mc);
    ASSERT_EQ(USptSeparation::LoadSeparation(&b, path, nullptr, 0, -1), 0);
    EXPECT_EQ(streamOf(b), bytes);
    ASSERT_EQ(USptSeparation::SaveSeparation(&b, path), 0);
    EXPECT_EQ(qeltest::TempDir::read(path), std::string(bytes.begin(), bytes.end()));

    EXPECT_EQ(USptSeparation::LoadSeparation(&b, dir / "missing.spt", nullptr, 0, -1), -43);
    EXPECT_EQ(USptSeparation::SaveSeparation(&b, dir / "no folder/x.spt"), -36);
    // 2000 bytes end inside the first item, which runs from 1032 to 3608.
    const std::string truncated = dir.write("short.spt", std::string(bytes.begin(), bytes.begin() + 2000));
    EXPECT_EQ(USptSeparation::LoadSeparation(&b, truncated, nullptr, 0, -1), qelsep::kShortStream);
    EXPECT_EQ(streamOf(b), bytes) << "a file that does not read leaves the set";

    // A save that fails on a full disk keeps the old file whole.
    CSeparation big(&mc);
    for (int i = 0; i < 20; ++i)
        addItem(big, "x", 1, 2, 3);
    {
        // The guard ends with this block, so the read after it sees a normal disk. The old
        // contents must still be there, which rules out writing straight over the existing file.
        qeltest::ScopedDiskFull full(100);
        EXPECT_EQ(USptSeparation::SaveSeparation(&big, path), -36);
    }
    EXPECT_EQ(qeltest::TempDir::read(path), std::string(bytes.begin(), bytes.end()));

    CDummyBuffer buffer;
    ASSERT_EQ(USptSeparation::SaveSeparationToBuffer(&a, &buffer), 0);
    EXPECT_EQ(buffer.GetSize(), bytes.size());
    CSeparation c(&mc);
    EXPECT_EQ(USptSeparation::LoadSeparationFromBuffer(&c, &buffer, nullptr, 0, -1), 0);
    EXPECT_EQ(streamOf(c), bytes);
}

TEST(SeparationFile, ChannelNumbersStepOverTheSkippedOne)
{
    TChannelInfo channels[3] = {};
    std::strcpy(channels[0].name, "A");
    std::strcpy(channels[1].name, "B");
    std::strcpy(channels[2].name, "C");
    // A, B, C and D are hex digits too: written in one literal, the first name would be the single
    // byte 0x1A.
    const unsigned char a[] = "\x01"
                              "A",
                        b[] = "\x01"
                              "B",
                        c[] = "\x01"
                              "C",
                        d[] = "\x01"
                              "D";
    // Numbers from the skipped one on are one higher than the index in the list: with 1 skipped,
    // indexes 0, 1 and 2 become 0, 2 and 3. With -1 nothing is skipped and C keeps 2.
    EXPECT_EQ(USeparation::GetChannelNoFromChannelInfo(a, channels, 3, 1), 0);
    EXPECT_EQ(USeparation::GetChannelNoFromChannelInfo(b, channels, 3, 1), 2);
    EXPECT_EQ(USeparation::GetChannelNoFromChannelInfo(c, channels, 3, 1), 3);
    EXPECT_EQ(USeparation::GetChannelNoFromChannelInfo(d, channels, 3, 1), -1);
    EXPECT_EQ(USeparation::GetChannelNoFromChannelInfo(c, channels, 3, -1), 2);
    EXPECT_EQ(USeparation::GetChannelNoFromChannelInfo(a, nullptr, 3, -1), -1);
    unsigned char name[256] = {};
    // The way back undoes the shift, so number 3 finds index 2. The skipped number itself has no
    // name and gives false.
    EXPECT_TRUE(USeparation::GetChannelNameFromChannelInfo(3, channels, 3, 1, name));
    EXPECT_EQ(name[0], 1);
    EXPECT_EQ(name[1], 'C');
    EXPECT_FALSE(USeparation::GetChannelNameFromChannelInfo(1, channels, 3, 1, name));
}

// The fuzz target's corpus holds the streams these writers produce; with
// QEL_WRITE_SEPARATION_CORPUS set the test writes them there instead.
TEST(SeparationStream, CorpusHoldsTheWrittenStreams)
{
    const char* folder = std::getenv("QEL_SEPARATION_CORPUS");
    if (!folder)
        GTEST_SKIP() << "QEL_SEPARATION_CORPUS not set";
    CNewDataController mc;
    std::map<std::string, std::vector<char>> streams;
    CSeparation empty(&mc);
    streams["empty-set"] = streamOf(empty);
    CSeparation filled(&mc);
    fill(filled);
    streams["set-with-hsb-filter"] = streamOf(filled);
    CSeparation plain(&mc);
    addItem(plain, "\xEF\xBB\xBFSep \xC3\xA9", 10, 20, 30);
    streams["utf8-item"] = streamOf(plain);
    CSeparation every(&mc);
    CSeparationItem* item = addItem(every, "Every kind", 0, 120, 255);
    // QelFourCC takes an array of five chars, the four letters and the closing zero, while the
    // loop only has pointers. The cast fits because the literals are exactly that long, the short
    // kinds being padded with spaces.
    for (const char* kind : {"sHSB", "sHSL", "sK  ", "sW  ", "sLAB", "sCMY", "sChn", "sSep", "sMed"})
        item->NewFilter(QelFourCC(*reinterpret_cast<const char(*)[5]>(kind)))->SetName(kind);
    streams["set-with-every-kind"] = streamOf(every);
    CSeparation indexed(&mc);
    auto* cid = static_cast<CSepFilterColorIndexed*>(
        addItem(indexed, "Indexed", 0, 0, 200)->NewFilter(QelFourCC("sCID")));
    CColorIndexed palette(&mc);
    for (uint8_t v : {0, 90, 200}) {
        const uint8_t c[4] = {v, uint8_t(200 - v), 30, 0};
        palette.NewItem(nullptr)->SetColorBase(c);
        // Entry 1 is the colour just added, {90, 110, 30, 0}, and serves as the model for the
        // filter's chosen colour.
        if (v == 90)
            cid->GetColors()->NewItem(palette.GetEntry(1));
    }
    cid->SetColorPalette(&palette);
    streams["set-with-indexed-filter"] = streamOf(indexed);
    const bool write = std::getenv("QEL_WRITE_SEPARATION_CORPUS") != nullptr;
    for (const auto& [name, bytes] : streams) {
        const std::filesystem::path file = std::filesystem::path(folder) / (name + ".sep");
        // In write mode the files are replaced and nothing is compared. Otherwise a change in the
        // written bytes shows up here until the stored files are written anew.
        if (write) {
            std::ofstream(file, std::ios::binary).write(bytes.data(), long(bytes.size()));
            continue;
        }
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_EQ(qeltest::TempDir::read(file.string()), std::string(bytes.begin(), bytes.end())) << name;
    }
}

} // namespace
