// The TIFF and PSD readers against files made from their layouts, and the
// PackBits codec of their rows.
#include "CNewDataController.h"
#include "CRWPSDFile.h"
#include "CRWTiffFile.h"
#include "IndexedTestFiles.h"
#include "TempDir.h"
#include "UPackBits.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace indexedtest;

namespace {

// Writes small TIFF and PSD files from an in-memory picture and checks that the readers give back
// its size, resolution, palette and rows, and the agreed codes for what they refuse. A reader is
// driven in a fixed order: OpenFile, ReadPrepare, descriptors, ReadStart, ReadRow, ReadFinish. The
// helpers here fetch typed descriptors and palette tables and compare whole pictures, and the
// format tests build on them. The last tests call the PackBits codec directly on short byte rows.
template <typename T> T descriptor(CRWImageFile& file, uint32_t key)
{
    // Zeroed first, so a refused read is compared as 0 and not as stray memory. The size passed
    // comes from T, so T must be the descriptor's exact type: kRows, for one, is refused in 4
    // bytes.
    T value{};
    EXPECT_EQ(file.ReadDescriptor(key, &value, sizeof value), 0);
    return value;
}

std::vector<uint8_t> lut(CRWImageFile& file, uint32_t key)
{
    std::vector<uint8_t> table(256);
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and compiles only in a
    // void function.
    EXPECT_EQ(file.ReadDescriptor(key, table.data(), 256), 0);
    return table;
}

// Reads every row of plane 0 and compares it with the picture's indices.
void expectRows(CRWImageFile& file, const Image& image)
{
    // The ASSERTs below leave this helper, not the calling test, which carries on after a failed
    // row. ReadStart and ReadFinish bracket one pass, so the helper can be called again on the
    // same open file.
    ASSERT_EQ(file.ReadStart(), 0);
    for (uint32_t y = 0; y < image.height; ++y) {
        const uint8_t* row = nullptr;
        int64_t length = 0;
        ASSERT_EQ(file.ReadRow(y, 0, &row, &length), 0) << "row " << y;
        // A row may be longer than the picture is wide, so just the first width bytes are
        // compared.
        ASSERT_GE(length, int64_t(image.width));
        EXPECT_EQ(std::memcmp(row, image.indices.data() + size_t(y) * image.width, image.width), 0) << "row " << y;
    }
    EXPECT_EQ(file.ReadFinish(), 0);
}

} // namespace

// One file to write and the pixels per inch to expect: resolution is given in unit, expected is
// after conversion.
struct TiffCase {
    const char* name;
    uint16_t unit;
    float resolution;
    uint16_t compression;
    double expected;
};

class TiffPaletteTest : public ::testing::TestWithParam<TiffCase> {};

TEST_P(TiffPaletteTest, ReadsSizeResolutionHighBytesAndRowsAcrossStrips)
{
    const TiffCase& c = GetParam();
    qeltest::TempDir dir;
    const Image image = Bands(37, 11, {3, 9, 200, 255});
    TiffOptions options;
    options.unit = c.unit;
    options.resolution = c.resolution;
    options.compression = c.compression;
    ASSERT_TRUE(WriteTiff(dir / "in.tif", image, options));

    // Declared before the reader that is given its address, so it is destroyed after it.
    CNewDataController memory;
    CRWTiffFile file(&memory, (dir / "in.tif").c_str());
    ASSERT_TRUE(CRWTiffFile::IsTiffFile((dir / "in.tif").c_str()));
    ASSERT_EQ(file.OpenFile(CRWImageFile::kRead), 0);
    ASSERT_EQ(file.ReadPrepare(), 0);
    EXPECT_EQ(descriptor<int16_t>(file, rwkey::kMode), 2);
    EXPECT_EQ(descriptor<int16_t>(file, rwkey::kDepth), 8);
    EXPECT_EQ(descriptor<int64_t>(file, rwkey::kRows), 11);
    EXPECT_EQ(descriptor<int64_t>(file, rwkey::kColumns), 37);
    // Compared with a tolerance, since the value passes through a TIFF rational, a float and
    // perhaps a factor of 2.54.
    EXPECT_NEAR(descriptor<double>(file, rwkey::kHRes), c.expected, 1e-3);
    EXPECT_NEAR(descriptor<double>(file, rwkey::kVRes), c.expected, 1e-3);
    // The 8-bit palette is the high byte of each 16-bit map entry.
    const std::vector<uint8_t> red = lut(file, rwkey::kRedLUT), blue = lut(file, rwkey::kBlueLUT);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(red[size_t(i)], image.red[i]);
        ASSERT_EQ(blue[size_t(i)], image.blue[i]);
    }
    expectRows(file, image);
    // The import reads every row twice.
    expectRows(file, image);
    EXPECT_EQ(file.CloseFile(), 0);
}

