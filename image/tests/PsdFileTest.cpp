// Reading and writing PSD and PSB files through the file library.
#include "QelPsdFile.h"
#include "QelPsdLib.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Signature of the standard Photoshop resource blocks; the repeat record below uses a signature of
// its own.
constexpr uint32_t k8BIM = QelFourCC("8BIM");

// Big-endian bytes of a file built by hand.
struct Bytes {
    // The bytes so far. A std::string holds zero bytes as well, and the methods return the object
    // itself so that calls can be chained in file order.
    std::string s;
    Bytes& u8(uint8_t v)
    {
        s.push_back(char(v));
        return *this;
    }
    // Takes 32 bits but writes the low 16, high byte first: 0x0102 becomes 01 02. A value above
    // 65535 loses its upper part here, so callers must keep within range.
    Bytes& u16(uint32_t v) { return u8(uint8_t(v >> 8)).u8(uint8_t(v)); }
    Bytes& u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
    Bytes& raw(const std::string& t)
    {
        s += t;
        return *this;
    }
};

// The tests fill this by position, so the order of the members is part of its use: {1, 5, 2, 4, 8,
// 3} is version 1, 5 channels, 2 rows, 4 columns, 8 bits and mode 3. The defaults give a small
// valid RGB file.
struct Header {
    int version = 1;
    int channels = 3;
    uint32_t rows = 2;
    uint32_t columns = 4;
    int depth = 8;
    int mode = 3;
};

// A file with the header, the sections given and raw image data of `fill`.
std::string File(const Header& h, const std::string& modeData = "", const std::string& resources = "",
                 const std::string& layers = "", int compression = 0, uint8_t fill = 7)
{
    Bytes b;
    // The header takes 26 bytes: 4 + 2 + 6 + 2 + 4 + 4 + 2 + 2. Tests below rely on this when they
    // patch or cut a file at 26 plus something.
    b.raw("8BPS").u16(uint32_t(h.version)).raw(std::string(6, '\0')).u16(uint32_t(h.channels)).u32(h.rows);
    b.u32(h.columns).u16(uint32_t(h.depth)).u16(uint32_t(h.mode));
    b.u32(uint32_t(modeData.size())).raw(modeData);
    b.u32(uint32_t(resources.size())).raw(resources);
    // In a version 2 file the length of the layer section has eight bytes. This is its upper half,
    // zero because the sections here are small.
    if (h.version == 2)
        b.u32(0);
    b.u32(uint32_t(layers.size())).raw(layers);
    // The word is written as asked, but the data after it is raw in any case. With compression 1
    // the file therefore has no real row table, which the cut-off test makes use of.
    b.u16(uint32_t(compression));
    // Rows are rounded up to whole bytes: 5 columns of 16 bits are 80 bits, so (80 + 7) / 8 = 10
    // bytes.
    const size_t rowBytes = (size_t(h.depth) * h.columns + 7) / 8;
    b.raw(std::string(rowBytes * h.rows * size_t(h.channels), char(fill)));
    return b.s;
}

std::string Resource(int id, const std::string& data)
{
    // Starting from a null block, the library allocates one and gives back its address and length.
    // The memory is released with std::free, after its bytes are copied into the string.
    void* blob = nullptr;
    size_t length = 0;
    _psdAddToRsrcPtr(&blob, &length, k8BIM, int16_t(id), data.data(), data.size());
    std::string out(static_cast<const char*>(blob), length);
    std::free(blob);
    return out;
}

struct Reader {
    PSDFileRecord record{};
    // Starts as 1, the value for a refused file, and is replaced by the result of PSDReadStart.
    // Tests must look at it before they use the record.
    int started = 1;
    explicit Reader(const std::string& path)
    {
        // Preparing comes first because starting works on the record that it fills in. The finish
        // call in the destructor runs whether or not the start succeeded.
        EXPECT_EQ(PSDReadPrepare(&record, path.c_str()), 0);
        started = PSDReadStart(&record);
    }
    ~Reader() { PSDReadFinish(&record); }
};

} // namespace

