/*
 * Plays events through a live host and four probe bundles, an automation, a filter, an import and
 * a format, and compares the outcome with the host's documents, journal and reply descriptors. A
 * request is built as a descriptor and handed to play(), to menu() or to the format calls; what
 * the bundle saw or did comes back in the reply under four-letter keys. The bundles keep counters
 * in their globals between plays, so expected counts depend on the order of the calls within a
 * test. The last tests call the pixel exchange directly, without a bundle.
 */
#include "DiskFull.h"
#include "HostFixture.h"

#include "ResourceBlocks.h"
#include "plugins/Bundle.h"
#include "plugins/Runs.h"
#include "suites/Objects.h"

#include "qelsdk/PIUSupport.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace qelhost::testing {
namespace {

// The event strings of the two probes. play() takes the string, while the host stores the number
// that strings().id() gives for it as the bundle's eventId.
const char* const kAutomation = "QelProbeAutomation_UniqueString";
const char* const kFilter = "QelProbeFilter_UniqueString";

// A failed ASSERT in SetUp makes googletest skip the test body, so the tests may dereference
// host().bundle(name) for these four names without a check of their own.
class Protocols : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        for (const char* name : {"probe_automation", "probe_filter", "probe_import", "probe_format"})
            ASSERT_NE(host().bundle(name), nullptr) << name << " is not registered";
    }
    // The probe automation calling another event with an object of arguments.
    static Desc call(const std::string& event, const Desc& args)
    {
        // The nested event's result comes back as "Rply" and its descriptor as "Rslt". The outer
        // play can answer 0 while "Rply" holds an error, so a test has to look at both.
        return Desc().e("Cmd ", "TCmd", "Call").s("Evnt", event).obj("Args", "Prmt", args);
    }
};

TEST_F(Protocols, BundlesAreRegisteredFromTheirManifests)
{
    Bundle* a = host().bundle("probe_automation");
    EXPECT_EQ(a->manifest.kind, BundleKind::Automation);
    EXPECT_EQ(a->eventId, host().strings().id(kAutomation));
    EXPECT_EQ(host().bundleForImportClass(code("3Idx")), host().bundle("probe_import"));
    // The lookup takes the extension with its dot and must ignore case: the query is upper case,
    // while the files saved further down end in .qrw.
    EXPECT_EQ(host().bundleForExtension(".QRW"), host().bundle("probe_format"));
    // The plug-ins suite answers the bundle folder and the manifest's name.
    const auto* plugins = suite<SPPluginsSuite>(kSPPluginsSuite, kSPPluginsSuiteVersion);
    SPPlatformFileSpecification spec;
    ASSERT_EQ(plugins->GetPluginFileSpecification(a->ref(), &spec), 0);
    char path[4096];
    ASSERT_EQ(SPFileSpecToPath(&spec, path, sizeof path), 0);
    EXPECT_EQ(std::filesystem::path(path).filename(), "probe_automation.plugin");
    const char* name = nullptr;
    ASSERT_EQ(plugins->GetPluginName(a->ref(), &name), 0);
    EXPECT_STREQ(name, "probe_automation");
    // Registering the same name twice is refused.
    try {
        // The code of the exception matters as well as its type, so these checks use try and catch
        // where EXPECT_THROW would see the type alone. ADD_FAILURE records a failure without
        // throwing, and so cannot land in the handler.
        host().addBundle(a->folder);
        ADD_FAILURE() << "registered twice";
    } catch (const HostError& e) {
        EXPECT_EQ(e.code(), kErrNotAvailable);
    }
}