// 100 per centimetre is 100 x 2.54 = 254 per inch. Without a unit the 500 has no scale and 72 is
// expected instead. The last two cases keep inches and vary the compression. The names become test
// names, so they may hold no spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(Units, TiffPaletteTest,
                         ::testing::Values(TiffCase{"inch", RESUNIT_INCH, 300, COMPRESSION_NONE, 300},
                                           TiffCase{"centimetre", RESUNIT_CENTIMETER, 100, COMPRESSION_NONE, 254},
                                           TiffCase{"none", RESUNIT_NONE, 500, COMPRESSION_NONE, 72},
                                           TiffCase{"lzw", RESUNIT_INCH, 150, COMPRESSION_LZW, 150},
                                           TiffCase{"packbits", RESUNIT_INCH, 72, COMPRESSION_PACKBITS, 72}),
                         [](const auto& info) { return std::string(info.param.name); });

// Files that leave out what TIFF gives a default (and the resolution, which
// it gives none), as Python's imaging library writes a palette image.
TEST(TiffReaderTest, ReadsAFileWithoutTheTagsItsWriterLeftOut)
{
    // The first case leaves options.resolution untouched, so its 300 has to agree with what
    // TiffOptions writes by default; without the tags 72 is expected.
    struct Case {
        const char* what;
        bool samplesTag, resolutionTags;
        double resolution;
    } cases[] = {{"no SamplesPerPixel", false, true, 300},
                 {"no resolution", true, false, 72},
                 {"neither", false, false, 72}};
    qeltest::TempDir dir;
    const Image image = Bands(9, 5, {2, 7, 64});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TiffOptions options;
        options.samplesTag = c.samplesTag;
        options.resolutionTags = c.resolutionTags;
        const std::string path = dir / "pil.tif";
        ASSERT_TRUE(WriteTiff(path, image, options));
        // Looks at the file through libtiff first, to prove that the tags are really absent.
        // TIFFGetField returns 0 for a tag that is not set, where TIFFGetFieldDefaulted would
        // supply the default and hide the difference.
        TIFF* check = TIFFOpen(path.c_str(), "r");
        ASSERT_TRUE(check);
        uint16_t samples = 0;
        float xres = 0;
        EXPECT_EQ(TIFFGetField(check, TIFFTAG_SAMPLESPERPIXEL, &samples) != 0, c.samplesTag);
        EXPECT_EQ(TIFFGetField(check, TIFFTAG_XRESOLUTION, &xres) != 0, c.resolutionTags);
        TIFFClose(check);

        CNewDataController memory;
        CRWTiffFile file(&memory, path.c_str());
        ASSERT_EQ(file.OpenFile(CRWImageFile::kRead), 0);
        ASSERT_EQ(file.ReadPrepare(), 0);
        EXPECT_EQ(descriptor<int16_t>(file, rwkey::kChannels), 1);
        EXPECT_EQ(descriptor<int16_t>(file, rwkey::kMode), 2);
        EXPECT_EQ(descriptor<int16_t>(file, rwkey::kDepth), 8);
        EXPECT_DOUBLE_EQ(descriptor<double>(file, rwkey::kHRes), c.resolution);
        EXPECT_DOUBLE_EQ(descriptor<double>(file, rwkey::kVRes), c.resolution);
        expectRows(file, image);
        EXPECT_EQ(file.CloseFile(), 0);
    }
}

