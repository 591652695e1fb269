// The repeat record and the channel map of an image.
#include "NRipUtils.h"

#include "RipImageTestSupport.h"

#include "QelPsdLib.h"
#include "QelVImage.h"
#include "TempDir.h"
#include "WPSRsrcController.h"
#include "qelRapport.h"
#include "qelTypes.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr long k8BIM = long(QelFourCC("8BIM"));

// A memory image of the size, bands and interpretation given.
QelVImage Image(int width, int height, int bands, VipsInterpretation type)
{
    // One byte a sample, to match the unsigned char format given to the image below.
    const size_t size = size_t(width) * size_t(height) * size_t(bands);
    void* pixels = std::calloc(size, 1);
    QelVImage image(pixels, width, height, bands, vips::VImage::FMTUCHAR, 1);
    // The interpretation is written straight into the image header. The channel map tests depend
    // on it, since it decides which bands count as colour.
    image.image()->Type = type;
    return image;
}

using riptest::AddBlock;

// Wraps the fields in the smallest RDF packet that declares the textile prefix. Without that
// declaration the prefixed elements would not be valid namespaced XML.
std::string Packet(const std::string& fields)
{
    return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           "<rdf:Description rdf:about=\"\" xmlns:textile=\"http://ns.example.com/textile/1.0/\">" +
           fields + "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

struct TRapport {
    // The first five start at -5, a value that no test expects back, so a default found after a
    // read must have been written by the call.
    int32_t direction = -5, high = -5, low = -5, x = -5, y = -5, width = 0, height = 0;
    int32_t Read(const QelVImage& image)
    {
        return NRipUtils::_getRsrcRapportInfo(image, direction, high, low, x, y, width, height);
    }
};

} // namespace

TEST(NRipUtilsRapport, NoRepeatAnswersTheDefaults)
{
    QelVImage image = Image(10, 8, 3, VIPS_INTERPRETATION_sRGB);
    TRapport r;
    // The answer is -1, yet the outputs are set: direction 1, fraction 1/1 and no offset. A caller
    // that ignores the answer still gets a plain repeat.
    EXPECT_EQ(r.Read(image), -1);
    EXPECT_EQ(r.direction, 1);
    EXPECT_EQ(r.high, 1);
    EXPECT_EQ(r.low, 1);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(NRipUtils::_getRsrcRapportDirection(image), 1);
    EXPECT_EQ(NRipUtils::_getRsrcRapportFractionLow(image), 1);

    // Without pixel data nothing is stored either.
    QelVImage empty;
    EXPECT_EQ(r.Read(empty), -1);
    // Writing to an image without pixels is refused with -1 as well, so nothing can be stored on
    // an empty image.
    EXPECT_EQ(NRipUtils::_setRsrcRapportInfo(empty, 1, 1, 2, 0, 0, 0, 0), -1);
}

TEST(NRipUtilsRapport, WrittenRecordsReadBack)
{
    const struct {
        int32_t width, height;
        int32_t right, bottom;
    } rows[] = {{0, 0, 300, 150}, {120, 80, 120, 80}};
    for (const auto& row : rows) {
        QelVImage image = Image(100, 50, 3, VIPS_INTERPRETATION_sRGB);
        ASSERT_EQ(NRipUtils::_setRsrcRapportInfo(image, 0, 1, 3, 7, 9, row.width, row.height), 0);

        // The record is read through the resource controller and not through NRipUtils, so an
        // error made alike in writing and reading could not hide.
        void* handle = qel_RsrcCtrl_Init(image.image());
        qelTypes::TVRapportInfo stored{};
        // The size of the buffer goes in with the call, so it has to be set before the record is
        // fetched.
        unsigned long size = sizeof stored;
        ASSERT_EQ(qel_RsrcCtrl_GetVRapResource(handle, &size, &stored), 0);
        qel_RsrcCtrl_Dispose(handle);
        // The repeat's rectangle is the image itself, 100 x 50, whichever final size was asked
        // for.
        EXPECT_EQ(stored.rapportRect.bottom, 50);
        EXPECT_EQ(stored.rapportRect.right, 100);
        EXPECT_EQ(stored.repeatsVertical, 3);
        EXPECT_EQ(stored.repeatsHorizontal, 3);
        EXPECT_EQ(stored.finalRect.bottom, row.bottom);
        EXPECT_EQ(stored.finalRect.right, row.right);

        TRapport r;
        ASSERT_EQ(r.Read(image), 0);
        EXPECT_EQ(r.direction, 0);
        EXPECT_EQ(r.high, 1);
        EXPECT_EQ(r.low, 3);
        EXPECT_EQ(r.x, 7);
        EXPECT_EQ(r.y, 9);
        EXPECT_EQ(NRipUtils::_getRsrcRapportOffsetY(image), 9);

        // The record form writes only the values found.
        qelTypes::TVRapportInfo record{};
        // 42 is a marker. The stored record has 3 here, as checked above, so finding 42 after the
        // call shows that this form leaves the field alone and does not overwrite the whole
        // record.
        record.repeatsVertical = 42;
        ASSERT_EQ(NRipUtils::_getRsrcRapportInfo(image, record), 0);
        EXPECT_EQ(record.dropDenominator, 3);
        EXPECT_EQ(record.offsetHorizontal, 7);
        EXPECT_EQ(record.repeatsVertical, 42);
        EXPECT_EQ(record.finalRect.right, r.width);
    }
}

