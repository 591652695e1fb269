// The look-up table transform: which curve of a curve file serves which band
// (by band, curve index, curve identifier against bands or inks, and the
// channel map), 8- and 16-bit inputs, and each of its messages.
#include "ColorTransformTestSupport.h"

#include "LutFile.h"
#include "NRipMapLutTransform.h"
#include "TempDir.h"
#include "Utf8Path.h"
#include "qelGE.h"

#include <cstdlib>

using colourtest::TColorJob;
using transformtest::TCapturedErrors;

namespace {

const char* const kResolution = "ResolutionX=\"72\" ResolutionY=\"72\"";

// An ink-curve file of one curve an identifier; curve k lifts the dark end
// by 4000 (k + 1) and pulls the light end down as much.
std::string CurveFile(const qeltest::TempDir& dir, const std::vector<int>& ids, const char* name = "c.lut")
{
    using namespace lutfile;
    // The last argument follows ids, so the count in the settings stays in step with the curves
    // the loop appends.
    std::string f = header() + settings8("Inks", 0, 100, int(ids.size()));
    // For k = 0 the input 0 gives 4000 and 65535 gives 61535; for k = 2 they give 12000 and 53535.
    // A band sent through the wrong curve therefore shows in its samples. The shape depends on the
    // position k and not on the identifier, so two curves with the same identifier can still be
    // told apart.
    for (size_t k = 0; k < ids.size(); ++k)
        f += ink11(ids[k], 100) + point(65535, 65535 - 4000 * int(k + 1)) + point(0, 4000 * int(k + 1));
    return dir.write(name, f);
}

// A 2 x 1 image of `bands` 16-bit bands; band b of pixel x holds
// 1000 (b + 1) + 30000 x.
QelVImage Bands16(int bands, int interpretation = VIPS_INTERPRETATION_MULTIBAND)
{
    auto* pixels = static_cast<uint16_t*>(std::malloc(size_t(2) * bands * sizeof(uint16_t)));
    // Four bands give 1000, 2000, 3000, 4000 and then 31000 to 34000. With many bands the cast
    // wraps: band 35 of pixel 1 is 66000, stored as 464. Only the 129-band image gets that far,
    // and its samples are never compared.
    for (int x = 0; x < 2; ++x)
        for (int b = 0; b < bands; ++b)
            pixels[x * bands + b] = uint16_t(1000 * (b + 1) + 30000 * x);
    QelVImage image(pixels, 2, 1, bands, vips::VImage::FMTUSHORT, 1);
    image.image()->Type = VipsInterpretation(interpretation);
    return image;
}

std::vector<uint16_t> Samples16(const QelVImage& image)
{
    // Needs a 16-bit image: each pair of bytes becomes one sample in the machine's own byte order,
    // so 8-bit bands would be joined in twos.
    const std::vector<uint8_t> bytes = transformtest::Bytes(image);
    std::vector<uint16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), bytes.size());
    return samples;
}

// The samples `input` gives when band b goes through curve curves[b] of the
// file (-1: unchanged).
std::vector<uint16_t> Expected(const QelVImage& input, const std::string& file,
                               const std::vector<int>& curves)
{
    std::vector<uint16_t> samples = Samples16(input);
    const int bands = input.Bands();
    for (size_t i = 0; i < samples.size(); ++i) {
        // Samples are interleaved, so the remainder is the band: with 4 bands, sample 6 is band 2
        // of pixel 1. The list in curves needs an entry for every band of the input.
        const int curve = curves[i % bands];
        if (curve < 0)
            continue;
        std::vector<int32_t> table(65536);
        // The curve is read by the engine's own reader, so the comparison tests which curve a band
        // gets and that it is applied, not how points become a curve. The 65536 entries let any
        // 16-bit sample serve as an index.
        EXPECT_EQ(qelGE_ReadCurve(qeltest::Utf8Marked(file).c_str(), curve, table.data()), 0);
        samples[i] = uint16_t(table[samples[i]] & 0xFFFF);
    }
    return samples;
}

// The link value starts at -1, which is neither the 0 of a successful Link nor the 1 of a refused
// one.
struct TRun {
    QelVImage output;
    int32_t link = -1;
    std::vector<std::string> errors;
};

TRun LinkOnce(TColorJob& fixture, const QelVImage& input, int32_t load = 0)
{
    TRun run;
    // Set up before Load, so messages from loading and from linking end up in the same list.
    TCapturedErrors errors;
    EXPECT_EQ(fixture.Load(), load);
    run.link = fixture.First()->Link(input, run.output);
    // Copied out because the capture ends with this function, while the tests read the texts
    // afterwards.
    run.errors = errors.texts;
    return run;
}

std::string MapLut(const std::string& file, const std::string& attributes)
{
    return "<MapLut Filename=\"" + file + "\" " + attributes + "/>";
}

} // namespace

