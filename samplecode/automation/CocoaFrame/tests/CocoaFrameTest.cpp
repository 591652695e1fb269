// The Cocoa automation frame in process: the entry's object lifetime and
// result codes with every kind of thrown failure, the message dispatch,
// the host error map, the interface language with its fallbacks and the
// localisation bundle, and the numbered alert answered by the host.

#include "AutomationPlugin.h"
#include "CocoaUI.h"

#include "HostFixture.h"
#include "TempDir.h"

#include <fstream>
#include <string>

// The name has C linkage, so the linker checks neither parameters nor result: this declaration
// must be kept equal to the entry's definition by hand.
extern "C" SPErr AutoPluginMain(const char* caller, const char* selector, void* message);

namespace {

using namespace qelhost::testing;

// Packs four characters into a result code, first character highest: K("PARM") is 0x5041524D. Each
// goes through uint8_t so that a negative char cannot spread its sign, and the shifts are made
// unsigned.
constexpr int32_t K(const char (&s)[5])
{
    return int32_t(uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
                   uint32_t(uint8_t(s[3])));
}

// What the test plug-in throws from its next "Do It" or "Reload".
enum class Throw { Nothing, Object, Code, HostError, Other };
// One-shot: fail() clears it before throwing, so only the next "Do It" or "Reload" fails and later
// messages run normally.
Throw gThrow = Throw::Nothing;
int gMade = 0, gDeleted = 0;

class TestPlugin : public AutomationPlugin {
public:
    using AutomationPlugin::AutomationPlugin;
    ~TestPlugin() override { ++gDeleted; }
    SPErr DoIt(PSActionsPlugInMessage*) override
    {
        fail();
        return 0;
    }
    SPErr ReloadPlugin(SPInterfaceMessage*) override
    {
        fail();
        return 0;
    }

private:
    // The thrown types must be exactly those the entry catches. A handler for uint32_t or int16_t
    // takes no other integer type, so a plain -30900, an int, would end in the entry's catch-all.
    void fail()
    {
        const Throw t = gThrow;
        gThrow = Throw::Nothing;
        switch (t) {
        case Throw::Nothing:
            return;
        case Throw::Object:
            // Set before the throw because the entry asks the thrown object for its last result,
            // then deletes it.
            fLastResult = K("Oops");
            throw static_cast<AutomationPlugin*>(this);
        case Throw::Code:
            throw uint32_t(0x41424344);
        case Throw::HostError:
            throw int16_t(-30900);
        case Throw::Other:
            throw std::string("no");
        }
    }
};

class CocoaFrame : public HostFixture {
protected:
    // A platform root of the test's own: another plug-in's run may have stored
    // the product's language in the shared one, and the language decides the texts.
    qeltest::TempDir _root;
    // Declared after _root because its initialiser uses that path; both members exist before SetUp
    // runs.
    qeltest::ScopedEnv _platform{"QEL_PLATFORM_ROOT", _root.path().string()};

    void SetUp() override
    {
        HostFixture::SetUp();
        gMade = gDeleted = 0;
        gThrow = Throw::Nothing;
    }
    void TearDown() override
    {
        // Unloads while the host still stands, and leaves the loaded flag false for the next test.
        // If the test already released its object, this message makes a new one and deletes it at
        // once.
        send(kSPAccessCaller, kSPAccessUnloadSelector);
        HostFixture::TearDown();
    }
    // Plays the host's part for one message: a zeroed message gets the basic suite and the
    // remembered globals, and whatever the entry leaves in globals is kept for the next call.
    // Without the copy back, each message would make a new object.
    SPErr send(const char* caller, const char* selector)
    {
        PSActionsPlugInMessage m{};
        m.d.basic = host().basic();
        m.d.globals = globals;
        const SPErr r = AutoPluginMain(caller, selector, &m);
        globals = m.d.globals;
        return r;
    }
    SPErr doIt() { return send(kPSPhotoshopCaller, kPSDoIt); }

    void* globals = nullptr;
};

} // namespace