TEST_F(Protocols, ManifestsAreReadStrictly)
{
    const Manifest m = parseManifest("kind = format\nname = F # the name\nextensions = pub grt\ntranspose = yes\n");
    EXPECT_EQ(m.kind, BundleKind::Format);
    // No library key was given: the file name is derived from the name, with the trailing comment
    // and its blank cut off first, so "F # the name" becomes "F.so".
    EXPECT_EQ(m.library, "F.so");
    EXPECT_EQ(m.extensions, (std::vector<std::string>{"pub", "grt"}));
    EXPECT_TRUE(m.transpose);
    EXPECT_FALSE(m.alwaysEnabled);
    EXPECT_TRUE(parseManifest("kind = filter\nname = H\nenable = always\n").alwaysEnabled);
    // "layer" is an accepted word that leaves the flag off, unlike "sometimes" in the list below,
    // which is refused.
    EXPECT_FALSE(parseManifest("kind = filter\nname = H\nenable = layer\n").alwaysEnabled);
    // The entries cover an unknown key, unknown words for enable, kind and startup, a missing
    // name, a library path that leads out of the bundle's folder, an import class shorter than
    // four characters and a line without an equals sign.
    for (const char* bad : {"name = A\nflavour = x\n", "kind = filter\nname = A\nenable = sometimes\n", "kind = shader\nname = A\n", "kind = filter\n",
                            "name = A\nlibrary = ../../evil.so\n", "name = A\nstartup = perhaps\n",
                            "kind = import\nname = A\nimportClass = 3I\n", "name A\n"}) {
        try {
            parseManifest(bad);
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const HostError& e) {
            EXPECT_EQ(e.code(), kErrParam) << bad;
        }
    }
}

TEST_F(Protocols, AutomationMessagesKeepTheGlobalsAndCopyTheDescriptor)
{
    const size_t mark = host().journal().mark();
    std::optional<Descriptor> reply;
    const Desc echo = Desc().e("Cmd ", "TCmd", "Echo").i("Opct", 7);
    ASSERT_EQ(play(kAutomation, echo, 2, &reply), 0);
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply->integer(code("Opct")), 7);
    EXPECT_EQ(*reply->integer(code("Msgs")), 1); // Reload, then this "Do It"
    ASSERT_EQ(play(kAutomation, echo, 2, &reply), 0);
    // The count went from 1 to 2 because the globals outlived the first play. Had the bundle been
    // loaded again in between, it would be back at 1.
    EXPECT_EQ(*reply->integer(code("Msgs")), 2);
    const std::string journal = journalSince(mark);
    // The first and the last match being at the same position rules out a second Reload across the
    // two plays.
    EXPECT_EQ(journal.find("\"SP Access\" \"Reload\""), journal.rfind("\"SP Access\" \"Reload\""));
    // Unloading sends "Unload"; the next play reloads with fresh globals.
    host().unload(*host().bundle("probe_automation"));
    ASSERT_EQ(play(kAutomation, echo, 2, &reply), 0);
    EXPECT_EQ(*reply->integer(code("Msgs")), 1);
    EXPECT_NE(journalSince(mark).find("\"SP Access\" \"Unload\""), std::string::npos);
    // A 32-bit code through the 16-bit play keeps its low bits.
    EXPECT_EQ(play(kAutomation, Desc().i("Opct", 1), 2), int16_t(0x5041524D & 0xFFFF)); // 'PARM'
    // The cut is plain truncation: 0x5041524D becomes 0x524D (21069) for the request without a
    // command, and 0x214D5347 becomes 0x5347 (21319) for the unknown command.
    EXPECT_EQ(play(kAutomation, Desc().e("Cmd ", "TCmd", "Nope"), 2), int16_t(0x214D5347 & 0xFFFF)); // '!MSG'
}

TEST_F(Protocols, AnAutomationPlaysTheFilterWithAPointerToItsOwnCounter)
{
    Document& doc = rgbDocument(40, 30);
    AlphaChannel a;
    a.name = "Mask";
    // The alpha's plane is made with the document's own size, 40 by 30, and its 8-bit depth.
    a.plane = std::make_shared<Plane>(40, 30, 8, 0);
    doc.alphas.push_back(a);
    std::optional<Descriptor> reply;
    ASSERT_EQ(play(kAutomation, call(kFilter, Desc().e("Cmd ", "TCmd", "Info")).b("UseP", true), 2, &reply), 0);
    ASSERT_TRUE(reply);
    // The ASSERT above covers the automation's own result; this is the result of the filter it
    // played.
    EXPECT_EQ(*reply->integer(code("Rply")), 0);
    // The filter wrote the channels it saw (three composite, one alpha) into the caller's variable.
    EXPECT_EQ(std::get<int64_t>(reply->find(code("Cnt "))->value), 4);
    const ObjectValue* info = reply->object(code("Rslt"));
    ASSERT_TRUE(info);
    EXPECT_EQ(enumValue(*info->descriptor, "Rslt"), "OK  ");
    EXPECT_EQ(*info->descriptor->integer(code("Md  ")), 3);
    EXPECT_EQ(*info->descriptor->integer(code("Wdth")), 40);
    EXPECT_EQ(*info->descriptor->integer(code("Hght")), 30);
    EXPECT_EQ(*info->descriptor->integer(code("NmbC")), 3);
    EXPECT_EQ(*info->descriptor->integer(code("NmbA")), 1);
    EXPECT_FALSE(*info->descriptor->boolean(code("Trns")));
    // Prepare, start and finish each counted in the filter's globals, kept by the host.
    EXPECT_EQ(*info->descriptor->integer(code("Clls")), 2);
    // The reply is filled during start, so the first one saw two calls, prepare and start. Finish
    // made it three, and this play's prepare and start make four and five, which is the number
    // expected next.
    ASSERT_EQ(play(kFilter, Desc().e("Cmd ", "TCmd", "Info"), 2, &reply), 0);
    EXPECT_EQ(*reply->integer(code("Clls")), 5);
}

