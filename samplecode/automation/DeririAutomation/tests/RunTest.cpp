// The colorations run on the host stand-in, headless: the document's
// resources read and written, the export configuration, the stages'
// failures and the closing sequence that follows every one of them.
#include "CColorationsRun.h"

#include "CColoration.h"
#include "CColorations.h"
#include "CNewDataController.h"
#include "CStLogMessages.h"
#include "CStPrefFileXML.h"
#include "ColorationsPrefKeys.h"
#include "Fbl.h"
#include "HostFixture.h"
#include "ItemADMPane.h"
#include "NColorations.h"
#include "NException.h"
#include "PSColorationsResources.h"
#include "PSStandardResources.h"
#include "PSXMLResources.h"
#include "UPasswordHash.h"

#include <clocale>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace qelhost::testing {
namespace {

namespace fs = std::filesystem;

// Packs a four-character resource type into 32 bits, first character highest: K("XCM ") gives
// 0x58434D20. The parameter is an array of five, four characters and the closing NUL, so a literal
// of another length does not compile. Going through uint8_t keeps a character above 0x7F from
// sign-extending into the bytes before it.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

std::string attr(const NColoration& c, const char* key)
{
    NString value;
    return c.AttributeForKey(key, value) ? value.Data(4) : std::string("<none>");
}

// A run whose later stages tests can replace.
class TestRun : public CColorationsRun {
public:
    // Each hook is empty unless a test assigns it, and calling an empty std::function throws,
    // hence the check before every call below.
    std::function<void()> setUp, assemble, store;
    std::function<int32_t()> dialog;
    // The answer given when the preferences cannot be read: 2 lets the run go on, 1 ends it before
    // the set-up stage. It matters only with a non-zero preferencesError.
    int unreadableAnswer = 2;
    int16_t preferencesError = 0;
    std::vector<std::string> told;

protected:
    int16_t PreferencesLoadError() const override { return preferencesError; }
    int AskUnreadablePreferences() override { return unreadableAnswer; }
    void SetUpHostAndDocument() override
    {
        // The real set-up goes first, so a hook sees the loaded document data, can overwrite what
        // was loaded, and can throw with the set-up already done.
        CColorationsRun::SetUpHostAndDocument();
        if (setUp)
            setUp();
    }
    // The stage after the set-up stands aside: these tests look at what the
    // set-up read and what the run writes back, the reference being what
    // was read.
    void AssembleColorations() override
    {
        *mReference = *mWorking;
        // The reference is copied before the hook runs. Whatever the hook or the later dialog does
        // to mWorking therefore counts as a change, while adjustments made during reading do not.
        if (assemble)
            assemble();
    }
    // The hook's return value stands for the user's decision: 0 accepts and lets the run store,
    // -128 cancels. Without a hook the real stage runs.
    int32_t PreviewAndMainDialog() override
    {
        return dialog ? dialog() : CColorationsRun::PreviewAndMainDialog();
    }
    // The document side of storing (the whole stage is tested on its own).
    void StoreResults() override
    {
        // The hook comes before the comparison and the write, so it can still alter the working
        // collection that is about to be stored.
        if (store)
            store();
        // An unchanged collection writes no colorations, which is why a plain document ends
        // without an "XCM " resource.
        if (ColorationsHaveChanges())
            ExecuteWriteResources();
    }
};

// Gives each test a small RGB document and a preference file of its own. The put helpers prepare
// the document's resources before a run, and stored() reads the raw bytes back afterwards.
class ColorationsRun : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // Headless: the screen resolution is given, not measured.
        ItemADMPane::SetScreenResolution(72);
        doc = &rgbDocument(8, 8, 72, "Design.psd");
        // The preference file lies in the fixture's directory, so the base SetUp has to come
        // first. The tests reach preferences through the static CStPrefFileXML calls while this
        // object lives.
        prefs = std::make_unique<CStPrefFileXML>(NPath((dir().path() / "prefs.xprf").string()));
    }
    void TearDown() override
    {
        // Released before the base TearDown, in the reverse order of SetUp, because its file is in
        // the directory the fixture provides.
        prefs.reset();
        HostFixture::TearDown();
    }
    std::vector<std::string> stored(const std::string& type) { return resources(*doc, type); }
    // Writes the collection as the document's "XCM " resource, with profile flags 0. A failing
    // ASSERT leaves only this helper: it marks the test as failed, but the calling test carries
    // on.
    void putXML(NColorations& collection)
    {
        NXML xml = collection.Data(NColorations::kAll, 0);
        ASSERT_EQ(WriteXMLResource(nullptr, xml, K("XCM ")), 0);
    }
    // Writes binary colorations that have nothing but a name, in the order given, the order a
    // later run reads them in.
    void putBinary(const std::vector<std::string>& names)
    {
        CColorations out(&memory, nullptr);
        for (const std::string& name : names) {
            // SetName takes a Pascal string, a length byte followed by the characters: "Day"
            // becomes 03 44 61 79. One byte holds the length, so a name may have 255 bytes at
            // most.
            std::string p(1, char(name.size()));
            p += name;
            out.NewItem(0, "")->SetName(reinterpret_cast<const unsigned char*>(p.data()));
        }
        ASSERT_EQ(WriteColorationsResource(nullptr, &memory, &out), 0);
    }
    // Returns a new object through a raw pointer. The tests pass it straight to PushBack and do
    // not delete it themselves. A null location leaves the "Location" attribute unset.
    static NColoration* named(const char* name, const char* location = nullptr)
    {
        auto* c = new NColoration();
        c->SetAttributeForKey("Name", name);
        if (location)
            c->SetAttributeForKey("Location", location);
        return c;
    }
    CNewDataController memory;
    Document* doc = nullptr;
    std::unique_ptr<CStPrefFileXML> prefs;
};