TEST(PsdRead, HeaderModesAndResolution)
{
    qeltest::TempDir dir;
    Header grey{1, 1, 3, 5, 16, 1};
    Reader r(dir.write("grey.psd", File(grey)));
    ASSERT_EQ(r.started, 0);
    // Mode 1 in the file is reported as 10 because the samples have 16 bits. With no resources the
    // resolution falls back to 72 and the resource pointer stays null.
    EXPECT_EQ(r.record.mode, 10);
    EXPECT_EQ(r.record.rowBytes, 10);
    EXPECT_EQ(r.record.hRes, 72);
    EXPECT_EQ(r.record.rsrc, nullptr);

    // Resolution from 1005; an RGB file of 5 channels has 2 extra channels.
    std::string resolution(16, '\0');
    // The horizontal value is at bytes 0 to 3 and the vertical one at 8 to 11, both big-endian.
    // Byte 1 is the low byte of the whole part, so 150 there reads as 0x00960000, which is 150.0.
    resolution[1] = char(150); // 150.0 as 16.16
    resolution[9] = char(200);
    Header rgb{1, 5, 2, 4, 8, 3};
    Reader five(dir.write("five.psd", File(rgb, "", Resource(1005, resolution))));
    ASSERT_EQ(five.started, 0);
    EXPECT_EQ(five.record.hRes, 150);
    EXPECT_EQ(five.record.vRes, 200);
    // Each mask counts its own kind of channel from bit 0: three colour channels give binary 111 =
    // 7, and the two extra ones give 11 = 3, not bits 3 and 4.
    EXPECT_EQ(five.record.masks[kPsdColour], 7u);
    EXPECT_EQ(five.record.masks[kPsdExtra], 3u);

    // A duotone file with colour-mode data still finds its resources.
    Header duotone{1, 1, 1, 1, 8, 8};
    // The resources start behind the 20 bytes of mode data. A reader that did not step over them
    // by their length would miss the resolution and report 72.
    Reader d(dir.write("duo.psd", File(duotone, std::string(20, 'x'), Resource(1005, resolution))));
    ASSERT_EQ(d.started, 0);
    EXPECT_EQ(d.record.hRes, 150);
}

TEST(PsdRead, RefusesBadHeadersAndCompression)
{
    qeltest::TempDir dir;
    // Each case breaks one rule and leaves the rest valid, so a refusal can be traced to it. The
    // sizes go one past the limit: 30001 rows in version 1, 300001 columns in version 2 and 57
    // channels.
    struct Case {
        const char* name;
        Header header;
        int compression;
    } cases[] = {
        {"no rows", {1, 3, 0, 4, 8, 3}, 0},         {"too many rows", {1, 3, 30001, 4, 8, 3}, 0},
        {"too many columns", {2, 3, 2, 300001, 8, 3}, 0}, {"no channels", {1, 0, 2, 4, 8, 3}, 0},
        {"57 channels", {1, 57, 2, 4, 8, 3}, 0},    {"depth 7", {1, 3, 2, 4, 7, 3}, 0},
        {"version 3", {3, 3, 2, 4, 8, 3}, 0},        {"compression 2", {1, 3, 2, 4, 8, 3}, 2},
    };
    for (const Case& c : cases) {
        // The same file name serves all the cases; the reader goes out of scope at the end of each
        // turn, before the next one writes the file again.
        Reader r(dir.write("bad.psd", File(c.header, "", "", "", c.compression)));
        EXPECT_EQ(r.started, 1) << c.name;
    }
    // A section longer than the file, and a truncated byte-count table.
    std::string file = File(Header{});
    // Byte 29 is the low byte of the length of the colour mode section, which now claims 200 bytes
    // in a file of 64 (26 + 12 + 2 + 24).
    file[26 + 3] = char(200);
    Reader longSection(dir.write("long.psd", file));
    EXPECT_EQ(longSection.started, 1);
    // Keeps the header, three empty section lengths, the compression word and three bytes of the
    // row table. Three channels of two rows would need 3 x 2 x 2 = 12 bytes there.
    std::string cut = File(Header{}, "", "", "", 1).substr(0, 26 + 4 + 4 + 4 + 2 + 3);
    Reader shortTable(dir.write("cut.psd", cut));
    EXPECT_EQ(shortTable.started, 1);
    EXPECT_FALSE(PSDIsValid((dir / "missing.psd").c_str()));
    // Preparing a missing file returns 1 and is tested apart from Reader, whose constructor
    // expects preparation to succeed.
    PSDFileRecord none{};
    EXPECT_EQ(PSDReadPrepare(&none, (dir / "missing.psd").c_str()), 1);
}

