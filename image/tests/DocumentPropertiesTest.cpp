/*
 * Checks the drawing and properties slots, what is answered about a vips image, and user data
 * loaded from a file. The image tests make a blank image, gather resource blocks in a Resources
 * object, attach them as one metadata blob and only then construct CVipsImageProperties, which
 * takes its repeat record and user data from them. The record is then compared by byte offset or
 * by field. The slots are static and outlive a test, so the tests that put temporary or local
 * objects there take them out again before they end.
 */
#include "CDataContainer.h"
#include "CNewDataController.h"
#include "CStConvertColor.h"
#include "CStDraw.h"
#include "CStProperties.h"
#include "CSystemProperties.h"
#include "CVipsImageProperties.h"
#include "QelPsdLib.h"
#include "TempDir.h"
#include "UDataContainer.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kVRap = 0x56526170;
constexpr uint32_t kRapp = 0x52617070;
constexpr uint32_t kIDuD = 0x49447544;

// Constructed with false, so it does not replace the base: setting it as temporary still returns
// &base. Its own class ID shows through GetClassID which drawing object is active.
class OtherDraw : public CStDraw {
public:
    OtherDraw() : CStDraw(false) {}
    uint32_t CustomGetClassID() override { return 0x6F746872; }
};

// A plain 8-bit image; the caller unrefs it.
VipsImage* image(int width, int height, VipsInterpretation interpretation, int bands = 3)
{
    EXPECT_EQ(VIPS_INIT("properties-tests"), 0);
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * size_t(bands), 0);
    // The pixels are copied because the vector is gone when this function returns.
    VipsImage* memory = vips_image_new_from_memory_copy(pixels.data(), pixels.size(), width, height, bands,
                                                        VIPS_FORMAT_UCHAR);
    VipsImage* out = nullptr;
    // The copy changes header fields, not pixels. The output holds its own reference to the
    // source, so the source can be released right after it.
    vips_copy(memory, &out, "interpretation", interpretation, "xres", 10.0, "yres", 10.0, nullptr);
    g_object_unref(memory);
    return out;
}

// Attaches resource blocks as the image's resource blob.
struct Resources {
    // The adding call gets the addresses of both members and updates them as the blob grows, so
    // they must start as null and 0 and change together.
    void* blob = nullptr;
    size_t length = 0;
    ~Resources() { std::free(blob); }
    void add(uint32_t type, const std::vector<uint8_t>& data)
    {
        EXPECT_EQ(_psdAddToRsrcPtr(&blob, &length, type, 0, data.data(), data.size()), 0);
    }
    // The image receives its own copy, so this object may be destroyed before the image.
    void attach(VipsImage* im) const { vips_image_set_blob_copy(im, "photoshop-resources-data", blob, length); }
};

// Reads a field by its byte offset in the record, in the machine's own byte order. memcpy avoids
// alignment and aliasing trouble; the offset must leave four bytes within the record.
int32_t at32(const qelTypes::TVRapportInfo& record, size_t offset)
{
    int32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&record) + offset, sizeof v);
    return v;
}

std::vector<uint8_t> be32(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> out;
    for (int32_t v : values)
        for (int shift : {24, 16, 8, 0})
            out.push_back(uint8_t(uint32_t(v) >> shift));
    return out;
}

} // namespace

TEST(DrawingService, TemporaryReplacementAndBaseConversions)
{
    CStDraw base(true);
    EXPECT_EQ(CStDraw::GetClassID(), CStDraw::kClassID);
    OtherDraw other;
    // Setting a temporary object returns the one it displaces, and restoring returns the one that
    // is current again.
    EXPECT_EQ(CStDraw::SetTemporaryDraw(&other), &base);
    EXPECT_EQ(CStDraw::GetClassID(), 0x6F746872u);
    EXPECT_EQ(CStDraw::RestoreTemporaryDraw(), &base);
    EXPECT_EQ(CStDraw::GetClassID(), CStDraw::kClassID);
    EXPECT_FALSE(CStDraw::CheckColor(RGBColor{1, 2, 3}, ""));
    // Painting converts the colour (it needs a converter) and draws nothing.
    CStConvertColor converter;
    const unsigned char cmyk[4] = {0, 255, 255, 255};
    CStDraw::PaintRect(cmyk, 2, Rect{0, 0, 1, 1}, nullptr, "");
    CStDraw::PaintRect(cmyk, 2, cmyk, 3, Rect{0, 0, 1, 1}, 0, nullptr, "", "");
    // Null is accepted as a temporary and gives class ID 0. The restore below brings the base
    // back, so the slot is not left null.
    CStDraw::SetTemporaryDraw(nullptr);
    EXPECT_EQ(CStDraw::GetClassID(), 0u);
    CStDraw::RestoreTemporaryDraw();
}