TEST_F(Protocols, TheFilterCopiesAChannelThroughItsPorts)
{
    Document& doc = rgbDocument(300, 200);
    fill(doc, 2, 77);
    // "From" and "T   " count planes from zero while channelPlane() counts from one: plane 1 is
    // the channel filled with 77, and plane 0 is channelPlane(1).
    ASSERT_EQ(play(kFilter, Desc().e("Cmd ", "TCmd", "Copy").i("From", 1).i("T   ", 0)), 0);
    EXPECT_EQ(doc.channelPlane(1)->bytes, doc.channelPlane(2)->bytes);
    // Pixel (299, 199) is the last of the 300 by 200 plane. Equal bytes alone would also hold if
    // both planes were blank, so the value is checked too.
    EXPECT_EQ(doc.channelPlane(1)->sample(299, 199), 77u);
}

TEST_F(Protocols, FiltersAreRefusedWhereAHostWouldDisableThem)
{
    // No document; several target layers; a layer kind other than pixels.
    EXPECT_EQ(play(kFilter, Desc().e("Cmd ", "TCmd", "Info")), int16_t(kErrNotAvailable));
    Document& doc = rgbDocument(10, 10);
    const uint32_t layer = addLayer(doc, "Top");
    // Both layers are valid targets on their own; it is their number that gets the filter refused.
    doc.targetLayers = {doc.layers.front().id, layer};
    EXPECT_EQ(play(kFilter, Desc().e("Cmd ", "TCmd", "Info")), int16_t(kErrNotAvailable));
    doc.targetLayers = {layer};
    doc.layerById(layer)->kind = 2;
    EXPECT_EQ(play(kFilter, Desc().e("Cmd ", "TCmd", "Info")), int16_t(kErrNotAvailable));
    // Back to a pixel layer, the same target is accepted, which shows that the refusal just before
    // came from the kind alone.
    doc.layerById(layer)->kind = 1;
    std::optional<Descriptor> reply;
    ASSERT_EQ(play(kFilter, Desc().e("Cmd ", "TCmd", "Info"), 2, &reply), 0);
    EXPECT_TRUE(*reply->boolean(code("Trns")));
    // A group has no pixels to lend, even with the refusals switched off.
    const uint32_t group = addGroup(doc, "Group", {"Inside"});
    doc.targetLayers = {group};
    EXPECT_EQ(play(kFilter, Desc().e("Cmd ", "TCmd", "Info")), int16_t(kErrNotAvailable));
    // The switch lifts refusals made by policy. A group still has to be refused by a separate
    // check, since there is no plane to hand to the filter.
    host().config().filterRefusal = false;
    EXPECT_EQ(play(kFilter, Desc().e("Cmd ", "TCmd", "Info")), int16_t(kErrNotAvailable));
}