TEST(TiffReaderTest, RefusesWhatItCannotReadWithItsCodes)
{
    qeltest::TempDir dir;
    CNewDataController memory;
    // "II" but not a TIFF: the content test passes, libtiff does not open it.
    const std::string fake = dir.write("fake.tif", "II\x2a\x00garbage");
    EXPECT_TRUE(CRWTiffFile::IsTiffFile(fake.c_str()));
    CRWTiffFile broken(&memory, fake.c_str());
    EXPECT_EQ(broken.OpenFile(CRWImageFile::kRead), -36);
    // A missing file is a plain "no" from the content test, not an error.
    EXPECT_FALSE(CRWTiffFile::IsTiffFile((dir / "missing.tif").c_str()));

    // A 4-bit palette cannot fill the 256-entry palette: refused, not read past its map.
    const Image image = Bands(8, 2, {1, 2});
    TiffOptions four;
    // Four bits give 2^4 = 16 map entries, against the 256 that a palette descriptor holds.
    four.depth = 4;
    ASSERT_TRUE(WriteTiff(dir / "four.tif", image, four));
    CRWTiffFile small(&memory, (dir / "four.tif").c_str());
    // This file is a valid TIFF, so opening succeeds and the refusal comes one step later, from
    // ReadPrepare, with -1 instead of the -36 of a failed open.
    ASSERT_EQ(small.OpenFile(CRWImageFile::kRead), 0);
    EXPECT_EQ(small.ReadPrepare(), -1);

    ASSERT_TRUE(WriteTiff(dir / "ok.tif", image));
    CRWTiffFile file(&memory, (dir / "ok.tif").c_str());
    // The same object is tried with each value and then opened properly below, so a refused
    // permission must leave the reader usable. The casts give the braced list one element type.
    for (int16_t permission : {int16_t(0), int16_t(3), int16_t(4), int16_t(7)})
        EXPECT_EQ(file.OpenFile(permission), -36) << permission;
    ASSERT_EQ(file.OpenFile(32), 0);
    ASSERT_EQ(file.ReadPrepare(), 0);
    // Four bytes for the eight-byte row count: refused with -50, not cut short. An unknown key
    // gets the same code.
    int32_t wrong = 0;
    EXPECT_EQ(file.ReadDescriptor(rwkey::kRows, &wrong, 4), -50);
    EXPECT_EQ(file.ReadDescriptor(rwkey::Code("Xyzw"), &wrong, 4), -50);
    ASSERT_EQ(file.ReadStart(), 0);
    const uint8_t* row = nullptr;
    int64_t length = 0;
    // The arguments are row, then plane. The picture has one plane and rows 0 and 1, so plane 1
    // and row 2 are the first values out of range.
    EXPECT_EQ(file.ReadRow(0, 1, &row, &length), -36);
    EXPECT_EQ(file.ReadRow(2, 0, &row, &length), -36);
    EXPECT_EQ(file.ReadFinish(), 0);
}