TEST(DocumentProperties, SlotsHoldWhatTheirOwnersSet)
{
    CStProperties first(true);
    CStProperties second(false);
    EXPECT_EQ(CStProperties::Current(), &first);
    CStProperties::SetTemporaryProperties(&second);
    EXPECT_EQ(CStProperties::Current(), &second);
    EXPECT_EQ(CStProperties::RestoreTemporaryProperties(), &first);
    CNewDataController controller;
    CDataContainer doc(&controller), sys(&controller);
    CStProperties::SetIDataUserDoc(&doc);
    CStProperties::SetIDataUserSys(&sys);
    EXPECT_EQ(CStProperties::GetIDataUserDoc(), &doc);
    EXPECT_EQ(CStProperties::GetIDataUserSys(), &sys);
    // The slots hold plain pointers to local containers, so they are cleared before those are
    // destroyed.
    CStProperties::SetIDataUserDoc(nullptr);
    CStProperties::SetIDataUserSys(nullptr);
    EXPECT_EQ(CStProperties::GetProperties(), nullptr);
}

TEST(DocumentProperties, ImageAnswersSizeModeAndDefaultRepeat)
{
    struct Case {
        int width, height;
        VipsInterpretation interpretation;
        long mode;
        int32_t at48, at52;
    };
    // The last two columns are the default repeat, three times the height and three times the
    // width: 200 gives 600 and 100 gives 300. They are capped at 300000, which the width of 200000
    // reaches, as three times that would be 600000.
    const Case cases[] = {
        {100, 200, VIPS_INTERPRETATION_sRGB, 3, 600, 300},
        {200000, 1, VIPS_INTERPRETATION_B_W, 1, 3, 300000},
        {4, 4, VIPS_INTERPRETATION_CMYK, 4, 12, 12},
        {4, 4, VIPS_INTERPRETATION_MULTIBAND, 7, 12, 12},
        {4, 4, VIPS_INTERPRETATION_FOURIER, -1, 12, 12},
    };
    for (const Case& c : cases) {
        // One band is used throughout, even for CMYK, which shows that the mode comes from the
        // interpretation and not from the number of bands.
        VipsImage* im = image(c.width, c.height, c.interpretation, 1);
        CVipsImageProperties properties(im, nullptr);
        double w = 0, h = 0, res = 0;
        long mode = 0, depth = 0, bands = 0;
        EXPECT_EQ(properties.GetDocWidth(w), 0);
        EXPECT_EQ(properties.GetDocHeight(h), 0);
        EXPECT_EQ(properties.GetImageMode(mode), 0);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(properties.GetDocDepth(depth), 0);
        EXPECT_EQ(depth, 8);
        EXPECT_EQ(properties.GetNChanels(bands), 0);
        EXPECT_EQ(bands, 1);
        EXPECT_EQ(properties.GetDocResolution(res), 0);
        // vips stores pixels per millimetre, so 10 * 25.4 gives 254 per inch.
        EXPECT_NEAR(res, 254, 0.01);
        const qelTypes::TVRapportInfo& r = properties.Rapport();
        EXPECT_EQ(at32(r, 24), c.height);
        EXPECT_EQ(at32(r, 28), c.width);
        EXPECT_EQ(at32(r, 48), c.at48);
        EXPECT_EQ(at32(r, 52), c.at52);
        EXPECT_EQ(properties.CheckSupported(), 1);
        g_object_unref(im);
    }
}