TEST_F(Protocols, ABundleOnTheCallStackIsNotEnteredAgain)
{
    rgbDocument(10, 10);
    std::optional<Descriptor> reply;
    ASSERT_EQ(play(kAutomation, call(kAutomation, Desc().e("Cmd ", "TCmd", "Echo")), 2, &reply), 0);
    // The inner result travels in the reply as a 32-bit integer, so it is compared with the whole
    // code, not with the 16-bit cut that play() returns.
    EXPECT_EQ(*reply->integer(code("Rply")), int32_t(kErrNotAvailable));
    EXPECT_FALSE(reply->find(code("Rslt")));
    // The refused entry must also unwind the stack. A bundle left on it would count as running and
    // be refused in later plays.
    EXPECT_TRUE(host().callStack().empty());
    // With no bundle on the stack, caller() falls back to this general name.
    EXPECT_EQ(host().caller(), "plug-in");
}

TEST_F(Protocols, NotifiersSeeTopLevelPlaysOnly)
{
    rgbDocument(10, 10);
    // Registers the automation as a notifier for "Mk  ". The registration lasts across plays until
    // the "Unfy" command at the end of the test.
    ASSERT_EQ(play(kAutomation, Desc().e("Cmd ", "TCmd", "Ntfy").s("Evnt", "Mk  ")), 0);
    const Desc channel = Desc().obj("Nw  ", "Chnl", Desc().s("Nm  ", "A"));
    // Asks the automation for its tally through another play. That play is the automation's own
    // event, not "Mk  ", so asking does not change the number.
    auto count = [&] {
        std::optional<Descriptor> reply;
        EXPECT_EQ(play(kAutomation, Desc().e("Cmd ", "TCmd", "Cont"), 2, &reply), 0);
        return std::get<int64_t>(reply->find(code("Cnt "))->value);
    };
    ASSERT_EQ(play("Mk  ", channel), 0);
    EXPECT_EQ(count(), 1);
    // The same command played inside a run reaches no notifier.
    std::optional<Descriptor> reply;
    ASSERT_EQ(play(kAutomation, call("Mk  ", channel), 2, &reply), 0);
    EXPECT_EQ(*reply->integer(code("Rply")), 0);
    // The inner command did run, since the second channel exists; the unchanged count that follows
    // is therefore due to the nesting and not to a failed play.
    EXPECT_EQ(host().target()->alphas.size(), 2u);
    EXPECT_EQ(count(), 1);
    // A user's event notifies without executing.
    host().simulateUserEvent(code("Mk  "), channel);
    EXPECT_EQ(count(), 2);
    // Still two channels: the simulated event raised the count without making a third.
    EXPECT_EQ(host().target()->alphas.size(), 2u);
    ASSERT_EQ(play(kAutomation, Desc().e("Cmd ", "TCmd", "Unfy").s("Evnt", "Mk  ")), 0);
    EXPECT_TRUE(host().notifiers().empty());
}

TEST_F(Protocols, OneSuspensionGivesOneNamedStep)
{
    Document& doc = rgbDocument(10, 10);
    const size_t before = doc.history.size();
    std::optional<Descriptor> reply;
    const Desc channel = Desc().obj("Nw  ", "Chnl", Desc().s("Nm  ", "A"));
    // The automation suspends the history under the name in "Nm  " and plays "Mk  " meanwhile.
    // "HstR" carries the result of the suspension, "Rply" that of the inner play.
    ASSERT_EQ(play(kAutomation,
                   Desc().e("Cmd ", "TCmd", "Hist").s("Nm  ", "Probe step").s("Evnt", "Mk  ").obj("Args", "Prmt", channel),
                   2, &reply),
              0);
    EXPECT_EQ(*reply->integer(code("HstR")), 0);
    EXPECT_EQ(*reply->integer(code("Rply")), 0);
    // The channel made inside the suspension adds no step of its own, so the history grows by one
    // and not by two.
    ASSERT_EQ(doc.history.size(), before + 1);
    EXPECT_EQ(doc.history.back().name, "Probe step");
    EXPECT_EQ(doc.alphas.size(), 1u);
    // journalBegin is the journal position stored with the step. Finding the inner play after it
    // shows that the step's span takes in what was played during the suspension.
    const std::string span = host().journal().since(doc.history.back().journalBegin);
    EXPECT_NE(span.find("play 1 probe_automation 'Mk  '"), std::string::npos);
}

