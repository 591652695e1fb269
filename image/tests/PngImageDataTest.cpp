// A progressive PNG's image data read by the engine's own reader (ISA-L's
// inflater and our unfiltering): files ImageMagick writes with every filter,
// both bit depths and the four colour types that qualify give the very
// pixels libvips' own PNG loader and libpng give; the chunks of the image
// data laid out otherwise (one chunk, many small ones, a chunk boundary
// inside the zlib header) change nothing; damaged files fail in words
// naming the file.

#include "FileOpens.h"
#include "ImageTestSupport.h"
#include "PeerProgram.h"
#include "QelLoadFile.h"
#include "QelPng.h"
#include "QelPngAhead.h"
#include "QelPngImageData.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using imagetest::PixelsOf;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// --- files made by ImageMagick -------------------------------------------------------

struct Kind {
    int colourType; // 0 grey, 2 RGB, 4 grey with alpha, 6 RGBA
    int depth;
    int filter; // ImageMagick's png:compression-filter, 5 adaptive
    int width;
    int height;
    int level = 6;
};

std::string Describe(const Kind& k)
{
    return "colour type " + std::to_string(k.colourType) + ", " + std::to_string(k.depth) + " bits, filter " +
           std::to_string(k.filter) + ", " + std::to_string(k.width) + " x " + std::to_string(k.height) +
           ", level " + std::to_string(k.level);
}

// A PNG of `kind` written by ImageMagick: a plasma (smooth, so the filters'
// neighbours matter and Paeth's ties occur) stretched to the size, with a
// gradient as alpha where the colour type has one. Empty when convert fails or is missing.
std::string WriteByImageMagick(const qeltest::TempDir& dir, const Kind& k, const std::string& name)
{
    const std::string convert = qeltest::FindProgram("convert");
    if (convert.empty())
        return std::string();
    const std::string size = std::to_string(k.width) + "x" + std::to_string(k.height);
    const std::string path = dir / name;
    std::vector<std::string> arguments = {convert,   "-seed",   std::to_string(k.width + k.filter),
                                          "-size",   "64x64",   "plasma:",
                                          "-resize", size + "!"};
    if (k.colourType == 4 || k.colourType == 6)
        arguments.insert(arguments.end(),
                         {"(", "-size", size, "gradient:", ")", "-compose", "CopyOpacity", "-composite"});
    if (k.colourType == 0 || k.colourType == 4)
        arguments.insert(arguments.end(), {"-colorspace", "Gray"});
    arguments.insert(arguments.end(), {"-depth", std::to_string(k.depth), "-define",
                                       "png:color-type=" + std::to_string(k.colourType), "-define",
                                       "png:bit-depth=" + std::to_string(k.depth), "-define",
                                       "png:compression-filter=" + std::to_string(k.filter), "-define",
                                       "png:compression-level=" + std::to_string(k.level), "-define",
                                       "png:exclude-chunks=date,time", "PNG:" + path});
    const qeltest::ProgramRun run = qeltest::RunProgram(arguments);
    EXPECT_TRUE(run.ok()) << run.err;
    if (!run.ok())
        return std::string();
    // ImageMagick writes another kind, with a warning, where it cannot
    // write the one asked for: the header must say what was asked.
    const std::string file = ReadAll(path);
    EXPECT_GT(file.size(), 29u);
    EXPECT_EQ(file.substr(12, 4), "IHDR");
    EXPECT_EQ(int(uint8_t(file[24])), k.depth) << Describe(k);
    EXPECT_EQ(int(uint8_t(file[25])), k.colourType) << Describe(k);
    EXPECT_EQ(int(uint8_t(file[28])), 0) << Describe(k);
    EXPECT_EQ(file.find("tRNS"), std::string::npos) << Describe(k);
    return path;
}

// --- the file's chunks, laid out again -----------------------------------------------

struct Chunk {
    std::string type;
    std::string data;
};

std::vector<Chunk> ChunksOf(const std::string& file)
{
    std::vector<Chunk> chunks;
    size_t at = 8;
    while (at + 12 <= file.size()) {
        const auto* p = reinterpret_cast<const uint8_t*>(file.data() + at);
        const size_t length = size_t(p[0]) << 24 | size_t(p[1]) << 16 | size_t(p[2]) << 8 | p[3];
        chunks.push_back({file.substr(at + 4, 4), file.substr(at + 8, length)});
        at += 12 + length;
    }
    return chunks;
}

std::string BigEndian(uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// The chunk's bytes, its CRC computed by zlib.
std::string ChunkBytes(const Chunk& chunk)
{
    const std::string typed = chunk.type + chunk.data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()));
    return BigEndian(uint32_t(chunk.data.size())) + typed + BigEndian(uint32_t(crc));
}

std::string FileOf(const std::vector<Chunk>& chunks)
{
    std::string file = "\x89PNG\r\n\x1a\n";
    for (const Chunk& chunk : chunks)
        file += ChunkBytes(chunk);
    return file;
}

std::string ImageDataOf(const std::vector<Chunk>& chunks)
{
    std::string stream;
    for (const Chunk& chunk : chunks)
        if (chunk.type == "IDAT")
            stream += chunk.data;
    return stream;
}

// `chunks` with `stream` as their image data, in IDAT chunks of the sizes
// `sizes` gives in turn (the last size repeated), where the first IDAT was.
std::vector<Chunk> WithImageData(const std::vector<Chunk>& chunks, const std::string& stream,
                                 const std::vector<size_t>& sizes)
{
    std::vector<Chunk> out;
    bool placed = false;
    for (const Chunk& chunk : chunks) {
        if (chunk.type != "IDAT") {
            out.push_back(chunk);
            continue;
        }
        if (placed)
            continue;
        placed = true;
        size_t at = 0;
        for (size_t i = 0; at < stream.size(); i++) {
            const size_t size = sizes[i < sizes.size() ? i : sizes.size() - 1];
            out.push_back({"IDAT", stream.substr(at, size)});
            at += size;
        }
    }
    return out;
}

// --- the peers' pixels -------------------------------------------------------------

// libvips' own PNG loader's pixels; empty on failure.
Bytes PixelsOfVipsPngload(const std::string& path)
{
    VipsImage* image = nullptr;
    if (vips_pngload(path.c_str(), &image, nullptr) != 0) {
        ADD_FAILURE() << imagetest::TakeVipsError();
        return {};
    }
    Bytes pixels = PixelsOf(image);
    g_object_unref(image);
    return pixels;
}