TEST(PsdRead, PaletteIsBoundedByItsSection)
{
    qeltest::TempDir dir;
    // Mode 2 is indexed colour. Its palette normally holds 768 bytes, the reds first, then the
    // greens and the blues.
    Header indexed{1, 1, 1, 1, 8, 2};
    // Ten palette bytes, then the resources: the palette reads only the ten.
    std::string resolution(16, '\0');
    resolution[1] = char(96);
    Reader r(dir.write("indexed.psd", File(indexed, std::string(10, char(9)), Resource(1005, resolution))));
    ASSERT_EQ(r.started, 0);
    // The ten bytes fill the first ten reds and the rest stays 0. The resolution of 96 shows that
    // reading went on at the true end of the section and not 768 bytes on.
    EXPECT_EQ(r.record.red[9], 9);
    EXPECT_EQ(r.record.red[10], 0);
    EXPECT_EQ(r.record.hRes, 96);
}

// A resolution below one pixel an inch is none, each direction on its own:
// ImageMagick without -density writes 1/65536 (the 16.16 value 1), which
// read as it is made a picture of millions of inches. Such a direction is
// read as a file without a resolution record is, at 72.
TEST(PsdRead, AResolutionBelowOnePixelAnInchIsReadAsNone)
{
    qeltest::TempDir dir;
    Header rgb{1, 3, 2, 2, 8, 3};
    // The rows test both sides of the limit: 0xFFFF is 65535/65536, just under one, and becomes
    // 72, while 1 << 16 is exactly 1.0 and is kept. The mixed rows show that one direction does
    // not affect the other.
    const struct {
        uint32_t h, v;     // 16.16 fixed
        double hRes, vRes; // as read
    } rows[] = {{1, 1, 72, 72}, {0, 0, 72, 72}, {0xFFFF, 150u << 16, 72, 150}, {1u << 16, 1, 1, 72}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.h) + " " + std::to_string(row.v));
        std::string resolution(16, '\0');
        // Writes both values high byte first: the shift goes 24, 16, 8, 0. The vertical one starts
        // at byte 8 of the record.
        for (int i = 0; i < 4; ++i) {
            resolution[size_t(i)] = char(row.h >> (24 - 8 * i));
            resolution[size_t(8 + i)] = char(row.v >> (24 - 8 * i));
        }
        Reader r(dir.write("resolution.psd", File(rgb, "", Resource(1005, resolution))));
        ASSERT_EQ(r.started, 0);
        EXPECT_EQ(r.record.hRes, row.hRes);
        EXPECT_EQ(r.record.vRes, row.vRes);
    }
}

TEST(PsdRead, FirstLayerClassifiesChannels)
{
    qeltest::TempDir dir;
    // Layer count -1; channels -1, 0, 1, 2.
    Bytes layers;
    // After the leading length come the count, 0xFFFF for -1, a rectangle of 0, 0, 1, 1 and the
    // number of channels. Then follow an id and a data length for each channel.
    layers.u32(0).u16(0xFFFF).u32(0).u32(0).u32(1).u32(1).u16(4);
    for (int id : {-1, 0, 1, 2})
        layers.u16(uint16_t(int16_t(id))).u32(1);
    Header rgba{1, 4, 1, 1, 8, 3};
    Reader r(dir.write("layer.psd", File(rgba, "", "", layers.s)));
    ASSERT_EQ(r.started, 0);
    // Ids 0, 1 and 2 are the colours and -1 is the transparency. The fourth channel is thus
    // accounted for and no extra one is left, unlike in the five-channel file above, which has no
    // layer to tell them apart.
    EXPECT_EQ(r.record.masks[kPsdColour], 7u);
    EXPECT_EQ(r.record.masks[kPsdTransparency], 1u);
    EXPECT_EQ(r.record.masks[kPsdExtra], 0u);
    EXPECT_EQ(r.record.transparencyChannels, 1);
}