TEST(NRipUtilsRapport, OlderRecordIsRead)
{
    QelVImage image = Image(40, 30, 1, VIPS_INTERPRETATION_B_W);
    qelTypes::TRapportInfo older{};
    older.horizontal = 0;
    older.dropNumerator = 2;
    older.dropDenominator = 5;
    // Index 2 holds the bottom and index 3 the right edge, here the 30 rows and 40 columns of the
    // image.
    older.rapportRect[2] = 30;
    older.rapportRect[3] = 40;
    // Changes the record to the byte order in which it is stored. It has to come after the last
    // field is set, because the struct no longer holds plain values from here on.
    qelRapp_EndianRapport(&older);
    AddBlock(image, long(QelFourCC("Rapp")), 0, std::string(reinterpret_cast<char*>(&older), sizeof older));
    TRapport r;
    ASSERT_EQ(r.Read(image), 0);
    // The fraction 2/5 comes back as written, although the image has only the older record.
    EXPECT_EQ(r.high, 2);
    EXPECT_EQ(r.low, 5);
}

TEST(NRipUtilsRapport, XMPDescriptionWhenThereIsNoRecord)
{
    const struct {
        const char* fields;
        // BrickOffset is not copied into the fraction: 3 with TileType 2 gives direction 0 and
        // 1/2, while 12 with TileType 1 gives direction 1 and 1/1. The last row expects the same
        // defaults as an image without any repeat.
        int32_t result, direction, high, low;
    } rows[] = {
        {"<textile:PatternProp rdf:parseType=\"Resource\"><textile:BrickOffset>3</textile:BrickOffset>"
         "<textile:TileType>2</textile:TileType></textile:PatternProp>",
         0, 0, 1, 2},
        {"<textile:PatternProp rdf:parseType=\"Resource\"><textile:BrickOffset>12</textile:BrickOffset>"
         "<textile:TileType>1</textile:TileType></textile:PatternProp>",
         0, 1, 1, 1},
        // The text form alone is never taken.
        {"<textile:PatternPropRIP rdf:parseType=\"Resource\"><textile:BrickOffset>1/3</textile:BrickOffset>"
         "</textile:PatternPropRIP>",
         -1, 1, 1, 1},
    };
    for (const auto& row : rows) {
        QelVImage image = Image(1000, 200, 3, VIPS_INTERPRETATION_sRGB);
        AddBlock(image, k8BIM, 1060, Packet(row.fields));
        TRapport r;
        EXPECT_EQ(r.Read(image), row.result) << row.fields;
        EXPECT_EQ(r.direction, row.direction) << row.fields;
        EXPECT_EQ(r.high, row.high) << row.fields;
        EXPECT_EQ(r.low, row.low) << row.fields;
        if (row.result == 0) {
            // The size is three times the image in both successful rows, 1000 x 3 and 200 x 3,
            // whatever the fraction is.
            EXPECT_EQ(r.width, 3000);
            EXPECT_EQ(r.height, 600);
        }
    }
    // A packet that is no XMP is no repeat.
    QelVImage broken = Image(10, 10, 3, VIPS_INTERPRETATION_sRGB);
    AddBlock(broken, k8BIM, 1060, "<not xmp");
    TRapport r;
    EXPECT_EQ(r.Read(broken), -1);
}

TEST(NRipUtilsRapport, FileFormAnswersMinusOneForAFileThatDoesNotOpen)
{
    qeltest::TempDir dir;
    int32_t v[7];
    // Only the answer is checked. The seven outputs are not read after a failed open.
    EXPECT_EQ(NRipUtils::_getRapportInfo(NPath(dir / "missing.tif", 4), v[0], v[1], v[2], v[3], v[4], v[5], v[6]),
              -1);
}

namespace {

// Reads the map back from the image's metadata. The blob still belongs to the image, so its bytes
// are copied into a local struct, at most as many as the struct holds. A wrong length is reported
// as a failure.
qelTypes::TChannelMap MapOf(const QelVImage& image)
{
    qelTypes::TChannelMap map{};
    const void* data = nullptr;
    size_t length = 0;
    EXPECT_EQ(vips_image_get_blob(image.image(), "photoshop-channel-map", &data, &length), 0);
    EXPECT_EQ(length, sizeof map);
    std::memcpy(&map, data, std::min(length, sizeof map));
    return map;
}

// Replaces the image's map with one that is zero except for the transparency. libvips makes its
// own copy of the blob, so the local struct may go out of scope.
void SetMap(QelVImage& image, uint64_t transparency)
{
    qelTypes::TChannelMap map{};
    map.transparency = transparency;
    vips_image_set_blob_copy(image.image(), "photoshop-channel-map", &map, sizeof map);
}

} // namespace