// libpng's lines of the file, 16-bit samples in the host's order; empty on
// failure.
Bytes PixelsOfLibpng(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return {};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Bytes pixels;
    if (setjmp(png_jmpbuf(png))) {
        pixels.clear();
    } else {
        png_init_io(png, f);
        png_read_info(png, info);
        if (png_get_bit_depth(png, info) == 16 && G_BYTE_ORDER != G_BIG_ENDIAN)
            png_set_swap(png);
        png_read_update_info(png, info);
        const size_t line = png_get_rowbytes(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        pixels.resize(line * height);
        for (png_uint_32 y = 0; y < height; y++)
            png_read_row(png, pixels.data() + line * y, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return pixels;
}

std::shared_ptr<qelfolders::TReadFile> Opened(const std::string& path)
{
    auto file = std::make_shared<qelfolders::TReadFile>();
    std::string reason;
    EXPECT_EQ(qelfolders::OpenForReading(path, *file, reason), 0) << reason;
    return file;
}

// The engine's pixels of the file, read as a source placed once is (from
// the top) or with random access; empty (the error taken into `error`) on
// failure.
Bytes PixelsOfEngine(const std::string& path, VipsAccess access, std::string* error = nullptr)
{
    try {
        const QelVImage image = qelvips::LoadFile(Opened(path), "qelpngload", {}, access);
        size_t size = 0;
        void* memory = vips_image_write_to_memory(image.image(), &size);
        const std::string text = imagetest::TakeVipsError();
        if (!memory) {
            if (error)
                *error = text;
            return {};
        }
        Bytes out(static_cast<uint8_t*>(memory), static_cast<uint8_t*>(memory) + size);
        g_free(memory);
        return out;
    } catch (const vips::VError& failure) {
        if (error)
            *error = failure.what();
        imagetest::TakeVipsError();
        return {};
    }
}

// The file as the engine and libpng read it is what libvips' loader gives.
void ExpectPeersPixels(const std::string& path, const std::string& what)
{
    const Bytes expected = PixelsOfVipsPngload(path);
    ASSERT_FALSE(expected.empty()) << what;
    EXPECT_TRUE(PixelsOfLibpng(path) == expected) << what << ": libpng";
    std::string error;
    const Bytes once = PixelsOfEngine(path, VIPS_ACCESS_SEQUENTIAL, &error);
    EXPECT_EQ(once.size(), expected.size()) << what << ": " << error;
    EXPECT_TRUE(once == expected) << what << ": read from the top";
    EXPECT_TRUE(PixelsOfEngine(path, VIPS_ACCESS_RANDOM) == expected) << what << ": random access";
}

// Every filter at both depths and in the four colour types, at widths from
// one pixel (whose line is a single pixel, so no pixel has a left
// neighbour) to thousands.
TEST(PngImageData, ImageMagicksFilesGiveThePeersPixelsForEveryFilterDepthAndColourType)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    const int widths[] = {1, 2, 37, 1501, 3001};
    int turn = 0;
    for (const int colourType : {0, 2, 4, 6})
        for (const int depth : {8, 16})
            for (int filter = 0; filter <= 5; filter++) {
                const int width = widths[turn++ % 5];
                // The plasma stretched, and as made: rough from pixel to
                // pixel, so every tie of Paeth's distances occurs.
                for (const Kind& kind :
                     {Kind{colourType, depth, filter, width, width > 1000 ? 11 : 40, 1 + turn % 9},
                      Kind{colourType, depth, filter, 64, 64, 9}}) {
                    const std::string path = WriteByImageMagick(
                        dir, kind, "f" + std::to_string(turn) + "-" + std::to_string(kind.width) + ".png");
                    ASSERT_FALSE(path.empty()) << Describe(kind);
                    ExpectPeersPixels(path, Describe(kind));
                }
            }
}

// A source the engine hands over as its descriptor's path is read through
// that descriptor itself, never opened again by the path: its pixels, read
// from the top (a source too large to be decoded ahead) or with random
// access, are the peer's, and no read of them opens the file once its
// header is read. Before, each read of the pixels opened the path again.
// (The opens are counted on the file rather than made impossible by
// leaving no descriptor free: the sanitizers' runtime needs descriptors of
// its own to check a call.)
TEST(PngImageData, ASourceGivenAsItsDescriptorsPathIsReadThroughThatDescriptorAlone)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    struct Case {
        Kind kind;
        VipsAccess access;
    };
    const Case cases[] = {{{2, 8, 5, 1024, 1024}, VIPS_ACCESS_SEQUENTIAL},
                          {{6, 16, 4, 301, 120}, VIPS_ACCESS_RANDOM},
                          {{0, 8, 1, 61, 40}, VIPS_ACCESS_RANDOM}};
    int turn = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.kind));
        const std::string path = WriteByImageMagick(dir, c.kind, "held-" + std::to_string(turn++) + ".png");
        ASSERT_FALSE(path.empty());
        const Bytes expected = PixelsOfVipsPngload(path);
        ASSERT_FALSE(expected.empty());
        const QelVImage image = qelvips::LoadFile(Opened(path), "qelpngload", {}, c.access);
        void* memory = nullptr;
        size_t size = 0;
        const qeltest::FileOpens opens(path, IN_ACCESS);
        ASSERT_TRUE(opens.Watching());
        memory = vips_image_write_to_memory(image.image(), &size);
        ASSERT_NE(memory, nullptr) << imagetest::TakeVipsError();
        EXPECT_EQ(opens.Count(), 0);
        EXPECT_TRUE(Bytes(static_cast<uint8_t*>(memory), static_cast<uint8_t*>(memory) + size) == expected);
        g_free(memory);
    }
}

// The image data in one chunk, in chunks of a few bytes, and split inside
// the zlib header (its first byte alone) or just after it: the same pixels.
TEST(PngImageData, TheImageDataGivesTheSamePixelsHoweverItsChunksCutIt)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    const Kind kind{6, 16, 5, 301, 120, 9};
    const std::string made = WriteByImageMagick(dir, kind, "made.png");
    ASSERT_FALSE(made.empty());
    const std::vector<Chunk> chunks = ChunksOf(ReadAll(made));
    const std::string stream = ImageDataOf(chunks);
    ASSERT_GT(stream.size(), 70000u); // ImageMagick wrote several chunks
    const std::vector<std::vector<size_t>> layouts = {{stream.size()}, {1, 1, 5, 3}, {1},
                                                      {2, 7},          {3, 1000},    {65536, 1}};
    for (size_t i = 0; i < layouts.size(); i++) {
        const std::string path = dir.write("layout" + std::to_string(i) + ".png",
                                           FileOf(WithImageData(chunks, stream, layouts[i])));
        ExpectPeersPixels(path, "layout " + std::to_string(i));
    }
}

