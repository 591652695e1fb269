/*
 * Checks that InitLibraries binds the engine and utilities bundles of a program folder, and which
 * threads, cache size and job caps reach the engine. Apart from the plain thread and cache rules,
 * the tests call InitLibraries with a folder and a preference path, then read the effect from
 * FakeState or through the Engine and Utilities function tables. Both are reached through global
 * functions, so a later InitLibraries in one test is judged by what it changed since the earlier
 * one. Failure cases build folders of links, which leaves the test program's own bundles
 * untouched.
 */
#include "MonitorTestSupport.h"
#include "QRmPreferences.h"

#include <QCoreApplication>

using monitortest::FakeState;
using monitortest::MonitorTest;
using monitortest::ProgramFolder;
namespace fs = std::filesystem;

namespace {

class Binding : public MonitorTest {
protected:
    // A program folder holding only the named bundles of the test program's.
    QString FolderWith(std::initializer_list<const char*> bundles)
    {
        // The counter gives each call a new folder (program1, then program2), so links of an
        // earlier case cannot make a missing bundle look present.
        const fs::path folder = dir.path() / ("program" + std::to_string(++folders));
        fs::create_directories(folder);
        // An empty list leaves a folder that exists but holds no bundle.
        for (const char* name : bundles)
            fs::create_directory_symlink(fs::path(ProgramFolder().toStdString()) /
                                             (std::string(name) + ".bundle"),
                                         folder / (std::string(name) + ".bundle"));
        return QString::fromStdString(folder.string());
    }
    // Looks into both tables, because a failure over one bundle must leave the other's pointers
    // null too: with only the utilities present, CreateHotFolder still has to be null.
    static void ExpectNothingBound()
    {
        EXPECT_FALSE(qelripmonitor::EngineLoaded());
        EXPECT_EQ(qelripmonitor::Engine().CreateJob, nullptr);
        EXPECT_EQ(qelripmonitor::Engine().InitLibraryWithCache, nullptr);
        EXPECT_EQ(qelripmonitor::Utilities().CreateHotFolder, nullptr);
    }
    int folders = 0;
};

} // namespace

TEST_F(Binding, ThreadCountAndCacheRules)
{
    struct Case {
        int preference, override, threads;
    };
    // An override above 0 wins over the preference, and a result below 2 is raised to 2: {8, 3}
    // gives 3, {8, 1} gives 2, {0, 0} gives 2 and {6, 0} gives 6.
    for (const Case& c :
         {Case{2, 0, 2}, Case{1, 0, 2}, Case{8, 3, 3}, Case{8, 1, 2}, Case{0, 0, 2}, Case{6, 0, 6}})
        EXPECT_EQ(qelripmonitor::EngineThreads(c.preference, c.override), c.threads)
            << c.preference << " " << c.override;
    EXPECT_EQ(qelripmonitor::EngineCacheMiB(0), 1024);
    EXPECT_EQ(qelripmonitor::EngineCacheMiB(512), 512);
}

TEST_F(Binding, InitialisesTheEngineFromThePreferenceFileOrTheBuiltInValues)
{
    QString error;
    qelripmonitor::TEngineSetup setup;
    ASSERT_EQ(qelripmonitor::InitLibraries(0, ProgramFolder(), Path("none.xml"), error, &setup), 0);
    EXPECT_EQ(FakeState().threads, 2);
    EXPECT_EQ(FakeState().cacheMiB, 1024);
    EXPECT_TRUE(qelripmonitor::EngineLoaded());
    // Calling through the table shows that the pointer leads into a loaded engine, which a test
    // for null would not.
    EXPECT_STREQ(qelripmonitor::Engine().VersionLibrary(), "2.4.0.17");
    EXPECT_NE(qelripmonitor::Utilities().CreateHotFolder, nullptr);
    EXPECT_NE(qelripmonitor::Utilities().DeleteLog, nullptr);

    QRmPreferences preferences;
    preferences.SetCpuUsage(8);
    preferences.SetMaxMem(512);
    ASSERT_EQ(preferences.Save(QFileInfo(Path("prefs.xml"))), 0);
    // A second call must pass its values on although the libraries are already loaded. The
    // override 3 beats the file's 8 threads, while the cache still comes from the file; with
    // override 0 the 8 comes through.
    ASSERT_EQ(qelripmonitor::InitLibraries(3, ProgramFolder(), Path("prefs.xml"), error, &setup), 0);
    EXPECT_EQ(FakeState().threads, 3);
    EXPECT_EQ(FakeState().cacheMiB, 512);
    ASSERT_EQ(qelripmonitor::InitLibraries(0, ProgramFolder(), Path("prefs.xml"), error, &setup), 0);
    EXPECT_EQ(FakeState().threads, 8);
}