// Outside the unnamed namespace because the entry links to it by name. It runs once for each
// object, on a message that arrives with null globals.
AutomationPlugin* AllocatePlugin(SPPluginRef plugin)
{
    ++gMade;
    return new TestPlugin(plugin);
}

namespace {

TEST_F(CocoaFrame, OneObjectServesUntilUnload)
{
    EXPECT_EQ(doIt(), 0);
    EXPECT_EQ(doIt(), 0);
    EXPECT_EQ(gMade, 1);
    EXPECT_EQ(send(kSPAccessCaller, kSPAccessUnloadSelector), 0);
    EXPECT_EQ(globals, nullptr);
    EXPECT_EQ(gDeleted, 1);
    // The unload left globals null, so this message makes the second object.
    EXPECT_EQ(doIt(), 0);
    EXPECT_EQ(gMade, 2);
}

// A thrown object is released whatever the message was; the other kinds release the plug-in only
// when thrown during a reload, and otherwise leave it in globals for the next message.
TEST_F(CocoaFrame, ThrownFailuresGiveTheirResultsAndReleaseAsTheyShould)
{
    const struct {
        Throw what;
        bool duringReload;
        int32_t result;
        bool released;
    } cases[] = {
        {Throw::Object, false, K("Oops"), true},    {Throw::Code, false, 0x41424344, false},
        {Throw::HostError, false, K("!IMP"), false}, {Throw::Other, false, K("PARM"), false},
        {Throw::Code, true, 0x41424344, true},       {Throw::HostError, true, K("!IMP"), true},
        {Throw::Other, true, K("PARM"), true},
    };
    for (const auto& c : cases) {
        // Guarantees a live object before the failure is armed, as the previous case may have
        // released it. The deletions are then counted from here, so each case sees only its own.
        ASSERT_EQ(doIt(), 0);
        const int deleted = gDeleted;
        gThrow = c.what;
        const SPErr r = c.duringReload ? send(kSPAccessCaller, kSPAccessReloadSelector) : doIt();
        EXPECT_EQ(r, c.result) << int(c.what) << c.duringReload;
        EXPECT_EQ(gDeleted - deleted, c.released ? 1 : 0) << int(c.what) << c.duringReload;
        EXPECT_EQ(globals == nullptr, c.released);
    }
}

// Caller and selector must match as a pair: the startup selector from the Photoshop caller is
// refused, and so is "Do It" from an unknown sender.
TEST_F(CocoaFrame, MessagesOfOtherSendersAreUnknown)
{
    EXPECT_EQ(send(kPSPhotoshopCaller, kSPInterfaceStartupSelector), K("!MSG"));
    EXPECT_EQ(send("SP Other", "Do It"), K("!MSG"));
    EXPECT_EQ(send(kSPInterfaceCaller, kSPInterfaceAboutSelector), 0);
    EXPECT_EQ(send(kSPInterfaceCaller, kSPInterfaceShutdownSelector), 0);
    // An object whose bundle state was lost is refused.
    cocoaframe::SetLoaded(false);
    // Globals still hold the object, but the entry checks the loaded flag before dispatching and
    // refuses the message.
    EXPECT_EQ(doIt(), K("PARM"));
    // Put back so that the unload in TearDown passes the same check and deletes the object.
    cocoaframe::SetLoaded(true);
}

// The unlisted 1234 gives the same PARM as -50, so that result alone does not tell a mapped error
// from an unknown one.
TEST(CocoaFrameErrors, TheLastMatchingPairWins)
{
    const struct {
        int16_t error;
        int32_t result;
    } cases[] = {{-30900, K("!IMP")}, {-1, K("!Hlp")}, {-108, K("!MEM")}, {-50, K("PARM")},
                 {-30901, K("CANT")}, {-128, K("STOP")}, {1234, K("PARM")}, {-148, K("PARM")}};
    for (const auto& c : cases)
        EXPECT_EQ(cocoaframe::HostErrorResult(c.error), c.result) << c.error;
}

// Neighbouring numbers fix the borders: 85 is French and 86 English, 94 is German and 95 English.
TEST(CocoaFrameLanguage, NumbersMapToTheSevenLanguages)
{
    const struct {
        int language;
        const char* code;
    } cases[] = {{0, ""},    {1, ""},     {44, "ca"},  {58, "en"},  {73, "en"},  {95, "en"},
                 {178, "es"}, {198, "es"}, {110, "it"}, {111, "it"}, {152, "pt"}, {153, "pt"},
                 {89, "de"},  {94, "de"},  {80, "fr"},  {85, "fr"},  {86, "en"},  {2, "en"}};
    for (const auto& c : cases)
        EXPECT_EQ(TvexQZ_LanguageCodeOf(c.language), c.code) << c.language;
}

TEST_F(CocoaFrame, TheSystemLanguageChoosesTheLanguageFolder)
{
    // No shared preference file: the product's language is undetermined.
    const std::filesystem::path bundle = dir().path() / "Probe.plugin";
    // Only the French folder exists, so German, though supported, has to fall back to the bundle
    // itself.
    std::filesystem::create_directories(bundle / "Contents/Resources/fr.lproj");
    const struct {
        const char* lang;
        std::filesystem::path expected;
    } cases[] = {
        {"fr_FR.UTF-8", bundle / "Contents/Resources/fr.lproj"},
        {"de_DE.UTF-8", bundle}, // one of the seven, without its folder
        {"ja_JP.UTF-8", bundle}, // not one of the seven
    };
    for (const auto& c : cases) {
        // Set in each pass so that the value of the machine running the test cannot decide in
        // place of LANG, which the cases vary.
        qeltest::ScopedEnv messages("LC_MESSAGES", "");
        qeltest::ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(TvexQZ_LoadLanguageBundle(bundle), c.expected) << c.lang;
    }
}

TEST_F(CocoaFrame, AlertsShowTheLocalisedKeyOfTheirNumber)
{
    const std::filesystem::path bundle = dir().path() / "Probe.plugin";
    std::filesystem::create_directories(bundle / "Contents/Resources/fr.lproj");
    // The stream is a temporary, closed at the end of this statement, so the table is complete on
    // disk before an alert needs it.
    std::ofstream(bundle / "Contents/Resources/fr.lproj/Probe.strings")
        << "\"Ok\" = \"D'accord\";\n\"Cancel\" = \"Annuler\";\n\"Execute_MoveAlphaError\" = \"Canal alpha\";\n";
    cocoaframe::SetPluginFile(bundle);
    qeltest::ScopedEnv messages("LC_MESSAGES", "fr_FR");
    const cocoaframe::AlertStyle style{"Probe", "Ok", "Cancel", true, "Qz Probe"};
    // The answers to the two alerts in turn: button 2 comes back as 1001 and button 1 as 1000.
    host().responders().alertButtons = {2, 1};
    size_t mark = host().journal().mark();
    EXPECT_EQ(cocoaframe::DoAlert(style, 5, true), 1001);
    EXPECT_NE(journalSince(mark).find("cocoa alert \"Qz Probe\" \"Canal alpha\" \"D'accord\" \"Annuler\""),
              std::string::npos);
    mark = host().journal().mark();
    EXPECT_EQ(cocoaframe::DoAlert(style, 9, false), 1000);
    // A key missing from the table is shown as itself.
    EXPECT_NE(journalSince(mark).find("\"Unknow_Error\" \"D'accord\""), std::string::npos) << journalSince(mark);
    // The second alert was asked for without a cancel button, so the cancel text must not appear
    // after the new mark.
    EXPECT_EQ(journalSince(mark).find("Annuler"), std::string::npos);
    for (int n = 1; n <= 7; ++n)
        EXPECT_STRNE(cocoaframe::AlertKey(n), "") << n;
    EXPECT_STREQ(cocoaframe::AlertKey(6), "History_SelectSnapshot");
    // Zero lies below the keys 1 to 7 and takes the same fallback key as 9 above.
    EXPECT_STREQ(cocoaframe::AlertKey(0), "Unknow_Error");
    // The plug-in file is state shared by the process; cleared so that later tests do not look
    // into this test's folder.
    cocoaframe::SetPluginFile({});
}

} // namespace