// A PNG of `width` x `height` RGB pixels of 16 bits written by libvips'
// saver (ramps across and down, Paeth's filter on every line); empty on
// failure.
std::string WriteWideByLibvips(const qeltest::TempDir& dir, int width, int height)
{
    const std::string path = dir / ("wide-" + std::to_string(width) + ".png");
    VipsImage* xy = nullptr;
    VipsImage* wide = nullptr;
    VipsImage* rgb = nullptr;
    bool made = vips_xyz(&xy, width, height, nullptr) == 0 && vips_cast_ushort(xy, &wide, nullptr) == 0;
    if (made) {
        VipsImage* both[] = {wide, wide};
        VipsImage* three = nullptr;
        made = vips_bandjoin(both, &three, 2, nullptr) == 0 &&
               vips_extract_band(three, &rgb, 0, "n", 3, nullptr) == 0;
        if (three)
            g_object_unref(three);
    }
    if (made)
        made = vips_pngsave(rgb, path.c_str(), "compression", 1, "filter", VIPS_FOREIGN_PNG_FILTER_PAETH,
                            nullptr) == 0;
    for (VipsImage* image : {xy, wide, rgb})
        if (image)
            g_object_unref(image);
    EXPECT_TRUE(made) << imagetest::TakeVipsError();
    return made ? path : std::string();
}

// Image data of several MiB, inflated a part at a time while its lines are
// taken (lines of 9 KiB, and lines of more than 2 MiB, each taken in
// parts): the same pixels as the peers, read from the top and with random
// access.
TEST(PngImageData, ImageDataOfManyMiBGivesThePeersPixelsWhateverItsLinesLength)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    const Kind kind{2, 16, 5, 1500, 1000, 1};
    const std::string path = WriteByImageMagick(dir, kind, "large.png");
    ASSERT_FALSE(path.empty()) << Describe(kind);
    ExpectPeersPixels(path, Describe(kind));
    const std::string wide = WriteWideByLibvips(dir, 400000, 5);
    ASSERT_FALSE(wide.empty());
    ExpectPeersPixels(wide, "400000 x 5 RGB of 16 bits");
}

// A stop raised while image data of many MiB is inflated ahead of the lines
// taken (the inflater waiting for room, or at work) fails the lines after
// it, saying so, read from the top and with random access; the image then
// closes, its inflater ended.
TEST(PngImageData, AStopRaisedWhileImageDataOfManyMiBIsInflatedEndsTheRead)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    const Kind kind{2, 16, 5, 1500, 1000, 1};
    const std::string path = WriteByImageMagick(dir, kind, "large.png");
    ASSERT_FALSE(path.empty()) << Describe(kind);
    for (const VipsAccess access : {VIPS_ACCESS_SEQUENTIAL, VIPS_ACCESS_RANDOM}) {
        for (const int before : {0, 20}) {
            SCOPED_TRACE(std::to_string(access) + ", stopped after " + std::to_string(before) + " lines");
            auto stop = std::make_shared<std::atomic<bool>>(false);
            const QelVImage image = qelvips::LoadFile(Opened(path), "qelpngload", {}, access, stop);
            VipsRegion* region = vips_region_new(image.image());
            if (before > 0) {
                const VipsRect first{0, 0, image.Xsize(), before};
                EXPECT_EQ(vips_region_prepare(region, &first), 0) << imagetest::TakeVipsError();
            }
            stop->store(true);
            const VipsRect rest{0, before, image.Xsize(), image.Ysize() - before};
            EXPECT_NE(vips_region_prepare(region, &rest), 0);
            EXPECT_NE(imagetest::TakeVipsError().find("the read was stopped"), std::string::npos);
            g_object_unref(region);
        }
    }
}

// --- damaged files -----------------------------------------------------------------

struct Damage {
    const char* what;
    // The file's bytes from the sound file's chunks.
    std::string (*make)(const std::vector<Chunk>& chunks, const std::string& stream, size_t lineBytes);
    // Words the error holds (besides the file's name).
    const char* words;
};

// The inflated image data, for damage inside it.
std::string Inflated(const std::string& stream, size_t size)
{
    std::string raw(size, '\0');
    uLongf length = uLongf(size);
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &length,
                         reinterpret_cast<const Bytef*>(stream.data()), uLong(stream.size())),
              Z_OK);
    EXPECT_EQ(length, uLongf(size));
    return raw;
}

std::string Deflated(const std::string& raw)
{
    std::string stream(compressBound(uLong(raw.size())), '\0');
    uLongf length = uLongf(stream.size());
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(stream.data()), &length,
                        reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 6),
              Z_OK);
    stream.resize(length);
    return stream;
}

// The bits of a deflate stream, packed from the low bit of each byte up.
struct DeflateBits {
    std::string bytes;
    int used = 8;
    // `count` bits of `value`, its low bit first (a header field).
    void field(unsigned value, int count)
    {
        for (int i = 0; i < count; i++) {
            if (used == 8) {
                bytes += '\0';
                used = 0;
            }
            bytes.back() = char(uint8_t(bytes.back()) | ((value >> i) & 1u) << used);
            used++;
        }
    }
};

constexpr int kDamagedHeight = 50;
const std::vector<size_t> kChunkSizes = {4000};

