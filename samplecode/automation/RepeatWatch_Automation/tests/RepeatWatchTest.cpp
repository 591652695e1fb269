// The automatic rapport listener bundle in the host: the rapport plug-in's
// 'Writ' switching a document's automatic repeat, the move totals kept per
// layer by event, unit and host version, the tool's drag, the rescaling of
// a resize, one history step per update, a failed handling told and the
// record read again, the alerts, the window and the notifier's lifetime.

#include "HostFixture.h"
#include "TempDir.h"
#include "ResourceBlocks.h"
#include "plugins/Bundle.h"

#include "PSRapportRecords.h"

#include <cstring>
#include <filesystem>

using namespace qelhost;
using namespace qelhost::testing;

namespace {

constexpr const char* kMonitor = "Tvex Qz Rapport Monitor";
const uint32_t kRapL = __builtin_bswap32(FourCC("RapL"));
const uint32_t kVRap = __builtin_bswap32(FourCC("VRap"));

std::string activeXml(const char* id, const char* values)
{
    return std::string("<object><property id=\"") + id + "\">" + values + "</property></object>";
}

class RepeatWatch : public HostFixture {
protected:
    // A platform root of the test's own: another plug-in's run may have stored
    // the product's language in the shared one, and the language decides the texts.
    qeltest::TempDir _root;
    qeltest::ScopedEnv _platform{"QEL_PLATFORM_ROOT", _root.path().string()};

    void SetUp() override
    {
        HostFixture::SetUp();
        watch = host().bundle("RepeatWatchAutomation");
        ASSERT_NE(watch, nullptr);
        ASSERT_TRUE(watch->started);
    }

    // The listener started again on a host of another version.
    void restartAt(uint32_t version)
    {
        host().unload(*watch);
        host().config().version = version;
        host().start(*watch);
    }

    // A 40 x 30 document with three painted layers (a 10 x 10 square at the
    // origin each); the last is the target.
    Document& design()
    {
        Document& doc = rgbDocument(40, 30);
        for (const char* name : {"One", "Two", "Three"}) {
            const uint32_t id = addLayer(doc, name);
            Plane& t = *doc.layerById(id)->transparency;
            for (int32_t y = 0; y < 10; ++y)
                std::memset(t.bytes.data() + size_t(y) * t.rowBytes(), 255, 10);
            t.touch();
            layers.push_back(id);
        }
        return doc;
    }

    // The record the rapport plug-in stores when it defines an automatic repeat.
    void storeRecord(Document& doc, const char* version = "8.5", size_t cut = 0)
    {
        qelTypes::TAutoRapportInfo r;
        qelRapp_ResetAutoRapport(&r);
        r.enabled = 1;
        std::strcpy(r.writerVersion, version);
        std::string bytes = psrapport::AutoRapportToStored(r);
        bytes.resize(bytes.size() - cut);
        addResource(host(), doc, kRapL, bytes);
    }
    void storeTile(Document& doc, int32_t width, int32_t height)
    {
        qelTypes::TVRapportInfo v{};
        psrapport::ResetVRapport(v, uint32_t(width), uint32_t(height), 30000);
        addResource(host(), doc, kVRap, psrapport::VRapportToStored(v));
    }
    qelTypes::TAutoRapportInfo record(const Document& doc)
    {
        qelTypes::TAutoRapportInfo r;
        qelRapp_ResetAutoRapport(&r);
        const auto& blocks = resourcesOf(doc, kRapL);
        EXPECT_FALSE(blocks.empty());
        if (!blocks.empty()) {
            EXPECT_TRUE(psrapport::AutoRapportFromStored(blocks.back().data(), blocks.back().size(), r));
        }
        return r;
    }
    // The six totals of a layer's slot; empty without a slot.
    std::vector<double> totals(const Document& doc, uint32_t layer)
    {
        const qelTypes::TAutoRapportInfo r = record(doc);
        for (int i = 0; i < qelTypes::TAutoRapportInfo::kSlots; ++i)
            if (r.layerIDs[i] == int32_t(layer))
                return std::vector<double>(std::begin(r.layerSlots[i]), std::end(r.layerSlots[i]));
        return {};
    }