TEST(TiffReaderTest, WritesAnIndexedFileThatReadsBack)
{
    qeltest::TempDir dir;
    CNewDataController memory;
    const Image image = Bands(19, 5, {0, 4, 17});
    const std::string path = dir / "out.tif";
    {
        // The writer lives in its own block, so it is closed and destroyed before the reader opens
        // the same path.
        CRWTiffFile out(&memory, path.c_str());
        ASSERT_EQ(out.OpenFile(CRWImageFile::kWrite), 0);
        // The types matter: the sizes passed below (2 and 8) are written by hand and must match
        // these variables.
        const int16_t mode = 2, depth = 8, channels = 1, packbits = 1;
        const int64_t rows = image.height, cols = image.width;
        const double res = 200;
        // The descriptors go in between OpenFile and WritePrepare, before the first row is
        // written.
        ASSERT_EQ(out.WriteDescriptor(rwkey::kMode, &mode, 2), 0);
        ASSERT_EQ(out.WriteDescriptor(rwkey::kDepth, &depth, 2), 0);
        ASSERT_EQ(out.WriteDescriptor(rwkey::kChannels, &channels, 2), 0);
        ASSERT_EQ(out.WriteDescriptor(rwkey::kRows, &rows, 8), 0);
        ASSERT_EQ(out.WriteDescriptor(rwkey::kColumns, &cols, 8), 0);
        ASSERT_EQ(out.WriteDescriptor(rwkey::kHRes, &res, 8), 0);
        ASSERT_EQ(out.WriteDescriptor(rwkey::kVRes, &res, 8), 0);
        ASSERT_EQ(out.WriteDescriptor(rwkey::kCompression, &packbits, 2), 0);
        ASSERT_EQ(out.WriteDescriptor(rwkey::kRedLUT, image.red, 256), 0);
        ASSERT_EQ(out.WriteDescriptor(rwkey::kGreenLUT, image.green, 256), 0);
        ASSERT_EQ(out.WriteDescriptor(rwkey::kBlueLUT, image.blue, 256), 0);
        ASSERT_EQ(out.WritePrepare(), 0);
        ASSERT_EQ(out.WriteStart(), 0);
        for (uint32_t y = 0; y < image.height; ++y)
            ASSERT_EQ(out.WriteRow(y, 0, image.indices.data() + size_t(y) * image.width, image.width), 0);
        ASSERT_EQ(out.WriteFinish(), 0);
        ASSERT_EQ(out.CloseFile(), 0);
    }
    CRWTiffFile in(&memory, path.c_str());
    ASSERT_EQ(in.OpenFile(CRWImageFile::kRead), 0);
    ASSERT_EQ(in.ReadPrepare(), 0);
    EXPECT_EQ(descriptor<int16_t>(in, rwkey::kCompression), 1);
    // The other TIFF tests compare red and blue, so green is looked at here, at an entry the
    // picture uses.
    EXPECT_EQ(lut(in, rwkey::kGreenLUT)[17], image.green[17]);
    expectRows(in, image);
}

// The parameter says whether the rows are PackBits-compressed (true) or raw (false).
class PsdReaderTest : public ::testing::TestWithParam<bool> {};

TEST_P(PsdReaderTest, ReadsPaletteResolutionAndRows)
{
    qeltest::TempDir dir;
    // Once filled below, row 0 starts with 140 equal bytes. A PackBits packet covers at most 128,
    // so the run needs at least two.
    Image image = Bands(150, 7, {5, 6, 6, 6, 6, 200});
    // A long run and a row wider than one literal.
    std::fill_n(image.indices.begin(), 140, uint8_t(6));
    const std::string path =
        dir.write("in.psd", PsdBytes(image, GetParam(), ResolutionResource(72, 150)));
    ASSERT_TRUE(CRWPSDFile::IsPsdFile(path.c_str()));
    ASSERT_FALSE(CRWTiffFile::IsTiffFile(path.c_str()));
    CRWPSDFile file(path.c_str());
    const uint8_t* row = nullptr;
    int64_t length = 0;
    // Rows are refused with -50 until ReadStart: here before the file is open, and again below
    // after ReadPrepare.
    EXPECT_EQ(file.ReadRow(0, 0, &row, &length), -50);
    ASSERT_EQ(file.OpenFile(CRWImageFile::kRead), 0);
    ASSERT_EQ(file.ReadPrepare(), 0);
    EXPECT_EQ(file.ReadRow(0, 0, &row, &length), -50) << "not started";
    EXPECT_EQ(descriptor<int16_t>(file, rwkey::kMode), 2);
    EXPECT_EQ(descriptor<int64_t>(file, rwkey::kColumns), 150);
    // The two resolutions differ on purpose, so that swapping horizontal and vertical would show.
    EXPECT_DOUBLE_EQ(descriptor<double>(file, rwkey::kHRes), 72);
    EXPECT_DOUBLE_EQ(descriptor<double>(file, rwkey::kVRes), 150);
    EXPECT_EQ(lut(file, rwkey::kRedLUT)[200], image.red[200]);
    EXPECT_EQ(lut(file, rwkey::kBlueLUT)[5], image.blue[5]);
    expectRows(file, image);
    // expectRows ended its pass with ReadFinish, so a new pass is started. The refusal below is
    // then about the plane (-36) and not about the order of calls (-50).
    ASSERT_EQ(file.ReadStart(), 0);
    EXPECT_EQ(file.ReadRow(0, 1, &row, &length), -36) << "one plane only";
}