const Damage kDamages[] = {
    {"cut short inside its image data",
     [](const std::vector<Chunk>& chunks, const std::string&, size_t) {
         const std::string file = FileOf(chunks);
         return file.substr(0, file.find("IDAT") + 3000);
     },
     "runs past the end of the file"},
    {"cut short after an IDAT chunk",
     [](const std::vector<Chunk>& chunks, const std::string&, size_t) {
         const std::string file = FileOf(chunks);
         return file.substr(0, file.find("IDAT") + 4 + 4000 + 4);
     },
     "ends before its last line, at the end of the file"},
    {"an IDAT chunk's CRC changed",
     [](const std::vector<Chunk>& chunks, const std::string&, size_t) {
         std::string file = FileOf(chunks);
         const size_t idat = file.find("IDAT");
         file[idat + 4 + 4000] = char(file[idat + 4 + 4000] ^ 1);
         return file;
     },
     "fails its CRC check"},
    {"the Adler-32 changed",
     [](const std::vector<Chunk>& chunks, const std::string& stream, size_t) {
         std::string changed = stream;
         changed.back() = char(changed.back() ^ 0x10);
         return FileOf(WithImageData(chunks, changed, kChunkSizes));
     },
     "fails its Adler-32 check"},
    {"a line's filter byte 7",
     [](const std::vector<Chunk>& chunks, const std::string& stream, size_t lineBytes) {
         std::string raw = Inflated(stream, (lineBytes + 1) * kDamagedHeight);
         raw[(lineBytes + 1) * 20] = 7;
         return FileOf(WithImageData(chunks, Deflated(raw), kChunkSizes));
     },
     "line 21 of"},
    {"the stream one line short",
     [](const std::vector<Chunk>& chunks, const std::string& stream, size_t lineBytes) {
         const std::string raw = Inflated(stream, (lineBytes + 1) * kDamagedHeight);
         return FileOf(
             WithImageData(chunks, Deflated(raw.substr(0, raw.size() - lineBytes - 1)), kChunkSizes));
     },
     "ends before its last line"},
    {"the stream cut before its Adler-32, its chunks whole",
     [](const std::vector<Chunk>& chunks, const std::string& stream, size_t) {
         return FileOf(WithImageData(chunks, stream.substr(0, stream.size() - 4), kChunkSizes));
     },
     "ends before its compressed stream does"},
    {"an IDAT chunk's length past the end of the file",
     [](const std::vector<Chunk>& chunks, const std::string&, size_t) {
         std::string file = FileOf(chunks);
         const size_t length = file.find("IDAT", file.find("IDAT") + 1) - 4;
         file.replace(length, 4, BigEndian(uint32_t(file.size())));
         return file;
     },
     "runs past the end of the file"},
    {"a tEXt chunk amid the image data",
     [](const std::vector<Chunk>& chunks, const std::string&, size_t) {
         std::vector<Chunk> changed;
         for (const Chunk& chunk : chunks) {
             changed.push_back(chunk);
             if (chunk.type == "IDAT" && changed.size() > 1 && changed[changed.size() - 2].type != "IDAT")
                 changed.push_back({"tEXt", std::string("Comment\0in the way", 18)});
         }
         return FileOf(changed);
     },
     "ends before its last line, at a tEXt chunk"},
    {"a Huffman code whose lengths claim more codes than its bits hold",
     [](const std::vector<Chunk>& chunks, const std::string& stream, size_t) {
         // The final block, of dynamic codes: 257 literal and length codes,
         // one distance code, and the 19 code length codes all of one bit.
         DeflateBits bits;
         bits.field(1, 1);
         bits.field(2, 2);
         bits.field(0, 5);
         bits.field(0, 5);
         bits.field(15, 4);
         for (int i = 0; i < 19; i++)
             bits.field(1, 3);
         const std::string changed = stream.substr(0, 2) + bits.bytes + std::string(64, '\0');
         return FileOf(WithImageData(chunks, changed, kChunkSizes));
     },
     "is damaged: its compressed stream is invalid"},
    {"a match reaching back past the stream's first byte, some lines in",
     [](const std::vector<Chunk>& chunks, const std::string& stream, size_t lineBytes) {
         // The sound lines up to line 31 in a stored block, then a block of
         // fixed codes whose first match reaches back 32768 bytes.
         const std::string raw = Inflated(stream, (lineBytes + 1) * kDamagedHeight);
         const std::string kept = raw.substr(0, (lineBytes + 1) * 30 + 7);
         // Not final, stored: its three bits, then to the byte's end.
         std::string out = stream.substr(0, 2) + std::string(1, '\0');
         const uint16_t length = uint16_t(kept.size());
         out += char(length & 0xff);
         out += char(length >> 8);
         out += char(~length & 0xff);
         out += char((~length >> 8) & 0xff);
         out += kept;
         DeflateBits fixed;
         fixed.field(1, 1);
         fixed.field(1, 2);
         // Length 3 (code 257: 0000001), distance code 29 (11101) with 13
         // extra bits all set: 32768.
         for (const int bit : {0, 0, 0, 0, 0, 0, 1})
             fixed.field(unsigned(bit), 1);
         for (const int bit : {1, 1, 1, 0, 1})
             fixed.field(unsigned(bit), 1);
         fixed.field(0x1fff, 13);
         out += fixed.bytes + std::string(64, '\0');
         return FileOf(WithImageData(chunks, out, kChunkSizes));
     },
     "is damaged: its compressed stream is invalid"},
    {"a damaged zlib header",
     [](const std::vector<Chunk>& chunks, const std::string& stream, size_t) {
         std::string changed = stream;
         changed[1] = char(changed[1] ^ 1);
         return FileOf(WithImageData(chunks, changed, kChunkSizes));
     },
     "no valid zlib header"},
};

// What libpng lets pass once every line is read: image data past the lines
// or bytes after the stream (with a warning), and no IEND chunk at all.
const Damage kTolerated[] = {
    {"a byte after the compressed stream",
     [](const std::vector<Chunk>& chunks, const std::string& stream, size_t) {
         return FileOf(WithImageData(chunks, stream + "x", kChunkSizes));
     },
     "after the end of its compressed image data"},
    {"the stream one line long",
     [](const std::vector<Chunk>& chunks, const std::string& stream, size_t lineBytes) {
         const std::string raw = Inflated(stream, (lineBytes + 1) * kDamagedHeight);
         return FileOf(WithImageData(chunks, Deflated(raw + raw.substr(0, lineBytes + 1)), kChunkSizes));
     },
     "more image data than its lines hold"},
    {"no IEND chunk",
     [](const std::vector<Chunk>& chunks, const std::string&, size_t) {
         std::vector<Chunk> changed = chunks;
         changed.pop_back();
         return FileOf(changed);
     },
     ""},
};

// The chunks of a sound 200 x 50 RGB file of ImageMagick's, its image data
// cut into IDAT chunks of kChunkSizes; empty when it cannot be made.
std::vector<Chunk> SoundChunks(const qeltest::TempDir& dir)
{
    const Kind kind{2, 8, 5, 200, kDamagedHeight, 1};
    const std::string made = WriteByImageMagick(dir, kind, "made.png");
    if (made.empty())
        return {};
    const std::vector<Chunk> chunks = ChunksOf(ReadAll(made));
    return WithImageData(chunks, ImageDataOf(chunks), kChunkSizes);
}

// Each damage fails the read in words naming the file (by its own name on
// the engine's road, which reads it through its descriptor's path, or by
// the name given to the reader itself),
// read from the top, with random access and by the reader itself; none
// crashes.
TEST(PngImageData, DamagedImageDataFailsInWordsNamingTheFile)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    const std::vector<Chunk> sound = SoundChunks(dir);
    ASSERT_FALSE(sound.empty());
    ASSERT_EQ(sound.back().type, "IEND");
    const std::string stream = ImageDataOf(sound);
    ASSERT_GT(stream.size(), 8000u); // three chunks at least
    ExpectPeersPixels(dir.write("sound.png", FileOf(sound)), "the sound file");

    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.what);
        const std::string path = dir.write("damaged.png", damage.make(sound, stream, 200 * 3));
        for (const VipsAccess access : {VIPS_ACCESS_SEQUENTIAL, VIPS_ACCESS_RANDOM}) {
            auto file = Opened(path);
            std::string error;
            try {
                const QelVImage image = qelvips::LoadFile(file, "qelpngload", {}, access);
                size_t size = 0;
                // libvips' own caches in front of the loader may answer
                // the failed lines with the error posted but the write
                // going on: what is asked here is the error.
                g_free(vips_image_write_to_memory(image.image(), &size));
                error = imagetest::TakeVipsError();
            } catch (const vips::VError& failure) {
                error = failure.what();
            }
            EXPECT_NE(error.find(damage.words), std::string::npos) << access << ": " << error;
            // The file by its own name, never by the descriptor's path.
            EXPECT_NE(error.find("\"" + file->path() + "\""), std::string::npos) << error;
        }
        VipsImage* out = vips_image_new();
        size_t size = 0;
        void* memory = nullptr;
        if (qelvips__png_read(path.c_str(), out) == 0)
            memory = vips_image_write_to_memory(out, &size);
        EXPECT_EQ(memory, nullptr);
        g_free(memory);
        g_object_unref(out);
        const std::string error = imagetest::TakeVipsError();
        EXPECT_NE(error.find(damage.words), std::string::npos) << error;
        EXPECT_NE(error.find("\"" + path + "\""), std::string::npos) << error;
    }
}