TEST(NRipUtilsChannelMap, ModesMasksAndSpots)
{
    const struct {
        VipsInterpretation type;
        int bands;
        uint64_t transparency;
        int16_t mode;
        // Both are bit masks, one bit a band. Five sRGB bands give 7 for the three colours and 3
        // for the two left over. With a transparency one of those two is no spot, which leaves 1.
        // MULTIBAND and XYZ have no colour bands, so each of their bands is a spot: four bands
        // give 15.
        uint64_t colours, spots;
    } rows[] = {
        {VIPS_INTERPRETATION_sRGB, 5, 0, 3, 7, 3},  {VIPS_INTERPRETATION_sRGB, 5, 1, 3, 7, 1},
        {VIPS_INTERPRETATION_RGB, 3, 0, 3, 7, 0},   {VIPS_INTERPRETATION_CMYK, 6, 0, 4, 15, 3},
        {VIPS_INTERPRETATION_B_W, 2, 1, 1, 1, 0},   {VIPS_INTERPRETATION_LAB, 3, 0, 9, 7, 0},
        {VIPS_INTERPRETATION_MULTIBAND, 4, 0, 7, 0, 15}, {VIPS_INTERPRETATION_XYZ, 3, 0, 7, 0, 7},
        // More spot bands than a mask holds set every bit.
        {VIPS_INTERPRETATION_MULTIBAND, 70, 0, 7, 0, ~uint64_t(0)},
    };
    for (const auto& row : rows) {
        QelVImage image = Image(2, 2, row.bands, row.type);
        // Rows without a transparency start with no map at all, so they also show that the update
        // creates one.
        if (row.transparency)
            SetMap(image, row.transparency);
        ASSERT_EQ(NRipUtils::_updateChannelMap(image), 0);
        const auto map = MapOf(image);
        EXPECT_EQ(map.mode, row.mode) << row.type << "/" << row.bands;
        EXPECT_EQ(map.composite, row.colours) << row.type << "/" << row.bands;
        EXPECT_EQ(map.extra, row.spots) << row.type << "/" << row.bands;
        // The transparency cannot be told from the bands, so the update has to carry it over from
        // the map that was there before.
        EXPECT_EQ(map.transparency, row.transparency);
    }
    QelVImage empty;
    EXPECT_EQ(NRipUtils::_updateChannelMap(empty), -1);
}

TEST(NRipUtilsChannelMap, TransparencyIndexAndColourBands)
{
    QelVImage rgb = Image(2, 2, 4, VIPS_INTERPRETATION_sRGB);
    EXPECT_EQ(NRipUtils::_getTransparencyIndex(rgb), -1); // no map
    SetMap(rgb, 0);
    // A map whose transparency is 0 answers the same as no map.
    EXPECT_EQ(NRipUtils::_getTransparencyIndex(rgb), -1);
    SetMap(rgb, 1);
    // The transparency is the band right after the colours: index 3 after three RGB bands, and
    // index 4 after four CMYK bands below.
    EXPECT_EQ(NRipUtils::_getTransparencyIndex(rgb), 3);
    QelVImage cmyk = Image(2, 2, 5, VIPS_INTERPRETATION_CMYK);
    SetMap(cmyk, 1);
    EXPECT_EQ(NRipUtils::_getTransparencyIndex(cmyk), 4);
    // Inks' transparency is their last band (colour converted to inks keeps
    // its alpha there); a single band is no ink with a transparency.
    QelVImage multi = Image(2, 2, 5, VIPS_INTERPRETATION_MULTIBAND);
    SetMap(multi, 1);
    EXPECT_EQ(NRipUtils::_getTransparencyIndex(multi), 4);
    QelVImage one = Image(2, 2, 1, VIPS_INTERPRETATION_MULTIBAND);
    SetMap(one, 1);
    EXPECT_EQ(NRipUtils::_getTransparencyIndex(one), -1);

    const struct {
        VipsInterpretation type;
        int bands;
        // The number of colour bands for each space. For inks and XYZ all bands count, so six
        // MULTIBAND bands give 6. HSV has no entry among the known spaces and gives 0, although it
        // has three bands.
        int32_t expected;
    } rows[] = {{VIPS_INTERPRETATION_MULTIBAND, 6, 6}, {VIPS_INTERPRETATION_XYZ, 3, 3},
                {VIPS_INTERPRETATION_LAB, 3, 3},       {VIPS_INTERPRETATION_CMYK, 4, 4},
                {VIPS_INTERPRETATION_GREY16, 1, 1},    {VIPS_INTERPRETATION_HSV, 3, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(NRipUtils::_getBandsBySpace(Image(2, 2, row.bands, row.type)), row.expected) << row.type;
    QelVImage labq = Image(2, 2, 4, VIPS_INTERPRETATION_LAB);
    // LABQ coding packs one Lab pixel into four bytes, so the answer is 4, while the uncoded Lab
    // image in the table gives 3. The coding therefore has to be looked at as well as the
    // interpretation.
    labq.image()->Coding = VIPS_CODING_LABQ;
    EXPECT_EQ(NRipUtils::_getBandsBySpace(labq), 4);
    EXPECT_EQ(NRipUtils::_getBandsBySpace(QelVImage()), 0);
}
