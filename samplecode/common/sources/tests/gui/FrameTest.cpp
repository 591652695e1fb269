// The plug-in frame in the host: a test bundle on the frame answers the
// host's messages, maps its failures to result codes, picks its language
// and catalogs, loads its dialog resources, logs toolkit assertions and
// starts afresh after every unload.
#include "HostFixture.h"
#include "TempDir.h"
#include "plugins/Runs.h"
#include "qelADMMessage.h"

#include <qelsdk/PIActions.h>
#include <qelsdk/SPMessages.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Packs four characters into one number, the first in the highest byte: "PARM" gives 0x5041524D.
// The array length of 5 counts the terminating zero, so a literal of another length does not
// compile. Going through uint8_t keeps a character above 0x7F from spreading its sign over the
// higher bytes.
constexpr int32_t K(const char (&s)[5])
{
    return int32_t(uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 |
                   uint32_t(uint8_t(s[2])) << 8 | uint32_t(uint8_t(s[3])));
}

const int32_t kFrench = 80;
const int32_t kVolapuk = 226; // a language this system has no locale of

// What the probe reports in its answer to "info" and "resources". The defaults differ from the
// values the tests expect, as 1 for resources where 0 means loaded, so an answer that never came
// cannot pass for a good one.
struct Info {
    int32_t language = -1, objects = -1, resources = 1, missing = 1;
    bool instance = false, dialog = false;
    std::string translation, resourcePath;
};

// Drives the frame_probe bundle under an environment the test controls. A test first adds its
// settings with language, env or root, then calls startAndReload, and then sends commands through
// doIt and info, which all go through send.
class Frame : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        // All settings are made before the base fixture is set up, so whatever it starts already
        // sees the test's folders and locale.
        _root = std::make_unique<qeltest::TempDir>();
        _env.push_back(std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", _root->path().string()));
        // By the gettext convention the first three come before LANG and would override the
        // language a test picks. An empty LC_PATH adds no search prefix.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_PATH"})
            _env.push_back(std::make_unique<qeltest::ScopedEnv>(name, ""));
        language("fr_FR.UTF-8");
        HostFixture::SetUp();
        _bundle = host().bundle("frame_probe");
        ASSERT_NE(_bundle, nullptr);
    }
    void TearDown() override
    {
        // Null globals mean that the plug-in has already ended; otherwise it is unloaded here, so
        // that its object and the toolkit do not outlive the test.
        if (_bundle && _bundle->globals) {
            EXPECT_EQ(send(kSPAccessCaller, kSPAccessUnloadSelector), 0);
        }
        // Takes back the mark that send leaves on the bundle after a reload message.
        if (_bundle)
            _bundle->reloaded = false;
        HostFixture::TearDown();
    }
    void language(const std::string& lang)
    {
        // A later setting is laid over an earlier one of the same name, so a test can replace the
        // French of SetUp. Tests do so before startAndReload, so that the plug-in starts under it.
        _env.push_back(std::make_unique<qeltest::ScopedEnv>("LANG", lang));
    }
    void env(const char* name, const std::string& value)
    {
        _env.push_back(std::make_unique<qeltest::ScopedEnv>(name, value));
    }
    const qeltest::TempDir& root() const { return *_root; }
    fs::path sharedFile() const
    {
        return _root->path() / "home/.config" / (std::string(QEL_PRODUCT_BUNDLE_ID) + ".xml");
    }

    // One message as the host sends it; "Do It" carries 'Cmd ' and 'Valu'.
    SPErr send(const char* caller, const char* selector, const std::string& command = "", int32_t value = 0,
               Info* info = nullptr)
    {
        const PSActionDescriptorProcs* d = desc();
        PIActionDescriptor in = nullptr;
        d->Make(&in);
        d->PutString(in, K("Cmd "), command.c_str());
        d->PutInteger(in, K("Valu"), value);
        PIActionParameters params{0, 0, in};
        PSActionsPlugInMessage message{};
        message.actionParameters = &params;
        SPErr result;
        {
            qelhost::Host::BundleCall call(host(), *_bundle);
            result = qelhost::automationMessage(host(), *_bundle, caller, selector, &message);
        }
        // The mark is set whatever the result was, also for a reload that failed.
        if (std::string(caller) == kSPAccessCaller && std::string(selector) == kSPAccessReloadSelector)
            _bundle->reloaded = true;
        // The plug-in may leave the input descriptor in place, put one of its own there or leave
        // null. A descriptor of its own is read and then freed here.
        PIActionDescriptor out = params.descriptor;
        if (out && out != in && info)
            read(out, *info);
        if (out && out != in)
            d->Free(out);
        // The input is freed when it came back unchanged or when the store still knows it; one
        // that the plug-in has freed itself must not be freed a second time.
        if (out == in || host().store().alive(in))
            d->Free(in);
        return result;
    }
    SPErr doIt(const std::string& command, int32_t value = 0, Info* info = nullptr)
    {
        return send(kPSPhotoshopCaller, kPSDoIt, command, value, info);
    }
    // This is a message like any other: if no object is loaded, it makes one, which then shows in
    // the object count.
    Info info()
    {
        Info i;
        EXPECT_EQ(doIt("info", 0, &i), 0);
        return i;
    }
    void startAndReload()
    {
        ASSERT_EQ(send(kSPInterfaceCaller, kSPInterfaceStartupSelector), 0);
        ASSERT_EQ(send(kSPAccessCaller, kSPAccessReloadSelector), 0);
    }

    qelhost::Bundle* _bundle = nullptr;

