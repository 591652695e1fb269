// The JPEG reader and writer: colour types and Adobe's CMYK convention,
// resolution from JFIF, EXIF and Photoshop resources, the ICC profile in
// chunks, the quantisation levels, and damaged or hostile input.

#include "ImageTestSupport.h"
#include "QelJpeg.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <libexif/exif-data.h>

#include <fstream>
#include <iterator>

namespace {

using namespace imagetest;
using Bytes = std::vector<uint8_t>;

struct Marker {
    int code;
    Bytes payload;
};

// The markers before the first scan.
std::vector<Marker> MarkersOf(const Bytes& file)
{
    std::vector<Marker> out;
    size_t at = 2;
    while (at + 4 <= file.size() && file[at] == 0xFF) {
        const int code = file[at + 1];
        const size_t length = size_t(file[at + 2]) << 8 | file[at + 3];
        if (at + 2 + length > file.size())
            break;
        if (code == 0xDA)
            break;
        out.push_back({code, Bytes(file.begin() + long(at) + 4, file.begin() + long(at + 2 + length))});
        at += 2 + length;
    }
    return out;
}

// Builds a file from the markers (after SOI) and the rest of a real file.
Bytes Rebuild(const Bytes& file, const std::vector<Marker>& markers)
{
    Bytes out = {0xFF, 0xD8};
    for (const Marker& m : markers) {
        out.push_back(0xFF);
        out.push_back(uint8_t(m.code));
        const size_t length = m.payload.size() + 2;
        out.push_back(uint8_t(length >> 8));
        out.push_back(uint8_t(length));
        out.insert(out.end(), m.payload.begin(), m.payload.end());
    }
    // The scan and what follows it.
    size_t at = 2;
    while (at + 4 <= file.size()) {
        const size_t length = size_t(file[at + 2]) << 8 | file[at + 3];
        if (file[at + 1] == 0xDA) {
            out.insert(out.end(), file.begin() + long(at), file.end());
            break;
        }
        at += 2 + length;
    }
    return out;
}

Bytes Write(VipsImage* image, int q = 75, const char* profile = nullptr)
{
    void* buf = nullptr;
    size_t len = 0;
    EXPECT_EQ(qelvips__jpeg_write_buffer(image, &buf, &len, q, profile), 0) << TakeVipsError();
    Bytes out(static_cast<uint8_t*>(buf), static_cast<uint8_t*>(buf) + len);
    g_free(buf);
    return out;
}

// Reads a buffer; the bytes are kept with the image.
VipsImage* Read(const Bytes& file, bool headerOnly = false, int shrink = 1, int fail = 0)
{
    auto* copy = new Bytes(file);
    VipsImage* out = vips_image_new();
    g_signal_connect(out, "close", G_CALLBACK(+[](VipsImage*, Bytes* b) { delete b; }), copy);
    if (qelvips__jpeg_read_buffer(copy->data(), copy->size(), out, headerOnly, shrink, fail)) {
        g_object_unref(out);
        return nullptr;
    }
    return out;
}

VipsImage* Flat(const std::vector<uint8_t>& pixel, int width, int height, VipsInterpretation type)
{
    const Bytes samples = Repeat(pixel, size_t(width) * height);
    VipsImage* image = vips_image_new_from_memory_copy(samples.data(), samples.size(), width, height,
                                                       int(pixel.size()), VIPS_FORMAT_UCHAR);
    image->Type = type;
    return image;
}

void SaveFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

Bytes LoadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

int CountMarkers(const std::vector<Marker>& markers, int code)
{
    int n = 0;
    for (const Marker& m : markers)
        n += m.code == code;
    return n;
}

TEST(Jpeg, ColourTypesRoundTripAndCmykFollowsAdobe)
{
    struct Case {
        std::vector<uint8_t> pixel;
        VipsInterpretation type;
        VipsInterpretation back;
    } cases[] = {
        {{100}, VIPS_INTERPRETATION_B_W, VIPS_INTERPRETATION_B_W},
        {{200, 100, 50}, VIPS_INTERPRETATION_sRGB, VIPS_INTERPRETATION_sRGB},
        {{10, 60, 120, 240}, VIPS_INTERPRETATION_CMYK, VIPS_INTERPRETATION_CMYK},
    };
    for (const Case& c : cases) {
        VipsImage* image = Flat(c.pixel, 16, 16, c.type);
        const Bytes file = Write(image, 100);
        g_object_unref(image);
        const std::vector<Marker> markers = MarkersOf(file);
        EXPECT_EQ(CountMarkers(markers, 0xE0), 1);
        EXPECT_EQ(CountMarkers(markers, 0xEE), 1) << "the Adobe marker is always written";
        VipsImage* back = Read(file);
        ASSERT_NE(back, nullptr) << TakeVipsError();
        EXPECT_EQ(back->Bands, int(c.pixel.size()));
        EXPECT_EQ(back->Type, c.back);
        const Bytes pixels = PixelsOf(back);
        for (size_t i = 0; i < c.pixel.size(); i++)
            EXPECT_NEAR(pixels[i], c.pixel[i], 2) << "band " << i;
        g_object_unref(back);
    }
}

TEST(Jpeg, UnmarkedCmykIsTakenAsStored)
{
    VipsImage* image = Flat({10, 60, 120, 240}, 8, 8, VIPS_INTERPRETATION_CMYK);
    const Bytes file = Write(image, 100);
    g_object_unref(image);
    std::vector<Marker> markers = MarkersOf(file);
    std::erase_if(markers, [](const Marker& m) { return m.code == 0xEE; });
    // Without the marker libjpeg would take four components as CMYK anyway.
    VipsImage* back = Read(Rebuild(file, markers));
    ASSERT_NE(back, nullptr) << TakeVipsError();
    const Bytes pixels = PixelsOf(back);
    EXPECT_NEAR(pixels[0], 255 - 10, 2);
    EXPECT_NEAR(pixels[3], 255 - 240, 2);
    g_object_unref(back);
}

TEST(Jpeg, QualityChoosesTheFixedLevels)
{
    EXPECT_EQ(qeljpeg::LevelOfQuality(8), 0);
    EXPECT_EQ(qeljpeg::LevelOfQuality(9), 1);
    EXPECT_EQ(qeljpeg::LevelOfQuality(75), 9);
    EXPECT_EQ(qeljpeg::LevelOfQuality(100), 12);
    for (int level = 0; level < qeljpeg::kLevels; level++) {
        const unsigned floor = level <= 10 ? 12 : level == 11 ? 8 : 3;
        EXPECT_EQ(qeljpeg::QuantTable(level, 0)[63], floor);
        EXPECT_EQ(qeljpeg::QuantTable(level, 1)[63], floor);
    }
    EXPECT_EQ(qeljpeg::QuantTable(7, 0)[0], 10u);
    VipsImage* image = Flat({200, 100, 50}, 16, 16, VIPS_INTERPRETATION_sRGB);
    EXPECT_EQ(Write(image, 1), Write(image, 8));
    const std::vector<Marker> markers = MarkersOf(Write(image, 100));
    g_object_unref(image);
    // The luminance table in zig-zag order after its precision/index byte.
    bool found = false;
    for (const Marker& m : markers)
        if (m.code == 0xDB && m.payload[0] == 0) {
            found = true;
            EXPECT_EQ(m.payload[1], 1);
            EXPECT_EQ(m.payload[64], 3) << "the level-12 corner";
        }
    EXPECT_TRUE(found);
}

TEST(Jpeg, ResolutionComesFromJfifThenExifThenPhotoshop)
{
    VipsImage* image = Flat({128}, 8, 8, VIPS_INTERPRETATION_B_W);
    image->Xres = image->Yres = 300 / 25.4;
    const Bytes file = Write(image, 90);
    g_object_unref(image);
    std::vector<Marker> markers = MarkersOf(file);
    Marker& jfif = markers.front();
    ASSERT_EQ(jfif.code, 0xE0);
    EXPECT_EQ(jfif.payload[7], 1);
    EXPECT_EQ(jfif.payload[8] << 8 | jfif.payload[9], 300);

    VipsImage* back = Read(file, true);
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(back->Xres * 25.4, 300, 1e-9);
    EXPECT_FALSE(vips_image_get_typeof(back, "resolution-unit"));
    g_object_unref(back);

    struct Case {
        int unit;
        int dx;
        double expected; // pixels per millimetre
        bool inch;
    } cases[] = {{0, 300, 300 / 25.4, true}, {2, 100, 10.0, false}, {1, 1, 72 / 25.4, false},
                 {7, 300, 72 / 25.4, false}};
    for (const Case& c : cases) {
        jfif.payload[7] = uint8_t(c.unit);
        jfif.payload[8] = jfif.payload[10] = uint8_t(c.dx >> 8);
        jfif.payload[9] = jfif.payload[11] = uint8_t(c.dx);
        VipsImage* r = Read(Rebuild(file, markers), true);
        ASSERT_NE(r, nullptr);
        EXPECT_NEAR(r->Xres, c.expected, 1e-9) << c.unit;
        EXPECT_EQ(vips_image_get_typeof(r, "resolution-unit") != 0, c.inch);
        g_object_unref(r);
    }

    // A Photoshop resolution resource of 600 dpi overrides the JFIF one.
    Bytes ps = {'P', 'h', 'o', 't', 'o', 's', 'h', 'o', 'p', ' ', '3', '.', '0', 0};
    const Bytes block = {'8', 'B', 'I', 'M', 0x03, 0xED, 0, 0, 0, 0, 0, 16, 0x02, 0x58, 0, 0, 0, 1, 0, 1,
                         0x02, 0x58, 0, 0, 0, 1, 0, 1};
    ps.insert(ps.end(), block.begin(), block.end());
    markers = MarkersOf(file);
    markers.push_back({0xED, ps});
    const Bytes withPs = Rebuild(file, markers);
    qeltest::TempDir psDir;
    const std::string path = psDir / "ps.jpg";
    SaveFile(path, withPs);
    VipsImage* fromFile = vips_image_new();
    ASSERT_EQ(qelvips__jpeg_read_file(path.c_str(), fromFile, 1, 1, 0), 0) << TakeVipsError();
    EXPECT_NEAR(fromFile->Xres * 25.4, 600, 1e-9);
    EXPECT_TRUE(vips_image_get_typeof(fromFile, "photoshop-resources-data"));
    g_object_unref(fromFile);
    VipsImage* fromBuffer = Read(withPs, true);
    ASSERT_NE(fromBuffer, nullptr);
    EXPECT_FALSE(vips_image_get_typeof(fromBuffer, "photoshop-resources-data"));
    EXPECT_NEAR(fromBuffer->Xres * 25.4, 300, 1e-9);
    g_object_unref(fromBuffer);
}

// An EXIF block with resolution tags and, when asked, a thumbnail.
Bytes ExifBlock(bool thumbnail, const std::string& description)
{
    ExifData* ed = exif_data_new();
    exif_data_set_byte_order(ed, EXIF_BYTE_ORDER_MOTOROLA);
    auto rational = [&](ExifTag tag, ExifRational r) {
        ExifEntry* e = exif_entry_new();
        exif_content_add_entry(ed->ifd[EXIF_IFD_0], e);
        exif_entry_initialize(e, tag);
        exif_set_rational(e->data, EXIF_BYTE_ORDER_MOTOROLA, r);
        exif_entry_unref(e);
    };
    rational(EXIF_TAG_X_RESOLUTION, {200, 1});
    rational(EXIF_TAG_Y_RESOLUTION, {200, 1});
    ExifEntry* unit = exif_entry_new();
    exif_content_add_entry(ed->ifd[EXIF_IFD_0], unit);
    exif_entry_initialize(unit, EXIF_TAG_RESOLUTION_UNIT);
    exif_set_short(unit->data, EXIF_BYTE_ORDER_MOTOROLA, 2);
    exif_entry_unref(unit);
    ExifEntry* text = exif_entry_new();
    exif_content_add_entry(ed->ifd[EXIF_IFD_0], text);
    text->tag = EXIF_TAG_IMAGE_DESCRIPTION;
    text->format = EXIF_FORMAT_ASCII;
    text->components = description.size() + 1;
    text->size = unsigned(text->components);
    text->data = static_cast<unsigned char*>(malloc(text->size));
    std::memcpy(text->data, description.c_str(), text->size);
    exif_entry_unref(text);
    if (thumbnail) {
        ed->size = 4;
        ed->data = static_cast<unsigned char*>(malloc(4));
        std::memcpy(ed->data, "\xFF\xD8\xFF\xD9", 4);
    }
    unsigned char* data = nullptr;
    unsigned int size = 0;
    exif_data_save_data(ed, &data, &size);
    Bytes out(data, data + size);
    free(data);
    exif_data_unref(ed);
    return out;
}

TEST(Jpeg, ExifIsKeptAndItsTextsAreBounded)
{
    for (bool thumbnail : {false, true}) {
        VipsImage* image = Flat({128}, 8, 8, VIPS_INTERPRETATION_B_W);
        image->Xres = image->Yres = 1.0;
        const Bytes exif = ExifBlock(thumbnail, std::string(2000, 'x'));
        vips_image_set_blob_copy(image, "exif-data", exif.data(), exif.size());
        const Bytes file = Write(image);
        g_object_unref(image);
        VipsImage* back = Read(file, true);
        ASSERT_NE(back, nullptr) << TakeVipsError();
        const void* data = nullptr;
        size_t length = 0;
        ASSERT_EQ(vips_image_get_blob(back, "exif-data", &data, &length), 0);
        EXPECT_EQ(length, exif.size());
        EXPECT_EQ(vips_image_get_typeof(back, "jpeg-thumbnail-data") != 0, thumbnail);
        const char* description = nullptr;
        if (thumbnail) {
            EXPECT_NEAR(back->Xres * 25.4, 200, 1e-9);
            ASSERT_EQ(vips_image_get_string(back, "exif-Image Description", &description), 0);
            EXPECT_EQ(std::strlen(description), 255u);
            const char* x = nullptr;
            ASSERT_EQ(vips_image_get_string(back, "exif-X-Resolution", &x), 0);
            EXPECT_NE(std::string(x).find(" (", 0), std::string::npos) << x;
            EXPECT_NE(std::string(x).find(", Rational, 1 components, 8 bytes)"), std::string::npos) << x;
        } else {
            const Bytes jfif = MarkersOf(file).front().payload;
            EXPECT_NEAR(back->Xres * 25.4, jfif[8] << 8 | jfif[9], 1e-9) << "the JFIF density stays";
            EXPECT_FALSE(vips_image_get_typeof(back, "exif-Image Description"));
        }
        g_object_unref(back);
    }
    // One byte short of the marker limit is written; the limit is not.
    for (size_t size : {size_t(65530), size_t(65531)}) {
        VipsImage* image = Flat({128}, 8, 8, VIPS_INTERPRETATION_B_W);
        Bytes exif(size, 0);
        std::memcpy(exif.data(), "Exif\0\0", 6);
        vips_image_set_blob_copy(image, "exif-data", exif.data(), exif.size());
        EXPECT_EQ(CountMarkers(MarkersOf(Write(image)), 0xE1), size == 65530 ? 1 : 0);
        g_object_unref(image);
    }
}

TEST(Jpeg, ProfilesAreEmbeddedInChunksAndOnlyWhenTheyParse)
{
    qeltest::TempDir dir;
    qelCMM_Profile cmyk = qelCMM_LoadProfileFromFile("@EuroscaleCoated");
    ASSERT_NE(cmyk, nullptr);
    qelCMM_LockProfile(cmyk, 1);
    const int checksum = int(qelCMM_ChecksumProfile(cmyk));
    const std::string iccPath = (dir / "p.icc");
    ASSERT_EQ(qelCMM_SaveProfileToFile(cmyk, qeltest::Utf8Marked(iccPath).c_str()), 0);
    qelCMM_CloseProfile(&cmyk);
    const Bytes icc = LoadFile(iccPath);

    VipsImage* image = Flat({10, 20, 30, 40}, 8, 8, VIPS_INTERPRETATION_CMYK);
    vips_image_set_int(image, "qel-icc-checksum", checksum);
    const Bytes file = Write(image);
    VipsImage* back = Read(file, true);
    int again = 0;
    ASSERT_EQ(vips_image_get_int(back, "qel-icc-checksum", &again), 0);
    EXPECT_EQ(again, checksum);
    g_object_unref(back);
    EXPECT_EQ(CountMarkers(MarkersOf(Write(image, 75, "none")), 0xE2), 0);
    EXPECT_EQ(CountMarkers(MarkersOf(Write(image, 75, iccPath.c_str())), 0xE2), int((icc.size() + 65518) / 65519));

    // Not a profile, missing, or empty: refused or nothing embedded.
    const std::string junk = (dir / "junk.icc");
    SaveFile(junk, Bytes(1000, 7));
    void* buf = nullptr;
    size_t len = 0;
    EXPECT_EQ(qelvips__jpeg_write_buffer(image, &buf, &len, 75, junk.c_str()), -1);
    EXPECT_NE(TakeVipsError().find("is not an ICC profile"), std::string::npos);
    EXPECT_EQ(qelvips__jpeg_write_buffer(image, &buf, &len, 75, "/no/such.icc"), -1);
    EXPECT_EQ(buf, nullptr);
    const std::string empty = (dir / "empty.icc");
    SaveFile(empty, {});
    EXPECT_EQ(CountMarkers(MarkersOf(Write(image, 75, empty.c_str())), 0xE2), 0);
    vips_image_set_int(image, "qel-icc-checksum", checksum ^ 0x5A5A5A5A);
    EXPECT_EQ(qelvips__jpeg_write_buffer(image, &buf, &len, 75, nullptr), -1);
    vips_error_clear();
    g_object_unref(image);

    // A chunk after a gap in the numbers is left out.
    std::vector<Marker> markers = MarkersOf(file);
    Bytes stray = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 9, 9, 1, 2, 3};
    markers.push_back({0xE2, stray});
    VipsImage* gapped = Read(Rebuild(file, markers), true);
    ASSERT_EQ(vips_image_get_int(gapped, "qel-icc-checksum", &again), 0);
    EXPECT_EQ(again, checksum);
    g_object_unref(gapped);
}