TEST_F(ColorationsRun, ASilentRunOnAPlainDocumentClosesEverything)
{
    // Copied into a string at once, because the buffer setlocale returns may be overwritten by a
    // later setlocale call, and the run changes the locale.
    const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
    // The counters run on across tests in the same process, so only the difference over this run
    // is meaningful.
    const uint64_t inits = fbl::ValentinaInitCalls(), shuts = fbl::ValentinaShutDownCalls();
    TestRun run;
    // With play option 2 the dialog stage is not entered and the relay gets no stop or start
    // events; option 1, used in other tests, brings both.
    run.SetPlayOption(2);
    bool dialogAsked = false;
    run.dialog = [&] {
        dialogAsked = true;
        return 0;
    };
    ::testing::internal::CaptureStdout();
    // The result is kept and asserted only after the capture has ended. A fatal assertion before
    // that would return with the standard output still redirected.
    const int32_t result = run.Execute();
    // The locale is for the log; the standard output carries what the user asked for.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(result, 0);
    EXPECT_FALSE(dialogAsked);
    EXPECT_EQ(fbl::ValentinaInitCalls() - inits, 1u);
    EXPECT_EQ(fbl::ValentinaShutDownCalls() - shuts, 1u);
    EXPECT_FALSE(fbl::ValentinaIsInitialised());
    EXPECT_TRUE(host().extensionEvents.empty());
    EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), numeric);
    // Nothing but the export configuration is written, with its defaults.
    ASSERT_EQ(stored("cocf").size(), 1u);
    // 573 bytes is the full size of the stored configuration. The comparison covers the whole
    // buffer, so any change to the saved layout shows up here.
    char defaults[573];
    TExportColorationConfig config;
    UExportColorationConfig::SaveToStream(config, defaults);
    EXPECT_EQ(stored("cocf")[0], std::string(defaults, sizeof defaults));
    EXPECT_TRUE(stored("XCM ").empty());
    EXPECT_EQ(run.mWorking, nullptr);
}