TEST(PsdRead, ResourceGettersThumbnailAndRepeat)
{
    qeltest::TempDir dir;
    // Thumbnail header: compressed size 4, image "JPEG".
    Bytes thumb;
    // Seven fields make a 28-byte header: format, width 2, height 3, row bytes, total size,
    // compressed size, then bits and planes in two bytes each. The image bytes come right behind.
    thumb.u32(1).u32(2).u32(3).u32(8).u32(24).u32(4).u16(24).u16(1).raw("JPEG");
    Bytes lying;
    // The same record, but it claims 4000 image bytes while four are there.
    lying.u32(1).u32(2).u32(3).u32(8).u32(24).u32(4000).u16(24).u16(1).raw("JPEG");
    // The literal is split because a, b and c are hex digits: "\x03abc" would be read as one long
    // escape. The names are stored with a length byte in front, here 3.
    std::string resources = Resource(1036, thumb.s) + Resource(1006, std::string("\x03" "abc", 4));
    Reader r(dir.write("rs.psd", File(Header{}, "", resources)));
    ASSERT_EQ(r.started, 0);

    size_t size = 0;
    char names[8] = {};
    // The size pointer is required, so null gives -50. A null buffer is allowed and asks for the
    // size, four bytes here with the length byte.
    EXPECT_EQ(PSDGetChannelNames(&r.record, nullptr, names), -50);
    EXPECT_EQ(PSDGetChannelNames(&r.record, &size, nullptr), 0);
    EXPECT_EQ(size, 4u);
    // With room for two bytes the call still succeeds and copies just those, the length byte and
    // the first letter. The zeroed array supplies the end of the string.
    size = 2;
    EXPECT_EQ(PSDGetChannelNames(&r.record, &size, names), 0);
    EXPECT_EQ(std::string(names), "\x03" "a");
    // The file has no profile resource, which is reported as 1 and not as an empty profile.
    EXPECT_EQ(PSDGetEmbeddedProfile(&r.record, &size, nullptr), 1);

    char image[4] = {};
    PSDThumbnailInfo info{};
    info.buffer = image;
    info.bufferSize = sizeof image;
    ASSERT_EQ(PSDGetThumbnailImage(&r.record, &info), 0);
    EXPECT_EQ(info.width, 2);
    EXPECT_EQ(info.planes, 1);
    EXPECT_EQ(std::string(image, 4), "JPEG");
    info.bufferSize = 3; // too small for the image: nothing copied
    EXPECT_NE(PSDGetThumbnailImage(&r.record, &info), 0);

    Reader liar(dir.write("liar.psd", File(Header{}, "", Resource(1036, lying.s))));
    PSDThumbnailInfo big{};
    // Larger than the 4000 bytes claimed, so the buffer cannot be the reason for the refusal: the
    // claim has to be checked against the length of the resource.
    char room[8000];
    big.buffer = room;
    big.bufferSize = sizeof room;
    EXPECT_NE(PSDGetThumbnailImage(&liar.record, &big), 0);

    qelTypes::TVRapportInfo repeat{};
    // A file without a repeat record answers -1, the same as the unusable records in the next
    // test.
    EXPECT_EQ(PSDGetRapportInfo(&r.record, &repeat), -1);
}

