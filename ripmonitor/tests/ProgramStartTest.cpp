// What the program settles before its toolkit starts: whether it is asked
// for its usage, and whether the toolkit would find a display.

#include "ProgramStart.h"
#include "MonitorFolders.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

using qelripmonitor::MissingDisplay;

// The count passed in is main's argc, program name included, so 2 means one argument and 1 means
// none to look at. A help word counts just in the place right after the program's name; behind a
// ticket the same --help gives false.
TEST(ProgramStart, HelpIsTheFirstArgumentOnly)
{
    // Writable arrays instead of literals: argv is made of char*, and a string literal does not
    // convert to that in C++.
    char program[] = "qelRipMonitor", help[] = "--help", h[] = "-h", ticket[] = "job.xml";
    char* asks[] = {program, help, nullptr};
    char* asksShort[] = {program, h, nullptr};
    char* later[] = {program, ticket, help, nullptr};
    char* none[] = {program, nullptr};
    EXPECT_TRUE(qelripmonitor::AsksForHelp(2, asks));
    EXPECT_TRUE(qelripmonitor::AsksForHelp(2, asksShort));
    EXPECT_FALSE(qelripmonitor::AsksForHelp(3, later)) << "a ticket's option";
    EXPECT_FALSE(qelripmonitor::AsksForHelp(1, none));
    const QString usage = qelripmonitor::UsageText();
    EXPECT_TRUE(usage.startsWith("usage: qelRipMonitor [ticket.xml|ticket.xjb [-o output-file]"));
    EXPECT_TRUE(usage.contains(qelripmonitor::PreferencesFile())) << usage.toStdString();
}

TEST(ProgramStart, TheDisplayThePlatformNeeds)
{
    // A null platform, display or wayland stands for a variable that is not set, an empty one for
    // a variable set to nothing. An empty missing text means that a display was found or that none
    // is needed.
    struct Case {
        const char* label;
        QString argument;
        const char* platform;
        const char* display;
        const char* wayland;
        QString missing;
    };
    // A platform given as the argument replaces the environment's, and with neither the X11
    // display is asked for. What follows a colon does not change the need: xcb:nograb is judged as
    // xcb. A semicolon list passes once one entry is served, so wayland;xcb with DISPLAY :1 is
    // fine through its second entry.
    const Case cases[] = {
        {"X11 by default, with a display", "", nullptr, ":0", nullptr, ""},
        {"X11 by default, without one", "", nullptr, nullptr, nullptr, "DISPLAY is not set"},
        {"an empty DISPLAY", "", nullptr, "", nullptr, "DISPLAY is not set"},
        {"offscreen needs none", "", "offscreen", nullptr, nullptr, ""},
        {"the argument wins", "xcb", "offscreen", nullptr, nullptr, "DISPLAY is not set"},
        {"Wayland", "", "wayland", ":0", nullptr, "WAYLAND_DISPLAY is not set"},
        {"Wayland with its display", "", "wayland-egl", nullptr, "wayland-0", ""},
        {"a list, the second found", "", "wayland;xcb", ":1", nullptr, ""},
        {"a list, none found", "", "wayland;xcb", nullptr, nullptr,
         "neither WAYLAND_DISPLAY nor DISPLAY is set"},
        {"options after the name", "", "xcb:nograb", nullptr, nullptr, "DISPLAY is not set"},
        {"a frame buffer", "", "linuxfb:fb=/dev/fb0", nullptr, nullptr, ""},
        {"a display where no server answers", "", nullptr, ":9", nullptr,
         "no X server answers at DISPLAY :9"},
        {"a list, its X display unanswered", "", "wayland;xcb", ":9", nullptr, "WAYLAND_DISPLAY is not set"},
        {"a list, the next one answers", "", "xcb;offscreen", ":9", nullptr, ""},
    };
    // Every DISPLAY of the table answers but ":9".
    const auto answers = [](const char* display) { return std::string(display) != ":9"; };
    // The probe for a server is handed in as a function, so the result does not depend on an X
    // server of the machine that runs the tests.
    for (const Case& c : cases)
        EXPECT_EQ(MissingDisplay(c.argument, c.platform, c.display, c.wayland, answers), c.missing)
            << c.label;
    char program[] = "qelRipMonitor", platform[] = "-platform", name[] = "offscreen", ticket[] = "job.xml";
    char* arguments[] = {program, ticket, platform, name, nullptr};
    // The option is found behind a ticket too. With a count of 2 the same array must give an empty
    // name: -platform is still at index 2, but beyond the range the caller allows.
    EXPECT_EQ(qelripmonitor::PlatformArgument(4, arguments), "offscreen");
    EXPECT_EQ(qelripmonitor::PlatformArgument(2, arguments), "");
}

