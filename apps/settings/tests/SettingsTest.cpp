// qelSettings as its users run it: what it says it wrote is in the file,
// whichever of its elements the file lacks, and a file it cannot read is
// said once, on one line, and left as it was.

#include "PeerProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include <sys/stat.h>

namespace {

qeltest::ProgramRun Settings(const qeltest::TempDir& dir, const std::string& file)
{
    return qeltest::RunProgram({QEL_SETTINGS_PROGRAM, file}, {}, {{{"QEL_PLATFORM_ROOT", dir / "root"}}, {}});
}

std::string Attribute(const std::string& xml, const std::string& element, const std::string& name)
{
    std::smatch match;
    const std::regex pattern("<" + element + "\\b[^>]*\\b" + name + "=\"([^\"]*)\"");
    return std::regex_search(xml, match, pattern) ? match[1].str() : std::string("(none)");
}

TEST(QelSettings, ElementsTheFileLacksAreAddedSoThatTheRunIsInTheFile)
{
    struct Case {
        const char* what;
        std::string xml;
        const char* dropper; // the size after the first run
    } cases[] = {
        {"the root alone", "<Settings/>", "3"},
        {"another element only", "<Settings>\n\t<Interface Language=\"en\"/>\n</Settings>\n", "3"},
        {"no statistics", "<Settings><Dropper Size=\"7\"/></Settings>", "9"},
        {"no dropper", "<Settings><Statistics Runs=\"4\"/></Settings>", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qeltest::TempDir dir;
        const std::string file = dir.write("settings.xml", c.xml);
        const qeltest::ProgramRun first = Settings(dir, file);
        ASSERT_TRUE(first.ok()) << first.err;
        EXPECT_EQ(first.err, "");
        EXPECT_EQ(first.out.rfind("Settings written to " + file + "\n", 0), 0u) << first.out;
        const std::string once = qeltest::TempDir::read(file);
        const std::string runs = Attribute(c.xml, "Statistics", "Runs");
        EXPECT_EQ(Attribute(once, "Statistics", "Runs"), runs == "4" ? "5" : "1") << once;
        EXPECT_NE(Attribute(once, "Statistics", "LastRun"), "(none)") << once;
        EXPECT_EQ(Attribute(once, "Dropper", "Size"), c.dropper) << once;
        if (c.xml.find("Interface") != std::string::npos) {
            EXPECT_EQ(Attribute(once, "Interface", "Language"), "en") << once;
        }

        // The file written reads again, and counts on.
        const qeltest::ProgramRun second = Settings(dir, file);
        ASSERT_TRUE(second.ok()) << second.err;
        const std::string twice = qeltest::TempDir::read(file);
        EXPECT_EQ(Attribute(twice, "Statistics", "Runs"), runs == "4" ? "6" : "2") << twice;
    }
}

TEST(QelSettings, AFileThatCannotBeReadIsSaidOnceAndLeftAlone)
{
    struct Case {
        const char* what;
        std::string content; // empty: no file, or what `named` names
        const char* reason;
        const char* named = nullptr; // "fifo": a FIFO of the folder; else a path
    } cases[] = {
        {"no file", "", "File not found"},
        {"not XML", "not xml", "XML parse error"},
        {"no element", "<?xml version=\"1.0\"?>\n", "XML parse error"},
        {"cut short", "<Settings><Dropper Size=\"3\"/>", "XML parse error"},
        // Refused at once: no writer is waited for, no endless device read.
        {"a FIFO", "", "is not a regular file (a FIFO)", "fifo"},
        {"a device", "", "/dev/zero is not a regular file (a character device)", "/dev/zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qeltest::TempDir dir;
        std::string file =
            c.content.empty() ? std::string(dir / "none.xml") : dir.write("bad.xml", c.content);
        if (c.named && std::string(c.named) == "fifo") {
            file = dir / "settings.xml";
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        } else if (c.named) {
            file = c.named;
        }
        const qeltest::ProgramRun run = Settings(dir, file);
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.out, "");
        const std::string line = "qelSettings: cannot read the settings file " + file + " (";
        EXPECT_EQ(run.err.rfind(line, 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.reason, line.size()), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        if (!c.content.empty()) {
            EXPECT_EQ(qeltest::TempDir::read(file), c.content);
        }
    }
}

// Another program's XML is no settings file: refused on one line, nothing
// written. Before, any root was taken and given a Statistics and a
// Dropper element.
TEST(QelSettings, AFileWhoseRootIsNotSettingsIsRefusedAndLeftAlone)
{
    for (const std::string& text :
         {std::string("<Prefs/>"), std::string("<?xml version=\"1.0\"?>\n<Job><Output/></Job>\n")}) {
        SCOPED_TRACE(text);
        qeltest::TempDir dir;
        const std::string file = dir.write("ticket.xml", text);
        const qeltest::ProgramRun run = Settings(dir, file);
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        EXPECT_EQ(run.out, "");
        const std::string root = text.find("<Job>") != std::string::npos ? "Job" : "Prefs";
        EXPECT_EQ(run.err, "qelSettings: " + file + " is no settings file: its root element is " + root +
                               ", not Settings; nothing was written\n");
        EXPECT_EQ(qeltest::TempDir::read(file), text);
    }
}

// A value the program cannot read is warned of, naming the file, the
// element and the value, and taken as if it were missing before the run
// replaces it. Before, "abc" became 2 in silence.
TEST(QelSettings, AValueThatIsNoNumberIsWarnedOfBeforeItIsReplaced)
{
    qeltest::TempDir dir;
    const std::string file =
        dir.write("settings.xml", "<Settings><Dropper Size=\"abc\"/><Statistics Runs=\"3x\"/></Settings>");
    const qeltest::ProgramRun run = Settings(dir, file);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "qelSettings: " + file +
                           ": Statistics Runs \"3x\" is no whole number; it is taken as 0 and replaced\n"
                           "qelSettings: " +
                           file +
                           ": Dropper Size \"abc\" is no whole number; it is taken as 1 and replaced\n");
    const std::string written = qeltest::TempDir::read(file);
    EXPECT_EQ(Attribute(written, "Dropper", "Size"), "3") << written;
    EXPECT_EQ(Attribute(written, "Statistics", "Runs"), "1") << written;
}

// The count of runs stays within what the attribute holds: at its largest
// it stays there instead of turning negative.
TEST(QelSettings, TheCountOfRunsNeverTurnsNegative)
{
    struct Case {
        const char* runs;
        const char* after;
    } cases[] = {
        {"2147483646", "2147483647"},
        {"2147483647", "2147483647"},
        {"0", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runs);
        qeltest::TempDir dir;
        const std::string file = dir.write("settings.xml", std::string("<Settings><Statistics Runs=\"") +
                                                               c.runs + "\"/></Settings>");
        const qeltest::ProgramRun run = Settings(dir, file);
        ASSERT_TRUE(run.ok()) << run.err;
        EXPECT_EQ(Attribute(qeltest::TempDir::read(file), "Statistics", "Runs"), c.after);
    }
}

} // namespace