    int16_t writ(const std::string& xml)
    {
        return play(kMonitor, Desc().e("Cmd ", "TCmd", "Writ").s("XRap", xml), 2);
    }
    int16_t switchOn() { return writ(activeXml("AutoRapport_Active", "<true/>")); }

    static Desc offset(const char* hUnit, double h, const char* vUnit, double v)
    {
        return Desc().u("Hrzn", hUnit, h).u("Vrtc", vUnit, v);
    }
    void userEvent(const std::string& event, const Desc& d) { host().simulateUserEvent(code(event), d); }
    Desc layerEvent(const char* key, const Desc& o) { return Desc().ref("null", Ref().target("Lyr ")).obj(key, "Ofst", o); }

    Bundle* watch = nullptr;
    std::vector<uint32_t> layers;
};

TEST_F(RepeatWatch, WritSwitchesTheDocumentsAutomaticRepeatNamesWithoutCase)
{
    restartAt(0x130000); // a 'move' carries its offset on this host
    Document& doc = design();
    storeRecord(doc);
    const Desc move = layerEvent("T   ", offset("#Pxl", 4, "#Pxl", 6));
    const struct {
        std::string xml;
        bool active;
    } cases[] = {
        {activeXml("AutoRapport_Active", "<true/>"), true},
        {"<OBJECT><PROPERTY ID=\"autorapport_active\"><FALSE/></PROPERTY></OBJECT>", false},
        {"<Object><Property Id=\"AUTORAPPORT_ACTIVE\"><True/></Property></Object>", true},
        {"<object><property id=\"AutoRapport_Active\"><true", true},               // does not load: no change
        {activeXml("Other", "<false/>"), true},                                    // another property
        {activeXml("AutoRapport_Active", "<true/><false/>"), false},               // false wins
    };
    double expected = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(writ(c.xml), 0) << c.xml;
        userEvent("move", move);
        if (c.active)
            expected += 6;
        const auto t = totals(doc, layers.back());
        EXPECT_EQ(t.empty() ? 0.0 : t[0], expected) << c.xml;
    }
}

TEST_F(RepeatWatch, MovesAddTheirOffsetsByEventUnitAndHostVersion)
{
    const struct {
        uint32_t version;
        const char* event;
        const char* key;
        const char* unit;
        std::vector<double> added; // vertical and horizontal: pixels, relative, percent
    } cases[] = {
        {0x130000, "move", "T   ", "#Pxl", {6, 4, 0, 0, 0, 0}},
        {0x140001, "move", "T   ", "#Pxl", {}}, // from 20.0.1 the tool's exit carries the offset
        {0x150000, "copy", "T   ", "#Rlt", {0, 0, 6, 4, 0, 0}},
        {0x150000, "Trnf", "Ofst", "#Prc", {0, 0, 0, 0, 6, 4}},
        {0x150000, "Trnf", "Ofst", "#Ang", {0, 0, 0, 0, 0, 0}}, // other units are dropped
        {0x150000, "Trnf", "T   ", "#Pxl", {}},                 // a transform's offset is under 'Ofst'
    };
    for (const auto& c : cases) {
        restartAt(c.version);
        Document& doc = design();
        storeRecord(doc);
        // The target is linked to the first layer: both move.
        doc.layerById(layers[2])->linked = {layers[0]};
        doc.layerById(layers[0])->linked = {layers[2]};
        ASSERT_EQ(switchOn(), 0);
        userEvent(c.event, layerEvent(c.key, offset(c.unit, 4, c.unit, 6)));
        userEvent(c.event, layerEvent(c.key, offset(c.unit, 4, c.unit, 6)));
        std::vector<double> twice = c.added;
        for (double& v : twice)
            v *= 2;
        EXPECT_EQ(totals(doc, layers[2]), twice) << c.event << " " << c.unit << " " << c.version;
        EXPECT_EQ(totals(doc, layers[0]), twice) << c.event << " " << c.unit << " " << c.version;
        EXPECT_TRUE(totals(doc, layers[1]).empty());
        host().close(doc.id);
        layers.clear();
    }
}