INSTANTIATE_TEST_SUITE_P(Compression, PsdReaderTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PackBits" : "Raw"; });

TEST(PsdReaderTest, FindsAPackedRowOfALaterPlaneBySummingEveryEarlierCount)
{
    // Two planes of three rows; the second plane holds index + 1.
    qeltest::TempDir dir;
    const Image image = Bands(10, 3, {1, 2, 3});
    // Index + 1 makes the planes differ at every pixel, so a row taken from the same place in the
    // first plane cannot match.
    Image second = image;
    for (uint8_t& v : second.indices)
        v = uint8_t(v + 1);
    const std::string out = PsdPlanes({image, second}, true, ResolutionResource(72, 72));
    const std::string path = dir.write("two.psd", out);
    CRWPSDFile file(path.c_str());
    ASSERT_EQ(file.OpenFile(CRWImageFile::kRead), 0);
    ASSERT_EQ(file.ReadPrepare(), 0);
    ASSERT_EQ(file.ReadStart(), 0);
    const uint8_t* row = nullptr;
    int64_t length = 0;
    // No row is read before this one, so its place must come from the count table: plane 1, row 2
    // is entry 1 x 3 + 2 = 5, after the five packed rows 0 to 4.
    ASSERT_EQ(file.ReadRow(2, 1, &row, &length), 0);
    // Row 2 of a picture 10 wide starts at 2 x 10 = 20.
    EXPECT_EQ(std::memcmp(row, second.indices.data() + 20, 10), 0);
}

TEST(PsdReaderTest, RefusesDamagedLayoutsInsteadOfReadingPastThem)
{
    qeltest::TempDir dir;
    const Image image = Bands(12, 4, {1, 2});
    const std::string good = PsdBytes(image, true, ResolutionResource(72, 72));
    // Offsets in the file: header 26, colour data 4 + 768, resources 4 + 28.
    const size_t resourcesAt = 26 + 4 + 768;
    // 798 + 4 + 28 for the resources, 4 for the empty layer section and 2 for the compression code
    // make 836, where the two-byte row counts begin. The code's low byte is therefore at tableAt -
    // 1.
    const size_t tableAt = resourcesAt + 4 + 28 + 4 + 2;

    struct Case {
        const char* what;
        std::string bytes;
        int16_t code;
    };
    std::vector<Case> cases;
    // A well-formed file that lacks the resource gets -1; the damaged ones below get -36.
    cases.push_back({"no resolution resource", PsdBytes(image, true, ResourceBlock(1006, "ab")), -1});
    std::string longResources = good;
    longResources[resourcesAt] = '\x7f'; // the length far beyond the file
    cases.push_back({"resource length past the file", longResources, -36});
    std::string bigCount = good;
    bigCount[tableAt] = '\x40'; // 16384 bytes for a row of 12
    cases.push_back({"byte count above a packed row", bigCount, -36});
    // The count table stays as it was, so the rows it promises end three bytes past the file.
    // ReadPrepare has to notice this before a row is asked for.
    std::string cut = good.substr(0, good.size() - 3);
    cases.push_back({"rows past the end", cut, -36});
    std::string version = good;
    // Numbers are stored high byte first, so byte 5 is the low half of the version at 4 and 5.
    version[5] = 2;
    cases.push_back({"version 2", version, -36});
    std::string zip = good;
    zip[tableAt - 1] = 2;
    cases.push_back({"zip compression", zip, -36});
    cases.push_back({"short header", good.substr(0, 20), -36});
    std::string depth = good;
    // The depth at 22 and 23 turns from 0x0008 into 0xF808, which is -2040 as a signed 16-bit
    // number.
    depth[22] = '\xf8'; // a negative depth
    cases.push_back({"negative depth", depth, -36});
    std::string planes = good;
    planes[13] = 0;
    cases.push_back({"no channel", planes, -36});
    std::string wide = good;
    // The column count at 18 to 21 becomes 0x8000000C, 2147483660, which also overflows a signed
    // 32-bit number.
    wide[18] = '\x80'; // two thousand million columns
    cases.push_back({"columns beyond the format", wide, -36});

    for (const Case& c : cases) {
        const std::string path = dir.write("bad.psd", c.bytes);
        CRWPSDFile file(path.c_str());
        // Opening succeeds even for the damaged files; the layout is judged in ReadPrepare.
        ASSERT_EQ(file.OpenFile(CRWImageFile::kRead), 0) << c.what;
        EXPECT_EQ(file.ReadPrepare(), c.code) << c.what;
    }
}

TEST(PackBitsTest, DecodingStopsAtTheRequestedLengthAndTheSourceEnd)
{
    // A run of 10 asked for 4 bytes gives 4 and writes nothing more.
    const uint8_t run[] = {uint8_t(-9), 0x55};
    uint8_t out[8];
    // The filler shows whether anything is written past the fourth byte. A header of -9 means 1 +
    // 9 = 10 copies.
    std::memset(out, 0xEE, sizeof out);
    EXPECT_EQ(UPackBits::PackBitsDecode(run, sizeof run, out, 4), 4u);
    EXPECT_EQ(out[3], 0x55);
    EXPECT_EQ(out[4], 0xEE);
    // A literal whose bytes are missing stops at the source's end.
    const uint8_t literal[] = {5, 1, 2};
    // The header 5 announces 5 + 1 = 6 bytes but two follow, so the result is 2, the bytes really
    // written.
    EXPECT_EQ(UPackBits::PackBitsDecode(literal, sizeof literal, out, 8), 2u);
    // -128 is skipped.
    const uint8_t skip[] = {0x80, 0, 9};
    // After the skipped 0x80, the header 0 is a literal of one byte, the 9.
    EXPECT_EQ(UPackBits::PackBitsDecode(skip, sizeof skip, out, 1), 1u);
    EXPECT_EQ(out[0], 9);
}

TEST(PackBitsTest, EncodingKeepsTwoEqualBytesBetweenLiteralsInOneLiteral)
{
    const uint8_t row[] = {1, 2, 7, 7, 3, 4};
    uint8_t packed[16];
    const uint32_t n = UPackBits::PackBitsEncode(row, packed, sizeof row);
    // Breaking out the pair would cost 3 + 2 + 3 = 8 bytes; one literal costs a header and six
    // bytes, 7.
    ASSERT_EQ(n, 7u);
    EXPECT_EQ(packed[0], 5) << "one literal of six bytes";
    uint8_t back[6];
    EXPECT_EQ(UPackBits::PackBitsDecode(packed, n, back, 6), 6u);
    EXPECT_EQ(std::memcmp(back, row, 6), 0);
    // Long runs split at 128 and round-trip.
    std::vector<uint8_t> longRow(300, 9);
    // 299 nines split into runs of 128, 128 and 43 at two bytes each, and the final 1 is a
    // two-byte literal: 8 in all.
    longRow[299] = 1;
    std::vector<uint8_t> room(400), again(300);
    const uint32_t m = UPackBits::PackBitsEncode(longRow.data(), room.data(), 300);
    EXPECT_LE(m, 8u);
    EXPECT_EQ(UPackBits::PackBitsDecode(room.data(), m, again.data(), 300), 300u);
    EXPECT_EQ(again, longRow);
}