TEST(PsdRead, RepeatRecordScalesToTheFile)
{
    qeltest::TempDir dir;
    // Builds a file of 20 rows by 40 columns with the given repeat record. `stored` may be smaller
    // than the structure, which gives a record that is cut short.
    auto withRepeat = [&](const char* name, const qelTypes::TVRapportInfo& host, size_t stored) {
        qelTypes::TVRapportInfo fileOrder = host;
        // The record is turned into file byte order on a copy, so the caller's structure stays
        // usable for the next file.
        qelRapp_EndianVRapport(&fileOrder);
        std::string data = "VRap" + std::string(reinterpret_cast<const char*>(&fileOrder), stored);
        void* blob = nullptr;
        size_t length = 0;
        // data() + 4 steps over the four letters in front, so the stored data begins with the
        // record itself; the signature is passed on its own.
        _psdAddToRsrcPtr(&blob, &length, QelFourCC("VRap"), 4000, data.data() + 4, stored);
        std::string resources(static_cast<const char*>(blob), length);
        std::free(blob);
        return dir.write(name, File(Header{1, 3, 20, 40, 8, 3}, "", resources));
    };
    qelTypes::TVRapportInfo tile{};
    tile.horizontal = 5;
    tile.dropNumerator = 3;
    // The tile is 10 by 10 and the file 40 wide and 20 high, so horizontal values are scaled by 4
    // and vertical ones by 2. The different factors show up a mix-up of the two.
    tile.rapportRect = {0, 0, 10, 10};
    tile.finalRect = {1, 1, 30, 30};
    tile.offsetHorizontal = 2;
    tile.offsetVertical = 2;
    Reader r(withRepeat("repeat.psd", tile, sizeof tile));
    ASSERT_EQ(r.started, 0);
    qelTypes::TVRapportInfo out{};
    ASSERT_EQ(PSDGetRapportInfo(&r.record, &out), 0);
    EXPECT_EQ(out.horizontal, 1);
    EXPECT_EQ(out.dropNumerator, 12); // x 4 across
    EXPECT_EQ(out.offsetHorizontal, 8);
    EXPECT_EQ(out.offsetVertical, 4);
    // The right edge goes from 30 to 30 x 4 = 120 and the bottom from 30 to 30 x 2 = 60, while the
    // tile itself grows to the size of the file.
    EXPECT_EQ(out.finalRect.right, 120);
    EXPECT_EQ(out.finalRect.bottom, 60);
    EXPECT_EQ(out.rapportRect.bottom, 20);
    EXPECT_EQ(out.rapportRect.right, 40);
    // The record holds 1 here, which scaled would be 2: the top edge is set to 0 instead.
    EXPECT_EQ(out.finalRect.top, 0);

    // A short record is read into a zeroed one; an empty tile is refused.
    Reader shortRecord(withRepeat("short.psd", tile, 20));
    EXPECT_EQ(PSDGetRapportInfo(&shortRecord.record, &out), -1);
    qelTypes::TVRapportInfo empty = tile;
    empty.rapportRect = {0, 0, 0, 0};
    Reader none(withRepeat("empty.psd", empty, sizeof empty));
    EXPECT_EQ(PSDGetRapportInfo(&none.record, &out), -1);

    // A value that scaled to the file no longer fits 32 bits fails the read.
    for (int32_t qelTypes::TVRapportInfo::*field :
         {&qelTypes::TVRapportInfo::offsetHorizontal, &qelTypes::TVRapportInfo::offsetVertical}) {
        qelTypes::TVRapportInfo far = tile;
        // Across, 600000000 x 4 = 2400000000 is above the largest 32-bit value, 2147483647, so the
        // read fails. Down, x 2 gives 1200000000, which fits, so the same number is accepted
        // there.
        far.*field = 600000000; // x 4 across, x 2 down
        Reader farOut(withRepeat("far.psd", far, sizeof far));
        const int answer = PSDGetRapportInfo(&farOut.record, &out);
        EXPECT_EQ(answer, field == &qelTypes::TVRapportInfo::offsetHorizontal ? -1 : 0);
    }
    qelTypes::TVRapportInfo wide = tile;
    // The limit holds below zero too: -600000000 x 4 is less than -2147483648.
    wide.finalRect.right = -600000000;
    Reader wideOut(withRepeat("wide.psd", wide, sizeof wide));
    EXPECT_EQ(PSDGetRapportInfo(&wideOut.record, &out), -1);
}

