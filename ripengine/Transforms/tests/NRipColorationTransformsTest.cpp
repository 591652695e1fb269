// The spectral, embedded-coloration and colour-special transforms:
// illuminants, observers and file sources with the LabS output; colorations
// appended to resource blobs with and without earlier blocks (a malformed
// blob refused and left as it was); the colour special's identity.
#include "ColorTransformTestSupport.h"

#include "NRipEmbedColorationTransform.h"
#include "NRipSpecColorationTransform.h"
#include "QelPsdLib.h"
#include "TempDir.h"

#include <cstdlib>
#include <sstream>

using colourtest::TColorJob;
using transformtest::Bytes;
using transformtest::TCapturedErrors;

namespace {

// Adds nothing to THandleBalance, so each test in this file runs inside that base's set-up and
// tear-down.
class ColorationTransforms : public colourtest::THandleBalance {};

// A CGATS file of one ink over three backgrounds (sets 1 to 33), `scale`
// darkening the ink.
std::string Spectra(double scale)
{
    // 36 samples at 10 nm steps cover 380 to 730 nm.
    constexpr int kWaves = 36;
    std::ostringstream text;
    // The field count has to match the columns that follow: two naming columns and 36 spectral
    // ones make 38.
    text << "CGATS.17\nNUMBER_OF_FIELDS " << 2 + kWaves << "\nBEGIN_DATA_FORMAT\nSAMPLE_ID SAMPLE_NAME";
    for (int l = 0; l < kWaves; ++l)
        text << " SPECTRAL_" << 380 + 10 * l;
    text << "\nEND_DATA_FORMAT\nNUMBER_OF_SETS 33\nBEGIN_DATA\n";
    const double bare[] = {0.8, 0.5, 0.2};
    for (int set = 0; set < 33; ++set) {
        text << set + 1 << " S" << set + 1;
        // Eleven sets share a background. Within them the factor climbs from full ink (set % 11 ==
        // 0) to the bare background (set % 11 == 10), and from 560 nm on it is cut by a tenth.
        // With a scale of 0.07 the first set reads 0.8 * 0.3 = 0.24 and the eleventh 0.8 at the
        // short wavelengths. The scale must stay under 0.1 or full ink would reach zero.
        for (int l = 0; l < kWaves; ++l)
            text << ' ' << bare[set / 11] * (1.0 - scale * (10 - set % 11)) * (l < 18 ? 1.0 : 0.9);
        text << '\n';
    }
    text << "END_DATA\n";
    return text.str();
}

QelVImage Multiband(int bands)
{
    const size_t n = size_t(3) * 2 * size_t(bands);
    auto* pixels = static_cast<uint8_t*>(std::malloc(n));
    // The values wrap at 256: 0, 41, ... 246, then 31. As 41 is odd, no two samples of these small
    // images are equal, so a swapped band or pixel shows in a byte comparison.
    for (size_t i = 0; i < n; ++i)
        pixels[i] = uint8_t(i * 41);
    QelVImage image(pixels, 3, 2, bands, vips::VImage::FMTUCHAR, 1);
    // Marks the bands as separate channels, so that three or four of them are not taken for RGB or
    // CMYK.
    image.image()->Type = VIPS_INTERPRETATION_MULTIBAND;
    return image;
}

std::vector<uint8_t> Block(int id, const std::string& data)
{
    // A Photoshop resource block starts with its signature, the ID high byte first, and an empty
    // name padded to two bytes. ID 1036 gives the bytes 4 and 12.
    std::vector<uint8_t> b = {'8', 'B', 'I', 'M', uint8_t(id >> 8), uint8_t(id), 0, 0};
    // The stored size counts the data alone, never the pad byte added below.
    const uint32_t size = uint32_t(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(uint8_t(size >> shift));
    b.insert(b.end(), data.begin(), data.end());
    // Blocks start at even offsets. Block(1036, "abc") is 12 + 3 = 15 bytes and is padded to 16,
    // while its size field still says 3.
    if (b.size() & 1)
        b.push_back(0);
    return b;
}

std::vector<uint8_t> Resources(const QelVImage& image)
{
    const void* data = nullptr;
    size_t size = 0;
    // An image without the field gives an empty vector, which is how the tests see "no resources".
    if (!vips_image_get_typeof(image.image(), "photoshop-resources-data") ||
        vips_image_get_blob(image.image(), "photoshop-resources-data", &data, &size) != 0)
        return {};
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The blob belongs to the image, so its bytes are copied out and stay valid after the image
    // goes.
    return std::vector<uint8_t>(bytes, bytes + size);
}

QelVImage WithResources(QelVImage image, const std::vector<uint8_t>& blob)
{
    // The image gets its own copy, so the caller's vector may go. The field is set on the image
    // passed in; callers here hand over a fresh one, which keeps one row's resources out of
    // another's.
    vips_image_set_blob_copy(image.image(), "photoshop-resources-data", blob.data(), blob.size());
    return image;
}

} // namespace

TEST_F(ColorationTransforms, SpectraTurnTheChannelsIntoLabSUnderTheChosenLight)
{
    qeltest::TempDir dir;
    const std::string one = dir.write("one.cgats", Spectra(0.07));
    const std::string two = dir.write("two.cgats", Spectra(0.05));
    const std::string three = dir.write("three.cgats", Spectra(0.03));
    const QelVImage input = Multiband(3);
    // The expected pixels come from the image operation called directly with the three files in
    // the order of the elements.
    auto direct = [&](int illuminant, int observer) {
        const char* files[] = {one.c_str(), two.c_str(), three.c_str()};
        return QelVImage(input).qelSpectralColoration(files, 3, illuminant, observer);
    };
    // The three ways to name a source. Only ID 7 is registered below, so the first child works
    // only if its file name wins over the unknown ID 9; the second is resolved through the job and
    // the third has no ID at all.
    const std::string children =
        "<C Filename=\"" + one + "\" SourceID=\"9\"/><C SourceID=\"7\"/><C Filename=\"" + three + "\"/>";
    // Without attributes the codes are 5 and 10. Lower case is accepted for the light, and D60
    // ends at the same 5 as no light at all.
    const struct {
        const char* attributes;
        int illuminant, observer;
    } rows[] = {
        {"", 5, 10},
        {" Illumination=\"d50\"", 3, 10},
        {" Illumination=\"D60\" Observer=\"2\"", 5, 2},
        {" Illumination=\"F11\"", 10, 10},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        TColorJob fixture(std::string("<SpecColoration") + row.attributes + ">" + children +
                          "</SpecColoration>");
        fixture.job->urls = {{"7", two}};
        ASSERT_EQ(fixture.Load(), 0);
        TSpecColorationParams params;
        // The parameters are checked before the link, so a wrong code shows up as such and not
        // just as different pixels.
        ASSERT_EQ(static_cast<NRipSpecColorationTransform*>(fixture.First())->_params(params), 0);
        EXPECT_EQ(params.files, (std::vector<std::string>{one, two, three}));
        EXPECT_EQ(params.illuminant, row.illuminant);
        EXPECT_EQ(params.observer, row.observer);
        QelVImage output;
        ASSERT_EQ(fixture.First()->Link(input, output), 0);
        EXPECT_EQ(output.Bands(), 3);
        EXPECT_EQ(output.Type(), VIPS_INTERPRETATION_LABS);
        EXPECT_EQ(output.BandFmt(), vips::VImage::FMTSHORT);
        EXPECT_EQ(Bytes(output), Bytes(direct(row.illuminant, row.observer)));
    }
    // Shows that the light changes the pixels; otherwise the comparisons above would hold even if
    // the illuminant were ignored.
    EXPECT_NE(Bytes(direct(3, 10)), Bytes(direct(5, 10)));
}

TEST_F(ColorationTransforms, SpectraReportTheirMissingSources)
{
    // The first message has two spaces because the missing ID is printed as empty text. An element
    // without children fails too, but reports nothing.
    const struct {
        const char* element;
        std::vector<std::string> texts;
    } rows[] = {
        {"<SpecColoration><C/></SpecColoration>",
         {"Spectral Coloration transformation error: Source ID  not found"}},
        {"<SpecColoration><C SourceID=\"4\"/></SpecColoration>",
         {"Spectral Coloration transformation error: Can't find a cgats file associated to ID 4"}},
        {"<SpecColoration/>", {}},
    };
    for (const auto& row : rows) {
        TCapturedErrors errors;
        TColorJob fixture(row.element);
        // Loading succeeds in each of these cases: the sources are looked up only when the
        // transform is linked.
        ASSERT_EQ(fixture.Load(), 0);
        QelVImage output;
        EXPECT_EQ(fixture.First()->Link(Multiband(2), output), 1) << row.element;
        EXPECT_FALSE(output.isValid());
        EXPECT_EQ(errors.texts, row.texts) << row.element;
    }
}

TEST_F(ColorationTransforms, EmbedsTheColorationsAfterTheImagesOwnBlocks)
{
    const std::string xcm = "<Colorations><C name=\"red\"/></Colorations>";
    const std::vector<uint8_t> thumbnail = Block(1036, "abc");
    const std::vector<uint8_t> older = Block(4000, "XCM <old/>");
    const std::vector<uint8_t> fresh = Block(4000, "XCM " + xcm);
    std::vector<uint8_t> both = thumbnail;
    both.insert(both.end(), older.begin(), older.end());
    // An earlier colorations block is kept, not replaced. Since ID 4000 is taken, the new block
    // gets 4001 and goes last.
    std::vector<uint8_t> afterBoth = both;
    std::vector<uint8_t> renumbered = Block(4001, "XCM " + xcm);
    afterBoth.insert(afterBoth.end(), renumbered.begin(), renumbered.end());
    std::vector<uint8_t> afterThumbnail = thumbnail;
    afterThumbnail.insert(afterThumbnail.end(), fresh.begin(), fresh.end());

    const QelVImage plain = Multiband(4);
    const struct {
        const char* name;
        QelVImage input;
        std::vector<uint8_t> expected;
    } rows[] = {
        {"no resources", plain, fresh},
        {"a standard block", WithResources(Multiband(4), thumbnail), afterThumbnail},
        {"an earlier colorations block", WithResources(Multiband(4), both), afterBoth},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TColorJob fixture("<EmbedColoration SourceID=\"12\"/>");
        fixture.job->colorations = {{"12", xcm}};
        ASSERT_EQ(fixture.Load(), 0);
        // Taken before the link, to show afterwards that the input's own resources were not
        // changed along with the output's.
        const std::vector<uint8_t> before = Resources(row.input);
        QelVImage output;
        ASSERT_EQ(fixture.First()->Link(row.input, output), 0);
        EXPECT_EQ(Resources(output), row.expected);
        EXPECT_EQ(Bytes(output), Bytes(row.input));
        EXPECT_EQ(Resources(row.input), before);
    }
}

TEST_F(ColorationTransforms, EmbeddingRefusesUnknownSourcesAndMalformedResources)
{
    TCapturedErrors errors;
    TColorJob required("<EmbedColoration/>");
    // SourceID is a required attribute, so its absence already stops the load, unlike an unknown
    // ID, which loads and fails at the link.
    EXPECT_EQ(required.Load(), -100);

    TColorJob unknown("<EmbedColoration SourceID=\"9\"/>");
    ASSERT_EQ(unknown.Load(), 0);
    // Drops what was captured so far; the exact comparison below must see the link's message
    // alone.
    errors.texts.clear();
    QelVImage output;
    EXPECT_EQ(unknown.First()->Link(Multiband(1), output), 1);
    EXPECT_EQ(errors.texts,
              std::vector<std::string>{"Embed coloration transformation error: Can't find the sourceID 9"});

    // A block whose size runs past the blob's end: nothing is appended and
    // the image keeps its resources.
    std::vector<uint8_t> broken = Block(1005, "abcdef");
    // 18 bytes become 15: the header still announces six data bytes, but three are left.
    broken.resize(broken.size() - 3);
    const QelVImage input = WithResources(Multiband(1), broken);
    TColorJob fixture("<EmbedColoration SourceID=\"3\"/>");
    fixture.job->colorations = {{"3", "<Colorations/>"}};
    ASSERT_EQ(fixture.Load(), 0);
    errors.texts.clear();
    EXPECT_EQ(fixture.First()->Link(input, output), 1);
    EXPECT_EQ(errors.texts,
              std::vector<std::string>{"Embed coloration transformation error: Embed coloration "
                                       "transform error. Malformed Photoshop resources"});
    EXPECT_EQ(Resources(input), broken);

    std::vector<uint8_t> grown;
    // The same refusal from the append function itself, which must leave the result vector empty.
    EXPECT_FALSE(NRipEmbedColoration::Appended(broken, "x", grown));
    EXPECT_TRUE(grown.empty());
    // A last block without its pad byte is whole: the new block follows the
    // pad.
    std::vector<uint8_t> unpadded = Block(1005, "abc");
    // Back to 15 bytes: all three data bytes are there and only the pad is gone.
    unpadded.pop_back();
    ASSERT_TRUE(NRipEmbedColoration::Appended(unpadded, "x", grown));
    // Both blocks are found only if the new one starts at the even offset 16. Appended straight at
    // 15, it would be out of step for a reader that skips the pad.
    EXPECT_EQ(_psdCountInRsrcPtr(grown.data(), grown.size(), 0), 2);
}

TEST_F(ColorationTransforms, ColourSpecialPassesTheImageThrough)
{
    TColorJob fixture("<Colorspecial/>");
    ASSERT_EQ(fixture.Load(), 0);
    const QelVImage input = Multiband(5);
    QelVImage output;
    ASSERT_EQ(fixture.First()->Link(input, output), 0);
    // The same underlying image comes back, not a copy, so there is no need to compare pixels.
    EXPECT_EQ(output.image(), input.image());
    // An empty image is refused, even by a step that changes nothing.
    EXPECT_EQ(fixture.First()->Link(QelVImage(), output), 1);
}
