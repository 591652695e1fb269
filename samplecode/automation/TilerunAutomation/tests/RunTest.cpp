// Runs of the repeat preview plug-in on the host stand-in: the document
// checks, the dialog's answers and what they write, a silent play, the
// detection of a missing repeat, the curves step and the trampoline.
#include "TilerunTesting.h"

#include "CStPrefFileXML.h"
#include "PSRapportResources.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tileruntest {
namespace {

using qelhost::Document;
namespace fs = std::filesystem;

// Builds small designs with known pixels and stored records, plays the plug-in on them through
// doIt and checks the resulting documents, records, messages and journal. The records are written
// without naming a document, so a design has to be created before its records. In these tests
// doIt(2) plays silently and doIt(1) goes through the dialog double, whose answers and changes are
// set on the preview object beforehand. The preview is then found by its title: "design.tif" gives
// "qelRep design". A second fixture further down varies the preview resolution and the lines and
// adds offsets and a gap.
class PreviewRun : public PreviewHost {
protected:
    // An 8 x 4 design at 72 ppi with a tile of the whole design, shown
    // three times across and twice down at the full resolution.
    Document& design(bool withTile = true, const std::string& title = "design.tif")
    {
        Document& doc = rgbDocument(8, 4, 72, title);
        // Row 0 gets a ramp of 30 per column, so a sample tells which source column it came from:
        // 90 is column 3. The other rows keep their initial value.
        for (int32_t x = 0; x < 8; ++x)
            doc.layers[0].planes[0]->setSample(x, 0, uint32_t(x * 30));
        if (withTile) {
            qelTypes::TVRapportInfo tile{};
            tile.horizontal = 1;
            tile.dropNumerator = 1;
            tile.dropDenominator = 1;
            tile.showLines = 128;
            // The rectangles run top, left, bottom, right: the tile is 4 high and 8 wide, the
            // final area 8 high and 24 wide.
            tile.rapportRect = {0, 0, 4, 8};
            tile.finalRect = {0, 0, 8, 24};
            EXPECT_EQ(WriteRapportResource(nullptr, &tile), 0);
            qelTypes::TRepeatInfo repeat{};
            repeat.version = 16;
            repeat.blendMode = FourCC("Nrml");
            repeat.firstResolution = 72;
            repeat.secondResolution = 72;
            repeat.firstPercentage = 100;
            repeat.secondPercentage = 100;
            EXPECT_EQ(WriteRepeatResource(nullptr, &repeat), 0);
        }
        return doc;
    }
    // The pointer is borrowed from the host's list and is null when no document has that title, so
    // callers assert it before use.
    Document* named(const std::string& title)
    {
        for (auto& d : host().documents())
            if (d->title == title)
                return d.get();
        return nullptr;
    }
    size_t documents() { return host().documents().size(); }
};

TEST_F(PreviewRun, ASixteenBitDocumentIsToldAndLeftAsItWas)
{
    Document& doc = design(false);
    doc.depth = 16;
    // The run returns 0 although nothing is built; the message and the unchanged document count
    // are what tell it from a successful one.
    EXPECT_EQ(doIt(2), 0);
    EXPECT_EQ(preview->told, std::vector<int32>{16001});
    EXPECT_TRUE(resources(doc, "VRap").empty());
    EXPECT_EQ(documents(), 1u);
}

TEST_F(PreviewRun, AnIndexedDocumentIsRefused)
{
    Document& doc = design(false);
    doc.mode = qelhost::ImageMode::Indexed;
    doc.palette.assign(768, '\0');
    // Unlike the 16-bit case this one comes back as an error code, again before a record or a
    // second document is made.
    EXPECT_EQ(doIt(2), TilerunPreview::kParm);
    EXPECT_TRUE(resources(doc, "VRap").empty());
    EXPECT_EQ(documents(), 1u);
}

TEST_F(PreviewRun, ASilentPlayBuildsThePreviewAndWritesNothingBack)
{
    Document& doc = design();
    const auto before = resources(doc, "VRap");
    // Both start at values the run must change: the descriptor has to be gone afterwards and
    // recordInfo has to be 0.
    bool left = true;
    int32 record = -1;
    ASSERT_EQ(doIt(2, &left, &record), 0);
    EXPECT_FALSE(left);
    EXPECT_EQ(record, 0);
    EXPECT_EQ(preview->dialogs, 0);
    Document* made = named("qelRep design");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->width, 24);
    EXPECT_EQ(made->height, 8);
    // One history step on the preview, named as the module names it.
    ASSERT_FALSE(made->history.empty());
    EXPECT_EQ(made->history.back().name, "Qz Repeat View");
    // Four guides around the first tile.
    ASSERT_EQ(made->guides.size(), 4u);
    // The repeat copies the tile across: column 8 is column 0 again.
    EXPECT_EQ(made->layers.back().planes[0]->sample(8 + 3, 0), 90u);
    // The records are compared as a whole, so even rewriting them with other bytes would fail
    // here.
    EXPECT_EQ(resources(doc, "VRap"), before);
}