private:
    void read(PIActionDescriptor out, Info& i)
    {
        const PSActionDescriptorProcs* d = desc();
        d->GetInteger(out, K("Lang"), &i.language);
        d->GetInteger(out, K("Objs"), &i.objects);
        d->GetInteger(out, K("RsRs"), &i.resources);
        d->GetInteger(out, K("Miss"), &i.missing);
        Boolean b = 0;
        d->GetBoolean(out, K("Inst"), &b);
        i.instance = b;
        d->GetBoolean(out, K("Dlog"), &b);
        i.dialog = b;
        char text[1024] = {0};
        d->GetString(out, K("Tran"), text, sizeof text);
        i.translation = text;
        d->GetString(out, K("Rsrc"), text, sizeof text);
        i.resourcePath = text;
    }
    // Declared before the settings so that it is destroyed after them: the folder outlives the
    // environment that points to it.
    std::unique_ptr<qeltest::TempDir> _root;
    std::vector<std::unique_ptr<qeltest::ScopedEnv>> _env;
};

TEST_F(Frame, AnswersEveryMessageAndUnknownPairsWithBadMessage)
{
    ASSERT_EQ(send(kSPInterfaceCaller, kSPInterfaceStartupSelector), 0);
    EXPECT_NE(_bundle->globals, nullptr);
    struct Case {
        const char* caller;
        const char* selector;
        SPErr expected;
    };
    // A known caller with an unknown selector and an unknown caller with a known selector both
    // give "!MSG". AutoPluginMain ends the application after an error only for unload and reload,
    // so these refusals leave the object loaded. Shutdown leaves it loaded too; the unload below
    // is what clears the globals.
    const Case cases[] = {
        {kSPAccessCaller, kSPAccessReloadSelector, 0},
        {kSPInterfaceCaller, kSPInterfaceAboutSelector, 0},
        {kSPInterfaceCaller, kSPInterfaceShutdownSelector, 0},
        {kSPAccessCaller, "Purge", K("!MSG")},
        {kSPInterfaceCaller, "Purge", K("!MSG")},
        {kPSPhotoshopCaller, "Undo It", K("!MSG")},
        {"Someone Else", kPSDoIt, K("!MSG")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(send(c.caller, c.selector), c.expected) << c.caller << " " << c.selector;
        EXPECT_NE(_bundle->globals, nullptr) << "the object stays loaded";
    }
    const Info i = info();
    // One object served all the messages above; a second one would mean that some message had
    // ended the application.
    EXPECT_EQ(i.objects, 1);
    EXPECT_TRUE(i.instance);
    EXPECT_EQ(send(kSPAccessCaller, kSPAccessUnloadSelector), 0);
    EXPECT_EQ(_bundle->globals, nullptr);
}

TEST_F(Frame, FailuresComeBackAsTheirResultCodes)
{
    startAndReload();
    struct Case {
        const char* command;
        int32_t value;
        SPErr expected;
        bool ends;
    };
    // Only "object" ends the plug-in: AutoPluginMain catches a thrown plug-in object apart from
    // the rest, takes its error code and ends the application. A 32-bit "code" and a nonzero
    // "answer" pass unchanged, a 16-bit "os" error goes through the table, as -108 to "!MEM", and
    // "other" ends in the catch for everything else as "PARM". During "Do It" none of these
    // unloads anything.
    const Case cases[] = {
        {"object", 1234, 1234, true},     {"code", K("Abcd"), K("Abcd"), false},
        {"os", -1, K("!Hlp"), false},     {"os", -30900, K("!IMP"), false},
        {"os", -108, K("!MEM"), false},   {"os", -50, K("PARM"), false},
        {"os", -30901, K("CANT"), false}, {"os", -128, K("STOP"), false},
        {"os", 12345, K("PARM"), false},  {"other", 0, K("PARM"), false},
        {"answer", 77, 77, false},        {"answer", 0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(doIt(c.command, c.value), c.expected) << c.command << " " << c.value;
        EXPECT_EQ(_bundle->globals == nullptr, c.ends) << c.command;
    }
    // A fresh object answers after the thrown one ended the application.
    EXPECT_EQ(info().objects, 2);
}

TEST_F(Frame, AMessageWithAnObjectWhileNothingIsLoadedIsRefused)
{
    startAndReload();
    void* object = _bundle->globals;
    ASSERT_EQ(send(kSPAccessCaller, kSPAccessUnloadSelector), 0);
    // The address is stale but is not followed: the entry sees a non-null object, finds that
    // nothing is loaded and throws before it calls Message. The command has to be neither unload
    // nor reload, as for those the entry would go on to end the application.
    _bundle->globals = object; // a host that kept the globals of an unloaded bundle
    EXPECT_EQ(doIt("info"), K("PARM"));
    // Cleared so that TearDown does not send an unload for an object that is gone.
    _bundle->globals = nullptr;
}

TEST_F(Frame, EveryUnloadEndsTheToolkitAndTheNextCallStartsAfresh)
{
    for (int round = 1; round <= 3; ++round) {
        startAndReload();
        const Info i = info();
        // The probe's count goes on over the unloads, so round 3 expects 3. The checks after it
        // show that the toolkit, the dialog resources and the catalog are set up anew in each
        // round, not just in the first.
        EXPECT_EQ(i.objects, round);
        EXPECT_TRUE(i.instance);
        EXPECT_TRUE(i.dialog) << "round " << round;
        EXPECT_EQ(i.translation, "Message de la sonde") << "round " << round;
        EXPECT_EQ(send(kSPAccessCaller, kSPAccessUnloadSelector), 0);
        EXPECT_EQ(_bundle->globals, nullptr);
    }
}

TEST_F(Frame, ReloadLoadsTheDialogResourcesOfTheBundle)
{
    startAndReload();
    const Info i = info();
    EXPECT_EQ(i.missing, -2);
    EXPECT_EQ(i.resources, 0);
    EXPECT_EQ(i.resourcePath, _bundle->folder + "/Contents/Resources/FrameProbe.xrc");
    EXPECT_TRUE(i.dialog);
}

TEST_F(Frame, AHostRefusingTheFileReferenceFailsTheReloadWithItsCodeAndEndsThePlugin)
{
    // The host's number has to come back as it is, not turned into one of the four-character
    // codes.
    const int32_t refused = -43;
    ASSERT_EQ(send(kSPInterfaceCaller, kSPInterfaceStartupSelector), 0);
    ASSERT_NE(_bundle->globals, nullptr);
    host().refusePluginFile = refused;
    // The startup before it succeeded, so an object is loaded when the reload fails;
    // AutoPluginMain then ends the application because the selector is reload, and still returns
    // the first error.
    EXPECT_EQ(send(kSPAccessCaller, kSPAccessReloadSelector), refused);
    EXPECT_EQ(_bundle->globals, nullptr) << "a failed reload ends the application";
    // The host gives the reference again: the next call starts afresh.
    host().refusePluginFile.reset();
    startAndReload();
    const Info i = info();
    // The first object went with the failed reload, so the one answering now is the second.
    EXPECT_EQ(i.objects, 2);
    EXPECT_EQ(i.resources, 0);
}

TEST_F(Frame, AFileReferenceThatNamesNoFolderFailsTheReloadAndTheResourcesLoad)
{
    // The lookup's own code comes back: the reload does not go on without
    // the bundle's resources, locale and fonts.
    ASSERT_EQ(send(kSPInterfaceCaller, kSPInterfaceStartupSelector), 0);
    // Here the host does hand out a reference, but one that leads to no folder; the failure comes
    // from looking it up and not from the host's refusal.
    host().unknownPluginFile = true;
    EXPECT_EQ(send(kSPAccessCaller, kSPAccessReloadSelector), fnfErr);
    EXPECT_EQ(_bundle->globals, nullptr) << "a failed reload ends the application";
    host().unknownPluginFile = false;
    startAndReload();
    const std::string loaded = _bundle->folder + "/Contents/Resources/FrameProbe.xrc";
    ASSERT_EQ(info().resourcePath, loaded);
    host().unknownPluginFile = true;
    Info i;
    // Outside a reload the command itself succeeds, and the code of the failed load travels inside
    // the answer. That is why the result is 0 while i.resources holds fnfErr.
    EXPECT_EQ(doIt("resources", 0, &i), 0);
    host().unknownPluginFile = false;
    EXPECT_EQ(i.resources, fnfErr);
    EXPECT_EQ(i.resourcePath, loaded);
}

TEST_F(Frame, AHostRefusingTheFileReferenceFailsTheResourcesLoadAndKeepsWhatIsLoaded)
{
    startAndReload();
    const std::string loaded = _bundle->folder + "/Contents/Resources/FrameProbe.xrc";
    ASSERT_EQ(info().resourcePath, loaded);
    const int32_t refused = -43;
    host().refusePluginFile = refused;
    Info i;
    EXPECT_EQ(doIt("resources", 0, &i), 0);
    // The host is willing again before the checks, so that the unload in TearDown runs under
    // normal conditions.
    host().refusePluginFile.reset();
    EXPECT_EQ(i.resources, refused);
    EXPECT_EQ(i.resourcePath, loaded) << "the refusal comes before the stored path is emptied";
    EXPECT_TRUE(i.dialog) << "the loaded resources stay loaded";
    EXPECT_NE(_bundle->globals, nullptr) << "a failed load is no reason to end the plug-in";
}

TEST_F(Frame, TheSystemLanguageIsSharedAndItsCatalogFound)
{
    // Without a shared file the language can only come from LANG, which SetUp made French; the 80
    // found in the file afterwards was therefore stored by the plug-in.
    ASSERT_FALSE(fs::exists(sharedFile()));
    startAndReload();
    const Info i = info();
    EXPECT_EQ(i.language, kFrench);
    // The catalog of the language's LC_MESSAGES folder, before the one beside it.
    EXPECT_EQ(i.translation, "Message de la sonde");
    ASSERT_TRUE(fs::exists(sharedFile()));
    EXPECT_NE(qeltest::TempDir::read(sharedFile().string()).find("<Languaje>80</Languaje>"),
              std::string::npos);
}

TEST_F(Frame, ALanguageTheSystemLacksGivesEnglishAndKeepsItsNumber)
{
    // Written before the start because the stored number decides over LANG, which is still French
    // here.
    root().write("home/.config/" + std::string(QEL_PRODUCT_BUNDLE_ID) + ".xml",
                 "<Content><General><Languaje>226</Languaje></General></Content>");
    ::testing::internal::CaptureStdout();
    startAndReload();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Locale language 226. This language is not supported by the system."),
              std::string::npos)
        << out;
    // The missing catalog is no news for the user: the log's, not the terminal's.
    EXPECT_EQ(out.find("Couldn't find/load the 'locale' catalog"), std::string::npos) << out;
    const Info i = info();
    // The number stays 226 although the texts fall back to the untranslated English, so the choice
    // is not lost on a system without that locale.
    EXPECT_EQ(i.language, kVolapuk);
    EXPECT_EQ(i.translation, "Probe message");
}

TEST_F(Frame, CatalogsAreFoundAlongLC_PATH)
{
    language("de_DE.UTF-8");
    // Laid over the empty LC_PATH of SetUp; the German text must be found through this folder.
    env("LC_PATH", QEL_FRAME_LCPATH);
    startAndReload();
    EXPECT_EQ(info().translation, "Nachricht der Sonde");
}

TEST_F(Frame, ToolkitAssertionsAreLoggedAndDoNotStopThePlugin)
{
    startAndReload();
    EXPECT_EQ(doIt("assert"), 0);
    const fs::path log =
        root().path() / "home/.local/state/log" / (std::string(QEL_PRODUCT_BUNDLE_ID) + "_wxassert.log");
    ASSERT_TRUE(fs::exists(log));
    const std::string text = qeltest::TempDir::read(log.string());
    // The time and the source position vary, so only the fixed parts of the record are compared.
    EXPECT_NE(text.find("\nFile: "), std::string::npos) << text;
    EXPECT_NE(text.find("\nMsg: probe assertion\n---------------\n"), std::string::npos) << text;
    // Still the first object: the assertion neither ended nor restarted the plug-in.
    EXPECT_EQ(info().objects, 1);
}

TEST_F(Frame, ErrorAlertsReachTheTestsResponderNotTheScreen)
{
    startAndReload();
    std::vector<std::string> alerts;
    // The responder answers in place of a message box, which would wait for a user. It holds a
    // reference to the local list, so it has to be taken out again before the test returns;
    // setting an empty one does that.
    qeladm::SetMessageResponder([&](const wxString& message, const wxString&, long style) {
        alerts.push_back(message.utf8_string());
        EXPECT_TRUE(style & wxICON_ERROR);
        return wxOK;
    });
    EXPECT_EQ(doIt("alert"), 0);
    qeladm::SetMessageResponder({});
    EXPECT_EQ(alerts, std::vector<std::string>{"Probe \xC3\xA9rror"});
}

} // namespace