// The rows the header promises must lie inside the file before any is read:
// raw rows whole, PackBits rows no longer than every byte a literal of its
// own (twice the row bytes) and their sum within the bytes left.
TEST(PsdRead, RowsTheFileCannotHoldAreRefused)
{
    qeltest::TempDir dir;
    const std::string raw = File(Header{});
    Reader whole(dir.write("raw.psd", raw));
    EXPECT_EQ(whole.started, 0);
    // One missing byte is enough, and it is found at the start and not when the last row is read.
    Reader cutRaw(dir.write("cutraw.psd", raw.substr(0, raw.size() - 1)));
    EXPECT_EQ(cutRaw.started, 1);

    // One channel of two rows of 4 bytes.
    auto packed = [&](int version, std::vector<uint32_t> counts, size_t data) {
        Bytes b;
        b.raw("8BPS").u16(uint32_t(version)).raw(std::string(6, '\0')).u16(1).u32(2).u32(4).u16(8).u16(1);
        b.u32(0).u32(0);
        if (version == 2)
            b.u32(0);
        b.u32(0).u16(1);
        for (uint32_t n : counts)
            version == 2 ? b.u32(n) : b.u16(n);
        b.raw(std::string(data, '\x03'));
        return b.s;
    };
    const struct {
        const char* name;
        int version;
        // A row has 4 bytes, so a count may be at most 8. The first case needs 5 + 8 = 13 bytes
        // and has them; with 12 the same counts are refused. 9 is over the limit although its 9 +
        // 2 = 11 bytes are there.
        std::vector<uint32_t> counts;
        size_t data;
        int started;
    } cases[] = {
        {"fits", 1, {5, 8}, 13, 0},
        {"worst case", 2, {8, 8}, 16, 0},
        {"beyond the worst case", 1, {9, 2}, 11, 1},
        {"beyond the file", 1, {5, 8}, 12, 1},
        {"huge counts", 2, {0x02030405, 0xE6E6E6E6}, 16, 1},
    };
    for (const auto& c : cases) {
        Reader r(dir.write("packed.psd", packed(c.version, c.counts, c.data)));
        EXPECT_EQ(r.started, c.started) << c.name;
    }
}

namespace {

// Writes channels x rows rows of width bytes, row by row, channel by channel
// within a row; row r of channel c holds bytes c * 50 + r + i % 3.
std::string WritePsd(const qeltest::TempDir& dir, const char* name, int channels, int rows, int columns, int mode,
                     int compression, const std::string& resources = "")
{
    const std::string path = dir / name;
    // The calls must come in this order: prepare the record for the path, fill in the picture's
    // fields, start, write the rows, finish.
    PSDFileRecord w{};
    EXPECT_EQ(PSDWritePrepare(&w, path.c_str()), 0);
    w.channels = int16_t(channels);
    w.rows = rows;
    w.columns = columns;
    w.depth = 8;
    w.mode = int16_t(mode);
    w.hRes = 300;
    w.vRes = 150;
    w.compression = int16_t(compression);
    // The record holds a plain pointer and a length, so the resources are copied into memory of
    // their own and not left pointing into the string.
    if (!resources.empty()) {
        w.rsrc = std::malloc(resources.size());
        std::memcpy(w.rsrc, resources.data(), resources.size());
        w.rsrcLength = resources.size();
    }
    EXPECT_EQ(PSDWriteStart(&w), 0);
    std::vector<uint8_t> row(static_cast<size_t>(columns));
    // The channels change fastest here, while the file keeps each channel in one piece, so the
    // writer has to put every row in its own place. As an example, channel 2, row 1, column 5
    // holds 100 + 1 + 2 = 103.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < channels; ++c) {
            for (int i = 0; i < columns; ++i)
                row[size_t(i)] = uint8_t(c * 50 + r + i % 3);
            EXPECT_EQ(PSDWriteRow(&w, r, c, row.data(), columns), 0);
        }
    EXPECT_EQ(PSDWriteFinish(&w), 0);
    return path;
}

} // namespace