TEST(MapLut, ChoosesTheCurveOfEachBand)
{
    qeltest::TempDir dir;
    // Both files hold the same three curves and differ only in their identifiers, so a different
    // result between them comes from the identifiers alone.
    const std::string byBand = CurveFile(dir, {0, 1, 2}, "band.lut");
    const std::string inks = CurveFile(dir, {40, 41, 42}, "inks.lut");
    const struct {
        const std::string* file;
        const char* attributes;
        const char* output;
        std::vector<int> curves;
    } rows[] = {
        // Identifiers 0, 1, 2 name bands 0, 1, 2; the fourth band stays.
        {&byBand, "", "NumChannels=\"4\"", {0, 1, 2, -1}},
        {&byBand, "", "NumChannels=\"1\"", {0, 1, 2, -1}},
        // The identifiers match no band: the output's first channels.
        {&inks, "", "NumChannels=\"2\"", {0, 1, -1, -1}},
        {&inks, "curveIndex=\"1\"", "NumChannels=\"3\"", {1, 1, 1, -1}},
        {&inks, "curveIndex=\"1\" channel=\"2\"", "NumChannels=\"3\"", {-1, -1, 1, -1}},
        {&inks, "channel=\"3\"", "NumChannels=\"3\"", {-1, -1, -1, 0}},
        {&inks, "channelMap=\"2,0\"", "NumChannels=\"0\"", {2, 0, -1, -1}},
        {&inks, "channelMap=\"2, ,0\"", "NumChannels=\"0\"", {2, 0, -1, -1}},
        {&inks, "channelMap=\"-1\"", "NumChannels=\"0\"", {0, 1, 2, -1}},
        // A position beyond the file, and a negative one, leave the band.
        {&inks, "channelMap=\"5,-7,1\"", "NumChannels=\"0\"", {-1, -1, 1, -1}},
    };
    // The input has four bands in every row, so each row also shows which bands must pass
    // unchanged. In "2, ,0" the blank entry is skipped and takes up no band: band 0 gets curve 2
    // and band 1 curve 0. In "5,-7,1" the refused entries do take up their bands, so curve 1 lands
    // on band 2.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.attributes) + " " + row.output);
        TColorJob fixture(MapLut(*row.file, row.attributes), kResolution,
                          std::string("<InkSet ") + row.output + "/>");
        const QelVImage input = Bands16(4);
        const TRun run = LinkOnce(fixture, input);
        // Stops the test here, since the comparisons below need an output; the first message
        // explains the failure.
        ASSERT_EQ(run.link, 0) << (run.errors.empty() ? "" : run.errors.front());
        EXPECT_EQ(run.errors, std::vector<std::string>{});
        EXPECT_EQ(Samples16(run.output), Expected(input, *row.file, row.curves));
        EXPECT_EQ(run.output.Type(), VIPS_INTERPRETATION_MULTIBAND);
    }
}

TEST(MapLut, MatchesTheOutputsInksByIdentifier)
{
    qeltest::TempDir dir;
    const std::string file = CurveFile(dir, {40, 41, 42, 41});
    // Ink 0 is curve 2 (identifier 42), ink 1 the first curve of 41, ink 2
    // has no curve of its own and keeps the output's channel rule.
    TColorJob fixture(
        MapLut(file, ""), kResolution,
        "<Inkset NumChannels=\"3\"><Ink Id=\"42\" ShortName=\"A\"/><Ink Id=\"41\" ShortName=\"B\"/>"
        "<Ink Id=\"7\" ShortName=\"C\"/></Inkset>");
    const QelVImage input = Bands16(4);
    const TRun run = LinkOnce(fixture, input);
    ASSERT_EQ(run.link, 0) << (run.errors.empty() ? "" : run.errors.front());
    // The channel rule alone would give 0, 1, 2, -1 for three channels. Identifier 42 sits at
    // position 2 and replaces the first entry; 41 sits at positions 1 and 3, and the first one
    // counts. Band 3 lies beyond the three channels and stays.
    EXPECT_EQ(Samples16(run.output), Expected(input, file, {2, 1, 2, -1}));
}

TEST(MapLut, EightBitImagesAreMappedAtSixteenAndKeepTheirInterpretation)
{
    qeltest::TempDir dir;
    const std::string file = CurveFile(dir, {0, 1, 2});
    TColorJob fixture(MapLut(file, ""), kResolution, "<InkSet NumChannels=\"3\"/>");
    const QelVImage input = transformtest::Rgb(2, 1, 100);
    const TRun run = LinkOnce(fixture, input);
    ASSERT_EQ(run.link, 0) << (run.errors.empty() ? "" : run.errors.front());
    EXPECT_EQ(run.output.BandFmt(), vips::VImage::FMTUCHAR);
    EXPECT_EQ(run.output.Type(), VIPS_INTERPRETATION_sRGB);
    // The expected samples take the same route as the transform: widened to 16 bits, mapped, then
    // narrowed by qelBpc, so both sides round alike.
    const std::vector<uint16_t> wide = Expected(QelVImage(input).qelBpc(16), file, {0, 1, 2});
    const std::vector<uint8_t> expected = transformtest::Bytes(
        QelVImage(wide.empty() ? nullptr
                               : std::memcpy(std::malloc(wide.size() * 2), wide.data(), wide.size() * 2),
                  2, 1, 3, vips::VImage::FMTUSHORT, 1)
            .qelBpc(8));
    EXPECT_EQ(transformtest::Bytes(run.output), expected);
    // Without this check the test would also accept curves that changed nothing at 8 bits.
    EXPECT_NE(transformtest::Bytes(run.output), transformtest::Bytes(input));
}