TEST_F(ColorationsRun, DialogsStopAndRestartTheRelayAndAcceptedRunsWriteBack)
{
    TestRun run;
    run.SetPlayOption(1);
    run.dialog = [&] {
        // Added after the reference was taken, so the two collections differ and the accepted run
        // writes "XCM ".
        run.mWorking->PushBack(named("Added"), false);
        return 0;
    };
    ASSERT_EQ(run.Execute(), 0);
    ASSERT_EQ(host().extensionEvents.size(), 2u);
    EXPECT_EQ(host().extensionEvents[0].type, "qzEvent_PanelStopListening");
    EXPECT_EQ(host().extensionEvents[1].type, "qzEvent_PanelStartListening");
    NXML xml;
    ASSERT_EQ(ReadXMLResource(nullptr, xml, K("XCM ")), 0);
    NColorations back;
    ASSERT_EQ(back.SetData(xml, NColorations::kAll, nullptr, nullptr, 0), 0);
    ASSERT_EQ(back.Size(-1), 1);
    EXPECT_EQ(attr(*back.GetAt(0), "Name"), "Added");

    // A cancelled dialog stores nothing and answers -128.
    host().extensionEvents.clear();
    TestRun cancelled;
    cancelled.dialog = [&] {
        // Emptying the collection makes a wrong store visible: had the cancelled run written, the
        // resource read back below would no longer hold the one coloration from the first run.
        cancelled.mWorking->Clear();
        return -128;
    };
    EXPECT_EQ(cancelled.Execute(), -128);
    EXPECT_EQ(host().extensionEvents.size(), 2u);
    ASSERT_EQ(ReadXMLResource(nullptr, xml, K("XCM ")), 0);
    NColorations kept;
    ASSERT_EQ(kept.SetData(xml, NColorations::kAll, nullptr, nullptr, 0), 0);
    EXPECT_EQ(kept.Size(-1), 1);
}

// Colorations from XML come first, then the binary ones. "Local" and "Remote" locations both turn
// into "Embeded" on reading, while "Binary" stays. Each binary coloration gets a "*" after its
// name, a "Y" in LockEdit and its resource number counted from 1, so "Night", the second, becomes
// "Night*" with 2.
TEST_F(ColorationsRun, ResourcesAreReadInOrderWithTheBinaryAttributes)
{
    NColorations xmlSide;
    xmlSide.PushBack(named("Local one", "Local"), false);
    xmlSide.PushBack(named("Remote one", "Remote"), false);
    xmlSide.PushBack(named("Kept", "Binary"), false);
    putXML(xmlSide);
    putBinary({"Day", "Night"});
    const std::string lock = *UPasswordHash::MakeWith("secret", "0123456789abcdef", 1000);

    TestRun run;
    run.SetPlayOption(2);
    run.mLegacyLock = lock;
    std::vector<std::string> seen;
    run.assemble = [&] {
        for (int i = 0; i < run.mWorking->Size(-1); ++i) {
            const NColoration& c = *run.mWorking->GetAt(i);
            seen.push_back(attr(c, "Name") + "|" + attr(c, "Location") + "|" + attr(c, "LockEdit") + "|" +
                           attr(c, "PS_RSRC_ID"));
        }
        // Index 3 is the first binary coloration, after the three from XML. The lock given in
        // mLegacyLock arrives as its password.
        EXPECT_EQ(attr(*run.mWorking->GetAt(3), "Password"), lock);
        // The renaming and locking done while reading are already in the reference, so they alone
        // do not cause a write.
        EXPECT_FALSE(run.ColorationsHaveChanges());
    };
    ASSERT_EQ(run.Execute(), 0);
    const std::vector<std::string> want = {"Local one|Embeded|<none>|<none>",
                                           "Remote one|Embeded|<none>|<none>", "Kept|Binary|<none>|<none>",
                                           "Day*|Binary|Y|1", "Night*|Binary|Y|2"};
    EXPECT_EQ(seen, want);
}