TEST_F(Protocols, AnImportWithTwoItemsMakesTwoDocumentsOldestFirst)
{
    for (bool finalize : {true, false}) {
        SCOPED_TRACE(finalize ? "finalized" : "answered at the last finish");
        host().config().canFinalize = finalize;
        // The documents of the first pass stay open during the second, so the new ones are found
        // from the count taken here and not from index 0.
        const size_t first = host().documents().size();
        const ListB items = ListB()
                                .obj("idxS", Desc().i("Wdth", 5).i("Hght", 4).i("Vl  ", 10).s("Nm  ", "First"))
                                .obj("idxS", Desc().i("Wdth", 3).i("Hght", 2).i("Vl  ", 20).s("Nm  ", "Second"));
        std::optional<Descriptor> reply;
        // The class of the "Usng" object, "3Idx", is what picks the import bundle; the two
        // requested items travel in its "idxK" list.
        ASSERT_EQ(play("Impr", Desc().obj("Usng", "3Idx", Desc().list("idxK", items)), 2, &reply), 0);
        ASSERT_EQ(host().documents().size(), first + 2);
        Document& a = *host().documents()[first];
        Document& b = *host().documents()[first + 1];
        EXPECT_EQ(a.title, "First");
        EXPECT_EQ(a.width, 5);
        EXPECT_EQ(a.height, 4);
        EXPECT_EQ(a.mode, ImageMode::Gray);
        // Samples are addressed from zero, so (4, 3) is the last pixel of the 5 by 4 document, and
        // (2, 1) that of the 3 by 2 one below.
        EXPECT_EQ(a.channelPlane(1)->sample(4, 3), 10u);
        EXPECT_EQ(b.title, "Second");
        EXPECT_EQ(b.channelPlane(1)->sample(2, 1), 20u);
        ASSERT_TRUE(reply);
        const ObjectValue* usng = reply->object(code("Usng"));
        ASSERT_TRUE(usng);
        EXPECT_EQ(usng->cls, code("3Idx"));
        const List* answers = usng->descriptor->list(code("idxK"));
        ASSERT_TRUE(answers);
        ASSERT_EQ(answers->items.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            const auto& o = std::get<ObjectValue>(answers->items[size_t(i)].value);
            // "Indx" counts from zero and follows the order of the request, so a caller can match
            // answers to the items it sent.
            EXPECT_EQ(*o.descriptor->integer(code("Indx")), i);
            EXPECT_EQ(*o.descriptor->text(code("Nm  ")), i == 0 ? "First" : "Second");
        }
    }
    // An import class nobody registered is not available.
    EXPECT_EQ(play("Impr", Desc().obj("Usng", "Nope", Desc())), int16_t(kErrNotAvailable));
}

// A bundle that frees the descriptor it was sent and writes its reply may get
// the freed address back from the allocator; the reply must not be taken for
// the untouched request (nor the request freed twice).
TEST_F(Protocols, AReplyAtTheAddressOfTheFreedRequestIsStillTheReply)
{
    Host& h = host();
    const Handle sent = newHandle(h, "request", "bundle");
    // The serial has to be read while the request is alive. Once it is freed, the address alone
    // cannot tell it from a later handle at the same place.
    const uint64_t serial = h.store().serialOf(sent);
    ASSERT_NE(serial, 0u);
    disposeHandle(h, sent, "test");
    auto reply = std::make_unique<HandleObject>();
    reply->handle = qelmemory::NewHandle(5);
    // A handle points to a pointer to its data, hence the extra dereference. Five bytes are copied
    // and no terminating zero, matching the size asked for.
    std::memcpy(*reply->handle, "reply", 5);
    // Files the new object under the freed request's address, the last argument. This forces the
    // collision that the allocator would produce only by chance.
    h.store().add(ObjectKind::Handle, std::move(reply), "bundle", sent);

    // The sent and the returned address are equal here, so the differing serial is the one sign
    // that this is a reply.
    const auto bytes = takeDescriptorHandle(h, sent, serial, sent, false);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, "reply");
    // Taking the reply copies its bytes out and frees the handle, so the caller has nothing left
    // to dispose of.
    EXPECT_FALSE(h.store().alive(sent));

    // The request left as it was is no reply, and is freed once.
    const Handle kept = newHandle(h, "request", "bundle");
    // Same address and same serial: nothing was replied, the result is empty, and the call still
    // frees the request.
    EXPECT_FALSE(takeDescriptorHandle(h, kept, h.store().serialOf(kept), kept, false));
    EXPECT_FALSE(h.store().alive(kept));
}