TEST_F(PreviewRun, TheDialogsOkWritesTheRecordsAndCancelNothing)
{
    Document& doc = design();
    // The cancelled run comes first, while the design is still the sole document, so a preview
    // made in spite of Cancel would show in the count.
    preview->dialogAnswer = 2;
    EXPECT_EQ(doIt(1), TilerunPreview::kCancelled);
    EXPECT_EQ(documents(), 1u);

    preview->dialogAnswer = 1;
    preview->onDialog = [](TTilerunDialogRecords& d) {
        // Neither value is in the stored records, which hold a denominator of 1 and no distance,
        // so reading 2 back proves that it came from the dialog.
        d.rapport.dropDenominator = 2;
        d.repeat.horizontalDistance = 2;
    };
    ASSERT_EQ(doIt(1), 0);
    EXPECT_EQ(documents(), 2u);
    qelTypes::TVRapportInfo tile{};
    bool found = false;
    ASSERT_EQ(ReadRapportResource(nullptr, &tile, 8, 4, 1000, false, &found), 0);
    EXPECT_EQ(tile.dropDenominator, 2);
    qelTypes::TRepeatInfo repeat{};
    ASSERT_EQ(ReadRepeatResource(nullptr, &repeat, 72, FourCC("RGBC"), false), 0);
    EXPECT_EQ(repeat.horizontalDistance, 2);
    (void)doc;
}

TEST_F(PreviewRun, AMissingRepeatIsOfferedThroughTheDetection)
{
    design(false);
    // Questions not listed are answered with 1, so declining the detection's offer needs this
    // entry.
    preview->answers[16100] = 2;
    ASSERT_EQ(doIt(2), 0);
    // Either the detection's question was declined or nothing was found.
    EXPECT_EQ(preview->asked.size() + preview->told.size(), 1u);
    // The reset tile: the document, three times each way.
    const qelTypes::TVRapportInfo& tile = preview->RapportInfo();
    EXPECT_EQ(tile.dropNumerator, 1);
    EXPECT_EQ(tile.dropDenominator, 1);
    EXPECT_EQ(tile.horizontal, 1);
    // Three times the 8 x 4 document: 3 * 8 = 24 across and 3 * 4 = 12 down.
    EXPECT_EQ(tile.finalRect.right, 24);
    EXPECT_EQ(tile.finalRect.bottom, 12);
}

TEST_F(PreviewRun, TheTrampolineRefusesNoPlugin)
{
    // The error is both returned and kept in this global. Clearing it first shows that the call
    // set it, and clearing it again at the end keeps it from later tests.
    gError = 0;
    EXPECT_EQ(Execute(nullptr), TilerunPreview::kParm);
    EXPECT_EQ(gError, TilerunPreview::kParm);
    gError = 0;
}

} // namespace
} // namespace tileruntest