TEST(Jpeg, ProfileChunksSplitAt65519Bytes)
{
    // A profile padded to 65520 bytes: its header's size field says so.
    qeltest::TempDir dir;
    qelCMM_Profile p = qelCMM_LoadProfileFromFile("@sRGB");
    const std::string path = (dir / "p.icc");
    ASSERT_EQ(qelCMM_SaveProfileToFile(p, qeltest::Utf8Marked(path).c_str()), 0);
    qelCMM_CloseProfile(&p);
    Bytes icc = LoadFile(path);
    ASSERT_LT(icc.size(), 65520u);
    icc.resize(65520, 0);
    icc[0] = 0;
    icc[1] = 0;
    icc[2] = 0xFF;
    icc[3] = 0xF0;
    SaveFile(path, icc);
    VipsImage* image = Flat({1, 2, 3, 4}, 8, 8, VIPS_INTERPRETATION_CMYK);
    const std::vector<Marker> markers = MarkersOf(Write(image, 75, path.c_str()));
    g_object_unref(image);
    std::vector<const Marker*> chunks;
    for (const Marker& m : markers)
        if (m.code == 0xE2)
            chunks.push_back(&m);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0]->payload.size(), 65519u + 14);
    EXPECT_EQ(chunks[1]->payload.size(), 1u + 14);
    EXPECT_EQ(chunks[0]->payload[12], 1);
    EXPECT_EQ(chunks[1]->payload[12], 2);
    EXPECT_EQ(chunks[1]->payload[13], 2);
}