TEST_F(Protocols, TheFormatRoundTripsWithAndWithoutTransposition)
{
    // Width and height differ, so swapped dimensions show up. The pattern steps by 7 across and by
    // 3 down, so pixels (1, 0) and (0, 1) hold 7 and 3 and a transposed image cannot pass for the
    // upright one.
    Document& doc = host().newDocument("Gray", ImageMode::Gray, 8, 257, 130, 72);
    PlanePtr plane = doc.channelPlane(1);
    for (int32_t y = 0; y < 130; ++y)
        for (int32_t x = 0; x < 257; ++x)
            plane->setSample(x, y, uint32_t((x * 7 + y * 3) & 0xFF));
    uint32_t rapp;
    std::memcpy(&rapp, "Rapp", 4); // the block type in reading order
    // The length is given because the data holds a zero byte: 6 + 1 + 4 = 11. Built from the bare
    // literal, the string would end after "repeat".
    addResource(host(), doc, rapp, std::string("repeat\0data", 11));
    // Copied before the first save, so a save that altered the document itself would be noticed as
    // well.
    const std::vector<uint8_t> pixels = plane->bytes;
    struct Case {
        bool storeTransposed;
        bool hostTransposes;
    };
    for (const Case c : {Case{false, true}, Case{true, true}, Case{true, false}}) {
        SCOPED_TRACE(std::string(c.storeTransposed ? "stored transposed" : "stored upright") +
                     (c.hostTransposes ? ", host transposes" : ", bundle transposes"));
        host().config().canTranspose = c.hostTransposes;
        const std::string path = dir() / "round.qrw";
        host().saveWithFormat(doc, path, nullptr, Desc().b("Trns", c.storeTransposed));
        Document& back = host().openWithFormat(path);
        EXPECT_EQ(back.width, 257);
        EXPECT_EQ(back.height, 130);
        EXPECT_EQ(back.mode, ImageMode::Gray);
        EXPECT_EQ(back.channelPlane(1)->bytes, pixels);
        EXPECT_EQ(resources(back, "Rapp"), resources(doc, "Rapp"));
        ASSERT_EQ(resources(back, "Rapp").size(), 1u);
        host().close(back.id);
        // Opening and closing the copy may change which document is current, so the original is
        // selected again before the next pass.
        host().select(doc.id);
    }
}

