// The band transforms: white bands added, bands dropped and extracted, the
// fitted band of another source appended with the channel map kept in step,
// and the band order with the colour engine's positions read first.
#include "ColorTransformTestSupport.h"

#include "NRipBandOrderTable.h"
#include "TempDir.h"
#include "qelTypes.h"

#include <cstdlib>
#include <functional>

using colourtest::TColorJob;
using transformtest::TCapturedErrors;

namespace {

// A width x height image of `bands` 8-bit bands; band b holds 10 (b + 1)
// everywhere.
QelVImage Banded(int bands, int interpretation, int width = 2, int height = 2)
{
    // The cast comes first, so the whole product is computed in size_t rather than int.
    const size_t n = size_t(width) * height * bands;
    auto* pixels = static_cast<uint8_t*>(std::malloc(n));
    // Samples are interleaved, so i % bands is the band number: with four bands, sample 6 belongs
    // to band 2 and gets 30. The cast wraps from band 25 on (260 becomes 4). That does no harm to
    // the 57-band image below, since its link fails before a pixel is compared.
    for (size_t i = 0; i < n; ++i)
        pixels[i] = uint8_t(10 * (i % bands + 1));
    QelVImage image(pixels, width, height, bands, vips::VImage::FMTUCHAR, 1);
    image.image()->Type = VipsInterpretation(interpretation);
    // libvips holds resolution in pixels per millimetre. The 3 is a marker: the first test reads
    // it back to see that the output keeps the input's resolution.
    image.image()->Xres = image.image()->Yres = 3;
    return image;
}

// The first pixel's samples.
std::vector<int> FirstPixel(const QelVImage& image)
{
    // Takes one byte per band, so it suits 8-bit images with at least one pixel. The sixteen-bit
    // test checks band count and format instead.
    const std::vector<uint8_t> bytes = transformtest::Bytes(image);
    return std::vector<int>(bytes.begin(), bytes.begin() + image.Bands());
}

// What one link leaves behind. link starts at -1, a value the tests expect from no link, so a run
// that did not get that far cannot pass for success (0) or failure (1).
struct TRun {
    QelVImage output;
    int32_t link = -1;
    std::vector<std::string> errors;
};

// Loads the fixture's list and links its first transform directly, without the manager's Apply.
// Errors are captured from before Load, so a report made while loading counts as well. The source
// tables of the job must be filled before this call, because loading, refactoring and linking all
// happen in here.
TRun LinkOnce(TColorJob& fixture, const QelVImage& input)
{
    TRun run;
    TCapturedErrors errors;
    EXPECT_EQ(fixture.Load(), 0);
    run.link = fixture.First()->Link(input, run.output);
    run.errors = errors.texts;
    return run;
}

bool ChannelMap(const QelVImage& image, qelTypes::TChannelMap& map)
{
    // vips_image_get_blob lends a pointer into the image's metadata, so the bytes are copied out
    // and stay valid after the image is gone.
    const void* data = nullptr;
    size_t length = 0;
    // The type is asked first, because getting a field that is absent would make libvips record an
    // error. A blob of any other length than the struct is refused too, and map is then left
    // untouched.
    if (!vips_image_get_typeof(image.image(), "photoshop-channel-map") ||
        vips_image_get_blob(image.image(), "photoshop-channel-map", &data, &length) || length != sizeof map)
        return false;
    std::memcpy(&map, data, sizeof map);
    return true;
}

} // namespace