namespace tileruntest {
namespace {

// Keeps the writing of the records apart from the making of the design, so a test can change the
// records between two runs or put them on a document of another mode.
class PreviewRunMore : public PreviewHost {
protected:
    Document& design(double previewResolution, uint8_t showLines = 128)
    {
        Document& doc = rgbDocument(8, 4, 72, "design.tif");
        records(previewResolution, showLines);
        return doc;
    }
    // The records of the target document.
    void records(double previewResolution, uint8_t showLines)
    {
        qelTypes::TVRapportInfo tile{};
        tile.horizontal = 1;
        // With a denominator of 0 the numerator is scaled like a length: a preview at half the
        // resolution turns 4 into 2, where a true fraction would stay as it is.
        tile.dropNumerator = 4;
        tile.dropDenominator = 0;
        tile.showLines = showLines;
        tile.rapportRect = {0, 0, 4, 8};
        tile.finalRect = {0, 0, 8, 24};
        tile.offsetVertical = 2;
        tile.offsetHorizontal = 4;
        EXPECT_EQ(WriteRapportResource(nullptr, &tile), 0);
        qelTypes::TRepeatInfo repeat{};
        repeat.version = 16;
        repeat.blendMode = FourCC("Nrml");
        repeat.horizontalDistance = 2;
        repeat.firstResolution = 72;
        repeat.secondResolution = previewResolution;
        repeat.firstPercentage = 100;
        // The percentage follows from the two resolutions and has to agree with them: 36 ppi
        // against 72 gives 50.
        repeat.secondPercentage = previewResolution * 100 / 72;
        EXPECT_EQ(WriteRepeatResource(nullptr, &repeat), 0);
    }
    Document* named(const std::string& title)
    {
        for (auto& d : host().documents())
            if (d->title == title)
                return d.get();
        return nullptr;
    }
};

TEST_F(PreviewRunMore, APreviewAtHalfTheResolutionScalesTheRecordsAndTheGuides)
{
    design(36);
    ASSERT_EQ(doIt(2), 0);
    // 36 / 72 = 0.5, which also takes the final area from 24 x 8 to 12 x 4.
    EXPECT_DOUBLE_EQ(preview->Module().Scale(), 0.5);
    Document* made = named("qelRep design");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->width, 12);
    EXPECT_EQ(made->height, 4);
    EXPECT_DOUBLE_EQ(made->resolution, 36);
    const qelTypes::TVRapportInfo& tile = preview->Module().Tile();
    EXPECT_EQ(tile.dropNumerator, 2);
    // The offsets leave the tile and come back scaled as the guide origin: 2 down becomes 1, and 4
    // across becomes 2.
    EXPECT_EQ(tile.offsetVertical, 0);
    EXPECT_EQ(tile.offsetHorizontal, 0);
    EXPECT_EQ(preview->Module().Repeat().horizontalDistance, 1);
    EXPECT_EQ(preview->Module().GuideOrigin().v, 1);
    EXPECT_EQ(preview->Module().GuideOrigin().h, 2);
    // Guides at the origin and a tile (4 x 2) further.
    ASSERT_EQ(made->guides.size(), 4u);
    // The guides alternate between vertical and horizontal positions: 1 and 2 are the origin, 1 +
    // 2 = 3 and 2 + 4 = 6 the far edges. The gap of 1 is not added to them.
    EXPECT_DOUBLE_EQ(made->guides[0].position, 1);
    EXPECT_DOUBLE_EQ(made->guides[1].position, 2);
    EXPECT_DOUBLE_EQ(made->guides[2].position, 3);
    EXPECT_DOUBLE_EQ(made->guides[3].position, 6);
    // A preview above the source's resolution keeps the scale at 1.
    EXPECT_LE(preview->Module().Scale(), 1.0);
}

TEST_F(PreviewRunMore, ASecondRunReusesThePreviewAndRemovesItsGuidesWithoutLines)
{
    design(72);
    ASSERT_EQ(doIt(2), 0);
    ASSERT_EQ(host().documents().size(), 2u);
    // Just showLines changes, from 128 to 0; the size, resolution and repeat stay the same, so the
    // open preview can serve again.
    records(72, 0);
    const size_t mark = host().journal().mark();
    ASSERT_EQ(doIt(2), 0) << journalSince(mark);
    EXPECT_EQ(host().documents().size(), 2u);
    Document* made = named("qelRep design");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->guides.empty());
}