TEST_F(Protocols, AFailedWriteLeavesNoFileAndABadFileNoDocument)
{
    Document& doc = host().newDocument("Wide", ImageMode::Gray, 16, 8, 8, 72);
    const std::string path = dir() / "wide.qrw";
    try {
        host().saveWithFormat(doc, path);
        ADD_FAILURE() << "16-bit write accepted";
    } catch (const HostError& e) {
        EXPECT_EQ(e.code(), -50);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // the file closed before the host opens it.
    std::ofstream(path) << "not a raw file";
    const size_t count = host().documents().size();
    EXPECT_THROW(host().openWithFormat(path), HostError);
    EXPECT_EQ(host().documents().size(), count);
    EXPECT_THROW(host().openWithFormat(dir() / "x.unknown"), HostError);
}

TEST_F(Protocols, AFailedOrCancelledWriteOverAFileLeavesItWhole)
{
    Document& doc = host().newDocument("Design", ImageMode::Gray, 8, 64, 64, 72);
    const std::string path = dir() / "design.qrw";
    // 3014 bytes in all, none of which resemble the format's header, so a partly overwritten or
    // shortened file differs from it.
    const std::string old = std::string(3000, 'o') + "the old design";
    {
        std::ofstream(path, std::ios::binary) << old;
    }
    // A mode that differs from the usual default, so that a replacement file created with default
    // permissions is noticed at the end.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    struct Case {
        const char* name;
        int32_t fail;     // the bundle's result after the header, 0 none
        size_t diskRoom;  // bytes a file may grow to, 0 no limit
        int32_t expected; // the error the save answers
    };
    // The bundle's -128 comes out as the host's own cancel code, while -36 passes through
    // unchanged. In the last row the bundle reports nothing itself: the 100-byte limit is far
    // below the 4096 pixels to be written, and the failed write has to surface as -36.
    const Case cases[] = {{"cancelled", -128, 0, kErrCancelled},
                          {"failed", -36, 0, -36},
                          {"disk full", 0, 100, -36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desc options;
        if (c.fail)
            options.i("Fail", c.fail);
        int32_t code = 0;
        try {
            // Declared inside the try block, so that unwinding destroys it before the handler
            // runs. The limit is gone by the time the old file is read back and the next case
            // starts.
            std::optional<qeltest::ScopedDiskFull> full;
            if (c.diskRoom)
                full.emplace(c.diskRoom);
            host().saveWithFormat(doc, path, nullptr, options);
            ADD_FAILURE() << "the save answered success";
        } catch (const HostError& e) {
            code = e.code();
        }
        EXPECT_EQ(code, c.expected);
        std::ifstream in(path, std::ios::binary);
        const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Compared with == inside EXPECT_TRUE, so a failure prints the size and not thousands of
        // characters.
        EXPECT_TRUE(kept == old) << kept.size() << " bytes, not the old file";
        // Nothing of the unfinished file is left beside it.
        for (const auto& entry : std::filesystem::directory_iterator(dir().path()))
            EXPECT_EQ(entry.path().filename().string().find("design.qrw."), std::string::npos) << entry.path();
    }
    // A finished write replaces the file and keeps its permissions.
    host().saveWithFormat(doc, path);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits of st_mode and keeps the permissions along with the set-id
    // and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    // The old content began with "o", so this header shows that the file was really replaced.
    EXPECT_EQ(std::string(magic, 4), "QRW1");
}

TEST_F(Protocols, AMenuRunIsDoItWithoutADescriptor)
{
    const size_t mark = host().journal().mark();
    EXPECT_EQ(host().menu("probe_automation"), 0);
    // An unknown name is answered with a code, not with an exception, unlike addBundle() and
    // openWithFormat().
    EXPECT_EQ(host().menu("nobody"), int16_t(kErrNotAvailable));
    EXPECT_NE(journalSince(mark).find("menu probe_automation -> 0"), std::string::npos);
}

} // namespace
} // namespace qelhost::testing

namespace qelhost::testing {
namespace {

TEST_F(Protocols, StartUpBundlesAreStartedAndShutDown)
{
    // A copy of the probe, loaded apart, that asks to start with the host.
    namespace fs = std::filesystem;
    const fs::path bundle = fs::path(dir() / "startup") / "probe_startup.plugin";
    fs::create_directories(bundle / "Contents" / "Linux");
    // The library is renamed along with the bundle, because the manifest below names no library
    // and its file name then follows from the name. Being a separate file, it is loaded with
    // statics of its own.
    fs::copy_file(fs::path(host().bundle("probe_automation")->folder) / "Contents" / "Linux" / "probe_automation.so",
                  bundle / "Contents" / "Linux" / "probe_startup.so");
    std::ofstream(bundle / "Contents" / "plugin.props")
        << "kind = automation\nname = probe_startup\nevent = QelProbeStartup_UniqueString\nstartup = true\n";
    const size_t mark = host().journal().mark();
    host().config().pluginFolders.push_back(dir() / "startup");
    host().loadPlugins();
    // The whole journal is compared: the bundles registered earlier leave no new lines, and Reload
    // has to come before Startup, since the library must be loaded before it can take the message.
    EXPECT_EQ(journalSince(mark), "bundle probe_startup\n"
                                  "message probe_startup \"SP Access\" \"Reload\"\n"
                                  "message probe_startup \"SP Interface\" \"Startup\"");
    std::optional<Descriptor> reply;
    ASSERT_EQ(play("QelProbeStartup_UniqueString", Desc().e("Cmd ", "TCmd", "Echo"), 2, &reply), 0);
    EXPECT_EQ(*reply->integer(code("Msgs")), 2); // its own globals: Reload, Startup, not the other copy's
    const size_t before = host().journal().mark();
    host().unload(*host().bundle("probe_startup"));
    // The mirror image of the start: Shutdown is delivered while the globals still exist, and
    // Unload comes last.
    EXPECT_EQ(journalSince(before), "message probe_startup \"SP Interface\" \"Shutdown\"\n"
                                    "message probe_startup \"SP Access\" \"Unload\"");
}

} // namespace
} // namespace qelhost::testing