TEST(Jpeg, ShrinkTruncationAndRefusals)
{
    Bytes noise(size_t(64) * 48 * 3);
    for (size_t i = 0; i < noise.size(); i++)
        noise[i] = uint8_t((i * 7919u) >> 3);
    VipsImage* image = vips_image_new_from_memory_copy(noise.data(), noise.size(), 64, 48, 3, VIPS_FORMAT_UCHAR);
    image->Type = VIPS_INTERPRETATION_sRGB;
    const Bytes file = Write(image, 100);
    g_object_unref(image);
    VipsImage* eighth = Read(file, false, 8);
    ASSERT_NE(eighth, nullptr);
    EXPECT_EQ(eighth->Xsize, 8);
    EXPECT_EQ(eighth->Ysize, 6);
    EXPECT_EQ(PixelsOf(eighth).size(), 8u * 6 * 3);
    g_object_unref(eighth);
    EXPECT_EQ(Read(file, true, 3), nullptr);
    EXPECT_NE(TakeVipsError().find("bad shrink factor 3"), std::string::npos);

    // A file cut inside its image data fails its pixels, with or without
    // fail; one that only lacks its end marker has every line, counts a
    // warning and with fail set posts an error when the image closes.
    const Bytes cut(file.begin(), file.begin() + long(file.size() * 2 / 3));
    const Bytes noEnd(file.begin(), file.end() - 2);
    VipsImage* complete = Read(file);
    ASSERT_NE(complete, nullptr);
    const Bytes whole = PixelsOf(complete);
    g_object_unref(complete);
    for (int fail : {0, 1}) {
        SCOPED_TRACE(fail);
        vips_error_clear();
        VipsImage* r = Read(cut, false, 1, fail);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(PixelsOf(r).empty());
        EXPECT_NE(TakeVipsError().find("VipsJpeg: premature end of JPEG file"), std::string::npos);
        g_object_unref(r);
        vips_error_clear();
        r = Read(noEnd, false, 1, fail);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(PixelsOf(r), whole);
        g_object_unref(r);
        EXPECT_NE(TakeVipsError().find("VipsJpeg"), std::string::npos);
    }
    for (const Bytes& bad : {Bytes{}, Bytes{0xFF, 0xD8}, Bytes(100, 0x42)})
        EXPECT_EQ(Read(bad, true), nullptr);
    vips_error_clear();

    qeltest::TempDir dir;
    const std::string path = (dir / "a.jpg");
    SaveFile(path, file);
    EXPECT_TRUE(qelvips__isjpeg(path.c_str()));
    EXPECT_FALSE(qelvips__isjpeg(((dir / "none.jpg")).c_str()));
    VipsImage* out = vips_image_new();
    EXPECT_EQ(qelvips__jpeg_read_file(((dir / "none.jpg")).c_str(), out, 1, 1, 0), -1);
    g_object_unref(out);
    VipsImage* two = Flat({1, 2}, 4, 4, VIPS_INTERPRETATION_MULTIBAND);
    EXPECT_EQ(qelvips__jpeg_write_file(two, ((dir / "two.jpg")).c_str(), 75, nullptr), -1);
    g_object_unref(two);
    vips_error_clear();
}

} // namespace