TEST(PsdWrite, RoundTripsRawAndPackBitsInAnyReadOrder)
{
    qeltest::TempDir dir;
    for (int compression : {0, 1}) {
        // The resources passed in already hold a resolution entry, three bytes that are no valid
        // record. The writer must put the record's own 300 and 150 in its place.
        const std::string path = WritePsd(dir, "rt.psd", 4, 3, 70, 3, compression, Resource(1005, "old"));
        Reader r(path);
        ASSERT_EQ(r.started, 0) << compression;
        EXPECT_EQ(r.record.version, 1);
        EXPECT_EQ(r.record.compression, compression);
        EXPECT_EQ(r.record.hRes, 300);
        EXPECT_EQ(r.record.vRes, 150);
        EXPECT_EQ(r.record.masks[kPsdExtra], 1u);
        // One block in total: the new resolution took the place of the old one and was not added
        // beside it.
        EXPECT_EQ(_psdCountInRsrcPtr(r.record.rsrc, r.record.rsrcLength, k8BIM), 1);
        std::vector<uint8_t> row(70);
        int length = int(row.size());
        // Channels are mixed and rows run from bottom to top, so neither reader can get by with
        // reading forward; PackBits rows have to be found through their counts.
        for (int c : {2, 0, 3, 1})
            for (int y = 2; y >= 0; --y) {
                ASSERT_EQ(PSDReadRow(&r.record, y, c, row.data(), &length), 0);
                for (int i = 0; i < 70; ++i)
                    ASSERT_EQ(row[size_t(i)], uint8_t(c * 50 + y + i % 3)) << c << " " << y << " " << i;
            }
        // A null buffer asks for the row length, 70 bytes for 70 columns of 8 bits. A buffer said
        // to be shorter than that is refused.
        int asked = 0;
        EXPECT_EQ(PSDReadRow(&r.record, 0, 0, nullptr, &asked), 0);
        EXPECT_EQ(asked, 70);
        int tooShort = 10;
        EXPECT_EQ(PSDReadRow(&r.record, 0, 0, row.data(), &tooShort), 1);
    }
    // Raw data: channel 0 first, rows x row bytes each.
    const std::string raw = qeltest::TempDir::read(WritePsd(dir, "raw.psd", 2, 2, 3, 3, 0));
    // The last 12 bytes are the whole picture: 2 channels x 2 rows x 3 bytes. Channel 1 starts at
    // 50, which is 0x32.
    const std::string tail = raw.substr(raw.size() - 12);
    EXPECT_EQ(tail, std::string("\x00\x01\x02\x01\x02\x03\x32\x33\x34\x33\x34\x35", 12));
}

TEST(PsdWrite, ChoosesPsbModesAndPalette)
{
    qeltest::TempDir dir;
    // One column above the 30000 that a PSD allows, so the writer must choose the large format by
    // itself.
    const std::string wide = WritePsd(dir, "wide.psb", 1, 2, 30001, 1, 1);
    const std::string bytes = qeltest::TempDir::read(wide);
    // The version is at bytes 4 and 5, high byte first, so byte 5 holds its value.
    EXPECT_EQ(bytes[5], 2);
    Reader r(wide);
    ASSERT_EQ(r.started, 0);
    EXPECT_EQ(r.record.version, 2);
    std::vector<uint8_t> row(30001);
    int length = int(row.size());
    ASSERT_EQ(PSDReadRow(&r.record, 1, 0, row.data(), &length), 0);
    // The last column, in row 1: 1 + 30000 % 3 = 1. It shows that a row above the old width limit
    // comes back to its end.
    EXPECT_EQ(row[30000], uint8_t(1 + 30000 % 3));

    // 30000 is still PSD; an indexed record gets a 768-byte palette; mode 11
    // is written as RGB.
    EXPECT_EQ(qeltest::TempDir::read(WritePsd(dir, "edge.psd", 1, 1, 30000, 1, 0))[5], 1);
    const std::string indexed = qeltest::TempDir::read(WritePsd(dir, "idx.psd", 1, 1, 2, 2, 0));
    // The length of the colour mode section follows the 26-byte header: 0x00000300 is 768, three
    // tables of 256 entries.
    EXPECT_EQ(indexed.substr(26, 4), std::string("\x00\x00\x03\x00", 4));
    EXPECT_EQ(qeltest::TempDir::read(WritePsd(dir, "rgb16.psd", 3, 1, 2, 11, 0))[25], 3);
}