namespace {

// The warnings logged while it lives.
struct WarningsScope {
    WarningsScope() : previous(qInstallMessageHandler(&Keep)) { texts().clear(); }
    ~WarningsScope() { qInstallMessageHandler(previous); }
    // The list is static because a Qt message handler is a plain function and gets no object.
    // Scopes therefore share it, and a new one empties it.
    static QStringList& texts()
    {
        static QStringList kept;
        return kept;
    }
    // The message type is ignored, so a debug or info message would also show up in the
    // comparison.
    static void Keep(QtMsgType, const QMessageLogContext&, const QString& text) { texts() << text; }
    QtMessageHandler previous;
};

} // namespace

TEST_F(Binding, TheEnginesJobsTakeTheCapsOfThePreferenceFileOrTheDefaults)
{
    const QString file = Path("prefs.xml");
    // A bad value costs only its own cap: in the last case -1 gives 100000 objects, yet the pixel
    // cap of 5e6 from the same file still holds.
    const struct {
        const char* body; // nullptr: no file
        double pixels, bytes;
        long long objects;
        const char* warning; // "" for none
    } cases[] = {
        {nullptr, 2e10, 1.6e11, 100000, ""},
        {"<Cpu>2</Cpu>", 2e10, 1.6e11, 100000, ""},
        {"<MaxPagePixels>5e6</MaxPagePixels><MaxPageBytes>2e7</MaxPageBytes><MaxTicketObjects>40</"
         "MaxTicketObjects>",
         5e6, 2e7, 40, ""},
        {"<MaxPagePixels>5e6</MaxPagePixels><MaxTicketObjects>-1</MaxTicketObjects>", 5e6, 1.6e11, 100000,
         "MaxTicketObjects is \"-1\", not a positive whole number; its default 100000 is used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body ? c.body : "no file");
        // The cases share one path, so the file of the case before must go first.
        QFile::remove(file);
        if (c.body)
            dir.write("prefs.xml",
                      std::string("<?xml version=\"1.0\"?>\n<Preferences>") + c.body + "</Preferences>\n");
        WarningsScope warnings;
        QString error;
        ASSERT_EQ(qelripmonitor::InitLibraries(0, ProgramFolder(), file, error), 0) << error.toStdString();
        EXPECT_EQ(FakeState().maxPagePixels, c.pixels);
        EXPECT_EQ(FakeState().maxPageBytes, c.bytes);
        EXPECT_EQ(FakeState().maxTicketObjects, c.objects);
        // Said by the program that reads the file, naming it.
        EXPECT_EQ(warnings.texts(), *c.warning ? QStringList{QCoreApplication::applicationName() + ": " +
                                                             file + ": " + c.warning}
                                               : QStringList{});
    }
}

TEST_F(Binding, AMissingOrIncompleteBundleFailsCleanlyWithNothingBound)
{
    struct Case {
        const char* label;
        std::initializer_list<const char*> bundles;
    };
    for (const Case& c :
         {Case{"no engine", {"qelUtilities"}}, Case{"no utilities", {"qelRipEngine"}}, Case{"neither", {}}}) {
        SCOPED_TRACE(c.label);
        QString error;
        EXPECT_EQ(qelripmonitor::InitLibraries(0, FolderWith(c.bundles), Path("none.xml"), error), -1);
        EXPECT_FALSE(error.isEmpty());
        ExpectNothingBound();
    }
    // A bundle without the engine's names: the utilities under its name.
    const fs::path folder = dir.path() / "impostor";
    // The folder layout is complete and the executable carries the bundle's name, so the file can
    // be found and only the lookup of the engine's names fails.
    fs::create_directories(folder / "qelRipEngine.bundle/Contents/MacOS");
    fs::create_symlink(QEL_RIPMONITOR_UT_BUNDLE, folder / "qelRipEngine.bundle/Contents/MacOS/qelRipEngine");
    QString error;
    EXPECT_EQ(
        qelripmonitor::InitLibraries(0, QString::fromStdString(folder.string()), Path("none.xml"), error),
        -1);
    EXPECT_TRUE(error.contains("qelRE_InitLibrary")) << error.toStdString();
    ExpectNothingBound();
}