TEST(DocumentProperties, RepeatResourcesReplaceTheDefault)
{
    // 'VRap' wins over 'Rapp'.
    VipsImage* im = image(40, 20, VIPS_INTERPRETATION_sRGB);
    std::vector<uint8_t> vrap(520, 0);
    vrap[0] = 1;
    const std::vector<uint8_t> fields = be32({1, 2});
    std::copy(fields.begin(), fields.end(), vrap.begin() + 4);
    // The rectangle starts at byte 16 as top, left, bottom, right. It matches the image's 20 by
    // 40, so this record is not rescaled.
    const std::vector<uint8_t> rect = be32({0, 0, 20, 40});
    std::copy(rect.begin(), rect.end(), vrap.begin() + 16);
    std::vector<uint8_t> rapp(32, 0);
    rapp[3] = 9;
    Resources both;
    both.add(kVRap, vrap);
    both.add(kRapp, rapp);
    both.attach(im);
    CVipsImageProperties properties(im, nullptr);
    // The older block has zeros for this field, so the 2 can only have come from 'VRap'.
    EXPECT_EQ(at32(properties.Rapport(), 8), 2);
    EXPECT_EQ(at32(properties.Rapport(), 24), 20);
    EXPECT_EQ(at32(properties.Rapport(), 28), 40);
    g_object_unref(im);

    // A record made for another size is rescaled to the image.
    VipsImage* larger = image(40, 20, VIPS_INTERPRETATION_sRGB);
    std::vector<uint8_t> small(520, 0);
    small[0] = 1;
    // The first two numbers are skipped by the copy below, so byte 16 starts with the rectangle 0,
    // 0, 10, 20. The image is 20 high and 40 wide, twice that each way, so the final rectangle's
    // top goes from 2 to 4 and its right side from 24 to 48, and the offsets 1 and 2 become 2 and
    // 4.
    const std::vector<uint8_t> fields2 = be32({0, 0, 0, 0, 10, 20, 1, 1, 2, 4, 12, 24, 1, 2});
    std::copy(fields2.begin() + 8, fields2.end(), small.begin() + 16);
    Resources scaled;
    scaled.add(kVRap, small);
    scaled.attach(larger);
    CVipsImageProperties rescaled(larger, nullptr);
    const qelTypes::TVRapportInfo& r = rescaled.Rapport();
    EXPECT_EQ(r.rapportRect.bottom, 20);
    EXPECT_EQ(r.rapportRect.right, 40);
    EXPECT_EQ(r.finalRect.top, 4);
    EXPECT_EQ(r.finalRect.right, 48);
    EXPECT_EQ(r.offsetVertical, 2);
    EXPECT_EQ(r.offsetHorizontal, 4);
    g_object_unref(larger);

    // An older record alone: big-endian 16-bit values, sign-extended.
    VipsImage* old = image(40, 20, VIPS_INTERPRETATION_sRGB);
    std::vector<uint8_t> record(32, 0);
    record[0] = 1;
    // The 16-bit values at bytes 2 and 4 widen into the 32-bit fields at offsets 4 and 8.
    record[2] = 0xFF, record[3] = 0xFE; // -2
    record[4] = 0, record[5] = 3;
    Resources older;
    older.add(kRapp, record);
    older.attach(old);
    CVipsImageProperties fromOld(old, nullptr);
    EXPECT_EQ(at32(fromOld.Rapport(), 4), -2);
    EXPECT_EQ(at32(fromOld.Rapport(), 8), 3);
    // The default repeat would put 3 * 20 = 60 here. With a resource present it is not filled in.
    EXPECT_EQ(at32(fromOld.Rapport(), 48), 0);
    g_object_unref(old);
}

TEST(DocumentProperties, ShortRepeatResourcesAreReadOnlyAsFarAsTheyGo)
{
    struct Case {
        uint32_t type;
        size_t size;
    };
    // Twelve bytes end just after the field at offset 8, six just after the second 16-bit value,
    // and one byte holds no whole field at all.
    for (const Case c : {Case{kVRap, 12}, Case{kRapp, 6}, Case{kVRap, 1}}) {
        VipsImage* im = image(8, 8, VIPS_INTERPRETATION_sRGB);
        std::vector<uint8_t> data(c.size, 0);
        if (c.type == kVRap && c.size >= 12) {
            const std::vector<uint8_t> fields = be32({1, 5});
            std::copy(fields.begin(), fields.end(), data.begin() + 4);
        }
        if (c.type == kRapp) {
            data[2] = 0;
            data[3] = 7;
        }
        Resources r;
        r.add(c.type, data);
        r.attach(im);
        CVipsImageProperties properties(im, nullptr);
        const qelTypes::TVRapportInfo& record = properties.Rapport();
        if (c.type == kVRap && c.size >= 12) {
            EXPECT_EQ(at32(record, 8), 5);
        }
        if (c.type == kRapp) {
            EXPECT_EQ(at32(record, 4), 7);
        }
        // Nothing beyond the resource was taken: the rest stays zero.
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        // The check starts past the rectangles and offsets, whose last field begins at byte 60.
        for (size_t i = 64; i < sizeof record; ++i)
            ASSERT_EQ(bytes[i], 0) << i;
        g_object_unref(im);
    }
}

