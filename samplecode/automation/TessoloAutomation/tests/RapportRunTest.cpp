// Runs of the rapport plug-in on the host stand-in: a scripted application
// that moves every layer to the new tile origin inside nested history
// steps with the watch suspension around it, the report that reaches the
// watcher, the refusals, the automatic re-application of accumulated
// moves, the dialog branch and the records as stored.
#include "TessoloTesting.h"

#include "PSRapportResources.h"
#include "ResourcesHelperCaller.h"
#include "ScriptedService.h"

#include "NColorations.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tessolotest {
namespace {

using qelhost::Descriptor;
using qelhost::Document;
using qelhost::testing::Desc;

// Gives one string property in the script's markup. The text goes in as it stands, so callers pass
// only text without markup characters.
std::string property(const char* id, const std::string& text)
{
    return std::string("<property id = \"") + id + "\" ><string>" + text + "</string></property>";
}

// The offsets are passed horizontal first and written as pixel texts such as "5 px". The drop of
// "1/1" travels in the XRap object, the offsets in XOff.
Desc applyRequest(const char* command, int h, int v)
{
    return Desc()
        .e("Cmd ", "TCmd", command)
        .s("XRap", "<object>" + property("Drop_Units", "1/1") + "</object>")
        .s("XOff", "<object>" + property("OffsetHorizontal_Units", std::to_string(h) + " px") +
                       property("OffsetVertical_Units", std::to_string(v) + " px") + "</object>");
}

class RapportRun : public RapportHost {
protected:
    // Two layers on an 8 x 4 tile, each with one marked sample: 200 at (3, 2) in the bottom layer
    // and 90 at (1, 1) in the top one. A single mark shows exactly where a move took the pixels.
    // It also fills the member top, so it has to run before a test uses that id.
    Document& design()
    {
        Document& doc = rgbDocument(8, 4, 72, "Design");
        top = addLayer(doc, "Top");
        doc.layers[0].planes[0]->setSample(3, 2, 200);
        Layer& layer = *doc.layerById(top);
        layer.planes[0]->setSample(1, 1, 90);
        layer.transparency->setSample(1, 1, 255);
        return doc;
    }
    // Reads the record back with the size of the design() document, so it suits only tests on that
    // document. EXPECT is used because gtest's ASSERT macros cannot stand in a function that
    // returns a value.
    qelTypes::TVRapportInfo storedTile(bool* found = nullptr)
    {
        qelTypes::TVRapportInfo r{};
        bool f = false;
        EXPECT_EQ(ReadRapportResource(nullptr, &r, 8, 4, 1000, false, &f), 0);
        if (found)
            *found = f;
        return r;
    }
    qelTypes::TAutoRapportInfo storedAuto()
    {
        qelTypes::TAutoRapportInfo a{};
        EXPECT_EQ(ReadAutoRapportResource(nullptr, &a), 0);
        return a;
    }
    // Stores pending moves for one layer, vertical before horizontal. The entry goes into slot 3
    // with the other slots marked free by -1, so the code under test has to find the layer by its
    // id and not by its place in the stack.
    void storeMoves(uint32_t layerID, double v, double h)
    {
        qelTypes::TAutoRapportInfo a{};
        qelRapp_ResetAutoRapport(&a);
        a.enabled = 1;
        // The report test shows that the version counts as well as the enabled flag: a record
        // marked 8.4 is reported as not active, one marked 8.5 as active.
        std::strcpy(a.writerVersion, "8.5");
        for (int32_t& id : a.layerIDs)
            id = -1;
        a.layerIDs[3] = int32_t(layerID);
        a.layerSlots[3][0] = v;
        a.layerSlots[3][1] = h;
        ASSERT_EQ(WriteAutoRapportResource(nullptr, &a), 0);
    }
    using Layer = qelhost::Layer;
    uint32_t top = 0;
};

TEST_F(RapportRun, ASilentRpNOMovesEveryLayerToTheNewTileOrigin)
{
    Document& doc = design();
    // The mark is taken after the document is built, so the journal text examined below begins
    // with the run itself.
    const size_t mark = host().journal().mark();
    Descriptor reply;
    ASSERT_EQ(doIt(applyRequest("RpNO", 5, 2).get(), 2, &reply), 0) << journalSince(mark);

    // Old origin (0, 0) minus the new (2, 5): every layer moves by (-2, -5),
    // round the tile's edges.
    EXPECT_EQ(doc.layers[0].planes[0]->sample(6, 0), 200u);
    // The mark at (1, 1) goes to (1 - 5, 1 - 2) = (-4, -1), which wraps on the 8 x 4 tile to (4,
    // 3). The bottom layer's mark goes from (3, 2) to (-2, 0) and wraps to (6, 0).
    EXPECT_EQ(doc.layerById(top)->planes[0]->sample(4, 3), 90u);
    EXPECT_NE(doc.layerById(top)->planes[0]->sample(1, 1), 90u);

    const qelTypes::TVRapportInfo stored = storedTile();
    EXPECT_EQ(stored.offsetHorizontal, 5);
    EXPECT_EQ(stored.offsetVertical, 2);
    // The exact byte sizes belong to the stored form of the three records, so a change to a
    // record's layout shows up here.
    EXPECT_EQ(resources(doc, "VRap").at(0).size(), 520u);
    EXPECT_EQ(resources(doc, "RapL").at(0).size(), 14104u);
    EXPECT_EQ(resources(doc, "RapD").at(0).size(), 56u);
    const qelTypes::TAutoRapportInfo automatic = storedAuto();
    EXPECT_STREQ(automatic.writerVersion, "8.5");
    // The slots are filled in the document's layer order from the bottom up, and the first free
    // one holds -1.
    EXPECT_EQ(automatic.layerIDs[0], int32_t(doc.layers[0].id));
    EXPECT_EQ(automatic.layerIDs[1], int32_t(top));
    EXPECT_EQ(automatic.layerIDs[2], -1);

    // One step in the document's history: the moves fold into the run's.
    EXPECT_EQ(doc.history.size(), 1u);
    const std::string journal = journalSince(mark);
    EXPECT_EQ(host().journal().matching("history begin").size(), 2u);
    const size_t watchOn = journal.find("property set 8BIM wtch 1");
    // The second "history begin" is the nested step. The watch must be on before it, and the
    // search for the switch back starts from it, so an earlier "wtch 0" would not satisfy the
    // check.
    const size_t nested = journal.find("history begin", journal.find("history begin") + 1);
    const size_t watchOff = journal.find("property set 8BIM wtch 0", nested);
    EXPECT_LT(watchOn, nested);
    EXPECT_NE(watchOff, std::string::npos);

    // The reply and the watcher's report.
    EXPECT_EQ(reply.enumerated(FourCC("Rslt"))->value, TessoloRapport::kOK);
    const std::string xml = reply.text(FourCC("XRap")).value_or("");
    EXPECT_NE(xml.find("<property id = \"OffsetHorizontal_Pix\" ><number>5</number></property>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<property id = \"Result\" ><string>OK  </string></property>"), std::string::npos);
    ASSERT_EQ(host().repeatWatch.documents.size(), 1u);
    EXPECT_EQ(host().repeatWatch.documents[0].first, doc.id);
    // Starts at 7, a value the list does not hold here, so the 0 below proves that the call wrote
    // it.
    uint8_t active = 7;
    EXPECT_EQ(GetAutoRapportDocID(int32_t(doc.id), &active), 1);
    EXPECT_EQ(active, 0);
    EXPECT_FALSE(host().watchCursor);
}

TEST_F(RapportRun, ReadReportsWithoutChangingTheDocument)
{
    Document& doc = design();
    const std::vector<uint8_t> before = doc.layers[0].planes[0]->bytes;
    Descriptor reply;
    ASSERT_EQ(doIt(Desc().e("Cmd ", "TCmd", "Read").get(), 2, &reply), 0);
    EXPECT_EQ(doc.layers[0].planes[0]->bytes, before);
    // Reading stores no tile record. The size reported below, 8 px, is then simply the document's
    // width.
    EXPECT_TRUE(resources(doc, "VRap").empty());
    const std::string xml = reply.text(FourCC("XRap")).value_or("");
    EXPECT_NE(xml.find("<property id = \"RapportSizeHorizontal_Units\" ><string>8 px</string></property>"),
              std::string::npos)
        << xml;
    EXPECT_EQ(host().repeatWatch.documents.size(), 1u);
    // Without "Listener.Active" nothing goes to the watcher.
    host().repeatWatch.documents.clear();
    rapport->SetListenerActive(0);
    // The run still succeeds and replies to the script. Only the report to the watcher depends on
    // the listener flag.
    ASSERT_EQ(doIt(Desc().e("Cmd ", "TCmd", "RpAt").get(), 2, &reply), 0);
    EXPECT_TRUE(host().repeatWatch.documents.empty());
    EXPECT_EQ(reply.enumerated(FourCC("Rslt"))->value, TessoloRapport::kOK);
}

TEST_F(RapportRun, DocumentsTheRunCannotTakeAreRefused)
{
    // The result is what doIt returns, told and asked are the numbers of the one notice or
    // question expected, and 0 means none. Two of the rows return 0 although nothing is done, so
    // the result alone does not show that a run was refused.
    struct Case {
        const char* what;
        std::function<void(Document&)> change;
        int32 result;
        int32 told, asked;
    };
    const Case cases[] = {
        {"16 bits", [](Document& d) { d.depth = 16; }, 0, 16001, 0},
        {"indexed", [](Document& d) { d.mode = qelhost::ImageMode::Indexed; }, TessoloRapport::kParm, 0, 0},
        {"a text layer, declined", [](Document& d) { d.layers.back().kind = 3; }, 0, 0, 16002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new plug-in object for each row starts with empty told and asked lists. The answer 0
        // to question 16002 is the one that declines the text layer.
        rapport = std::make_unique<TestRapport>();
        rapport->answers[16002] = 0;
        Document& doc = design();
        c.change(doc);
        EXPECT_EQ(doIt(applyRequest("RpNO", 5, 2).get(), 2), c.result);
        EXPECT_EQ(rapport->told, c.told ? std::vector<int32>{c.told} : std::vector<int32>{});
        EXPECT_EQ(rapport->asked, c.asked ? std::vector<int32>{c.asked} : std::vector<int32>{});
        // A refused run must leave neither a tile record nor a moved pixel behind, whichever way
        // it ended.
        EXPECT_TRUE(resources(doc, "VRap").empty());
        EXPECT_EQ(doc.layers[0].planes[0]->sample(3, 2), 200u);
        EXPECT_FALSE(host().watchCursor);
    }
}

TEST_F(RapportRun, AccumulatedMovesAreReappliedInsteadOfTheCommand)
{
    Document& doc = design();
    storeMoves(top, 1, 2);
    Descriptor reply;
    {
        // The scripted service lives for this one run and collects the pixel requests, so the
        // arguments can be checked without looking at pixels.
        qelhost::testing::ScriptedService pixels(host(), RepeatPixelsHelperCaller::kEventString);
        ASSERT_EQ(doIt(Desc().e("Cmd ", "TCmd", "Read").get(), 2, &reply), 0);
        // Only the layer with moves, by its own moves, with the offset applied.
        ASSERT_EQ(pixels.requests.size(), 1u);
        const Descriptor& request = pixels.requests[0];
        // The script asked for Read, but the pending moves take its place and go out as RpYO.
        EXPECT_EQ(request.enumerated(FourCC("Cmd "))->value, TessoloRapport::kRpYO);
        const qelhost::ObjectValue* offset = request.object(FourCC("Ofst"));
        ASSERT_NE(offset, nullptr);
        // The slot holds the vertical move first, so the stored pair (1, 2) must arrive as 2
        // horizontally and 1 vertically.
        EXPECT_EQ(offset->descriptor->integer(FourCC("Hrzn")), 2);
        EXPECT_EQ(offset->descriptor->integer(FourCC("Vrtc")), 1);
        EXPECT_EQ(std::get<int64_t>(request.find(FourCC("CMCm"))->value),
                  int64_t(RepeatPixelsHelperCaller::kAllChannels));
        EXPECT_EQ(std::get<int64_t>(request.find(FourCC("CMAC"))->value), 0);
    }
    // The tile's offsets lose the reference layer's shift (the first layer
    // is the reference when none is named, and it did not move).
    EXPECT_EQ(storedTile().offsetHorizontal, 0);
    const qelTypes::TAutoRapportInfo after = storedAuto();
    // The slot is freed and its moves are cleared once they are applied. Left in place, the next
    // run would apply them again.
    EXPECT_EQ(after.layerIDs[3], -1);
    EXPECT_EQ(after.layerSlots[3][0], 0);
    // No new report is built for the re-application.
    EXPECT_EQ(rapport->ReportXML(), "");
    EXPECT_EQ(rapport->dialogs, 0);

    // With Control held and the moves discarded, nothing moves.
    storeMoves(top, 1, 2);
    // The moves had to be stored again because the run above used them up. With modifier 2 set the
    // plug-in asks question 16053 first, and the answer 1 discards them.
    host().responders().modifiers = 2;
    const std::vector<uint8_t> kept = doc.layerById(top)->planes[0]->bytes;
    rapport->answers[16053] = 1;
    ASSERT_EQ(doIt(Desc().e("Cmd ", "TCmd", "Read").get(), 2, &reply), 0);
    EXPECT_EQ(rapport->asked, std::vector<int32>{16053});
    EXPECT_EQ(doc.layerById(top)->planes[0]->bytes, kept);
    // Once the moves are discarded the Read command itself is carried out, so this time there is a
    // report.
    EXPECT_NE(rapport->ReportXML(), "");
    host().responders().modifiers = 0;
}

TEST_F(RapportRun, TheDialogBranchCancelsOrMovesTheOrigin)
{
    Document& doc = design();
    rapport->dialogAnswer = 2;
    bool colorationsRead = false;
    // The colorations exist only while the dialog is open and are gone when doIt returns, as the
    // null check further down shows. They therefore have to be examined inside the callback and
    // the finding kept in a local flag.
    rapport->onDialog = [&](TessoloRapport::TDialogRecords&) {
        // The dialog's preview has the document's colorations: one made from its channels.
        colorationsRead = rapport->Colorations() && rapport->Colorations()->Size() == 1;
    };
    // The second argument 1 brings up the dialog, while the silent runs pass 2. The dialog answer
    // 2 ends the run as cancelled.
    EXPECT_EQ(doIt(Desc().get(), 1), TessoloRapport::kCancelled);
    EXPECT_TRUE(colorationsRead);
    // The document's embedded profile is read for the preview.
    ASSERT_NE(rapport->EmbeddedProfile(), nullptr);
    EXPECT_GT(rapport->EmbeddedProfile()->rawSize, 128u);
    EXPECT_EQ(rapport->Colorations(), nullptr);
    EXPECT_EQ(rapport->dialogs, 1);
    // No tile record: the detection ran first (here without a result).
    EXPECT_EQ(rapport->told, std::vector<int32>{16101});
    // A cancelled dialog stores nothing, even though the detection ran before it.
    EXPECT_TRUE(resources(doc, "VRap").empty());

    rapport->dialogAnswer = 1;
    // The callback plays the user: it changes the records the dialog works on, and the answer 1
    // accepts them. Offsets 5 and 2 bring the mark to (6, 0), the same place as in the silent run.
    rapport->onDialog = [](TessoloRapport::TDialogRecords& d) {
        d.rapport.offsetHorizontal = 5;
        d.rapport.offsetVertical = 2;
        d.automatic.enabled = 1;
    };
    ASSERT_EQ(doIt(Desc().get(), 1), 0);
    EXPECT_EQ(doc.layers[0].planes[0]->sample(6, 0), 200u);
    EXPECT_EQ(storedTile().offsetHorizontal, 5);
    uint8_t active = 0;
    EXPECT_EQ(GetAutoRapportDocID(int32_t(doc.id), &active), 1);
    EXPECT_EQ(active, 1);
    ASSERT_EQ(host().repeatWatch.documents.size(), 1u);
    // The second value is the automatic repeat's state, on here because the callback enabled it.
    EXPECT_TRUE(host().repeatWatch.documents[0].second);

    // The set-origin button: the pixels move and the offsets are stored as 0.
    rapport->dialogAnswer = 16;
    rapport->onDialog = [](TessoloRapport::TDialogRecords& d) {
        d.rapport.offsetHorizontal = 6;
        d.setOrigin = 1;
    };
    ASSERT_EQ(doIt(Desc().get(), 1), 0);
    // The stored offset was already 5, so asking for 6 moves the pixels by only 5 - 6 = -1, from
    // column 6 to column 5. The vertical offset stays 2 and adds no move.
    EXPECT_EQ(doc.layers[0].planes[0]->sample(5, 0), 200u);
    EXPECT_EQ(storedTile().offsetHorizontal, 0);
}

TEST_F(RapportRun, AResizeScalesTheMovesByTheNewSizeOverTheStoredOne)
{
    Document& doc = rgbDocument(20, 10, 72, "Resized");
    const uint32_t id = doc.layers[0].id;
    qelTypes::TVRapportInfo tile{};
    // The stored tile is 10 x 5 and the document 20 x 10, so the factor is 2 in both directions.
    qelRapp_ResetVRapport(&tile, 10, 5, 1000);
    tile.offsetHorizontal = 3;
    tile.offsetVertical = 2;
    ASSERT_EQ(WriteRapportResource(nullptr, &tile), 0);
    qelTypes::TAutoRapportInfo a{};
    qelRapp_ResetAutoRapport(&a);
    a.enabled = 1;
    std::strcpy(a.writerVersion, "8.5");
    for (int32_t& slot : a.layerIDs)
        slot = -1;
    a.layerIDs[0] = int32_t(id);
    // The six values are three pairs, each vertical before horizontal: pixels, points and percent.
    // Pixels and points are lengths and double with the tile. Percent is already relative to the
    // side and stays 5.
    const double moves[6] = {1, 1, 2, 2, 5, 5};
    std::memcpy(a.layerSlots[0], moves, sizeof moves);
    ASSERT_EQ(WriteAutoRapportResource(nullptr, &a), 0);

    ASSERT_EQ(SuspendResize(static_cast<TessoloRapport*>(rapport.get())), 0);
    const qelTypes::TAutoRapportInfo after = storedAuto();
    const double expected[6] = {2, 2, 4, 4, 5, 5};
    for (int k = 0; k < 6; ++k)
        EXPECT_DOUBLE_EQ(after.layerSlots[0][k], expected[k]) << k;
    qelTypes::TVRapportInfo stored{};
    bool found = false;
    // Read directly and not through storedTile(), which would pass 8 x 4 as the document's size.
    ASSERT_EQ(ReadRapportResource(nullptr, &stored, 20, 10, 1000, false, &found), 0);
    EXPECT_EQ(stored.rapportRect.right, 20);
    EXPECT_EQ(stored.rapportRect.bottom, 10);
    // The tile's own offsets follow the same factor: 3 becomes 6 and 2 becomes 4.
    EXPECT_EQ(stored.offsetHorizontal, 6);
    EXPECT_EQ(stored.offsetVertical, 4);

    // A record that is not on stops the resize.
    a.enabled = 0;
    ASSERT_EQ(WriteAutoRapportResource(nullptr, &a), 0);
    // The refusal comes back as the four-character code "stop" in the return value, so a caller
    // has to compare the result and cannot rely on a notice.
    EXPECT_EQ(SuspendResize(static_cast<TessoloRapport*>(rapport.get())), int32_t(FourCC("stop")));
}

TEST_F(RapportRun, MoveEventsAccumulateInTheLayersSlots)
{
    Document& doc = design();
    int32_t ids[2] = {int32_t(top), int32_t(doc.layers[0].id)};
    // The event's data reaches the plug-in through these globals. The pointer refers to a local
    // array, so it is set back to null before the test ends and the count goes to 0 with it.
    sEventMoveLayerID = ids;
    sEventMoveLayerCount = 2;
    const double move[6] = {1, -2, 0.5, 0, 10, 12.5};
    std::memcpy(sEventMoveOffset, move, sizeof move);
    ASSERT_EQ(SuspendAcumulate(static_cast<TessoloRapport*>(rapport.get())), 0);
    // The same event is sent twice, so each slot value must be twice the move. A plain overwrite
    // would leave it at one.
    ASSERT_EQ(SuspendAcumulate(static_cast<TessoloRapport*>(rapport.get())), 0);
    sEventMoveLayerID = nullptr;
    sEventMoveLayerCount = 0;
    const qelTypes::TAutoRapportInfo a = storedAuto();
    EXPECT_TRUE(rapport->told.empty());
    // New slots are given in the order of the event's ids. The top layer was named first and gets
    // slot 0, although it is the second layer of the document.
    EXPECT_EQ(a.layerIDs[0], int32_t(top));
    EXPECT_EQ(a.layerIDs[1], int32_t(doc.layers[0].id));
    for (int k = 0; k < 6; ++k)
        EXPECT_DOUBLE_EQ(a.layerSlots[1][k], 2 * move[k]) << k;

    // The offset callback turns the slot into pixels, each part on its own:
    // points at the resolution rounded, percent of the side rounded and then
    // divided by 100 with truncation, pixels truncated.
    rapport->DocumentInfo() = TDocumentInfo{};
    rapport->DocumentInfo().width = 1001;
    rapport->DocumentInfo().height = 4;
    rapport->DocumentInfo().resolution = 72;
    // The record now holds the doubled moves: pixels (2, -4), points (1, 0) and percent (20, 25),
    // vertical first. The width of 1001 and the height of 4 are sizes at which the percent parts
    // do not divide evenly, so rounding and truncation show.
    rapport->AutoRapportInfo() = a;
    sApplyLayerID = new int32_t[1];
    // One layer is named here, and its slot is the source of the shift read below at index 0.
    sApplyLayerID[0] = int32_t(top);
    sApplyLayerCount = 1;
    // No layer records: the filter finds nothing to move; only the shifts are computed.
    ASSERT_EQ(rapport->DoSuspendOffset(), 0);
    // Horizontal: points 0, percent 25 x 1001 = 25025 -> 250, pixels -4.
    EXPECT_EQ(rapport->Shifts()[0].h, 0 + 250 - 4);
    // Vertical: points 1 -> 1, percent 20 x 4 = 80 -> 0, pixels 2.
    EXPECT_EQ(rapport->Shifts()[0].v, 1 + 0 + 2);
}

TEST_F(RapportRun, MovesOfAnAlphaChannelAreNotAccumulated)
{
    Document& doc = design();
    doc.alphas.push_back(doc.newAlphaChannel(std::make_shared<qelhost::Plane>(8, 4, 8, 0)));
    // Channel index 4 is the first one after the three colour channels of an RGB document, so this
    // selects the new alpha channel.
    ASSERT_EQ(play("slct", Desc().ref("null", qelhost::testing::Ref().index("Chnl", 4)).get()), 0);
    int32_t ids[1] = {int32_t(top)};
    sEventMoveLayerID = ids;
    sEventMoveLayerCount = 1;
    sEventMoveOffset[0] = 3;
    ASSERT_EQ(SuspendAcumulate(static_cast<TessoloRapport*>(rapport.get())), 0);
    sEventMoveLayerID = nullptr;
    sEventMoveLayerCount = 0;
    // The offset is a global as well, and it is put back to zero so the 3 does not stay behind.
    sEventMoveOffset[0] = 0;
    EXPECT_EQ(rapport->told, std::vector<int32>{16051});
    // The user gets notice 16051, the call still returns 0, and no record is created at all, not
    // even an empty one.
    EXPECT_TRUE(resources(doc, "RapL").empty());
}

TEST(RapportRecords, TheDocumentListAndTheSlotTable)
{
    // The list is a global shared by the tests of this program, so this test empties it before and
    // after use.
    sAutoRapportDocID.clear();
    uint8_t active = 9;
    EXPECT_EQ(GetAutoRapportDocID(4, &active), 0);
    // An unknown document leaves the caller's value alone, so the return value has to be looked at
    // first.
    EXPECT_EQ(active, 9);
    SetAutoRapportDocID(4, 1);
    SetAutoRapportDocID(7, 0);
    SetAutoRapportDocID(4, 0);
    // Three calls leave two entries, because the second call for document 4 replaces its state.
    ASSERT_EQ(sAutoRapportDocID.size(), 2u);
    EXPECT_EQ(GetAutoRapportDocID(4, &active), 1);
    EXPECT_EQ(active, 0);
    sAutoRapportDocID.clear();

    TestRapport rapport;
    // There are more layers than slots: ids 100 to 399 against 256 slots, so the last one held is
    // 100 + 255 = 355.
    rapport.Layers().resize(300);
    for (int i = 0; i < 300; ++i)
        rapport.Layers()[size_t(i)].layerID = 100 + i;
    rapport.AutoRapportInfo().layerSlots[5][2] = 3;
    rapport.UpdateRepeatAutoRapport();
    EXPECT_EQ(rapport.AutoRapportInfo().layerIDs[0], 100);
    EXPECT_EQ(rapport.AutoRapportInfo().layerIDs[255], 355);
    // Filling the table again also clears the moves, so the 3 put in beforehand must be gone.
    EXPECT_EQ(rapport.AutoRapportInfo().layerSlots[5][2], 0);
    // All slots taken: a layer that needs a new one gets none.
    EXPECT_EQ(rapport.SlotOf(999, true), -1);
    // A plain lookup still works with a full table: id 300 sits in slot 300 - 100 = 200.
    EXPECT_EQ(rapport.SlotOf(300, false), 200);
}

} // namespace
} // namespace tessolotest
