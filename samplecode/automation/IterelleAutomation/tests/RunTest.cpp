// Runs of the repeat plug-in on the host stand-in: the document checks and
// their alerts, a recorded action that only stores the repeat and one that
// builds it, the detection of a missing repeat, the dialog's answers, an
// unknown command, and the busy flag around every run.
#include "IterelleTesting.h"

#include "PSRapportRecords.h"
#include "PSRapportResources.h"

#include <gtest/gtest.h>

namespace iterelletest {
namespace {

using qelhost::Descriptor;
using qelhost::Document;
using qelhost::testing::Desc;

class RepeatRun : public RepeatHost {
protected:
    Document& design(bool withTile = true)
    {
        Document& doc = rgbDocument(8, 4, 72, "Design");
        for (int32_t x = 0; x < 8; ++x)
            doc.layers[0].planes[0]->setSample(x, 0, uint32_t(x * 30));
        if (withTile) {
            qelTypes::TVRapportInfo tile{};
            tile.horizontal = 1;
            tile.dropNumerator = 1;
            tile.dropDenominator = 1;
            tile.rapportRect = {0, 0, 4, 8};
            tile.finalRect = {0, 0, 8, 16};
            EXPECT_EQ(WriteRapportResource(nullptr, &tile), 0);
        }
        return doc;
    }
    qelTypes::TVRapportInfo storedTile(bool* found = nullptr)
    {
        qelTypes::TVRapportInfo r{};
        bool f = false;
        EXPECT_EQ(ReadRapportResource(nullptr, &r, 8, 4, 1000, false, &f), 0);
        if (found)
            *found = f;
        return r;
    }
    size_t documents() const { return const_cast<RepeatRun*>(this)->host().documents().size(); }
};

TEST_F(RepeatRun, ADocumentOfSixteenBitsIsToldAndLeftAsItWas)
{
    Document& doc = design(false);
    doc.depth = 16;
    EXPECT_EQ(doIt(Desc(), 2), 0);
    EXPECT_EQ(repeat->told, std::vector<int32>{16001});
    EXPECT_TRUE(resources(doc, "VRap").empty());
    EXPECT_EQ(gBusy, 0);
}

TEST_F(RepeatRun, LayersThatAreNoPixelLayersAreAskedAbout)
{
    Document& doc = design();
    addLayer(doc, "A");
    addGroup(doc, "Group", {"A"});
    repeat->answers[16002] = 2;
    EXPECT_EQ(doIt(Desc().s("Drop", "1/2"), 2), 0);
    EXPECT_EQ(repeat->asked, std::vector<int32>{16002});
    // Declined: nothing stored.
    EXPECT_EQ(storedTile().dropDenominator, 1);

    repeat->answers[16002] = 1;
    repeat->asked.clear();
    EXPECT_EQ(doIt(Desc().s("Drop", "1/2"), 2), 0);
    EXPECT_EQ(repeat->asked, std::vector<int32>{16002});
    EXPECT_EQ(storedTile().dropDenominator, 2);
}

TEST_F(RepeatRun, ARecordedActionStoresTheRepeatAndBuildsOnlyWhenAsked)
{
    design();
    const size_t mark = host().journal().mark();
    ASSERT_EQ(doIt(Desc().s("Drop", "1/2").e("Md  ", "RpMd", "Vrtc").s("RDsH", "2 px"), 2), 0);
    const qelTypes::TVRapportInfo tile = storedTile();
    EXPECT_EQ(tile.horizontal, 0);
    EXPECT_EQ(tile.dropDenominator, 2);
    EXPECT_EQ(documents(), 1u);
    qelTypes::TRepeatInfo repeatRecord{};
    ASSERT_EQ(ReadRepeatResource(nullptr, &repeatRecord, 72, FourCC("RGBC"), false), 0);
    EXPECT_EQ(repeatRecord.horizontalDistance, 2);
    // The panel relay stops listening around a recorded action's run.
    const std::string journal = journalSince(mark);
    EXPECT_NE(journal.find("Stop"), std::string::npos) << journal;
    EXPECT_NE(journal.find("Strt"), std::string::npos) << journal;

    ASSERT_EQ(doIt(Desc().s("Drop", "1/1").b("MkRp", true), 2), 0);
    EXPECT_EQ(documents(), 2u);
}

TEST_F(RepeatRun, AMissingRepeatIsDetectedOrTheDefaultTileTaken)
{
    design(false);
    repeat->answers[16100] = 2;
    Descriptor reply;
    ASSERT_EQ(doIt(Desc().e("Cmd ", "TCmd", "Save"), 2, &reply), 0);
    // Either the detection's question was declined or nothing was found.
    EXPECT_EQ(repeat->asked.size() + repeat->told.size(), 1u);
    // The default tile: the document, three times each way.
    bool found = false;
    const qelTypes::TVRapportInfo tile = storedTile(&found);
    EXPECT_TRUE(found);
    EXPECT_EQ(tile.rapportRect.right, 8);
    EXPECT_EQ(tile.finalRect.right, 24);
    EXPECT_EQ(tile.finalRect.bottom, 12);
    EXPECT_NE(reply.text(FourCC("XFph")).value_or("").find("\"RapportDetection\" ><true/>"),
              std::string::npos);
}

TEST_F(RepeatRun, TheDialogsAnswersDecide)
{
    design();
    repeat->dialogAnswer = 2;
    std::string colorationsName;
    repeat->onDialog = [&](TestRepeat::TDialogRecords&) {
        // The dialog's preview has the document's colorations: one made from
        // its channels, in a collection named after the title.
        NColorations* colorations = repeat->Colorations();
        NString name;
        if (colorations && colorations->Size() == 1 && colorations->AttributeForKey("Name", name))
            colorationsName = name.Data();
    };
    EXPECT_EQ(doIt(Desc(), 1), IterelleRepeat::kCancelled);
    EXPECT_FALSE(colorationsName.empty());
    EXPECT_EQ(repeat->Colorations(), nullptr);
    repeat->onDialog = nullptr;
    EXPECT_EQ(repeat->dialogs, 1);
    EXPECT_EQ(storedTile().dropDenominator, 1);

    // OK stores what the dialog changed.
    repeat->dialogAnswer = 1;
    repeat->onDialog = [](TestRepeat::TDialogRecords& d) {
        d.rapport.dropDenominator = 4;
        d.dropDenominator = 4;
        d.dropUnitPopup = 2;
    };
    Descriptor recorded;
    ASSERT_EQ(doIt(Desc(), 1, &recorded), 0);
    EXPECT_EQ(storedTile().dropDenominator, 4);
    EXPECT_EQ(documents(), 1u);
    EXPECT_EQ(recorded.text(FourCC("Drop")).value_or(""), "1/4");
    EXPECT_EQ(recorded.find(FourCC("MkRp")), nullptr);

    // Build makes the repeated document, and the recorded action builds too.
    repeat->dialogAnswer = 3;
    const size_t mark = host().journal().mark();
    ASSERT_EQ(doIt(Desc(), 1, &recorded), 0) << journalSince(mark);
    EXPECT_EQ(documents(), 2u);
    EXPECT_TRUE(recorded.boolean(FourCC("MkRp")).value_or(false));
    EXPECT_EQ(gBusy, 0);
}

TEST_F(RepeatRun, AnUnknownCommandDoesNothing)
{
    Document& doc = design(false);
    Descriptor reply;
    ASSERT_EQ(doIt(Desc().e("Cmd ", "TCmd", "Zzzz"), 2, &reply), 0);
    EXPECT_TRUE(reply.items.empty());
    EXPECT_TRUE(resources(doc, "VRap").empty());
    EXPECT_TRUE(repeat->asked.empty());
}

TEST_F(RepeatRun, TheTrampolineRefusesNoPlugin)
{
    gError = 0;
    EXPECT_EQ(Execute(nullptr), IterelleRepeat::kParm);
    EXPECT_EQ(gError, IterelleRepeat::kParm);
    gError = 0;
}

} // namespace
} // namespace iterelletest