// A file whose every line is whole reads as the sound file does, as with
// libpng: what is amiss after the lines is only warned of.
TEST(PngImageData, WhatIsAmissAfterTheLastLineOnlyWarnsAsWithLibpng)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    const std::vector<Chunk> sound = SoundChunks(dir);
    ASSERT_FALSE(sound.empty());
    const std::string stream = ImageDataOf(sound);
    const auto pixels = [](const std::string& path, VipsAccess access) {
        const QelVImage image = qelvips::LoadFile(Opened(path), "qelpngload", {}, access);
        size_t size = 0;
        void* memory = vips_image_write_to_memory(image.image(), &size);
        std::string bytes(static_cast<const char*>(memory), size);
        g_free(memory);
        return bytes;
    };
    const std::string soundPath = dir.write("sound.png", FileOf(sound));
    const std::string expected = pixels(soundPath, VIPS_ACCESS_RANDOM);
    ASSERT_FALSE(expected.empty());
    for (const Damage& damage : kTolerated) {
        SCOPED_TRACE(damage.what);
        const std::string path = dir.write("tolerated.png", damage.make(sound, stream, 200 * 3));
        for (const VipsAccess access : {VIPS_ACCESS_SEQUENTIAL, VIPS_ACCESS_RANDOM}) {
            vips_error_clear();
            EXPECT_EQ(pixels(path, access), expected) << access;
            const std::string warning = imagetest::TakeVipsError();
            if (*damage.words) {
                EXPECT_NE(warning.find(damage.words), std::string::npos) << access << ": " << warning;
            }
        }
    }
}

// --- the reader itself -------------------------------------------------------------

// The reader of a file's image data, as the PNG reader starts it: the file
// open at its first IDAT chunk, the header's size and samples given, the
// stop its own. Lines are taken into buffers with the byte before each
// the reader's.
struct DirectRead {
    explicit DirectRead(const std::string& path, const std::atomic<bool>* stop)
    {
        const std::string file = ReadAll(path);
        const size_t ihdr = file.find("IHDR");
        const size_t idat = file.find("IDAT");
        EXPECT_NE(ihdr, std::string::npos);
        EXPECT_NE(idat, std::string::npos);
        if (ihdr == std::string::npos || idat == std::string::npos)
            return;
        const auto* header = reinterpret_cast<const uint8_t*>(file.data() + ihdr + 4);
        width = uint32_t(header[0]) << 24 | uint32_t(header[1]) << 16 | uint32_t(header[2]) << 8 | header[3];
        height = uint32_t(header[4]) << 24 | uint32_t(header[5]) << 16 | uint32_t(header[6]) << 8 | header[7];
        const int depth = header[8];
        const int channels = header[9] == 0 ? 1 : header[9] == 2 ? 3 : header[9] == 4 ? 2 : 4;
        stream = std::fopen(path.c_str(), "rb");
        EXPECT_NE(stream, nullptr) << path;
        if (!stream || std::fseek(stream, long(idat - 4), SEEK_SET) != 0)
            return;
        data = std::make_unique<qelvips::PngImageData>(stream, path, width, height, channels, depth, stop);
        for (Bytes& line : lines)
            line.assign(data->lineBytes() + 1, 0);
    }
    ~DirectRead()
    {
        data.reset();
        if (stream)
            std::fclose(stream);
    }
    DirectRead(const DirectRead&) = delete;
    DirectRead& operator=(const DirectRead&) = delete;

    // The next line; false with `error` set.
    bool next(std::string& error)
    {
        Bytes& line = lines[row % 2];
        const Bytes& previous = lines[(row + 1) % 2];
        const bool ok = data->NextLine(line.data() + 1, row == 0 ? nullptr : previous.data() + 1, error);
        row += ok ? 1 : 0;
        return ok;
    }

    FILE* stream = nullptr;
    uint32_t width = 0, height = 0;
    std::unique_ptr<qelvips::PngImageData> data;
    Bytes lines[2];
    uint32_t row = 0;
};

// The image of `path` decoded whole by the reader itself, as a source
// decoded ahead of its reader is, its lines without their filter bytes;
// empty (the error in `error`) on failure, what it warns of in `warning`.
Bytes DecodedWhole(const std::string& path, std::string& error, std::string& warning,
                   const std::atomic<bool>* stop = nullptr)
{
    DirectRead read(path, stop);
    if (!read.data)
        return {};
    const size_t line = read.data->lineBytes();
    Bytes block(size_t(read.height) * (line + 1));
    if (!read.data->DecodeWhole(block.data(), error))
        return {};
    warning = read.data->TakeWarning();
    Bytes pixels;
    for (size_t y = 0; y < read.height; ++y)
        pixels.insert(pixels.end(), block.begin() + ptrdiff_t(1 + y * (line + 1)),
                      block.begin() + ptrdiff_t(1 + y * (line + 1) + line));
    return pixels;
}

// The whole image decoded at once gives the peers' pixels for every filter
// at both depths in the four colour types, meets each damage in the words
// its lines meet it in, warns of what is amiss after the lines as they do,
// and sees a stop raised before it.
TEST(PngImageData, AWholeDecodeGivesThePeersPixelsAndMeetsWhatTheLinesMeet)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    int turn = 0;
    for (const int colourType : {0, 2, 4, 6})
        for (const int depth : {8, 16})
            for (int filter = 0; filter <= 5; filter++) {
                const Kind kind{colourType, depth, filter, 1 + 37 * (turn % 4), 40, 1 + turn % 9};
                const std::string path = WriteByImageMagick(dir, kind, "w" + std::to_string(turn++) + ".png");
                ASSERT_FALSE(path.empty()) << Describe(kind);
                std::string error, warning;
                EXPECT_TRUE(DecodedWhole(path, error, warning) == PixelsOfVipsPngload(path))
                    << Describe(kind) << ": " << error;
                EXPECT_EQ(warning, "") << Describe(kind);
            }

    const std::vector<Chunk> sound = SoundChunks(dir);
    ASSERT_FALSE(sound.empty());
    const std::string stream = ImageDataOf(sound);
    for (const Damage& damage : kDamages) {
        const std::string path = dir.write("damaged.png", damage.make(sound, stream, 200 * 3));
        std::string error, warning;
        EXPECT_TRUE(DecodedWhole(path, error, warning).empty()) << damage.what;
        EXPECT_NE(error.find(damage.words), std::string::npos) << damage.what << ": " << error;
        EXPECT_NE(error.find("\"" + path + "\""), std::string::npos) << damage.what << ": " << error;
    }
    const std::string soundPath = dir.write("sound.png", FileOf(sound));
    const Bytes expected = PixelsOfVipsPngload(soundPath);
    for (const Damage& damage : kTolerated) {
        const std::string path = dir.write("tolerated.png", damage.make(sound, stream, 200 * 3));
        std::string error, warning;
        EXPECT_TRUE(DecodedWhole(path, error, warning) == expected) << damage.what << ": " << error;
        EXPECT_NE(warning.find(damage.words), std::string::npos) << damage.what << ": " << warning;
    }
    const std::atomic<bool> stop{true};
    std::string error, warning;
    EXPECT_TRUE(DecodedWhole(soundPath, error, warning, &stop).empty());
    EXPECT_NE(error.find("the read was stopped"), std::string::npos) << error;
}