TEST(BandTransforms, AddDropExtractAndCountBandsOfAFourBandImage)
{
    // The input is the pixel 10, 20, 30, 40. A negative addition keeps 4 minus that many bands,
    // counted from start: -2 from band 1 leaves 20, 30, while -2 from band 3 would need a band 4
    // and fails. BandCount names the final number instead, so 6 adds two white bands of 255 and 2
    // from band 2 leaves 30, 40.
    const struct {
        const char* element;
        std::vector<int> pixel; // empty: the run fails
        const char* error;      // the report, or null
    } rows[] = {
        {"<BandAddition>2</BandAddition>", {10, 20, 30, 40, 255, 255}, nullptr},
        {"<BandAddition>-1</BandAddition>", {10, 20, 30}, nullptr},
        {"<BandAddition>-4</BandAddition>",
         {},
         "Band addition transformation error: Bands are equal or less to 0"},
        {"<BandAddition start=\"1\">-2</BandAddition>", {20, 30}, nullptr},
        {"<BandAddition start=\"3\">-2</BandAddition>",
         {},
         "Band addition transformation error: The channel extraction is out of range"},
        {"<BandAddition>0</BandAddition>", {10, 20, 30, 40}, nullptr},
        {"<BandAddition/>", {10, 20, 30, 40}, nullptr},
        {"<BandCount>6</BandCount>", {10, 20, 30, 40, 255, 255}, nullptr},
        {"<BandCount>4</BandCount>", {10, 20, 30, 40}, nullptr},
        {"<BandCount>3</BandCount>", {10, 20, 30}, nullptr},
        {"<BandCount>0</BandCount>", {}, nullptr},
        {"<BandCount start=\"2\">2</BandCount>", {30, 40}, nullptr},
        {"<BandCount>-1</BandCount>", {}, "Band count transformation error: Bands are equal or less to 0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.element);
        TColorJob fixture(row.element);
        const QelVImage input = Banded(4, VIPS_INTERPRETATION_CMYK);
        const TRun run = LinkOnce(fixture, input);
        // An empty pixel marks a row that must fail. When its error is null too, the failure has
        // to be silent, as for a BandCount of 0, whereas -1 is reported.
        if (row.pixel.empty()) {
            EXPECT_EQ(run.link, 1);
            EXPECT_EQ(run.errors,
                      row.error ? std::vector<std::string>{row.error} : std::vector<std::string>{});
            continue;
        }
        ASSERT_EQ(run.link, 0) << (run.errors.empty() ? "" : run.errors.front());
        EXPECT_EQ(FirstPixel(run.output), row.pixel);
        EXPECT_EQ(run.output.Xres(), 3);
        EXPECT_EQ(run.output.BandFmt(), vips::VImage::FMTUCHAR);
        // Banded attaches no map, so the one found here was written by the transform, even in the
        // rows that leave the bands as they are.
        qelTypes::TChannelMap map;
        ASSERT_TRUE(ChannelMap(run.output, map)) << "a 176-byte channel map";
        EXPECT_EQ(sizeof map, 176u);
        // The mode follows the CMYK input and stays 4 even when two or three bands remain.
        EXPECT_EQ(map.mode, 4);
        // Bands beyond the first four set one low bit each: six bands give two spots and the mask
        // 3. With three bands spots is -1, and the test for a positive count also avoids shifting
        // by a negative number, which is undefined.
        const int spots = int(row.pixel.size()) - 4;
        EXPECT_EQ(map.extra, spots > 0 ? (uint64_t(1) << spots) - 1 : 0u);
    }
}

TEST(BandTransforms, SixteenBitWhiteBandsKeepTheDepth)
{
    TColorJob fixture("<BandAddition>1</BandAddition>");
    // The 8-bit image is converted to 16 bits first, so an added band built at 8 bits would show
    // as a wrong output format.
    const QelVImage input = Banded(3, VIPS_INTERPRETATION_sRGB).qelBpc(16);
    const TRun run = LinkOnce(fixture, input);
    ASSERT_EQ(run.link, 0);
    EXPECT_EQ(run.output.Bands(), 4);
    EXPECT_EQ(run.output.BandFmt(), vips::VImage::FMTUSHORT);
}

TEST(BandTransforms, AppendsTheFittedBandsOfAnotherSource)
{
    qeltest::TempDir dir;
    const std::string file = dir / "source.v";
    // A 4 x 4 RGB source for a 2 x 2 input: fitted by half.
    QelVImage source = Banded(3, VIPS_INTERPRETATION_sRGB, 4, 4);
    // The source goes through a file because the job answers an ID with a path. The .v format is
    // libvips' own and keeps the bands and their interpretation.
    ASSERT_EQ(vips_image_write_to_file(source.image(), file.c_str(), nullptr), 0);
    // Channels count from 0, so channel 1 appends the 20 of the source's second band, and just
    // that one although the element says 3. Channel 7 lies outside the three bands and gives the
    // same result as no channel at all: the three bands are appended.
    const struct {
        const char* channel;
        std::vector<int> pixel;
    } rows[] = {
        {" channel=\"1\"", {10, 20, 30, 40, 20}},
        {" channel=\"7\"", {10, 20, 30, 40, 10, 20, 30}},
        {"", {10, 20, 30, 40, 10, 20, 30}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.channel);
        TColorJob fixture(std::string("<BandAddition SourceID=\"5\"") + row.channel + ">3</BandAddition>");
        fixture.job->urls["5"] = file;
        const TRun run = LinkOnce(fixture, Banded(4, VIPS_INTERPRETATION_CMYK));
        ASSERT_EQ(run.link, 0) << (run.errors.empty() ? "" : run.errors.front());
        // The output keeps the input's 2 x 2 size, not the source's 4 x 4.
        EXPECT_EQ(run.output.Xsize(), 2);
        EXPECT_EQ(run.output.Ysize(), 2);
        EXPECT_EQ(FirstPixel(run.output), row.pixel);
        qelTypes::TChannelMap map;
        ASSERT_TRUE(ChannelMap(run.output, map));
        // One appended band gives the mask 1, three give 7.
        EXPECT_EQ(map.extra, (uint64_t(1) << (row.pixel.size() - 4)) - 1);
    }
    // No path is registered for ID 9. Load still succeeds, which LinkOnce checks, and the unknown
    // ID comes out as a failed link. The profile conversion differs: there an unknown ID already
    // fails the refactor.
    TColorJob unknown("<BandCount SourceID=\"9\">1</BandCount>");
    const TRun run = LinkOnce(unknown, Banded(4, VIPS_INTERPRETATION_CMYK));
    EXPECT_EQ(run.link, 1);
    EXPECT_EQ(run.errors, std::vector<std::string>{"Band count transformation error: Invalid id 9"});
}

namespace {

// A one-band 8-bit image whose pixel (x, y) is value(x, y).
template <class Value> QelVImage Gray(int width, int height, Value value)
{
    auto* pixels = static_cast<uint8_t*>(std::malloc(size_t(width) * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[size_t(y) * width + x] = uint8_t(value(x, y));
    QelVImage image(pixels, width, height, 1, vips::VImage::FMTUCHAR, 1);
    image.image()->Type = VIPS_INTERPRETATION_B_W;
    // 72 dpi in libvips' pixels per millimetre, about 2.83, to agree with the job's output
    // resolution of 72.
    image.image()->Xres = image.image()->Yres = 72 / 25.4;
    return image;
}

// The band the transform of `list` appends to a white image of the
// object's size, the object placed by `local` and `global`.
std::vector<uint8_t> AppendedBand(const std::string& list, const std::string& source, const std::string& object,
                                  const QelVTransform& local, const QelVTransform& global, int width, int height)
{
    TColorJob fixture(list, "ResolutionX=\"72\" ResolutionY=\"72\"", "", object);
    fixture.job->urls["5"] = source;
    // The object was already refactored by the fixture's constructor. The matrices are set on it
    // afterwards, but before the link that places the source by them.
    fixture.object->SetLocalMatrix(local);
    fixture.object->SetGlobalMatrix(global);
    const TRun run = LinkOnce(fixture, Gray(width, height, [](int, int) { return 255; }));
    EXPECT_EQ(run.link, 0) << (run.errors.empty() ? "" : run.errors.front());
    // Without exactly one appended band there is no band 1 to extract. The empty result then fails
    // the caller's comparison with real pixels.
    if (run.link != 0 || run.output.Bands() != 2)
        return {};
    return transformtest::Bytes(QelVImage(run.output).extract_band(1));
}

} // namespace

// Runs the same job twice, once with the matrices doing the placing and once with a source already
// drawn in place and identity matrices, and expects the same appended band from both.
TEST(BandTransforms, AnotherSourceIsPlacedAndClippedAsTheObjectIs)
{
    qeltest::TempDir dir;
    // 4 x 4 pixels, each its own value.
    const auto value = [](int x, int y) { return 1 + 10 * x + 50 * y; };
    const std::string file = dir / "source.v";
    ASSERT_EQ(vips_image_write_to_file(Gray(4, 4, value).image(), file.c_str(), nullptr), 0);
    const QelVTransform identity(1, 0, 0, 1, 0, 0);
    // In the first row output pixel (0, 0) shows source pixel (1, 1), value 61, and the 3 x 2
    // bounds cut the rest. In the second the page doubles everything, so (3, 3) also shows source
    // pixel (1, 1). Nearest interpolation matters there, since blending would make values the
    // source does not have.
    const struct {
        const char* name;
        const char* object; // the object's attributes
        QelVTransform local, global;
        int width, height; // the object's bounds in pixels at 72 dpi
        // The same source placed beforehand: (x, y) of the bounds shows
        // this source pixel.
        std::function<int(int, int)> placed;
    } rows[] = {
        {"moved one pixel left and up, cut at the bounds", "Id=\"1\" SourceID=\"5\" width=\"3\" height=\"2\"",
         QelVTransform(1, 0, 0, 1, -1, -1), identity, 3, 2, [&](int x, int y) { return value(x + 1, y + 1); }},
        {"moved by the page, the bounds scaled as the page scales",
         "Id=\"1\" SourceID=\"5\" width=\"2\" height=\"2\" interpolationMethod=\"nearest\"", identity,
         QelVTransform(2, 0, 0, 2, 0, 0), 4, 4, [&](int x, int y) { return value(x / 2, y / 2); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string list = "<BandAddition SourceID=\"5\">1</BandAddition>";
        const std::vector<uint8_t> placed =
            AppendedBand(list, file, row.object, row.local, row.global, row.width, row.height);
        // The same job with the source placed beforehand and the object not moved.
        const std::string prePlaced = dir / (std::string("placed-") + std::to_string(&row - rows) + ".v");
        // The row's index is part of the name, so the rows write separate files.
        ASSERT_EQ(vips_image_write_to_file(Gray(row.width, row.height, row.placed).image(), prePlaced.c_str(),
                                           nullptr),
                  0);
        const std::vector<uint8_t> reference =
            AppendedBand(list, prePlaced, row.object, identity, identity, row.width, row.height);
        // The reference is checked against the expected pixels first. Without this, two runs wrong
        // in the same way would agree and pass.
        ASSERT_EQ(reference, transformtest::Bytes(Gray(row.width, row.height, row.placed)));
        EXPECT_EQ(placed, reference);
    }
}

TEST(BandTransforms, BandOrderMovesBandsAndLeavesAnIdentityAlone)
{
    // Position is the band written, OldPosition the band it is read from; the names of the child
    // elements do not matter. In the third row both children name position 0, and the later one
    // wins with band 2, giving 30, 20, 30. Positions not named keep their own band.
    const struct {
        const char* orders;
        std::vector<int> pixel;
        bool same; // the input itself
    } rows[] = {
        {"<order Position=\"0\" OldPosition=\"2\"/><order Position=\"2\" OldPosition=\"0\"/>",
         {30, 20, 10},
         false},
        {"<order Position=\"1\" OldPosition=\"1\"/>", {10, 20, 30}, true},
        {"<x Position=\"0\" OldPosition=\"1\"/><y Position=\"0\" OldPosition=\"2\"/>", {30, 20, 30}, false},
        {"", {10, 20, 30}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.orders);
        TColorJob fixture(std::string("<BandOrder>") + row.orders + "</BandOrder>");
        const QelVImage input = Banded(3, VIPS_INTERPRETATION_sRGB);
        const TRun run = LinkOnce(fixture, input);
        ASSERT_EQ(run.link, 0) << (run.errors.empty() ? "" : run.errors.front());
        EXPECT_EQ(FirstPixel(run.output), row.pixel);
        // Compares the VipsImage pointers, not pixels: when nothing moves, the output must be the
        // input image itself and not an equal copy.
        EXPECT_EQ(run.output.image() == input.image(), row.same);
    }
}

TEST(BandTransforms, BandOrderKeepsBandsTheColourEngineAlreadyPlaced)
{
    TColorJob fixture("<BandOrder><order Position=\"0\" OldPosition=\"2\"/>"
                      "<order Position=\"2\" OldPosition=\"0\"/></BandOrder>");
    QelVImage input = Banded(3, VIPS_INTERPRETATION_sRGB);
    // Band 0 is already the colour engine's position 2: it stays; band 2 moves.
    const int16_t positions[] = {2, 1, 5};
    // The positions lie on the stack, so libvips is given a copy of their six bytes. Band 0 wants
    // old position 2 and already carries 2, so it keeps its 10. Band 2 wants 0 but carries 5, so
    // it takes band 0's 10.
    vips_image_set_blob_copy(input.image(), "photoshop-chromund-position", positions, sizeof positions);
    const TRun run = LinkOnce(fixture, input);
    ASSERT_EQ(run.link, 0);
    EXPECT_EQ(FirstPixel(run.output), (std::vector<int>{10, 20, 10}));
}

TEST(BandTransforms, BandOrderRefusesWhatItsTableCannotHold)
{
    {
        // A position beyond the table is reported and ignored.
        TColorJob fixture("<BandOrder><order Position=\"60\" OldPosition=\"0\"/>"
                          "<order Position=\"0\" OldPosition=\"1\"/></BandOrder>");
        const TRun run = LinkOnce(fixture, Banded(3, VIPS_INTERPRETATION_sRGB));
        ASSERT_EQ(run.link, 0);
        // The second order still applies after the first was ignored: position 0 takes band 1's
        // 20, and the link succeeds.
        EXPECT_EQ(FirstPixel(run.output), (std::vector<int>{20, 20, 30}));
        EXPECT_EQ(run.errors, std::vector<std::string>{"Band order transformation error: Position 60 is "
                                                       "outside the bands 0 to 55, ignored"});
    }
    {
        // An old position of 3 fits the table but not an image with bands 0 to 2. Unlike the
        // position above, this fails the link instead of being skipped.
        TColorJob fixture("<BandOrder><order Position=\"0\" OldPosition=\"3\"/></BandOrder>");
        const TRun run = LinkOnce(fixture, Banded(3, VIPS_INTERPRETATION_sRGB));
        EXPECT_EQ(run.link, 1);
        EXPECT_EQ(run.errors, std::vector<std::string>{"Band order transformation error: OldPosition 3 of "
                                                       "position 0 is outside the image's 3 bands"});
    }
    {
        TColorJob fixture("<BandOrder><order Position=\"0\" OldPosition=\"1\"/></BandOrder>");
        // One band more than the table holds. The image is refused for its band count, although
        // the order itself names just bands 0 and 1.
        const TRun run = LinkOnce(fixture, Banded(57, VIPS_INTERPRETATION_MULTIBAND));
        EXPECT_EQ(run.link, 1);
        EXPECT_EQ(run.errors, std::vector<std::string>{"Band order transformation error: Band order of an "
                                                       "image of 57 bands: at most 56 bands"});
    }
}

TEST(BandTransforms, TheOrderTableReadsAColourEngineBlockOfAnySize)
{
    // A block longer than the image and the table, and one of an odd size.
    std::vector<int16_t> block(80, 0);
    TRipBandOrderTable table;
    std::string reason;
    ASSERT_TRUE(table.Set("0", "0", reason));
    // The length is given in bytes: 80 values make 160, far more than the three bands need.
    ASSERT_TRUE(table.Settle(3, block.data(), block.size() * 2, reason));
    EXPECT_FALSE(table.Moves(3));
    TRipBandOrderTable odd;
    ASSERT_TRUE(odd.Set("1", "0", reason));
    // Three bytes hold one whole 16-bit value. Were the second value read as well, its 0 would
    // match the old position wanted for band 1, and the band would count as already placed. An
    // entry of 0 for band 1 shows that the order still holds.
    ASSERT_TRUE(odd.Settle(2, block.data(), 3, reason));
    EXPECT_EQ(odd.entries[0], 0);
    EXPECT_EQ(odd.entries[1], 0);
    // Negative numbers are refused as they are set, on either side, before any image is known.
    EXPECT_FALSE(odd.Set("-1", "0", reason));
    EXPECT_FALSE(odd.Set("2", "-3", reason));
}