namespace qelhost::testing {
namespace {

TEST_F(Protocols, ABundlesBadReplyFailsThePlayAndLeavesNothingBehind)
{
    rgbDocument(4, 4);
    std::optional<Descriptor> reply;
    EXPECT_EQ(play(kFilter, Desc().e("Cmd ", "TCmd", "Bad "), 2, &reply), kErrParam);
    // The reply stays empty when the play fails, so a caller does not receive a half-read
    // descriptor.
    EXPECT_FALSE(reply);
    // TearDown finds no handle left alive.
}

TEST_F(Protocols, PixelExchangesStayInsideTheDocumentAndItsPlanes)
{
    Document& doc = host().newDocument("G", ImageMode::Gray, 8, 4, 3, 72);
    std::vector<uint8_t> buffer(36, 9);
    PixelExchange x;
    x.data = buffer.data();
    // The rectangle runs top, left, bottom, right. The buffer has exactly 6 x 6 = 36 bytes, and
    // the request hangs over the document on all four sides.
    x.rect = Rect{-1, -1, 5, 5}; // a 6 x 6 request over a 4 x 3 document
    x.colBytes = 1;
    x.rowBytes = 6;
    x.planeBytes = 36;
    exchangePixels(doc, x);
    // All 12 samples of the 4 by 3 plane took the value, and the plane kept its size; the other 24
    // bytes of the request were dropped.
    EXPECT_EQ(doc.channelPlane(1)->bytes, std::vector<uint8_t>(12, 9));
    // Transposed: the bundle's rows are the document's columns.
    std::vector<uint8_t> column = {1, 2, 3};
    x.data = column.data();
    // Row 2, columns 0 to 2 in the bundle's view. With the axes swapped this is document column 2,
    // rows 0 to 2, so the bytes 1, 2, 3 land at (2, 0), (2, 1) and (2, 2).
    x.rect = Rect{2, 0, 3, 3};
    x.rowBytes = 3;
    x.transposed = true;
    exchangePixels(doc, x);
    EXPECT_EQ(doc.channelPlane(1)->sample(2, 0), 1u);
    EXPECT_EQ(doc.channelPlane(1)->sample(2, 2), 3u);
    // Planes count from zero here, and a gray document has plane 0 alone. Unlike a rectangle that
    // is too large, a plane out of range is refused and not clipped.
    x.hiPlane = 1; // a plane the document does not have
    try {
        exchangePixels(doc, x);
        ADD_FAILURE() << "plane 1 accepted";
    } catch (const HostError& e) {
        EXPECT_EQ(e.code(), kErrParam);
    }
}

TEST_F(Protocols, BitmapRowsExchangeOneBitAPixel)
{
    Document& doc = host().newDocument("B", ImageMode::Bitmap, 1, 10, 3, 72);
    // A row of 10 pixels in 2 bytes: pixels 0 and 9 black.
    std::vector<uint8_t> row = {0x80, 0x40};
    PixelExchange x;
    x.data = row.data();
    // The second row of the document, all ten columns. The leftmost pixel is the highest bit, so
    // 0x80 sets pixel 0, and 0x40 in the second byte sets pixel 8 + 1 = 9.
    x.rect = Rect{1, 0, 2, 10};
    x.colBytes = 1;
    x.rowBytes = 2;
    x.toDocument = true;
    exchangePixels(doc, x);
    EXPECT_EQ(doc.channelPlane(1)->sample(0, 1), 1u);
    EXPECT_EQ(doc.channelPlane(1)->sample(1, 1), 0u);
    EXPECT_EQ(doc.channelPlane(1)->sample(9, 1), 1u);
    // Back out, transposed: the bundle's row 0 is the document's column 0.
    std::vector<uint8_t> column = {0xFF};
    x.data = column.data();
    x.rect = Rect{0, 0, 1, 3};
    x.rowBytes = 1;
    x.transposed = true;
    x.toDocument = false;
    exchangePixels(doc, x);
    // Column 0 reads 0, 1, 0 from top to bottom, which fills the three high bits. The five low
    // bits keep their ones from 0xFF, giving 0101 1111.
    EXPECT_EQ(column[0], 0x5F); // only pixel 1 of column 0 is black; the bits past 3 untouched
}

} // namespace
} // namespace qelhost::testing