// The command line a start checks before it hands it over: a ticket, then
// the ticket's options with their values; the files it names readable.
TEST(ProgramStart, TheCommandLineIsCheckedWithItsFiles)
{
    const qeltest::TempDir dir;
    dir.write("job.xml", "<Job/>");
    dir.write("rip.xml", "<RipSettings/>");
    // Relative names of the table resolve against this folder, not the working folder of the test
    // program. job.xml and rip.xml exist in it; nothere.xml and none.xml do not.
    const QDir from(QString::fromStdString(dir.path().string()));
    const QString folder = from.absolutePath();
    // Status 0 goes with an empty text. Status 2 means the arguments are wrong in themselves,
    // status 1 that they are well formed but a file cannot be used: it is missing, is a folder, or
    // has a name with a control character. out.tif does not exist either and still passes, since
    // an output is yet to be made.
    const struct {
        QStringList arguments;
        int status;
        QString said;
    } cases[] = {
        {{}, 0, ""},
        {{"job.xml"}, 0, ""},
        {{"job.xml", "-o", "out.tif", "-p", "rip.xml", "-f", "d", "-cpu", "4"}, 0, ""},
        {{"job.xml", "-platform", "offscreen"}, 0, ""},
        {{"--bogus"}, 2, "unknown option --bogus"},
        {{"job.xml", "-x", "1"}, 2, "unknown option -x"},
        {{"job.xml", "-cpu", "abc"}, 2, "-cpu abc: the engine's threads are a whole number above 0"},
        {{"job.xml", "-cpu", "0"}, 2, "-cpu 0: the engine's threads are a whole number above 0"},
        {{"job.xml", "-o"}, 2, "the option -o needs a value"},
        {{"-cpu", "4"}, 2, "the option -cpu is a ticket's: it follows the ticket"},
        {{"job.xml", "other.xml"}, 2, "other.xml: one ticket a start, given before its options"},
        {{"nothere.xml"}, 1, "no ticket file nothere.xml"},
        {{"job.xml", "-p", "none.xml"}, 1, "no RIP settings file none.xml"},
        {{folder}, 1, "the ticket file " + folder + " is not a file"},
        {{"bell\x07.xml"},
         1,
         "the ticket file bell?.xml: its name holds the control character U+0007, which the queue cannot "
         "keep"},
        {{"job.xml", "-o", "out\x1b.tif"},
         1,
         "the output file out?.tif: its name holds the control character U+001B, which the queue cannot "
         "keep"},
        // The colorations plug-in's start: the whole message in one
        // argument, read as the running monitor reads it.
        {{"job.xml|-o|out.tif|-f|d"}, 0, ""},
        {{folder + "/job.xml|-f|d"}, 0, ""},
        {{"job.xml||-f|d"}, 0, ""},
        {{"nothere.xml|-o|out.tif|-f|d"}, 1, "no ticket file nothere.xml"},
        {{"job.xml|-p|none.xml"}, 1, "no RIP settings file none.xml"},
        {{"job.xml|-cpu|0"}, 2, "-cpu 0: the engine's threads are a whole number above 0"},
        {{"job.xml|-o"}, 2, "the option -o needs a value"},
        {{"job.xml|other.xml"}, 2, "other.xml: one ticket a start, given before its options"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // No row expects -1, so a call that returns without setting the status fails here.
        int status = -1;
        EXPECT_EQ(qelripmonitor::CommandLineFault(c.arguments, from, status), c.said);
        EXPECT_EQ(status, c.status);
    }
}