TEST(DocumentProperties, TileNamesUserDataAndNoImage)
{
    VipsImage* im = image(4, 4, VIPS_INTERPRETATION_sRGB);
    CNewDataController controller;
    CDataContainer user(&controller);
    user.AddItem(0x54455354, 0, "note", "abc", 3, nullptr);
    std::vector<char> stream(size_t(user.GetStreamSize()));
    ASSERT_EQ(user.SaveToStream(stream.data()), 0);
    Resources r;
    r.add(kIDuD, std::vector<uint8_t>(stream.begin(), stream.end()));
    r.attach(im);
    // A given path supplies the tile name, reduced to its last component; without one the name
    // comes from the file the image was read from, as checked below.
    CVipsImageProperties properties(im, "/designs/tiles/rose.tif");
    char name[64];
    EXPECT_EQ(properties.GetTileName(name, sizeof name), 0);
    EXPECT_STREQ(name, "rose.tif");
    char small[4];
    // The name needs nine bytes with its terminator. A smaller buffer is an error, not a reason to
    // cut the name.
    EXPECT_EQ(properties.GetTileName(small, sizeof small), -1);
    void* data = nullptr;
    ASSERT_EQ(properties.GetIData(&data), 0);
    EXPECT_EQ(static_cast<CDataContainer*>(data)->CountItems(0x54455354, 0), 1);

    qeltest::TempDir dir;
    const std::string file = dir / "named.v";
    ASSERT_EQ(vips_image_write_to_file(im, file.c_str(), nullptr), 0);
    VipsImage* read = vips_image_new_from_file(file.c_str(), nullptr);
    ASSERT_NE(read, nullptr);
    CVipsImageProperties unnamed(read, nullptr);
    EXPECT_EQ(unnamed.GetTileName(name, sizeof name), 0);
    EXPECT_STREQ(name, "named.v");
    g_object_unref(read);
    g_object_unref(im);

    // Without an image the object can still be constructed, and each call below reports -1, so
    // callers have to check results and not rely on the outputs.
    CVipsImageProperties none(nullptr, nullptr);
    double d = 0;
    long l = 0;
    void* p = nullptr;
    EXPECT_EQ(none.GetDocWidth(d), -1);
    EXPECT_EQ(none.GetDocHeight(d), -1);
    EXPECT_EQ(none.GetDocResolution(d), -1);
    EXPECT_EQ(none.GetDocDepth(l), -1);
    EXPECT_EQ(none.GetImageMode(l), -1);
    EXPECT_EQ(none.GetNChanels(l), -1);
    EXPECT_EQ(none.GetTileName(name, sizeof name), -1);
    EXPECT_EQ(none.GetRapport(&p), -1);
    EXPECT_EQ(none.GetIData(&p), -1);
    EXPECT_EQ(none.SetProperty("k", 0, "v"), -1);
    EXPECT_EQ(none.GetNPaths(l), -1);
}

TEST(SystemProperties, LoadsTheUserDataFile)
{
    qeltest::TempDir dir;
    CNewDataController controller;
    CDataContainer saved(&controller);
    saved.AddItem(0x53595354, 0, "key", "xy", 2, nullptr);
    const std::string file = dir / "system.prf";
    ASSERT_EQ(UDataContainer::SaveToFile(saved, file.c_str(), 0, 0), 0);
    CSystemProperties system;
    // The item saved above must be found again by type and index, which shows that the file was
    // parsed and not merely opened.
    EXPECT_EQ(system.SetFilePath(qeltest::Utf8Marked(file).c_str()), 0);
    EXPECT_EQ(system.GetIData()->CountItems(0x53595354, 0), 1);
    EXPECT_EQ(system.SetFilePath(""), 0);
    // The item from the first load is gone, so a second call replaces the data and does not add to
    // it.
    EXPECT_EQ(system.GetIData()->CountItems(), 0);
    EXPECT_NE(system.SetFilePath(qeltest::Utf8Marked(dir / "missing.prf").c_str()), 0);
}