// A stop raised between lines fails the next line and every line after,
// saying so, whatever the reader has inflated ahead of the lines taken:
// the reader's own stop, with no guard of a pipeline around it. A stream
// of a few hundred KiB inflated by its reader itself, and one of many MiB
// inflated on the stages' threads (before its first line, while the
// inflater runs ahead, and once the ring has wrapped).
TEST(PngImageData, AStopRaisedBetweenLinesFailsTheReadersNextLineWhateverItHasInflated)
{
    qeltest::TempDir dir;
    struct Case {
        int width, height;
        std::vector<uint32_t> before;
    };
    for (const Case& c : {Case{480, 120, {0, 1, 60}}, Case{1500, 1000, {0, 1, 20, 400}}}) {
        const std::string path = WriteWideByLibvips(dir, c.width, c.height);
        ASSERT_FALSE(path.empty());
        for (const uint32_t before : c.before) {
            SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", stopped after " +
                         std::to_string(before) + " lines");
            std::atomic<bool> stop{false};
            DirectRead read(path, &stop);
            ASSERT_TRUE(read.data);
            std::string error;
            for (uint32_t y = 0; y < before; y++)
                ASSERT_TRUE(read.next(error)) << error;
            stop.store(true);
            EXPECT_FALSE(read.next(error));
            EXPECT_EQ(error, "the read was stopped");
            error.clear();
            EXPECT_FALSE(read.next(error));
            EXPECT_EQ(error, "the read was stopped");
        }
    }
}

// The threads of this process, as the kernel counts them.
size_t ThreadsOfProcess()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0)
            return size_t(std::stoul(line.substr(8)));
    ADD_FAILURE() << "no thread count in /proc/self/status";
    return 0;
}

// The readers' stages' threads of the whole process, and the sources of
// the thread tests: one file of libvips', `width` x `height` 16-bit RGB,
// libpng's pixels of it, and the threads before any is read.
constexpr int kSources = 24;
constexpr size_t kStageThreads = 4;

struct ManySources {
    ManySources(int width, int height) : path(WriteWideByLibvips(dir, width, height))
    {
        if (!path.empty())
            expected = PixelsOfLibpng(path);
        before = ThreadsOfProcess();
    }
    bool ok() const { return !path.empty() && !expected.empty(); }

    qeltest::TempDir dir;
    std::string path;
    Bytes expected;
    size_t before = 0;
};

// Many sources of many MiB each read in part, as a page reads its sources
// a band at a time, and left there: the threads their reading starts stay
// a few for the whole process, however many sources there are, and each
// source then reads on to its last line with the peers' pixels.
TEST(PngImageData, ThreadsOfManySourcesReadInPartDoNotGrowWithTheirNumber)
{
    const ManySources made(1500, 400);
    ASSERT_TRUE(made.ok());
    const std::string& path = made.path;
    const Bytes& expected = made.expected;
    const size_t before = made.before;
    std::vector<std::unique_ptr<DirectRead>> reads;
    std::string error;
    for (int i = 0; i < kSources; i++) {
        reads.push_back(std::make_unique<DirectRead>(path, nullptr));
        ASSERT_TRUE(reads.back()->data);
        for (int y = 0; y < 30; y++)
            ASSERT_TRUE(reads.back()->next(error)) << error;
        EXPECT_LE(ThreadsOfProcess(), before + kStageThreads) << "after " << i + 1 << " sources";
    }
    for (const auto& read : reads) {
        Bytes pixels;
        const size_t line = read->data->lineBytes();
        while (read->row < read->height) {
            ASSERT_TRUE(read->next(error)) << error;
            const Bytes& last = read->lines[(read->row - 1) % 2];
            pixels.insert(pixels.end(), last.begin() + 1, last.end());
        }
        EXPECT_EQ(pixels.size(), line * (read->height - 30));
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), expected.begin() + ptrdiff_t(line * 30)));
        EXPECT_LE(ThreadsOfProcess(), before + kStageThreads);
    }
}

// Many sources of a few MiB placed once, each read from the top as a page
// reads them (a few lines decoded ahead of its reader), read in part and
// left: the threads that decode ahead of them stay a few for the whole
// process, however many sources there are; each then reads on with the
// peers' pixels.
TEST(PngImageData, SourcesReadFromTheTopInPartHoldNoThreadEach)
{
    const ManySources made(1500, 500);
    ASSERT_TRUE(made.ok());
    const std::string& path = made.path;
    const Bytes& expected = made.expected;
    const size_t before = made.before;
    std::vector<QelVImage> images;
    std::vector<VipsRegion*> regions;
    for (int i = 0; i < kSources; i++) {
        images.push_back(qelvips::LoadFile(Opened(path), "qelpngload", {}, VIPS_ACCESS_SEQUENTIAL));
        regions.push_back(vips_region_new(images.back().image()));
        const VipsRect top{0, 0, images.back().Xsize(), 20};
        ASSERT_EQ(vips_region_prepare(regions.back(), &top), 0) << imagetest::TakeVipsError();
        EXPECT_LE(ThreadsOfProcess(), before + kStageThreads) << "after " << i + 1 << " sources";
    }
    const size_t line = expected.size() / 500;
    for (VipsRegion* region : regions) {
        const VipsRect rest{0, 20, region->im->Xsize, 480};
        ASSERT_EQ(vips_region_prepare(region, &rest), 0) << imagetest::TakeVipsError();
        for (int y = 20; y < 500; y++)
            ASSERT_EQ(std::memcmp(VIPS_REGION_ADDR(region, 0, y), expected.data() + line * size_t(y), line),
                      0)
                << "line " << y;
        g_object_unref(region);
    }
    EXPECT_LE(ThreadsOfProcess(), before + kStageThreads);
}

// --- small sources decoded ahead ---------------------------------------------------