TEST_F(RepeatWatch, TheToolsDragAddsTheLayersMoveAtItsExit)
{
    Document& doc = design();
    storeRecord(doc);
    ASSERT_EQ(switchOn(), 0); // the command refreshes the positions
    const uint32_t toolModal = host().strings().id("toolModalStateChanged");
    auto drag = [&](const char* stateName) {
        Descriptor d;
        d.put(host().strings().id("kcanDispatchWhileModal"), Item::boolean(true));
        d.put(FourCC("Knd "), Item::enumerated(FourCC("Knd "), host().strings().id("mouse")));
        d.put(FourCC("Stte"), Item::enumerated(FourCC("Stte"), host().strings().id(stateName)));
        host().simulateUserEvent(toolModal, d);
    };
    drag("enter");
    // The host moves the layer; on this host the move itself adds nothing.
    ASSERT_EQ(play("move", Desc().ref("null", Ref().target("Lyr ")).obj("T   ", "Ofst", offset("#Pxl", 7, "#Pxl", 5))), 0);
    drag("exit");
    EXPECT_EQ(totals(doc, layers.back()), (std::vector<double>{5, 7, 0, 0, 0, 0}));
    // A drag whose descriptor may not dispatch while modal adds nothing.
    Descriptor refused;
    refused.put(host().strings().id("kcanDispatchWhileModal"), Item::boolean(false));
    host().simulateUserEvent(toolModal, refused);
    EXPECT_EQ(totals(doc, layers.back()), (std::vector<double>{5, 7, 0, 0, 0, 0}));
}

TEST_F(RepeatWatch, AResizeRescalesPixelAndRelativeTotalsButNotPercent)
{
    restartAt(0x130000);
    Document& doc = design();
    storeRecord(doc);
    storeTile(doc, 40, 30);
    ASSERT_EQ(switchOn(), 0);
    userEvent("move", layerEvent("T   ", offset("#Pxl", 4, "#Pxl", 6)));
    userEvent("move", layerEvent("T   ", offset("#Rlt", 2, "#Rlt", 3)));
    userEvent("move", layerEvent("T   ", offset("#Prc", 10, "#Prc", 20)));
    const size_t steps = doc.history.size();
    ASSERT_EQ(play("ImgS", Desc().u("Wdth", "#Pxl", 80).u("Hght", "#Pxl", 15)), 0);
    EXPECT_EQ(totals(doc, layers.back()), (std::vector<double>{3, 8, 1.5, 4, 20, 10}));
    // The repeat record follows the new size.
    const auto& tiles = resourcesOf(doc, kVRap);
    ASSERT_FALSE(tiles.empty());
    qelTypes::TVRapportInfo v{};
    ASSERT_TRUE(psrapport::VRapportFromStored(tiles.back().data(), tiles.back().size(), v));
    EXPECT_EQ(v.rapportRect.right - v.rapportRect.left, 80);
    EXPECT_EQ(v.rapportRect.bottom - v.rapportRect.top, 15);
    // One named history step for the resize.
    ASSERT_EQ(doc.history.size(), steps + 1);
    EXPECT_EQ(doc.history.back().name, "Qz Rapport Monitor");
    EXPECT_EQ(doc.history.back().result, 0);
}

TEST_F(RepeatWatch, EachUpdateIsOneHistoryStepAndTheWatchCursorIsReleased)
{
    restartAt(0x130000);
    Document& doc = design();
    storeRecord(doc);
    ASSERT_EQ(switchOn(), 0);
    const size_t steps = doc.history.size();
    userEvent("move", layerEvent("T   ", offset("#Pxl", 1, "#Pxl", 1)));
    userEvent("move", layerEvent("T   ", offset("#Pxl", 1, "#Pxl", 1)));
    EXPECT_EQ(doc.history.size(), steps + 2);
    EXPECT_FALSE(host().watchCursor);
}