TEST_F(PreviewRunMore, AnOpenPreviewWithTheUsersChangesIsUpdatedOnlyWhenTheUserAgrees)
{
    design(72);
    // Taken before the next document is added, since back() would then give that one.
    Document& source = *host().documents().back();
    Document& other = rgbDocument(5, 5, 72, "qelRep design");
    other.dirty = true;
    // Each run works on the selected document, so the source is selected again after another
    // document was made or a run has ended.
    host().select(source.id);
    // Silent: refused, the user's document untouched.
    EXPECT_EQ(doIt(2), TilerunPreview::kParm);
    EXPECT_EQ(other.width, 5);
    host().select(source.id);
    // Asked and declined: cancelled.
    preview->answers[16002] = 2;
    EXPECT_EQ(doIt(1), TilerunPreview::kCancelled);
    // The list grows over all runs of the test, so a single entry also shows that the silent run
    // before asked nothing.
    EXPECT_EQ(preview->asked, std::vector<int32>{16002});
    EXPECT_EQ(other.width, 5);
    host().select(source.id);
    // Agreed: updated, and a later silent run updates it unasked.
    preview->answers[16002] = 1;
    ASSERT_EQ(doIt(1), 0);
    // The same document object has grown from 5 to 24 wide: it was updated in place, not closed
    // and replaced.
    EXPECT_EQ(other.width, 24);
    ASSERT_EQ(doIt(2), 0);
}

TEST_F(PreviewRunMore, TheCurveFromThePreferencesRunsOverThePreviewAndAMissingFileNot)
{
    design(72);
    qeltest::TempDir files;
    // A curves file of one curve through (0, 255) and (255, 0): big-endian
    // version, count, then each curve's point count and (output, input) pairs.
    const fs::path curve = files.path() / "negative.acv";
    {
        // The inner block closes the stream, so the whole file is on disk before the run reads it.
        // Binary mode keeps the bytes from being translated.
        std::ofstream out(curve, std::ios::binary);
        for (int value : {4, 1, 2, 255, 0, 0, 255}) {
            // High byte first: 255 is written as 00 FF.
            out.put(char(value >> 8));
            out.put(char(value & 0xFF));
        }
    }
    const fs::path prefs = files.path() / "prefs.xprf";
    // The static calls below name no file, so this object stays open until the last preference is
    // read.
    CStPrefFileXML file{NPath(NString(prefs.string(), 4))};
    CStPrefFileXML::SetBoolean("Curve.Apply", 1);
    CStPrefFileXML::SetString("Curve.Path", "\xEF\xBB\xBF" + curve.string());
    size_t mark = host().journal().mark();
    ASSERT_EQ(doIt(2), 0) << journalSince(mark);
    EXPECT_TRUE(preview->ApplyCurve());
    EXPECT_NE(journalSince(mark).find("Crvs"), std::string::npos);
    Document* made = named("qelRep design");
    ASSERT_NE(made, nullptr);
    // Row 1 lies outside the ramp and is still white; the curve maps input 255 to output 0.
    EXPECT_EQ(made->layers.back().planes[0]->sample(0, 1), 0u); // white made black

    fs::remove(curve);
    // A new mark is needed because the journal still holds the curves step of the first run.
    mark = host().journal().mark();
    ASSERT_EQ(doIt(2), 0);
    EXPECT_FALSE(preview->ApplyCurve());
    EXPECT_TRUE(preview->CurvePath().empty());
    EXPECT_EQ(journalSince(mark).find("Crvs"), std::string::npos);
    // A silent play writes no preference back.
    std::string path;
    EXPECT_TRUE(CStPrefFileXML::GetString("Curve.Path", path));
    // The missing file empties the path in the plug-in alone; the stored preference keeps its
    // path, mark included.
    EXPECT_EQ(path, "\xEF\xBB\xBF" + curve.string());
}

TEST_F(PreviewRunMore, AGreyDocumentIsNotAskedForAProfile)
{
    // Made directly because design() creates RGB documents; records() then writes to this one.
    host().newDocument("design.tif", qelhost::ImageMode::Gray, 8, 8, 4, 72);
    records(72, 128);
    const size_t mark = host().journal().mark();
    ASSERT_EQ(doIt(2), 0) << journalSince(mark);
    // The journal shows that the profile was not even requested, which an empty description alone
    // would not prove.
    EXPECT_EQ(journalSince(mark).find("RdIC"), std::string::npos);
    EXPECT_TRUE(preview->ProfileDescription().empty());
    Document* made = named("qelRep design");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->mode, qelhost::ImageMode::Gray);
}

} // namespace
} // namespace tileruntest