// Small sources of every kind whose headers a page reads before it reads
// their lines from the top, a band at a time: decoded ahead on the readers'
// pool, each gives the peers' pixels, a stop raised after its decode still
// ends its read, and sources closed with their decodes queued or under way
// go without a trace.
TEST(PngImageData, SmallSourcesDecodedAheadGiveThePeersPixelsAndStillStop)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    const Kind kinds[] = {{0, 8, 5, 61, 40}, {2, 8, 4, 80, 33}, {4, 16, 1, 17, 50},
                          {6, 16, 2, 45, 45}, {2, 16, 3, 1, 70}, {6, 8, 0, 90, 20}};
    std::vector<std::string> paths;
    std::vector<Bytes> expected;
    for (const Kind& kind : kinds) {
        paths.push_back(WriteByImageMagick(dir, kind, "small-" + std::to_string(paths.size()) + ".png"));
        ASSERT_FALSE(paths.back().empty()) << Describe(kind);
        expected.push_back(PixelsOfVipsPngload(paths.back()));
        ASSERT_FALSE(expected.back().empty()) << Describe(kind);
    }
    // Closed at once, decodes queued or under way: nothing of them stays.
    for (int round = 0; round < 3; ++round) {
        std::vector<QelVImage> closed;
        for (const std::string& path : paths)
            closed.push_back(qelvips::LoadFile(Opened(path), "qelpngload", {}, VIPS_ACCESS_SEQUENTIAL));
    }
    qelvips::WaitForPngDecodesAheadForTests();

    auto stop = std::make_shared<std::atomic<bool>>(false);
    std::vector<QelVImage> images, stopped;
    const uint64_t begun = qelvips::PngDecodesAheadBegun();
    for (const std::string& path : paths) {
        images.push_back(qelvips::LoadFile(Opened(path), "qelpngload", {}, VIPS_ACCESS_SEQUENTIAL));
        stopped.push_back(qelvips::LoadFile(Opened(path), "qelpngload", {}, VIPS_ACCESS_SEQUENTIAL, stop));
    }
    qelvips::WaitForPngDecodesAheadForTests();
    EXPECT_GT(qelvips::PngDecodesAheadBegun(), begun) << "the headers read begin decodes ahead";
    stop->store(true);
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(Describe(kinds[i]));
        size_t size = 0;
        void* memory = vips_image_write_to_memory(images[i].image(), &size);
        ASSERT_NE(memory, nullptr) << imagetest::TakeVipsError();
        EXPECT_TRUE(Bytes(static_cast<uint8_t*>(memory), static_cast<uint8_t*>(memory) + size) == expected[i]);
        g_free(memory);
        // Asked of the image itself, in one request on this thread: libvips'
        // memory sink now and then ends in success after its one failed
        // area, as its workers race.
        VipsRegion* region = vips_region_new(stopped[i].image());
        ASSERT_NE(region, nullptr);
        const VipsRect all{0, 0, stopped[i].image()->Xsize, stopped[i].image()->Ysize};
        EXPECT_NE(vips_region_prepare(region, &all), 0);
        g_object_unref(region);
        EXPECT_NE(imagetest::TakeVipsError().find("the read was stopped"), std::string::npos);
    }
}

} // namespace

namespace {

// The process's address space at its largest so far, and now, in bytes
// (/proc/self/status: VmPeak, VmSize).
size_t ProcessBytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return size_t(std::stoull(line.substr(std::strlen(key)))) * 1024;
    return 0;
}

// A stage that throws, in its call on the pool or as it is started, fails
// its own decode ahead only: the process goes on, the sources read give the
// peers' pixels (their readers decode them themselves), and the pool's
// threads are all free again, so later sources are decoded ahead as before.
TEST(PngImageData, AStageThatThrowsFailsItsOwnDecodeAheadOnly)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    const Kind kind{2, 8, 4, 40, 30};
    const std::string path = WriteByImageMagick(dir, kind, "small.png");
    ASSERT_FALSE(path.empty());
    const Bytes expected = PixelsOfVipsPngload(path);
    ASSERT_FALSE(expected.empty());
    const struct {
        const char* label;
        void (*arm)(bool on);
    } cases[] = {
        {"the call throws", [](bool on) { qelvips::ThrowInPngDecodesAheadForTests(on); }},
        {"the start throws", [](bool on) { qelvips::FailStageStartsForTests(on ? 1000 : 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        c.arm(true);
        {
            std::vector<QelVImage> images;
            for (int i = 0; i < 2 * qelvips::kStageThreads; ++i)
                images.push_back(qelvips::LoadFile(Opened(path), "qelpngload", {}, VIPS_ACCESS_SEQUENTIAL));
            qelvips::WaitForPngDecodesAheadForTests();
            for (const QelVImage& image : images) {
                size_t size = 0;
                void* memory = vips_image_write_to_memory(image.image(), &size);
                ASSERT_NE(memory, nullptr) << imagetest::TakeVipsError();
                EXPECT_TRUE(Bytes(static_cast<uint8_t*>(memory), static_cast<uint8_t*>(memory) + size) ==
                            expected);
                g_free(memory);
            }
        }
        c.arm(false);
        const uint64_t begun = qelvips::PngDecodesAheadBegun();
        {
            std::vector<QelVImage> images;
            for (int i = 0; i < 2 * qelvips::kStageThreads; ++i)
                images.push_back(qelvips::LoadFile(Opened(path), "qelpngload", {}, VIPS_ACCESS_SEQUENTIAL));
            qelvips::WaitForPngDecodesAheadForTests();
        }
        EXPECT_GT(qelvips::PngDecodesAheadBegun(), begun) << "no thread of the pool is lost";
    }
}

// A source rewritten in place between the header read that queued its
// decode ahead and the decode, its header now asking for a gigabyte: the
// decode takes no more than the block it was queued with (it allocated
// what the rewritten header asked for, on a thread of the pool).
TEST(PngImageData, ADecodeAheadOfASourceRewrittenSinceItsHeaderAllocatesOnlyWhatItWasQueuedWith)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    const Kind kind{0, 8, 4, 40, 30};
    const std::string path = WriteByImageMagick(dir, kind, "rewritten.png");
    const std::string other = WriteByImageMagick(dir, kind, "other.png");
    ASSERT_FALSE(path.empty());
    ASSERT_FALSE(other.empty());
    // The pool's threads made, so that they weigh nothing below.
    {
        const QelVImage warm = qelvips::LoadFile(Opened(other), "qelpngload", {}, VIPS_ACCESS_SEQUENTIAL);
        qelvips::WaitForPngDecodesAheadForTests();
    }
    std::vector<Chunk> chunks = ChunksOf(ReadAll(path));
    ASSERT_EQ(chunks.front().type, "IHDR");
    constexpr uint32_t kSide = 32768; // a gigabyte of grey
    chunks.front().data.replace(0, 8, BigEndian(kSide) + BigEndian(kSide));
    const std::string rewritten = FileOf(chunks);

    // Queued while no stage can start, so the decode begins only after the
    // file has been rewritten.
    qelvips::FailStageStartsForTests(1000);
    const QelVImage image = qelvips::LoadFile(Opened(path), "qelpngload", {}, VIPS_ACCESS_SEQUENTIAL);
    ASSERT_TRUE(image.image() != nullptr) << imagetest::TakeVipsError();
    ASSERT_EQ(image.image()->Xsize, kind.width);
    {
        std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
        out << rewritten;
    }
    qelvips::FailStageStartsForTests(0);
    const size_t before = ProcessBytes("VmSize:");
    const uint64_t begun = qelvips::PngDecodesAheadBegun();
    {
        // Another source queued starts the runners, which take the first.
        const QelVImage next = qelvips::LoadFile(Opened(other), "qelpngload", {}, VIPS_ACCESS_SEQUENTIAL);
        qelvips::WaitForPngDecodesAheadForTests();
    }
    EXPECT_GT(qelvips::PngDecodesAheadBegun(), begun + 1) << "both were decoded ahead";
    EXPECT_LT(ProcessBytes("VmPeak:"), before + (size_t(kSide) * kSide) / 2)
        << "the decode allocated what the rewritten header asked for";
}

// The pixels of `image`, read whole through libvips' memory sink; empty
// with the failure recorded.
Bytes PixelsRead(const QelVImage& image)
{
    size_t size = 0;
    void* memory = vips_image_write_to_memory(image.image(), &size);
    if (!memory) {
        ADD_FAILURE() << imagetest::TakeVipsError();
        return {};
    }
    Bytes pixels(static_cast<uint8_t*>(memory), static_cast<uint8_t*>(memory) + size);
    g_free(memory);
    return pixels;
}

// A page of many small sources decodes each ahead into a block of its own:
// the memory of a block its reader has let go is taken by the next decode
// (a fresh block's every page is faulted in as it is first written), which
// gives its own pixels, and no memory is kept once no decode is queued or
// held.
TEST(PngImageData, ADecodeAheadTakesTheMemoryOfABlockLetGoAndNoneIsKeptOnceNoneIsQueued)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    const Kind first{2, 8, 4, 40, 30}, second{2, 8, 3, 40, 30};
    const std::string a = WriteByImageMagick(dir, first, "a.png"),
                      b = WriteByImageMagick(dir, first, "b.png"),
                      c = WriteByImageMagick(dir, second, "c.png");
    ASSERT_FALSE(a.empty() || b.empty() || c.empty());
    const Bytes expectedA = PixelsOfVipsPngload(a), expectedC = PixelsOfVipsPngload(c);
    ASSERT_FALSE(expectedA.empty() || expectedC.empty());
    ASSERT_NE(expectedA, expectedC);
    {
        const QelVImage read = qelvips::LoadFile(Opened(a), "qelpngload", {}, VIPS_ACCESS_SEQUENTIAL);
        const QelVImage queued = qelvips::LoadFile(Opened(b), "qelpngload", {}, VIPS_ACCESS_SEQUENTIAL);
        qelvips::WaitForPngDecodesAheadForTests();
        EXPECT_EQ(PixelsRead(read), expectedA);
        // Its last line given, its block is let go while another is held.
        EXPECT_GT(qelvips::PngSpareBytesKept(), 0u);
        const uint64_t reused = qelvips::PngBlocksReused();
        const QelVImage next = qelvips::LoadFile(Opened(c), "qelpngload", {}, VIPS_ACCESS_SEQUENTIAL);
        qelvips::WaitForPngDecodesAheadForTests();
        EXPECT_GT(qelvips::PngBlocksReused(), reused) << "the next decode made a block of its own";
        EXPECT_EQ(PixelsRead(next), expectedC);
        EXPECT_EQ(PixelsRead(queued), expectedA);
    }
    EXPECT_EQ(qelvips::PngSpareBytesKept(), 0u) << "memory is kept with no decode queued";
}