// A move whose offset cannot be read ends its handling: that is told on the
// console, and the next event first reads the document's record again (one
// update step) before it is handled.
TEST_F(RepeatWatch, AnEventWhoseHandlingFailsIsToldAndTheRecordIsReadAgain)
{
    restartAt(0x130000);
    Document& doc = design();
    storeRecord(doc);
    ASSERT_EQ(switchOn(), 0);
    const size_t steps = doc.history.size();
    ::testing::internal::CaptureStderr();
    userEvent("move", layerEvent("T   ", Desc().i("Hrzn", 4).i("Vrtc", 6)));
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("Qz RepeatWatchPlugin: event 'move' not handled"), std::string::npos) << told;
    EXPECT_TRUE(totals(doc, layers.back()).empty());
    EXPECT_EQ(doc.history.size(), steps);

    userEvent("move", layerEvent("T   ", offset("#Pxl", 4, "#Pxl", 6)));
    ASSERT_EQ(doc.history.size(), steps + 2);
    EXPECT_EQ(totals(doc, layers.back()), (std::vector<double>{6, 4, 0, 0, 0, 0}));
    // Read again once: the next move is one step.
    userEvent("move", layerEvent("T   ", offset("#Pxl", 4, "#Pxl", 6)));
    EXPECT_EQ(doc.history.size(), steps + 3);
    EXPECT_EQ(totals(doc, layers.back()), (std::vector<double>{12, 8, 0, 0, 0, 0}));
}

TEST_F(RepeatWatch, RecordsOfAnotherSizeOrVersionDoNotCount)
{
    restartAt(0x130000);
    const struct {
        const char* version;
        size_t cut;
    } cases[] = {{"8.4", 0}, {"8.5", 1}};
    for (const auto& c : cases) {
        Document& doc = design();
        storeRecord(doc, c.version, c.cut);
        // Opening reads the record: it does not switch the repeat on.
        userEvent("Opn ", Desc());
        userEvent("move", layerEvent("T   ", offset("#Pxl", 4, "#Pxl", 6)));
        EXPECT_EQ(resourcesOf(doc, kRapL).size(), 1u) << c.version << " " << c.cut;
        // A resize needs a valid record: 'stop', nothing changes.
        ASSERT_EQ(switchOn(), 0);
        const size_t steps = doc.history.size();
        userEvent("ImgS", Desc());
        ASSERT_EQ(doc.history.size(), steps + 1);
        EXPECT_EQ(doc.history.back().result, 0x73746F70);
        host().close(doc.id);
        layers.clear();
    }
}

TEST_F(RepeatWatch, OnlyTwoHundredFiftySixLayersGetASlot)
{
    restartAt(0x130000);
    Document& doc = design();
    qelTypes::TAutoRapportInfo full;
    qelRapp_ResetAutoRapport(&full);
    full.enabled = 1;
    std::strcpy(full.writerVersion, "8.5");
    for (int i = 0; i < 256; ++i)
        full.layerIDs[i] = 1000 + i;
    addResource(host(), doc, kRapL, psrapport::AutoRapportToStored(full));
    ASSERT_EQ(switchOn(), 0);
    userEvent("move", layerEvent("T   ", offset("#Pxl", 4, "#Pxl", 6)));
    const qelTypes::TAutoRapportInfo r = record(doc);
    EXPECT_TRUE(totals(doc, layers.back()).empty());
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(r.layerIDs[i], 1000 + i);
        EXPECT_EQ(r.layerSlots[i][0], 0);
    }
}

TEST_F(RepeatWatch, IgnoredDocumentsAndTheCloseBeforeSave)
{
    restartAt(0x130000);
    Document& indexed = host().newDocument("Indexed", ImageMode::Indexed, 8, 10, 10, 72);
    storeRecord(indexed);
    ASSERT_EQ(switchOn(), 0);
    const size_t steps = indexed.history.size();
    userEvent("move", layerEvent("T   ", offset("#Pxl", 4, "#Pxl", 6)));
    EXPECT_EQ(indexed.history.size(), steps);

    const uint32_t id = design().id;
    const size_t open = host().documents().size();
    userEvent("Cls ", Desc());
    userEvent("save", Desc());
    EXPECT_EQ(host().documents().size(), open - 1);
    EXPECT_EQ(host().documentById(id), nullptr);
}