TEST_F(ColorationsRun, WithoutXMLColorationsTheHostsWorkingProfilesAreTaken)
{
    TestRun run;
    run.SetPlayOption(2);
    // Assertions inside a hook prove nothing if the hook is never called; this flag shows that the
    // run got there.
    bool checked = false;
    run.assemble = [&] {
        EXPECT_EQ(NString(run.mRGBWorkingProfile).Data(4), host().config().workingRGB);
        NProfile rgb;
        ASSERT_TRUE(run.mWorking->WorkingProfileBySpace(rgb, 1));
        NString name;
        rgb.ProfileName(name);
        EXPECT_EQ(name.Data(4), host().config().workingRGB);
        EXPECT_EQ(run.mWorking->Size(-1), 0);
        checked = true;
    };
    ASSERT_EQ(run.Execute(), 0);
    EXPECT_TRUE(checked);

    // With colorations in XML the collection keeps its own working profiles.
    NColorations stored;
    stored.PushBack(named("One"), false);
    putXML(stored);
    TestRun withXML;
    withXML.SetPlayOption(2);
    withXML.assemble = [&] {
        NProfile rgb;
        // Here the XML holds a coloration but no working profile, and the host's profile is not
        // filled in for it.
        EXPECT_FALSE(withXML.mWorking->WorkingProfileBySpace(rgb, 1));
    };
    ASSERT_EQ(withXML.Execute(), 0);
}

TEST_F(ColorationsRun, AShortBinaryResourceIsRefusedAndTheRunStillCloses)
{
    putBinary({"Whole"});
    std::string cut = stored("Colo").at(0);
    // Half of a valid resource: the beginning still reads as a coloration, but the data ends too
    // early.
    cut.resize(cut.size() / 2);
    ASSERT_EQ(CleanStandardResource(nullptr, K("Colo"), 0), 0);
    ASSERT_EQ(WriteStandardResource(nullptr, cut.data(), int32_t(cut.size()), K("Colo"), false), 0);
    const uint64_t shuts = fbl::ValentinaShutDownCalls();
    TestRun run;
    run.SetPlayOption(1);
    // The short read ends the stages with -39, yet the closing still writes the export
    // configuration, shuts the database down and restarts the relay.
    EXPECT_EQ(run.Execute(), -39);
    EXPECT_EQ(fbl::ValentinaShutDownCalls() - shuts, 1u);
    EXPECT_EQ(stored("cocf").size(), 1u);
    EXPECT_EQ(host().extensionEvents.size(), 2u);
}