// A small source of each kind read once from the top, decoded ahead, has
// its header read once, by its load: neither its decode nor its reader,
// which takes the decode, reads it again. Before, the reader read it a
// second time.
TEST(PngImageData, ASmallSourceDecodedAheadHasItsHeaderReadOnce)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    const Kind kinds[] = {{0, 8, 5, 61, 40}, {2, 16, 3, 30, 20}, {4, 8, 1, 17, 50}, {6, 16, 2, 45, 45}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(Describe(kind));
        const std::string path = WriteByImageMagick(dir, kind, Describe(kind) + ".png");
        ASSERT_FALSE(path.empty());
        const Bytes expected = PixelsOfVipsPngload(path);
        ASSERT_FALSE(expected.empty());
        const uint64_t before = qelvips::PngHeadersRead();
        const QelVImage image = qelvips::LoadFile(Opened(path), "qelpngload", {}, VIPS_ACCESS_SEQUENTIAL);
        ASSERT_TRUE(image.image() != nullptr) << imagetest::TakeVipsError();
        qelvips::WaitForPngDecodesAheadForTests();
        size_t size = 0;
        void* memory = vips_image_write_to_memory(image.image(), &size);
        ASSERT_NE(memory, nullptr) << imagetest::TakeVipsError();
        EXPECT_TRUE(Bytes(static_cast<uint8_t*>(memory), static_cast<uint8_t*>(memory) + size) == expected);
        g_free(memory);
        EXPECT_EQ(qelvips::PngHeadersRead() - before, 1u);
    }
}

// A small source decoded ahead gives its lines from its decode in any
// order, the bottom half before the top, and lines asked for again once
// every line has been given are decoded again from the file: each time the
// peer's pixels.
TEST(PngImageData, LinesOfADecodeAheadAskedForInAnyOrderAndAgainGiveThePeersPixels)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    const Kind kind{2, 8, 4, 40, 30};
    const std::string path = WriteByImageMagick(dir, kind, "held.png");
    ASSERT_FALSE(path.empty());
    const Bytes expected = PixelsOfVipsPngload(path);
    ASSERT_FALSE(expected.empty());
    const size_t line = size_t(kind.width) * 3;
    const QelVImage image = qelvips::LoadFile(Opened(path), "qelpngload", {}, VIPS_ACCESS_SEQUENTIAL);
    ASSERT_TRUE(image.image() != nullptr) << imagetest::TakeVipsError();
    qelvips::WaitForPngDecodesAheadForTests();
    VipsRegion* region = vips_region_new(image.image());
    ASSERT_NE(region, nullptr);
    const int half = kind.height / 2;
    const struct {
        int top, bottom;
    } asks[] = {{half, kind.height}, {0, half}, {0, kind.height}, {3, 9}};
    for (const auto& ask : asks) {
        SCOPED_TRACE("lines " + std::to_string(ask.top) + " to " + std::to_string(ask.bottom));
        const VipsRect rect{0, ask.top, kind.width, ask.bottom - ask.top};
        ASSERT_EQ(vips_region_prepare(region, &rect), 0) << imagetest::TakeVipsError();
        for (int y = ask.top; y < ask.bottom; ++y)
            ASSERT_EQ(std::memcmp(VIPS_REGION_ADDR(region, 0, y), expected.data() + line * size_t(y), line),
                      0)
                << "line " << y;
    }
    g_object_unref(region);
}

} // namespace