TEST_F(RepeatWatch, WithoutTheResourcesServiceTheAlertsTellWhy)
{
    Document& doc = design();
    storeRecord(doc);
    qeltest::ScopedEnv lang("LC_MESSAGES", "fr_FR.UTF-8");
    host().registerService("TvexRdWrResources_UniqueString", nullptr);
    const size_t mark = host().journal().mark();
    userEvent("Opn ", Desc());
    EXPECT_NE(journalSince(mark).find("cocoa alert \"Qz Rapport Monitor\" \"Le rapport automatique n'a pas pu être lu"),
              std::string::npos)
        << journalSince(mark);
    host().unregisterService("TvexRdWrResources_UniqueString");
}

TEST_F(RepeatWatch, SeveralSelectedLayersAreNotMovedButTold)
{
    restartAt(0x130000);
    Document& doc = design();
    storeRecord(doc);
    doc.targetLayers = {layers[0], layers[2]};
    ASSERT_EQ(switchOn(), 0);
    const size_t mark = host().journal().mark();
    userEvent("move", layerEvent("T   ", offset("#Pxl", 4, "#Pxl", 6)));
    EXPECT_NE(journalSince(mark).find("cocoa alert \"Qz Rapport Monitor\" \"Select one layer"), std::string::npos)
        << journalSince(mark);
    EXPECT_TRUE(totals(doc, layers[2]).empty());
}

TEST_F(RepeatWatch, TheWindowSwitchesTheListeningAndIsKeptInThePreferences)
{
    auto registered = [&] { return !host().notifiers().empty(); };
    ASSERT_TRUE(registered());
    host().responders().commandDialogs = {false};
    size_t mark = host().journal().mark();
    EXPECT_EQ(host().menu("RepeatWatchAutomation"), int16_t(-128));
    EXPECT_NE(journalSince(mark).find("cocoa window \"RepeatWatchDialogTvex\" \"autoRapp\" \"Automatic rapport:\""),
              std::string::npos)
        << journalSince(mark);
    // Its banner, a picture of the bundle.
    EXPECT_NE(journalSince(mark).find("\"bannerView\" \"RepeatWatchTvex\""), std::string::npos) << journalSince(mark);
    ASSERT_NE(host().bundle("RepeatWatchAutomation"), nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(host().bundle("RepeatWatchAutomation")->folder) /
                                                 "Contents/Resources/RepeatWatchTvex.png"));
    EXPECT_TRUE(registered());
    // Confirmed with "Deactivated" (tag 0): the listening stops and stays off at the next start.
    host().responders().commandDialogs = {true};
    host().responders().windowChoices = {0};
    EXPECT_EQ(host().menu("RepeatWatchAutomation"), 0);
    EXPECT_FALSE(registered());
    restartAt(0x150000);
    EXPECT_FALSE(registered());
    host().responders().commandDialogs = {true};
    host().responders().windowChoices = {1};
    EXPECT_EQ(host().menu("RepeatWatchAutomation"), 0);
    EXPECT_TRUE(registered());
}

TEST_F(RepeatWatch, TheNotifierGoesBeforeTheObjectOnEveryPath)
{
    Document& doc = design();
    ASSERT_FALSE(host().notifiers().empty());
    host().unload(*watch);
    EXPECT_TRUE(host().notifiers().empty());
    // Events after the object went reach no freed object.
    userEvent("move", layerEvent("T   ", offset("#Pxl", 4, "#Pxl", 6)));
    host().start(*watch);
    ASSERT_FALSE(host().notifiers().empty());
    // A 'Writ' on a host without documents fails the whole message.
    host().close(doc.id);
    EXPECT_NE(switchOn(), 0);
    userEvent("move", layerEvent("T   ", offset("#Pxl", 4, "#Pxl", 6)));
}

} // namespace