// Embedding decides first: with it on, the flags are 8 whatever the install setting. With it off,
// they are 16 without installation and 0 with it.
TEST_F(ColorationsRun, WritingTheProfileFlagCases)
{
    struct Case {
        bool embedded, install;
        unsigned long flags;
    } cases[] = {{true, false, 8}, {true, true, 8}, {false, false, 16}, {false, true, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(CColorationsRun::ProfileFlags(c.embedded, c.install), c.flags);
        CStPrefFileXML::SetBool(kColorationsEmbeddedProfilesPrefStr, c.embedded);
        CStPrefFileXML::SetBool(kColorationsInfoInstallProfilesStr, c.install);
        // All four runs share one document, so each loads what the one before stored and adds
        // another "Written": the first stores one coloration, the fourth stores four.
        TestRun run;
        // Taken inside the dialog, after the addition, because mWorking is null once Execute has
        // returned.
        std::string expected;
        run.dialog = [&] {
            run.mWorking->PushBack(named("Written"), false);
            // What is written is the working collection's XML with those flags.
            NXML xml = run.mWorking->Data(NColorations::kAll, c.flags);
            std::ostringstream text;
            EXPECT_TRUE(xml.SaveToStream(text, uint64_t(-1)));
            expected = text.str();
            return 0;
        };
        ASSERT_EQ(run.Execute(), 0);
        ASSERT_EQ(stored("XCM ").size(), 1u);
        EXPECT_EQ(stored("XCM ")[0], expected);
    }
    // The flags reach the writer: 16 and 8 ask for more than 0.
    EXPECT_NE(CColorationsRun::ProfileFlags(false, false), CColorationsRun::ProfileFlags(false, true));
}

TEST_F(ColorationsRun, ChangesAreTheDifferenceFromWhatWasLoaded)
{
    NColorations stored;
    stored.PushBack(named("One"), false);
    putXML(stored);
    TestRun run;
    std::vector<bool> seen;
    run.dialog = [&] {
        // Asked twice around the renaming: the first answer shows that loading alone is no change,
        // the second that editing one attribute is enough.
        seen.push_back(run.ColorationsHaveChanges());
        run.mWorking->GetAt(0)->SetAttributeForKey("Name", "Renamed");
        seen.push_back(run.ColorationsHaveChanges());
        return 0;
    };
    ASSERT_EQ(run.Execute(), 0);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(ColorationsRun, ConvertedBinaryColorationsAreRemovedByExactName)
{
    // "Day" and "Day " differ only by the trailing blank. A comparison that trims names or matches
    // beginnings would remove the wrong one, or both.
    putBinary({"Day", "Day ", "Night"});
    TestRun run;
    run.dialog = [&] {
        // The user converted "Day " (with its blank) only.
        for (int i = 0; i < run.mWorking->Size(-1); ++i)
            if (attr(*run.mWorking->GetAt(i), "Name") == "Day *")
                run.mWorking->GetAt(i)->SetAttributeForKey("v80tov81", "Y");
        return 0;
    };
    // The stored names are without the "*" the reader adds: match the stored one.
    run.store = [&] {
        for (int i = 0; i < run.mWorking->Size(-1); ++i) {
            NColoration* c = run.mWorking->GetAt(i);
            NString mark;
            // The presence of the mark is what selects the coloration; its value is not looked at.
            if (c->AttributeForKey("v80tov81", mark))
                c->SetAttributeForKey("Name", "Day ");
        }
    };
    ASSERT_EQ(run.Execute(), 0);
    // There is one "Colo" resource for each binary coloration, so removing one of three leaves
    // two.
    ASSERT_EQ(stored("Colo").size(), 2u);
    CColorations left(&memory, nullptr);
    ASSERT_EQ(ReadColorationsResource(nullptr, &memory, &left), 0);
    ASSERT_EQ(left.CountItems(), 2);
    // Room for the length byte and the longest Pascal name, 255 characters. Building the string
    // from name[0] keeps a trailing blank visible, so "Day " would not pass for "Day".
    unsigned char name[256] = {};
    left.ItemAt(0)->GetName(name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Day");
    left.ItemAt(1)->GetName(name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Night");
}

// With the update preference on, the dialog edits nothing and the run still reports changes. The
// binary colorations move into the "XCM " resource, and both binary resource types are emptied.
TEST_F(ColorationsRun, AutomaticUpdateCountsAsAChangeAndRemovesEveryBinaryResource)
{
    putBinary({"Day", "Night"});
    CStPrefFileXML::SetBool(kColorationsInfoUpdateDataStr, true);
    TestRun run;
    bool changed = false;
    run.dialog = [&] {
        changed = run.ColorationsHaveChanges();
        // Read with the update on, the binary colorations keep their names.
        EXPECT_EQ(attr(*run.mWorking->GetAt(0), "Name"), "Day");
        EXPECT_NE(attr(*run.mWorking->GetAt(0), "LockEdit"), "Y");
        return 0;
    };
    ASSERT_EQ(run.Execute(), 0);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(stored("Colo").empty());
    EXPECT_TRUE(stored("Clxo").empty());
    EXPECT_EQ(stored("XCM ").size(), 1u);
}

TEST_F(ColorationsRun, TheExportConfigurationIsReadAndAnotherVersionLeavesTheDefaults)
{
    TExportColorationConfig config;
    config.x = 12.5;
    config.unitX = 2;
    char bytes[573];
    UExportColorationConfig::SaveToStream(config, bytes);
    ASSERT_EQ(WriteStandardResource(nullptr, bytes, 573, K("cocf"), true), 0);
    TestRun run;
    run.SetPlayOption(2);
    TExportColorationConfig seen;
    // Copied in the assembling stage, when the set-up has read the configuration but the closing
    // has not yet written it back.
    run.assemble = [&] { seen = run.mConfig; };
    ASSERT_EQ(run.Execute(), 0);
    EXPECT_EQ(seen, config);

    // The version is in the first four bytes, high byte first, so setting the second byte to 1
    // turns 00 02 00 00 into 00 01 00 00 and leaves the other fields intact.
    bytes[1] = 1; // version 0x00010000
    ASSERT_EQ(WriteStandardResource(nullptr, bytes, 573, K("cocf"), true), 0);
    TestRun other;
    other.SetPlayOption(2);
    other.mConfig.x = 99; // left from an earlier run: the run starts from the defaults
    other.assemble = [&] { seen = other.mConfig; };
    ASSERT_EQ(other.Execute(), 0);
    EXPECT_EQ(seen, TExportColorationConfig());
    // The closing has replaced the other version with the current one. The explicit length is
    // needed because the literal begins with a zero byte and would otherwise give an empty string.
    EXPECT_EQ(stored("cocf").at(0).substr(0, 4), std::string("\x00\x02\x00\x00", 4));
}

TEST_F(ColorationsRun, EveryKindOfFailureEndsTheStagesAndTheClosingStillRuns)
{
    // One entry for each type of exception the run turns into a result. The first three carry
    // their own code into it; anything else becomes kFbar.
    struct Case {
        const char* what;
        std::function<void()> raise;
        int32_t result;
    } cases[] = {
        {"NException", [] { throw NException("bad", 77); }, 77},
        {"database", [] { throw fbl::xException(0x7201, "db failed"); }, 0x7201},
        {"integer", [] { throw int32_t(-50); }, -50},
        {"other", [] { throw std::runtime_error("x"); }, CColorationsRun::kFbar},
    };
    for (const Case& c : cases) {
        host().extensionEvents.clear();
        const uint64_t shuts = fbl::ValentinaShutDownCalls();
        TestRun run;
        run.SetPlayOption(1);
        bool later = false;
        // Raised at the end of the set-up stage, so the assembling hook must stay uncalled while
        // the closing still has everything to undo.
        run.setUp = c.raise;
        run.assemble = [&] { later = true; };
        EXPECT_EQ(run.Execute(), c.result) << c.what;
        EXPECT_FALSE(later) << c.what;
        EXPECT_EQ(fbl::ValentinaShutDownCalls() - shuts, 1u) << c.what;
        EXPECT_EQ(host().extensionEvents.size(), 2u) << c.what;
        EXPECT_EQ(run.mWorking, nullptr) << c.what;
    }
    // A result left over on entry is returned at once: nothing starts.
    const uint64_t inits = fbl::ValentinaInitCalls();
    TestRun stale;
    stale.SetResultCode(5);
    EXPECT_EQ(stale.Execute(), 5);
    EXPECT_EQ(fbl::ValentinaInitCalls(), inits);
}

TEST_F(ColorationsRun, TheHostsRefusalsBecomeTheResult)
{
    // Each host call of an accepted run refused in turn: the run either
    // answers a failure or did everything (only the courtesy calls, the
    // layer selection and the relay, may be refused with success, and are
    // logged); the database is closed on every path.
    for (uint64_t call = 1;; ++call) {
        // Cleared while no refusal is armed, so that what is found after the run was written by
        // this round and not by an earlier one.
        for (const uint32_t type : {K("XCM "), K("cocf")})
            ASSERT_EQ(CleanStandardResource(nullptr, type, 0), 0);
        host().extensionEvents.clear();
        host().failCall.countdown = call;
        host().failCall.code = -108;
        host().failCall.fired = false;
        const uint64_t inits = fbl::ValentinaInitCalls(), shuts = fbl::ValentinaShutDownCalls();
        TestRun run;
        run.SetPlayOption(1);
        run.dialog = [&] {
            run.mWorking->PushBack(named("Added"), false);
            return 0;
        };
        const int32_t result = run.Execute();
        // Read before the countdown is set back to 0. Disarming has to come before the checks,
        // because stored() goes to the host as well and could otherwise be the call refused.
        const bool fired = host().failCall.fired;
        host().failCall.countdown = 0;
        // Compares openings with closings instead of expecting one of each, since a refusal may
        // come before the database has been opened.
        EXPECT_EQ(fbl::ValentinaInitCalls() - inits, fbl::ValentinaShutDownCalls() - shuts) << call;
        EXPECT_FALSE(fbl::ValentinaIsInitialised()) << call;
        if (result == 0) {
            EXPECT_EQ(stored("cocf").size(), 1u) << call;
            ASSERT_EQ(stored("XCM ").size(), 1u) << call;
            EXPECT_NE(stored("XCM ")[0].find("Added"), std::string::npos) << call;
        }
        // No refusal took place, so the run made fewer host calls than the current number and each
        // of them has had its turn. If a run makes 50 calls, round 51 ends the loop. The lower
        // limit of 10 catches a run that hardly reaches the host.
        if (!fired) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(host().extensionEvents.size(), 2u);
            EXPECT_GT(call, 10u);
            break;
        }
        // The hidden filters the run plays make suite calls of their own.
        ASSERT_LT(call, 4000u);
    }
}

// Ending here is not a failure: the result is 0, the database is opened and closed, and the relay
// is stopped and restarted. Unlike after a failure in a later stage, no export configuration is
// written.
TEST_F(ColorationsRun, AnUnreadablePreferenceFileCanEndTheRunButItStillCloses)
{
    const uint64_t inits = fbl::ValentinaInitCalls(), shuts = fbl::ValentinaShutDownCalls();
    TestRun run;
    run.SetPlayOption(1);
    run.preferencesError = -999;
    run.unreadableAnswer = 1;
    bool setUp = false;
    run.setUp = [&] { setUp = true; };
    EXPECT_EQ(run.Execute(), 0);
    EXPECT_FALSE(setUp);
    EXPECT_EQ(fbl::ValentinaInitCalls() - inits, 1u);
    EXPECT_EQ(fbl::ValentinaShutDownCalls() - shuts, 1u);
    EXPECT_EQ(host().extensionEvents.size(), 2u);
    EXPECT_TRUE(stored("cocf").empty());

    TestRun goesOn;
    goesOn.SetPlayOption(2);
    goesOn.preferencesError = -999;
    goesOn.unreadableAnswer = 2;
    // The flag is still false from the first run, so it can become true only if this run reaches
    // its set-up.
    goesOn.setUp = [&] { setUp = true; };
    EXPECT_EQ(goesOn.Execute(), 0);
    EXPECT_TRUE(setUp);
}

TEST_F(ColorationsRun, TheLayoutPathPreferenceIsKeptOrRemoved)
{
    // The same object runs three times, which works only while each run leaves a result of 0,
    // since Execute returns a left-over result at once.
    TestRun run;
    run.SetPlayOption(2);
    run.setUp = [&] { run.mLayoutPath = NPath("/layouts/cards.lyt"); };
    ASSERT_EQ(run.Execute(), 0);
    std::string value;
    ASSERT_TRUE(CStPrefFileXML::GetString(kColorationsLayoutPathPrefStr, value));
    // The path is stored as UTF-8 with a byte order mark, EF BB BF, in front. Code that reads this
    // preference directly has to allow for those three bytes.
    EXPECT_EQ(value, "\xEF\xBB\xBF/layouts/cards.lyt");
    // A run that leaves the path alone keeps the stored one.
    run.setUp = nullptr;
    ASSERT_EQ(run.Execute(), 0);
    ASSERT_TRUE(CStPrefFileXML::GetString(kColorationsLayoutPathPrefStr, value));
    EXPECT_EQ(value, "\xEF\xBB\xBF/layouts/cards.lyt");
    // An empty path removes the preference entirely; it is not stored as an empty string, so
    // GetString answers false.
    run.setUp = [&] { run.mLayoutPath = NPath(); };
    ASSERT_EQ(run.Execute(), 0);
    EXPECT_FALSE(CStPrefFileXML::GetString(kColorationsLayoutPathPrefStr, value));
}

} // namespace
} // namespace qelhost::testing
