// The GRT and PUB format bundles inside the host: documents saved and
// opened again with the same pixels and resources, and the same bytes on a
// second save.
#include "HostFixture.h"
#include "ResourceBlocks.h"

#include "CPUB_Header.h"
#include "CSTK_GRT_Header.h"
#include "TRapportRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace qelhost::testing {
namespace {

// Reads in binary mode, since the files are compared byte for byte and must not have line ends
// changed.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Blocks start with a four-letter type. Those of the wanted type are returned without it, so the
// result begins with the record itself and can go straight into a record's constructor.
std::vector<std::string> OwnResources(const Document& doc, const std::string& type)
{
    std::vector<std::string> found;
    for (const auto& [id, blocks] : doc.resources)
        for (const std::string& block : blocks)
            if (block.compare(0, 4, type) == 0)
                found.push_back(block.substr(4));
    return found;
}

struct VodivFormats : HostFixture {
    // Fills each channel with a pattern that differs by row, column and channel, so that mirrored,
    // transposed or swapped data does not compare equal. The default of 254 dots per inch is
    // exactly 10 per millimetre.
    Document& Make(ImageMode mode, int32_t depth, int32_t width, int32_t height, double resolution = 254)
    {
        Document& doc = host().newDocument("Pattern", mode, depth, width, height, resolution);
        // Channels count from 1.
        for (int32_t c = 1; c <= doc.channelCount(); ++c) {
            PlanePtr plane = doc.channelPlane(c);
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                    plane->setSample(x, y,
                                     depth == 1 ? uint32_t((x + 2 * y) % 3 == 0)
                                                : uint32_t((x * 7 + y * 13 + c * 50) & 0xFF));
        }
        return doc;
    }
    std::vector<std::vector<uint8_t>> Planes(Document& doc)
    {
        std::vector<std::vector<uint8_t>> planes;
        for (int32_t c = 1; c <= doc.channelCount(); ++c)
            planes.push_back(doc.channelPlane(c)->bytes);
        return planes;
    }
    // Saves, opens, compares, and saves the opened document again.
    Document& RoundTrip(Document& doc, const std::string& name)
    {
        // Copied before saving, so the comparison also fails if the save itself were to alter the
        // document.
        const auto planes = Planes(doc);
        const std::string path = dir() / name;
        host().saveWithFormat(doc, path);
        const std::string first = Slurp(path);
        Document& back = host().openWithFormat(path);
        // doc is still read after the second document was opened, so the host must keep references
        // to earlier documents valid.
        EXPECT_EQ(back.width, doc.width) << name;
        EXPECT_EQ(back.height, doc.height) << name;
        EXPECT_EQ(back.mode, doc.mode) << name;
        EXPECT_EQ(Planes(back), planes) << name;
        EXPECT_NEAR(back.resolution, doc.resolution, 0.05) << name;
        const std::string again = dir() / ("again-" + name);
        host().saveWithFormat(back, again);
        // Equal bytes mean that the records were restored as well as the pixels, since a value
        // lost in reading would be written differently the second time.
        EXPECT_EQ(Slurp(again), first) << name;
        return back;
    }
};

TEST_F(VodivFormats, GrtRoundTripWithItsRecords)
{
    Document& doc = Make(ImageMode::Gray, 8, 40, 23);
    Document& back = RoundTrip(doc, "engraving.grt");
    const auto hgrt = OwnResources(back, "Hgrt");
    // Asserted and not just expected, because the next line reads the first element.
    ASSERT_EQ(hgrt.size(), 1u);
    const CSTK_GRT_Header header(reinterpret_cast<const uint8_t*>(hgrt[0].data()));
    EXPECT_EQ(header.PixelX(), 40u); // the document's width: the file's rows
    EXPECT_EQ(header.PixelY(), 23u);
    EXPECT_EQ(header.GetImagePointer(), 23780);
    EXPECT_EQ(OwnResources(back, "Hrsd").size(), 1u);
    EXPECT_EQ(OwnResources(back, "Hsep").size(), 1u);
    ASSERT_EQ(OwnResources(back, "Rapp").size(), 1u);
    Document& rgb = Make(ImageMode::RGB, 8, 4, 4);
    // The GRT format has no place for colour documents: the save must fail, and the host reports
    // that as an exception.
    EXPECT_THROW(host().saveWithFormat(rgb, dir() / "rgb.grt"), HostError);
}

// The header keeps whole dots per metre, which most resolutions in dots
// per inch are not (300 dpi is 11811.02): a document reads back at the
// resolution it was saved at, and saves as the same bytes again.
TEST_F(VodivFormats, GrtKeepsTheResolutionTheDocumentHad)
{
    for (const double resolution : {300.0, 72.0, 96.0, 150.0, 600.0, 1200.0, 2540.0, 72.5}) {
        SCOPED_TRACE(resolution);
        Document& doc = Make(ImageMode::Gray, 8, 17, 9, resolution);
        // Ten times the resolution keeps the names apart, 720 for 72 and 725 for 72.5.
        const std::string name = "at-" + std::to_string(int(resolution * 10)) + ".grt";
        Document& back = RoundTrip(doc, name);
        // Exact, unlike the tolerance in RoundTrip. The header's 11811 dots per metre alone would
        // give 299.9994 instead of 300.
        EXPECT_EQ(back.resolution, resolution);
        const auto hgrt = OwnResources(back, "Hgrt");
        ASSERT_EQ(hgrt.size(), 1u);
        const CSTK_GRT_Header header(reinterpret_cast<const uint8_t*>(hgrt[0].data()));
        // Rounded to the nearest whole number: 72.5 dots per inch are 2854.33 per metre, so 2854
        // is stored.
        const uint32_t dotsPerMetre = uint32_t(std::floor(resolution * 1000 / 25.4 + 0.5));
        EXPECT_EQ(header.ResX(), dotsPerMetre);
        EXPECT_EQ(header.ResY(), dotsPerMetre);
    }
}

TEST_F(VodivFormats, PubRoundTripForEachMode)
{
    struct Case {
        ImageMode mode;
        int32_t depth;
        uint16_t fileType;
    } cases[] = {{ImageMode::Bitmap, 1, 3},
                 {ImageMode::Gray, 8, 1},
                 {ImageMode::Indexed, 8, 2},
                 {ImageMode::RGB, 8, 4}};
    // The formats have to work with hosts that can hand over the image transposed and with hosts
    // that cannot; the pixels that come back must be the same.
    for (bool transposes : {true, false})
        for (const Case& c : cases) {
            host().config().canTranspose = transposes;
            // The sides differ, so an exchange of width and height shows up.
            Document& doc = Make(c.mode, c.depth, 19, 11);
            if (c.mode == ImageMode::Indexed)
                for (size_t i = 0; i < 240 * 3 && i < doc.palette.size(); ++i)
                    doc.palette[i] = char(i * 3);
            Document& back =
                RoundTrip(doc, "pattern" + std::to_string(c.fileType) + (transposes ? "t" : "") + ".pub");
            const auto hpub = OwnResources(back, "Hpub");
            ASSERT_EQ(hpub.size(), 1u);
            const CPUB_Header header(reinterpret_cast<const uint8_t*>(hpub[0].data()));
            EXPECT_EQ(header.FileType(), c.fileType);
            // The file's direction follows the host: PixelX is the document's width of 19 when it
            // can transpose and its height of 11 otherwise.
            EXPECT_EQ(header.PixelX(), uint32_t(transposes ? 19 : 11));
            EXPECT_EQ(OwnResources(back, "Hout").size(), 1u);
            if (c.mode == ImageMode::Indexed) {
                EXPECT_EQ(back.palette.substr(0, 720), doc.palette.substr(0, 720));
            }
        }
}

TEST_F(VodivFormats, PubDropTravelsThroughTheRepeatRecord)
{
    Document& doc = Make(ImageMode::Gray, 8, 8, 1000);
    // A drop of half the height, as the repeat plug-ins leave it.
    const TRapportRecord half(1, 2, 1000, 8);
    // The plug-ins' own blocks: identifier 4000 and an empty name.
    uint32_t id;
    // The bytes are copied as they stand, 0F A0 being 4000 with the high byte first, so the
    // identifier has this order in memory on any host.
    std::memcpy(&id, "\x0F\xA0\0\0", 4);
    // The length of 32 is given because the record contains zero bytes, at which a plain C string
    // would end.
    std::string block = "Rapp" + std::string(reinterpret_cast<const char*>(half.Bytes().data()), 32);
    addResource(host(), doc, id, block);
    const std::string path = dir() / "drop.pub";
    host().saveWithFormat(doc, path);
    const std::string file = Slurp(path);
    // The file begins with the header, so its first bytes can be read as one.
    const CPUB_Header header(reinterpret_cast<const uint8_t*>(file.data()));
    // 1000 x 1/2 = 500 pixels: the header stores the drop as a count and not as a fraction.
    EXPECT_EQ(header.Drop(), 500u);
    // Read back, the drop is the fraction 1/2 again.
    Document& back = host().openWithFormat(path);
    const auto rapps = OwnResources(back, "Rapp");
    // Exactly one repeat record may come back, or it would be unclear which drop applies.
    ASSERT_EQ(rapps.size(), 1u);
    const TRapportRecord read(reinterpret_cast<const uint8_t*>(rapps[0].data()));
    EXPECT_EQ(read.Numerator(), 1);
    EXPECT_EQ(read.Denominator(), 2);
}

} // namespace
} // namespace qelhost::testing