TEST(PsdWrite, ReportsAFullDisk)
{
    PSDFileRecord w{};
    // On Linux /dev/full can be opened, but writing to it fails as if the disk had no room.
    // Preparing therefore succeeds and the error comes later.
    ASSERT_EQ(PSDWritePrepare(&w, "/dev/full"), 0);
    w.channels = 1;
    w.rows = 64;
    w.columns = 4096;
    w.depth = 8;
    w.mode = 1;
    // The results of the start and of the rows are left unchecked because buffered output may
    // report the failure at any later write. What counts is that the finish call reports it at the
    // latest.
    PSDWriteStart(&w);
    std::vector<uint8_t> row(4096, 3);
    for (int r = 0; r < 64; ++r)
        PSDWriteRow(&w, r, 0, row.data(), 4096);
    EXPECT_NE(PSDWriteFinish(&w), 0);
    PSDFileRecord none{};
    EXPECT_EQ(PSDWritePrepare(&none, "/nonexistent-folder/x.psd"), 1);
    // Finishing a record whose preparation failed must also give an error and not report a written
    // file.
    EXPECT_NE(PSDWriteFinish(&none), 0);
}

TEST(PsdRead, GhostscriptSpotChannels)
{
    Reader r(std::string(QEL_IMAGE_FIXTURES) + "/gs-psdcmyk.psd");
    ASSERT_EQ(r.started, 0);
    // Four CMYK channels and two spot channels. That is why the colour mask is 0xF and the extra
    // mask 0x3.
    EXPECT_EQ(r.record.channels, 6);
    EXPECT_EQ(r.record.mode, 4);
    EXPECT_EQ(r.record.rows, 16);
    EXPECT_EQ(r.record.columns, 24);
    EXPECT_EQ(r.record.masks[kPsdColour], 0xFu);
    EXPECT_EQ(r.record.masks[kPsdExtra], 0x3u);
    // The first call asks for the size, the second fills a string of just that length. It is 18
    // bytes: 1 + 4 for Gold and 1 + 12 for Harbour Blue.
    size_t size = 0;
    ASSERT_EQ(PSDGetChannelNames(&r.record, &size, nullptr), 0);
    std::string names(size, '\0');
    ASSERT_EQ(PSDGetChannelNames(&r.record, &size, names.data()), 0);
    EXPECT_EQ(names, std::string("\x04" "Gold" "\x0c" "Harbour Blue"));
    EXPECT_EQ(PSDGetDiplayInfo(&r.record, &size, nullptr), 0);
    // 28 bytes for two spot channels, 14 for each.
    EXPECT_EQ(size, 28u);
    EXPECT_EQ(PSDGetEmbeddedProfile(&r.record, &size, nullptr), 0);

    // Ink amounts are stored inverted: 255 no ink, 0 full ink.
    std::vector<uint8_t> row(24);
    int length = 24;
    // Channels 0 to 3 are the CMYK plates, so 4 is the first spot colour and 5 the second.
    ASSERT_EQ(PSDReadRow(&r.record, 15, 4, row.data(), &length), 0); // Gold, bottom row
    EXPECT_EQ(row[20], 0);
    EXPECT_EQ(row[2], 255);
    ASSERT_EQ(PSDReadRow(&r.record, 0, 5, row.data(), &length), 0); // Harbour Blue, top row
    // About half ink; one step either way is allowed for rounding.
    EXPECT_NEAR(row[20], 128, 1);
    EXPECT_EQ(row[2], 255);
    ASSERT_EQ(PSDReadRow(&r.record, 0, 0, row.data(), &length), 0); // cyan
    EXPECT_NEAR(row[2], 128, 1);
    EXPECT_EQ(row[20], 255);
}