TEST(MapLut, ReportsEachFailure)
{
    qeltest::TempDir dir;
    const std::string file = CurveFile(dir, {0, 1});
    const std::string empty = dir.write("empty.lut", lutfile::header());
    const struct {
        std::string element;
        int32_t load; // the refactor's result
        std::vector<std::string> errors;
        int bands;
    } rows[] = {
        {"<MapLut/>", -1, {"Maplut transformation error: Source ID  not found"}, 3},
        {"<MapLut Id=\"7\"/>",
         -1,
         {"Maplut transformation error: Can't find a curve file associated to ID 7"},
         3},
        // A file of curves that holds none.
        {MapLut(empty, ""), 0, {"Maplut transformation error: Curves file is empty"}, 3},
        {MapLut(file, "channelMap=\"3\""), 0, {"Maplut transformation error: Curves error"}, 3},
        {MapLut(file, ""),
         0,
         {"Maplut transformation error: Maplut of an image of 129 bands: at most 128 bands"},
         129},
    };
    // A channel map whose only entry is out of range is an error: position 3 in a file of two
    // curves. With at least one usable entry, as in "5,-7,1" above, the bad entries are passed
    // over.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.element);
        TColorJob fixture(row.element, kResolution, "<InkSet NumChannels=\"3\"/>");
        TCapturedErrors errors;
        int32_t refactor = 0;
        // SetData and Refactor are called one by one, so that the -1 can be pinned to Refactor.
        // Rows with 0 there fail only in Link.
        ASSERT_EQ(fixture.manager->SetData(fixture.objectXml.get()), 0);
        refactor = fixture.First()->Refactor(0, nullptr);
        EXPECT_EQ(refactor, row.load);
        QelVImage output;
        EXPECT_EQ(fixture.First()->Link(Bands16(row.bands), output), 1);
        EXPECT_FALSE(output.isValid());
        // The whole list is compared, so a Link that follows a failed Refactor must not add a
        // second message.
        EXPECT_EQ(errors.texts, row.errors);
    }
}

TEST(MapLut, AnIdBecomesTheCurveFileAndAMissingFileIsReportedAsEmpty)
{
    qeltest::TempDir dir;
    const std::string file = CurveFile(dir, {0});
    TColorJob fixture("<MapLut Id=\"4\"/>", kResolution, "<InkSet NumChannels=\"1\"/>");
    // The URL has to be registered before LinkOnce loads the element, because Refactor is where an
    // unknown ID fails.
    fixture.job->urls["4"] = file;
    const QelVImage input = Bands16(2);
    TRun run = LinkOnce(fixture, input);
    ASSERT_EQ(run.link, 0);
    EXPECT_EQ(Samples16(run.output), Expected(input, file, {0, -1}));
    // Refactoring again keeps what it made.
    EXPECT_EQ(fixture.First()->Refactor(0, nullptr), 0);
    // The file disappears after a successful Link and a second Refactor. The next Link must notice
    // this instead of reusing the curves it read before.
    std::filesystem::remove(file);
    TCapturedErrors errors;
    QelVImage output;
    EXPECT_EQ(fixture.First()->Link(input, output), 1);
    EXPECT_EQ(errors.texts,
              std::vector<std::string>{"Maplut transformation error: Curve file name is empty"});
}

TEST(MapLut, TheBandTableChecksEveryWrite)
{
    std::vector<std::string> reports;
    const auto report = [&](const std::string& text) { reports.push_back(text); };
    TRipMapLutTable table;
    // All calls work on one table and add to one list of reports, so the count at the end covers
    // them together.
    table.Fill(300, 2, std::nullopt, 500, report);
    table.Fill(300, 2, 1, std::nullopt, report);
    std::string many;
    for (int i = 0; i < 140; ++i)
        many += "0,";
    EXPECT_TRUE(table.ApplyChannelMap(many, report));
    const std::vector<std::optional<int32_t>> inks(130, 7);
    const int32_t ids[TRipMapLutTable::kSize] = {7};
    table.MatchInks(inks, ids, 1, report);
    // One report for channel 500, one for the second Fill, 140 - 128 = 12 for the map entries past
    // the table and 130 - 128 = 2 for the inks past it. The comma at the end of the map adds no
    // entry.
    EXPECT_EQ(reports.size(), 1u + 1u + 12u + 2u);
    EXPECT_EQ(reports.front(), "Band 500 is outside the curve table of 128 bands, ignored");
    // The last band of the table holds curve 0 and the first one past it reads as -1, the mark for
    // an unchanged band.
    EXPECT_EQ(table.CurveOf(127, 2), 0);
    EXPECT_EQ(table.CurveOf(128, 2), -1);
}
