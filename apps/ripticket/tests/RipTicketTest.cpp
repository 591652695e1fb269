// qelRipTicket on the sample ticket and on tickets that fail: the sample's
// separated design and PDF page become one TIFF of six named plates with its
// preview, made from the same job, where -o says or beside the ticket; a job
// that fails exits 1 with the engine's report and writes nothing; a ticket
// beyond a cap (a repetition's objects counted once a cell) is refused.
// Hostile input (a source that is no regular file or that nothing reads, a
// container that climbs out of its folder) fails its job naming what is
// wrong, and a document's own output never mixes into the paths the program
// prints.
#include "EntityBombTicket.h"
#include "PdfFixtures.h"
#include "PeerProgram.h"
#include "RipTicketPlates.h"
#include "RipTicketRun.h"
#include "RipTiffFacts.h"
#include "TempDir.h"
#include "UnreadValuesTicket.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using ripticket::ReadPlates;
using ripticket::RunTicket;
using ripticket::RunTicketBounded;
using ripticket::TicketWithSource;
using ripticket::TPlates;

// The warning of the sample design (CMYK, Gold and Scarlet) on an RGB page,
// said of its ticket as the ticket's other warnings are.
std::string DesignOnRgb(const std::string& ticket)
{
    return "qelRipTicket: " + ticket +
           ": The RGB page leaves out the plates Gold and Scarlet of design.tif\n";
}

class RipTicket : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir.path() / "root"); }
    fs::path Root() const { return dir.path() / "root"; }
    qeltest::TempDir dir;
};

TEST_F(RipTicket, TheSampleTicketRendersSixNamedPlatesAndAPreview)
{
    fs::create_directories(dir.path() / "out");
    const fs::path output = dir.path() / "out" / "sample-job.tif";
    const qeltest::ProgramRun run = RunTicket({QEL_SAMPLES_DIR "/job.xml", "-o", output.string()}, Root());
    ASSERT_TRUE(run.ok()) << run.err;
    const fs::path preview = dir.path() / "out" / "sample-job_128x128.jpg";
    EXPECT_EQ(run.out, output.string() + "\n" + preview.string() + "\n");

    // 588 x 460 points at 150 dpi; the design at (20, 20) points, its
    // flower's middle (240, 180) pixels into it, its black frame 16 pixels
    // in from its left edge; the page's corner is paper.
    const uint32_t left = 20 * 150 / 72;
    const TPlates t = ReadPlates(output, {{left + 240, left + 180}, {2, 2}, {left + 16, left + 180}});
    EXPECT_EQ(t.width, 1225u);
    EXPECT_EQ(t.height, 958u);
    EXPECT_EQ(t.samples, 6);
    EXPECT_EQ(t.bits, 8);
    EXPECT_EQ(t.names, (std::vector<std::string>{"Cyan", "Magenta", "Yellow", "Black", "Gold", "Scarlet"}));
    EXPECT_EQ(t.inkNames, t.names);
    ASSERT_EQ(t.pixels.size(), 3u);
    for (const auto& p : t.pixels)
        ASSERT_EQ(p.size(), 6u);
    // Scarlet is inked in the flower and not on the paper; the design's
    // frame is black.
    EXPECT_NE(t.pixels[0][5], t.pixels[1][5]);
    EXPECT_NE(t.pixels[2][3], t.pixels[1][3]);
    EXPECT_TRUE(fs::is_regular_file(preview));
    EXPECT_GT(fs::file_size(preview), 0u);

    // libtiff's own tool reads the ink names of every plate.
    const std::string tiffinfo = qeltest::FindProgram("tiffinfo");
    QEL_REQUIRE_PEER(!tiffinfo.empty(), "libtiff's tiffinfo");
    const qeltest::ProgramRun info = qeltest::RunProgram({tiffinfo, output.string()});
    EXPECT_NE(info.out.find("Ink Names: Cyan, Magenta, Yellow, Black, Gold, Scarlet\n"), std::string::npos)
        << info.out << info.err;
}

TEST_F(RipTicket, WithoutAnOutputTheFileGoesBesideTheTicket)
{
    for (const char* name : {"job.xml", "design.tif", "page.pdf"})
        fs::copy_file(fs::path(QEL_SAMPLES_DIR) / name, dir.path() / name);
    const qeltest::ProgramRun run = RunTicket({(dir.path() / "job.xml").string()}, Root());
    ASSERT_TRUE(run.ok()) << run.err;
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "sample-job.tif"));
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "sample-job_128x128.jpg"));
}

TEST_F(RipTicket, AJobThatFailsExitsOneWithTheEnginesReport)
{
    const std::string ticket =
        dir.write("missing.xml", "<Job><Sources><Source Id=\"1\" URL=\"nowhere.tif\"/></Sources>"
                                 "<Output><OutputFileName>never</OutputFileName></Output>"
                                 "<Layout><Page Id=\"1\" width=\"100\" height=\"100\"><Objects>"
                                 "<Object Id=\"1\" SourceID=\"1\"/></Objects></Page></Layout></Job>\n");
    qeltest::ProgramRun run = RunTicket({ticket}, Root());
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("the job failed"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("nowhere.tif"), std::string::npos) << run.err;
    // The report is one line, with no blank line after it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.rfind("nowhere.tif\n"), run.err.size() - 12) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(dir.path() / "never.tif"));

    run = RunTicket({(dir.path() / "no-ticket.xml").string()}, Root());
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("no ticket file"), std::string::npos) << run.err;
    EXPECT_EQ(RunTicket({}, Root()).exitStatus, 2);
    EXPECT_EQ(RunTicket({ticket, "-o"}, Root()).exitStatus, 2);
}

// qelRipTicket's cap on a ticket is the engine's own 1 GiB, not the queue
// monitor's hot-folder MaxTicketSize: a ticket of one byte more (a sparse
// file, never read) fails naming the file and the cap.
TEST_F(RipTicket, ATicketBeyondTheEnginesOwnCapFailsNamingItAndTheCap)
{
    const std::string text = "<Job><Output><OutputFileName>huge</OutputFileName></Output>"
                             "<Layout><Page Id=\"1\" width=\"10\" height=\"10\"/></Layout></Job>\n";
    const std::string ticket = dir.write("huge.xml", text);
    fs::resize_file(ticket, (uintmax_t(1) << 30) + 1);
    qeltest::ProgramRun run = RunTicket({ticket}, Root());
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_EQ(run.err.rfind("qelRipTicket: " + ticket + ": the job failed: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(ticket + " cannot be read: it holds more than 1073741824 bytes"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(dir.path() / "huge.tif"));
}

// The sample ticket with its output's folder and the pages changed.
std::string SampleTicketWith(const std::string& outputPath, int pages)
{
    std::string pageElements;
    for (int p = 1; p <= pages; ++p)
        pageElements += "<Page Id=\"" + std::to_string(p) +
                        "\" width=\"260\" height=\"200\"><Objects><Object Id=\"1\" SourceID=\"1\" "
                        "left=\"10\" top=\"10\"/></Objects></Page>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"1\" URL=\"design.tif\"/>"
           "</Sources><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>"
           "<ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space><BitsPerComponent>8</BitsPerComponent>" +
           (outputPath.empty() ? std::string() : "<OutputPath>" + outputPath + "</OutputPath>") +
           "<OutputFileName>sample-job</OutputFileName><OutputFormat>tif</OutputFormat></Output>"
           "<Layout ResolutionX=\"72\" ResolutionY=\"72\">" +
           pageElements + "</Layout></Job>\n";
}

TEST_F(RipTicket, ARelativeOutputFolderIsTheTicketsNotTheWorkingFolders)
{
    fs::create_directories(dir.path() / "tickets" / "out");
    fs::create_directories(dir.path() / "elsewhere" / "out");
    fs::copy_file(fs::path(QEL_SAMPLES_DIR) / "design.tif", dir.path() / "tickets" / "design.tif");
    const std::string ticket = dir.write("tickets/job.xml", SampleTicketWith("out", 1));
    const std::string command = "cd '" + (dir.path() / "elsewhere").string() + "' && exec '" +
                                QEL_RIPTICKET_PROGRAM + "' '" + ticket + "'";
    const qeltest::ProgramRun run =
        qeltest::RunProgram({"sh", "-c", command}, {}, {{{"QEL_PLATFORM_ROOT", Root().string()}}, {}});
    ASSERT_TRUE(run.ok()) << run.err;
    const fs::path output = dir.path() / "tickets" / "out" / "sample-job.tif";
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), output.string());
    EXPECT_TRUE(fs::is_regular_file(output));
    EXPECT_TRUE(fs::is_empty(dir.path() / "elsewhere" / "out"));
}

TEST_F(RipTicket, AFileOfTheOutputsNameLeftFromBeforeIsNotTakenForTheJobsOutput)
{
    fs::copy_file(fs::path(QEL_SAMPLES_DIR) / "design.tif", dir.path() / "design.tif");
    const std::string ticket = dir.write("two-pages.xml", SampleTicketWith("", 2));
    // An earlier one-page run left its output; this job writes a file a page.
    const std::string stale = dir.write("sample-job.tif", "an earlier run's output\n");
    const qeltest::ProgramRun run = RunTicket({ticket, "-o", stale}, Root());
    EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
    const std::string base = (dir.path() / "sample-job").string();
    EXPECT_EQ(run.out, base + "_p1.tif\n" + base + "_p2.tif\n" + base + "_128x128.jpg\n");
    EXPECT_EQ(run.err.find(stale), std::string::npos) << run.err;
    EXPECT_EQ(qeltest::TempDir::read(stale), "an earlier run's output\n");
}

// The program users run has no test seam: the variable with which the
// tests' build holds its load is none of its business, whatever it says.
// Before, the shipped program read it, refused a value that names no
// descriptor (exit 2) and held its load on one that did.
TEST_F(RipTicket, TheProgramUsersRunReadsNoTestSeam)
{
    fs::copy_file(fs::path(QEL_SAMPLES_DIR) / "design.tif", dir.path() / "design.tif");
    const std::string ticket = dir.write("seam.xml", SampleTicketWith("", 1));
    for (const char* value : {"not a descriptor", "0"}) {
        SCOPED_TRACE(value);
        const qeltest::ProgramRun run = qeltest::RunProgram(
            {QEL_RIPTICKET_PROGRAM, ticket},
            {}, {{{"QEL_PLATFORM_ROOT", Root().string()}, {"QELRIPTICKET_TEST_HOLD_LOAD", value}}, {}});
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.err, DesignOnRgb(ticket));
        EXPECT_EQ(run.out, (dir.path() / "sample-job.tif").string() + "\n" +
                               (dir.path() / "sample-job_128x128.jpg").string() + "\n");
    }
}

// A ticket whose entities make some 86 times its size in text (within the
// parser library's own bound) is refused once what it makes passes 20 times
// its size and 64 MiB, in words that name it, without being held: the run
// holds not much more than that beside what a run refused at its first
// bytes holds, never the text it would make.
TEST_F(RipTicket, AnEntityBombIsRefusedNamingTheTicketAndItsMemoryStaysBounded)
{
    const qeltest::ProgramRun refused = RunTicket({dir.write("cut.xml", "<Job><Output>")}, Root());
    ASSERT_EQ(refused.exitStatus, 1) << refused.err;
    // 1.2 MB that would make 100 MB of text, held as the output's name.
    const std::string text = qeltest::WithEntityBomb(SampleTicketWith("", 1), 400000);
    const std::string ticket = dir.write("bomb.xml", text);
    const qeltest::ProgramRun run = RunTicket({ticket}, Root());
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_EQ(
        run.err.rfind("qelRipTicket: " + ticket +
                          ": the job failed: Job has invalid format: Limit on input amplification factor "
                          "(from DTD and entities) breached in line ",
                      0),
        0u)
        << run.err;
    EXPECT_EQ(run.out, "");
    ASSERT_GT(refused.peakKiB, 0);
    ASSERT_GT(run.peakKiB, 0);
    EXPECT_LE(run.peakKiB - refused.peakKiB, qeltest::EntityBombBoundKiB(text.size()))
        << "held " << run.peakKiB << " KiB, a ticket refused at once " << refused.peakKiB << " KiB";
}

TEST_F(RipTicket, ASourceThatIsNoRegularFileFailsTheJobNamingIt)
{
    const fs::path fifo = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(dir.path() / "folder");
    // The URL as the ticket writes it, and the path the message names.
    const std::vector<std::pair<std::string, std::string>> sources = {
        {"pipe", fifo.string()}, {"/dev/zero", "/dev/zero"}, {"folder", (dir.path() / "folder").string()}};
    for (const auto& [url, path] : sources) {
        const std::string ticket = dir.write("hostile.xml", TicketWithSource(url));
        const qeltest::ProgramRun run = RunTicketBounded({ticket}, Root());
        EXPECT_EQ(run.exitStatus, 1) << url << ": " << run.out << run.err;
        EXPECT_NE(run.err.find("Cannot open file: " + path + " is not a regular file"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Maybe it's corrupted"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << url;
        EXPECT_FALSE(fs::exists(dir.path() / "hostile.tif")) << url;
    }
}

// 4 KiB of bytes of no format, from a xorshift generator started at `seed`.
std::string Noise(uint32_t seed)
{
    std::string noise(4096, '\0');
    for (char& c : noise) {
        seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
        c = char(seed);
    }
    return noise;
}

TEST_F(RipTicket, ASourceNoReaderTakesFailsTheJobNamingIt)
{
    const std::string path = dir.write("noise", Noise(2463534242u));
    const std::string ticket = dir.write("hostile.xml", TicketWithSource("noise"));
    const qeltest::ProgramRun run = RunTicketBounded({ticket}, Root());
    EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("no reader takes " + path), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(dir.path() / "hostile.tif"));
}

TEST_F(RipTicket, APlacedSourceOfAKindNoReaderTakesFailsTheJobNamingIt)
{
    const std::string noise = Noise(88172645u);
    // An extension the engine does not know, one it keeps as a plain file
    // (a curve's), and a layout: none of them is an image a page can show.
    const std::vector<std::pair<std::string, std::string>> placed = {
        {"noise.qqq", noise}, {"noise.txt", noise}, {"curve.acv", noise}, {"card.lyt", "<Layout/>"}};
    for (const auto& [name, bytes] : placed) {
        const std::string path = dir.write(name, bytes);
        const std::string ticket = dir.write("hostile.xml", TicketWithSource(name));
        const qeltest::ProgramRun run = RunTicketBounded({ticket}, Root());
        EXPECT_EQ(run.exitStatus, 1) << name << ": " << run.out << run.err;
        EXPECT_NE(run.err.find("no reader takes " + path), std::string::npos) << name << ": " << run.err;
        EXPECT_EQ(run.out, "") << name;
        EXPECT_FALSE(fs::exists(dir.path() / "hostile.tif")) << name;
        EXPECT_FALSE(fs::exists(dir.path() / "hostile_128x128.jpg")) << name;
    }
    // The same file as a source that no object places stays a good source.
    fs::copy_file(fs::path(QEL_SAMPLES_DIR) / "design.tif", dir.path() / "design.tif");
    std::string ticket = SampleTicketWith("", 1);
    ticket.replace(ticket.find("</Sources>"), 0, "<Source Id=\"2\" URL=\"noise.qqq\"/>");
    const fs::path output = dir.path() / "kept.tif";
    const qeltest::ProgramRun run =
        RunTicketBounded({dir.write("kept.xml", ticket), "-o", output.string()}, Root());
    ASSERT_TRUE(run.ok()) << run.out << run.err;
    EXPECT_TRUE(fs::is_regular_file(output));
}

TEST_F(RipTicket, WhatADocumentPrintsStaysOffStandardOutput)
{
    dir.write("talks.ps", "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 72 72\n%%Pages: 1\n%%EndComments\n"
                          "(hello from the document) print flush\n"
                          "newpath 0 0 moveto 72 72 lineto 4 setlinewidth stroke showpage\n%%EOF\n");
    const std::string ticket = dir.write("talks.xml", TicketWithSource("talks.ps"));
    const fs::path output = dir.path() / "talks.tif";
    const qeltest::ProgramRun run = RunTicketBounded({ticket, "-o", output.string()}, Root());
    ASSERT_TRUE(run.ok()) << run.out << run.err;
    EXPECT_EQ(run.out, output.string() + "\n" + (dir.path() / "talks_128x128.jpg").string() + "\n");
}

// A document's own output is said once on standard error, though the job
// draws its page twice (its output, and its preview at the preview's size).
TEST_F(RipTicket, WhatAPostScriptPagePrintsIsSaidOnceOnStandardError)
{
    dir.write("talks.ps", "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 72 72\n%%Pages: 1\n%%EndComments\n"
                          "(hello from the document) print flush\n"
                          "newpath 0 0 moveto 72 72 lineto 4 setlinewidth stroke showpage\n%%EOF\n");
    const std::string ticket = dir.write("talks.xml", TicketWithSource("talks.ps"));
    const qeltest::ProgramRun run =
        RunTicketBounded({ticket, "-o", (dir.path() / "talks.tif").string()}, Root());
    ASSERT_TRUE(run.ok()) << run.out << run.err;
    EXPECT_EQ(run.err, "hello from the document");
}

// The program with TMPDIR at `shared` (and no TEMP), the temporary folder
// other programs share.
qeltest::ProgramRun RunTicketIn(const fs::path& shared, const std::vector<std::string>& arguments,
                                const fs::path& root)
{
    std::vector<std::string> all = {"timeout", "120", QEL_RIPTICKET_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return qeltest::RunProgram(
        all, {}, {{{"QEL_PLATFORM_ROOT", root.string()}, {"TMPDIR", shared.string()}}, {"TEMP"}});
}

// Everything below `folder`, as paths relative to it.
std::vector<std::string> EverythingBelow(const fs::path& folder)
{
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it);
         it.increment(error))
        found.push_back(fs::relative(it->path(), folder).string());
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(RipTicket, APostScriptJobsTemporaryFilesLieInTheRunsOwnFolderAndGoWithIt)
{
    const fs::path shared = dir.path() / "shared-tmp";
    fs::create_directories(shared);
    const std::string victim = dir.write("shared-tmp/victim.txt", "keep me");
    const std::string user = (shared / ("qel-" + std::to_string(::geteuid()))).string();
    // The page writes a temporary file through the interpreter's .tempfile,
    // which a sandboxed job may, and fails (an undefined name) unless the
    // file lies in the run's own folder; reading, writing or deleting a file
    // of the shared folder must fail too. The render and the preview each
    // run the page.
    const auto refused = [](const std::string& file, const std::string& operation, const std::string& name) {
        return "mark { (" + file + ") " + operation + " } stopped { cleartomark } { " + name + " } ifelse\n";
    };
    const std::string page =
        dir.write("tempfile.eps",
                  "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 72\n%%EndComments\n"
                  "(qelprobe) (w) .tempfile exch\n(" +
                      user +
                      "/qelRipEngine-) anchorsearch { pop pop } "
                      "{ qelTemporaryFileOutsideTheRunsFolder } ifelse\n"
                      "dup (scratch written by the page) writestring closefile\n" +
                      refused(victim, "(r) file", "qelReadTheSharedFolder") +
                      refused((shared / "written.txt").string(), "(w) file", "qelWroteTheSharedFolder") +
                      refused(victim, "deletefile", "qelDeletedInTheSharedFolder") +
                      "0 0 1 setrgbcolor 0 0 72 72 rectfill showpage\n");
    const std::string ticket = dir.write("tempfile.xml", TicketWithSource(page));
    const fs::path output = dir.path() / "tempfile.tif";
    const qeltest::ProgramRun run = RunTicketIn(shared, {ticket, "-o", output.string()}, Root());
    ASSERT_TRUE(run.ok()) << run.out << run.err;
    EXPECT_EQ(run.out, output.string() + "\n" + (dir.path() / "tempfile_128x128.jpg").string() + "\n");
    // The run's folder went at its end with the page's files; the shared
    // folder holds what it held and the user's empty folder there.
    EXPECT_EQ(EverythingBelow(shared),
              (std::vector<std::string>{"qel-" + std::to_string(::geteuid()), "victim.txt"}));
    EXPECT_EQ(qeltest::TempDir::read(victim), "keep me");
}

// The program, started and left running: its standard output and error
// read as they come, so that a test can act on what it says.
class TRunningTicket {
    static constexpr int kGuardMilliseconds = 120000;

public:
    // The descriptor the program is told to hold its load on: the read end
    // of a pipe whose write end the test keeps (ReleaseLoad).
    static constexpr int kHoldDescriptor = 3;

    // With `holdLoad` the program's load waits, once it has said so, until
    // ReleaseLoad or an interrupt.
    TRunningTicket(const std::vector<std::string>& arguments, const qeltest::ProgramEnvironment& given,
                   bool holdLoad = false)
    {
        qeltest::ProgramEnvironment environment = given;
        int hold[2] = {-1, -1};
        if (holdLoad) {
            if (::pipe2(hold, O_CLOEXEC) != 0)
                return;
            _hold = hold[1];
            environment.set.emplace_back("QELRIPTICKET_TEST_HOLD_LOAD", std::to_string(kHoldDescriptor));
        }
        // Only the tests' build of the program holds its load.
        std::vector<std::string> all = {holdLoad ? QEL_RIPTICKET_HELD_PROGRAM : QEL_RIPTICKET_PROGRAM};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<std::string> variables;
        for (char** v = environ; *v; ++v) {
            const std::string entry = *v;
            const std::string name = entry.substr(0, entry.find('='));
            bool changed = std::find(environment.unset.begin(), environment.unset.end(), name) !=
                           environment.unset.end();
            for (const auto& [key, value] : environment.set)
                changed = changed || key == name;
            if (!changed)
                variables.push_back(entry);
        }
        for (const auto& [key, value] : environment.set)
            variables.push_back(key + "=" + value);
        std::vector<char*> argv, envp;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& v : variables)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        int out[2], err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        // Only the pipe's read end is inherited, at the number the program
        // is told: every descriptor of the test is close-on-exec.
        if (holdLoad)
            posix_spawn_file_actions_adddup2(&actions, hold[0], kHoldDescriptor);
        if (::posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        if (hold[0] >= 0)
            ::close(hold[0]);
        _out = out[0];
        _err = err[0];
    }
    ~TRunningTicket()
    {
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            Finish();
        }
        for (int fd : {_out, _err, _hold})
            if (fd >= 0)
                ::close(fd);
    }
    TRunningTicket(const TRunningTicket&) = delete;
    TRunningTicket& operator=(const TRunningTicket&) = delete;

    pid_t Pid() const { return _pid; }
    // Lets the held load go on.
    void ReleaseLoad()
    {
        if (_hold >= 0)
            ::close(_hold);
        _hold = -1;
    }
    // Reads until standard error holds `text` (true) or the program ends.
    bool WaitForError(const std::string& text)
    {
        while (err.find(text) == std::string::npos)
            if (!readSome())
                return false;
        return true;
    }
    // Reads to the end and waits for the program; its status as
    // RunProgram gives it (-1 when it did not exit normally).
    qeltest::ProgramRun Finish()
    {
        while (readSome()) {
        }
        if (_hung && _pid > 0)
            ::kill(_pid, SIGKILL);
        qeltest::ProgramRun run;
        run.started = _pid > 0;
        int status = 0;
        if (_pid > 0 && ::waitpid(_pid, &status, 0) == _pid && WIFEXITED(status))
            run.exitStatus = WEXITSTATUS(status);
        _pid = -1;
        run.out = out;
        run.err = err;
        return run;
    }

    std::string out, err;

private:
    // One read from whichever pipe has something; false once both ended,
    // or when the program said nothing for the guard's time (a hang, which
    // then fails the test instead of stopping the suite).
    bool readSome()
    {
        pollfd wait[2] = {{_out, POLLIN, 0}, {_err, POLLIN, 0}};
        if (_out < 0 && _err < 0)
            return false;
        const int ready = ::poll(wait, 2, kGuardMilliseconds);
        if (ready < 0)
            return errno == EINTR;
        if (ready == 0) {
            err += "(the program said nothing more for the guard's time)";
            _hung = true;
            return false;
        }
        for (int i = 0; i < 2; ++i) {
            if (!(wait[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            const ssize_t n = ::read(wait[i].fd, buffer, sizeof buffer);
            if (n > 0)
                (i == 0 ? out : err).append(buffer, size_t(n));
            else {
                ::close(wait[i].fd);
                (i == 0 ? _out : _err) = -1;
            }
        }
        return true;
    }

    pid_t _pid = -1;
    int _out = -1, _err = -1, _hold = -1;
    bool _hung = false;
};

// An interrupt while the interpreter runs a page that never ends: the job
// stops, the program says it was interrupted and exits with 128 and the
// signal, and nothing of the job is left (no output, no preview, and the
// run's temporary folder gone). Before, the signal ended the program where
// it stood and its folder stayed.
TEST_F(RipTicket, AnInterruptStopsAPageThatNeverEndsAndTheRunSaysSo)
{
    const std::string page = dir.write("loop.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 72\n"
                                                   "%%EndComments\n(looping) print flush { } loop\n");
    const std::string ticket = dir.write("loop.xml", TicketWithSource(page));
    const fs::path shared = dir.path() / "shared-tmp";
    fs::create_directories(shared);
    for (const auto& [signal, name] : {std::pair{SIGINT, "SIGINT"}, std::pair{SIGTERM, "SIGTERM"}}) {
        const fs::path output = dir.path() / "loop.tif";
        TRunningTicket run({ticket, "-o", output.string()},
                           {{{"QEL_PLATFORM_ROOT", Root().string()}, {"TMPDIR", shared.string()}}, {"TEMP"}});
        ASSERT_GT(run.Pid(), 0);
        // The page is being interpreted.
        ASSERT_TRUE(run.WaitForError("looping")) << run.err;
        ASSERT_EQ(::kill(run.Pid(), signal), 0);
        const qeltest::ProgramRun ended = run.Finish();
        EXPECT_EQ(ended.exitStatus, 128 + signal) << name << ": " << ended.err;
        // What the page printed ("looping", no line end), then the one line:
        // nothing of the engine's workers the stop reached.
        EXPECT_EQ(ended.err,
                  "loopingqelRipTicket: " + ticket + ": interrupted by " + name + "; the job was stopped\n");
        EXPECT_EQ(ended.out, "") << name;
        EXPECT_FALSE(fs::exists(output)) << name;
        EXPECT_FALSE(fs::exists(dir.path() / "loop_128x128.jpg")) << name;
        EXPECT_EQ(EverythingBelow(shared), (std::vector<std::string>{"qel-" + std::to_string(::geteuid())}))
            << name;
    }
}

// An interrupt while the ticket loads stops the load there: the run says it
// was interrupted, exits with 128 and the signal, and tells none of what
// the rest of the ticket would have warned of. Before, the load ran to its
// end whatever came, for as long as the ticket made it last.
TEST_F(RipTicket, AnInterruptWhileTheTicketLoadsStopsTheLoad)
{
    const std::string ticket = dir.write("long.xml", qeltest::UnreadValuesTicket(2000));
    for (const auto& [signal, name] : {std::pair{SIGINT, "SIGINT"}, std::pair{SIGTERM, "SIGTERM"}}) {
        const fs::path output = dir.path() / "long.tif";
        TRunningTicket run({ticket, "-o", output.string()}, {{{"QEL_PLATFORM_ROOT", Root().string()}}, {}},
                           true);
        ASSERT_GT(run.Pid(), 0);
        ASSERT_TRUE(run.WaitForError("qelRipTicket: the ticket loads")) << run.err;
        ASSERT_EQ(::kill(run.Pid(), signal), 0);
        const qeltest::ProgramRun ended = run.Finish();
        EXPECT_EQ(ended.exitStatus, 128 + signal) << name << ": " << ended.err;
        EXPECT_NE(ended.err.find("qelRipTicket: " + ticket + ": interrupted by " + name), std::string::npos)
            << ended.err;
        EXPECT_EQ(ended.err.find("Resolutin"), std::string::npos) << ended.err;
        EXPECT_FALSE(fs::exists(output)) << name;
    }
}

// A ticket's warnings are told up to the engine's bound, then counted in one
// line.
TEST_F(RipTicket, WarningsBeyondTheBoundAreCountedInOneLine)
{
    const std::string ticket = dir.write("many.xml", qeltest::UnreadValuesTicket(1000));
    const fs::path output = dir.path() / "many.tif";
    // A page of no objects: the job fails as it is made, after its load.
    const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
    ASSERT_TRUE(run.started);
    size_t told = 0;
    for (size_t at = run.err.find("is not one the engine reads"); at != std::string::npos;
         at = run.err.find("is not one the engine reads", at + 1))
        ++told;
    EXPECT_EQ(told, 100u);
    EXPECT_NE(run.err.find("qelRipTicket: 900 more warnings are not shown\n"), std::string::npos) << run.err;
}

// The folder of a run that was killed goes when the next run starts the
// engine; that of a run still going stays.
TEST_F(RipTicket, AKilledRunsTemporaryFolderGoesAtTheNextStart)
{
    const pid_t killed = ::fork();
    if (killed == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(killed, &status, 0);
    const fs::path shared = dir.path() / "shared-tmp";
    const std::string user = "shared-tmp/qel-" + std::to_string(::geteuid());
    fs::create_directories(dir.path() / user);
    ::chmod((dir.path() / user).c_str(), 0700);
    dir.write(user + "/qelRipEngine-dead01/qel-1/xjb5/card.xml", "<Job/>");
    dir.write(user + "/qelRipEngine-dead01/gs_scratch", "left by a page");
    dir.write(user + "/qelRipEngine-dead01.owner", std::to_string(killed) + "\n");
    dir.write(user + "/qelRipEngine-live01/gs_scratch", "in use");
    dir.write(user + "/qelRipEngine-live01.owner", std::to_string(::getpid()) + "\n");
    fs::copy_file(fs::path(QEL_SAMPLES_DIR) / "design.tif", dir.path() / "design.tif");
    const std::string ticket = dir.write("sweep.xml", SampleTicketWith("", 1));
    const qeltest::ProgramRun run = RunTicketIn(shared, {ticket}, Root());
    ASSERT_TRUE(run.ok()) << run.out << run.err;
    EXPECT_EQ(EverythingBelow(dir.path() / user),
              (std::vector<std::string>{"qelRipEngine-live01", "qelRipEngine-live01.owner",
                                        "qelRipEngine-live01/gs_scratch"}));
}

// A zip archive of stored entries, written byte by byte so that it may hold
// names no archiver of ours writes.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    auto crc32 = [](const std::string& bytes) {
        uint32_t crc = 0xFFFFFFFFu;
        for (unsigned char b : bytes) {
            crc ^= b;
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    auto put = [](std::string& to, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            to += char((value >> (8 * i)) & 0xFF);
    };
    std::string archive, directory;
    for (const auto& [name, bytes] : entries) {
        const uint32_t offset = uint32_t(archive.size()), crc = crc32(bytes), size = uint32_t(bytes.size());
        std::string common;
        put(common, 10, 2), put(common, 0, 2), put(common, 0, 2), put(common, 0, 2), put(common, 0x21, 2);
        put(common, crc, 4), put(common, size, 4), put(common, size, 4),
            put(common, uint32_t(name.size()), 2);
        put(common, 0, 2);
        put(archive, 0x04034b50, 4), archive += common, archive += name, archive += bytes;
        put(directory, 0x02014b50, 4), put(directory, 0x031E, 2), directory += common;
        put(directory, 0, 2), put(directory, 0, 2), put(directory, 0, 2), put(directory, 0, 4);
        put(directory, offset, 4), directory += name;
    }
    const uint32_t at = uint32_t(archive.size());
    archive += directory;
    put(archive, 0x06054b50, 4), put(archive, 0, 2), put(archive, 0, 2),
        put(archive, uint32_t(entries.size()), 2);
    put(archive, uint32_t(entries.size()), 2), put(archive, uint32_t(directory.size()), 4),
        put(archive, at, 4);
    put(archive, 0, 2);
    return archive;
}

TEST_F(RipTicket, AContainerWithAnEntryThatClimbsOutFailsItsJob)
{
    const std::string design = qeltest::TempDir::read(fs::path(QEL_SAMPLES_DIR) / "design.tif");
    const std::string ticket = TicketWithSource("design.tif");
    const fs::path output = dir.path() / "out.tif";
    // The sound container renders; one more entry that climbs out of the
    // folder, or one named from the root, makes it hostile.
    const qeltest::ProgramRun sound = RunTicketBounded(
        {dir.write("sound.xjb", StoredZip({{"Order/order.xml", ticket}, {"Order/design.tif", design}})), "-o",
         output.string()},
        Root());
    ASSERT_TRUE(sound.ok()) << sound.out << sound.err;
    fs::remove(output);
    for (const std::string& refused :
         {std::string("Order/data/../../../escaped.txt"), (dir.path() / "escaped.txt").string()}) {
        const std::string container = dir.write(
            "hostile.xjb",
            StoredZip({{"Order/order.xml", ticket}, {"Order/design.tif", design}, {refused, "out"}}));
        const qeltest::ProgramRun run = RunTicketBounded({container, "-o", output.string()}, Root());
        EXPECT_EQ(run.exitStatus, 1) << refused << ": " << run.out << run.err;
        EXPECT_NE(run.err.find("the job failed"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << refused;
        EXPECT_FALSE(fs::exists(output)) << refused;
    }
}

// A container cut short, as a broken download leaves it, says so and where,
// once; before, only "XJB file parse error", then that and "Job exception"
// after the cause.
TEST_F(RipTicket, AContainerCutShortSaysSoNamingIt)
{
    const std::string whole =
        StoredZip({{"Order/order.xml", TicketWithSource("design.tif")},
                   {"Order/design.tif", qeltest::TempDir::read(fs::path(QEL_SAMPLES_DIR) / "design.tif")}});
    const std::string container = dir.write("cut.xjb", whole.substr(0, whole.size() / 2));
    const fs::path output = dir.path() / "out.tif";
    const qeltest::ProgramRun run = RunTicketBounded({container, "-o", output.string()}, Root());
    EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
    EXPECT_EQ(run.err, "qelRipTicket: " + container + ": the job failed: the container " + container +
                           " is cut short or damaged: its list of entries cannot be read\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(output));
}

// A ticket of one RGB page of the given size in points at 150 dpi showing
// the sample design `objects` times.
std::string PageOfPoints(const std::string& side, int objects = 1)
{
    std::string placed;
    for (int i = 1; i <= objects; ++i)
        placed += "<Object Id=\"" + std::to_string(i) + "\" SourceID=\"1\" left=\"10\" top=\"10\"/>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"1\" URL=\"" QEL_SAMPLES_DIR
           "/design.tif\"/></Sources><Output><ResolutionX>150</ResolutionX><ResolutionY>150</ResolutionY>"
           "<ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space><BitsPerComponent>8</BitsPerComponent>"
           "<OutputFileName>huge</OutputFileName><OutputFormat>tif</OutputFormat></Output>"
           "<Layout ResolutionX=\"150\" ResolutionY=\"150\"><Page Id=\"1\" width=\"" +
           side + "\" height=\"" + side + "\"><Objects>" + placed + "</Objects></Page></Layout></Job>\n";
}

// Every copy renders the ticket's objects again: copies count toward the
// cap on objects. A count beyond the cap is refused when the ticket is read,
// naming the element, the value, its line and the cap; copies of the
// ticket's objects beyond it are refused before anything is rendered.
TEST_F(RipTicket, CopiesCountTowardTheCapOnObjects)
{
    const struct {
        const char* preference;
        const char* copies;
        int objects;
        std::string said;
    } cases[] = {
        {"", "2000000000", 1,
         "line 3: Output Copies 2000000000 is more than the limit of 100000 objects a ticket "
         "(MaxTicketObjects): each copy renders the ticket's objects again"},
        {"<MaxTicketObjects>30</MaxTicketObjects>", "11", 3,
         "The ticket copies.xml asks for 11 copies (Output Copies) of 3 objects, 33 objects: more than the "
         "limit of 30 objects a ticket (MaxTicketObjects)"},
        {"<MaxTicketObjects>30</MaxTicketObjects>", "31", 1,
         "line 3: Output Copies 31 is more than the limit of 30 objects a ticket (MaxTicketObjects): each "
         "copy renders the ticket's objects again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.copies) + " " + std::to_string(c.objects));
        dir.write("root/home/qelRipMonitor/Preferences/qelRipMonitor.xml",
                  std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Preferences>") + c.preference +
                      "</Preferences>\n");
        std::string text = PageOfPoints("100", c.objects);
        text.replace(text.find("<Output>"), 8, std::string("<Output>\n<Copies>") + c.copies + "</Copies>\n");
        const std::string ticket = dir.write("copies.xml", text);
        const fs::path output = dir.path() / "copies.tif";
        const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
        EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(output));
        EXPECT_FALSE(fs::exists(dir.path() / "copies_c1.tif"));
    }
}

// A ticket of `fanOut` sources, each the file `next`, and as many objects,
// each placing one of them, on a page of 20 x 10 points.
std::string FanningTicket(const std::string& next, int fanOut)
{
    std::string sources, objects;
    for (int i = 1; i <= fanOut; ++i) {
        const std::string id = std::to_string(i);
        sources += "<Source Id=\"" + id + "\" URL=\"" + next + "\"/>";
        objects += "<Object Id=\"" + id + "\" SourceID=\"" + id + "\" left=\"0\" top=\"0\"/>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources>" + sources +
           "</Sources><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>"
           "<ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space><BitsPerComponent>8</BitsPerComponent>"
           "<OutputFileName>fan</OutputFileName><OutputFormat>tif</OutputFormat></Output>"
           "<Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" width=\"20\" height=\"10\"><Objects>" +
           objects + "</Objects></Page></Layout></Job>\n";
}

// Nested tickets each within the object cap that fan out to one another
// (three levels below the ticket, 8 ways each: 8 + 64 + 512 objects under a
// cap of 200; 50 ways four levels deep made 50^4 nested jobs) are refused
// at the cap before anything is rendered: the cap counts the objects of the
// whole tree of nested tickets, naming the ticket and MaxTicketObjects.
TEST_F(RipTicket, NestedTicketsFanningOutCountTowardTheCapOnObjects)
{
    dir.write("root/home/qelRipMonitor/Preferences/qelRipMonitor.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Preferences><MaxTicketObjects>200</MaxTicketObjects>"
              "</Preferences>\n");
    ASSERT_TRUE(riptest::WriteRgbTiff(dir.path() / "pic.tif", 20, 10, {255, 0, 0}));
    dir.write("t2.xml", FanningTicket("pic.tif", 8));
    dir.write("t1.xml", FanningTicket("t2.xml", 8));
    const std::string ticket = dir.write("t0.xml", FanningTicket("t1.xml", 8));
    const fs::path output = dir.path() / "fan.tif";
    const qeltest::ProgramRun run = RunTicketBounded({ticket, "-o", output.string()}, Root());
    EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("The ticket t0.xml with the tickets it nests has "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(" objects: more than the limit of 200 objects a ticket (MaxTicketObjects)"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(output));

    // The same tree under the default cap renders.
    fs::remove(dir.path() / "root/home/qelRipMonitor/Preferences/qelRipMonitor.xml");
    const qeltest::ProgramRun sound = RunTicketBounded({ticket, "-o", output.string()}, Root());
    EXPECT_EQ(sound.exitStatus, 0) << sound.out << sound.err;
    EXPECT_TRUE(fs::exists(output));
}

// A page of PostScript that loops for ever (23 bytes, `{ } loop`) held
// its job Running for ever. A job has a time cap, MaxJobSeconds: past it
// the job is stopped, Ghostscript's run with it, and fails naming the cap
// and its value; nothing is written.
TEST_F(RipTicket, AJobRunningPastMaxJobSecondsFailsNamingTheCap)
{
    dir.write("root/home/qelRipMonitor/Preferences/qelRipMonitor.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Preferences><MaxJobSeconds>2</MaxJobSeconds>"
              "</Preferences>\n");
    dir.write("loops.ps", "%!PS\n{ } loop\nshowpage\n");
    const std::string ticket = dir.write("loops.xml", TicketWithSource("loops.ps"));
    const fs::path output = dir.path() / "loops.tif";
    const qeltest::ProgramRun run = RunTicketBounded({ticket, "-o", output.string()}, Root());
    EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("The job ran for more than the limit of 2 seconds a job (MaxJobSeconds) and was stopped"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(output));
}

// Copies that is no whole number is refused with its line, before anything
// is rendered; a count below one is warned of and makes one copy. Before,
// each made one copy without a word.
TEST_F(RipTicket, CopiesThatIsNoCountIsRefusedAndOneBelowOneIsWarnedOf)
{
    const struct {
        const char* copies;
        int status;
        std::string said;
    } cases[] = {
        {"abc", 1, "line 3: Output Copies \"abc\" is no count of copies; Copies is a whole number, 1 or more"},
        {"2.5", 1, "line 3: Output Copies \"2.5\" is no count of copies; Copies is a whole number, 1 or more"},
        {"3 copies", 1,
         "line 3: Output Copies \"3 copies\" is no count of copies; Copies is a whole number, 1 or more"},
        {"", 1, "line 3: Output Copies \"\" is no count of copies; Copies is a whole number, 1 or more"},
        {"0", 0, "line 3: Output Copies 0 is fewer than one copy; one copy is made"},
        {"-1", 0, "line 3: Output Copies -1 is fewer than one copy; one copy is made"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("Copies ") + c.copies);
        std::string text = PageOfPoints("100", 1);
        text.replace(text.find("<Output>"), 8, std::string("<Output>\n<Copies>") + c.copies + "</Copies>\n");
        const std::string ticket = dir.write("copies.xml", text);
        const fs::path output = dir.path() / "copies.tif";
        const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
        EXPECT_EQ(run.exitStatus, c.status) << run.out << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(fs::exists(output), c.status == 0);
        EXPECT_FALSE(fs::exists(dir.path() / "copies_c1.tif"));
        fs::remove(output);
        fs::remove(dir.path() / "copies_128x128.jpg");
    }
}

TEST_F(RipTicket, APageBeyondTheEnginesCapsIsRefusedWithWhatIsWrong)
{
    const struct {
        const char* side;
        std::vector<std::string> said;
    } cases[] = {
        // 625 000 pixels a side: within the image engine, beyond the cap.
        {"300000",
         {"The page 1 (300000 points x 300000 points) is 625000 x 625000 pixels", "390625000000 pixels",
          "more than the limit of 20000000000 pixels a page"}},
        // 20 833 333 pixels a side: more than the image engine holds.
        {"10000000",
         {"The page 1 (10000000 points x 10000000 points) is 20833333 x 20833333 pixels",
          "a page side may have at most 10000000 pixels"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        const std::string ticket = dir.write(std::string("huge-") + c.side + ".xml", PageOfPoints(c.side));
        const qeltest::ProgramRun run = RunTicket({ticket}, Root());
        EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
        for (const std::string& text : c.said)
            EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("qelWhite result error"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(dir.path() / "huge.tif"));
    }
}

// A page of one repetition of `cells` cells, each holding `members` objects.
std::string PageOfCells(int cells, int members)
{
    std::string placed;
    for (int i = 1; i <= members; ++i)
        placed += "<Object Id=\"" + std::to_string(i) + "\" SourceID=\"1\" width=\"8\" height=\"6\"/>";
    std::string ticket = PageOfPoints("200");
    const std::string object = "<Object Id=\"1\" SourceID=\"1\" left=\"10\" top=\"10\"/>";
    ticket.replace(ticket.find(object), object.size(),
                   "<Repetition Count=\"" + std::to_string(cells) + "\" MaxItems=\"20\">" + placed +
                       "</Repetition>");
    return ticket;
}

// The caps are the monitor's preferences: a job beyond one fails before it
// is rendered, naming the figure, the limit and the preference; a value
// that is no positive number keeps its default with a warning naming the
// key and the file.
TEST_F(RipTicket, TheCapsOfTheMonitorsPreferencesRefuseAJobBeyondThem)
{
    const fs::path preferences = Root() / "home" / "qelRipMonitor" / "Preferences" / "qelRipMonitor.xml";
    const struct {
        const char* preference;
        const char* side; // points
        int objects;      // a cell's, with cells
        std::string said; // "" renders
        int cells = 0;    // the cells of one repetition holding the objects
    } cases[] = {
        // 500 points at 150 dpi: 1042 x 1042 pixels, 3 bytes each.
        {"<MaxPagePixels>1000000</MaxPagePixels>", "500", 1,
         "The page 1 (500 points x 500 points) is 1042 x 1042 pixels (1085764 pixels): more than the limit "
         "of "
         "1000000 pixels a page (MaxPagePixels)"},
        {"<MaxPageBytes>3000000</MaxPageBytes>", "500", 1,
         "The page 1 (500 points x 500 points) is 1042 x 1042 pixels of 3 bands (3257292 bytes of output): "
         "more "
         "than the limit of 3000000 bytes a page (MaxPageBytes)"},
        {"<MaxTicketObjects>3</MaxTicketObjects>", "100", 3, ""},
        {"<MaxTicketObjects>3</MaxTicketObjects>", "100", 4,
         "The ticket caps.xml has 4 objects: more than the limit of 3 objects a ticket (MaxTicketObjects)"},
        {"<MaxPagePixels>2e6</MaxPagePixels><MaxTicketObjects>lots</MaxTicketObjects>", "100", 4, ""},
        // A repetition's objects count once a cell.
        {"<MaxTicketObjects>30</MaxTicketObjects>", "200", 3, "", 10},
        {"<MaxTicketObjects>30</MaxTicketObjects>", "200", 3,
         "The ticket caps.xml has 33 objects: more than the limit of 30 objects a ticket (MaxTicketObjects)",
         11},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preference + std::string(" ") + c.side + " " + std::to_string(c.objects) + " " +
                     std::to_string(c.cells));
        dir.write("root/home/qelRipMonitor/Preferences/qelRipMonitor.xml",
                  std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Preferences>") + c.preference +
                      "</Preferences>\n");
        const std::string ticket = dir.write("caps.xml", c.cells > 0 ? PageOfCells(c.cells, c.objects)
                                                                     : PageOfPoints(c.side, c.objects));
        const fs::path output = dir.path() / ("caps-" + std::to_string(++n) + ".tif");
        const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
        if (c.said.empty()) {
            EXPECT_EQ(run.exitStatus, 0) << run.err;
            EXPECT_TRUE(fs::exists(output));
        } else {
            // The cap's refusal alone: no failure of what it stopped follows it.
            EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
            EXPECT_EQ(run.err, "qelRipTicket: " + ticket + ": the job failed: " + c.said + "\n");
            EXPECT_EQ(run.out, "");
            EXPECT_FALSE(fs::exists(output));
        }
        if (std::string(c.preference).find("lots") != std::string::npos) {
            EXPECT_NE(run.err.find(preferences.string() +
                                   ": MaxTicketObjects is \"lots\", not a positive whole "
                                   "number; its default 100000 is used"),
                      std::string::npos)
                << run.err;
        } else if (c.said.empty()) {
            EXPECT_EQ(run.err, run.ok() ? DesignOnRgb(ticket) : "");
        }
    }
}

// Preferences that are no XML, and an element of them that is none the
// program reads (a misspelt MaxJobSeconds), are warned of as the monitor
// warns of them, naming the file; the job runs with the built-in values.
// Before, both were read without a word.
TEST_F(RipTicket, PreferencesThatAreNoXmlOrMisspeltAreWarnedOf)
{
    const std::string preferences =
        (Root() / "home" / "qelRipMonitor" / "Preferences" / "qelRipMonitor.xml").string();
    const struct {
        const char* what;
        std::string text;
        std::string said;
    } cases[] = {
        {"no XML", "<Preferences><MaxJobSeconds>5</MaxJobSeconds>\n",
         "qelRipTicket: The preferences " + preferences + " are no XML (line "},
        {"a misspelt element",
         "<?xml version=\"1.0\"?>\n<Preferences><MaxJobSecond>5</MaxJobSecond></Preferences>\n",
         "qelRipTicket: " + preferences +
             ": the element MaxJobSecond is no preference (the preferences are Cpu, MaxMemory, HotFolder, "
             "HotFolderActive, OutputFolder, MaxTicketSize, SourceFolder, MaxPagePixels, MaxPageBytes, "
             "MaxTicketObjects, MaxJobSeconds); it is ignored\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("root/home/qelRipMonitor/Preferences/qelRipMonitor.xml", c.text);
        const std::string ticket = dir.write("prefs.xml", PageOfPoints("100"));
        const fs::path output = dir.path() / "prefs.tif";
        const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.err.rfind(c.said, 0), 0u) << run.err;
        EXPECT_TRUE(fs::exists(output));
    }
}

// More objects than the default cap, written one by one or made by a
// repetition's cells (100 000 holding three): refused as soon as the ticket
// is read, where building and composing them held the queue for hours.
TEST_F(RipTicket, ATicketOfMoreObjectsThanTheDefaultCapIsRefusedAtOnce)
{
    const struct {
        const char* name;
        std::string ticket;
        const char* objects;
    } cases[] = {
        {"many.xml", PageOfPoints("100", 200000), "200000"},
        {"cells.xml", PageOfCells(100000, 3), "300000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string ticket = dir.write(c.name, c.ticket);
        const fs::path output = dir.path() / (std::string(c.name) + ".tif");
        const qeltest::ProgramRun run = RunTicketBounded({ticket, "-o", output.string()}, Root());
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        EXPECT_NE(run.err.find("The ticket " + std::string(c.name) + " has " + c.objects +
                               " objects: more than the limit of 100000 objects a ticket (MaxTicketObjects)"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(output));
    }
}

// What happens to the ticket and the output folder while the program runs,
// in the order the system saw it: "open ticket", "arrived <name>" (a file
// moved into the output folder), "overflow" (events lost).
class TFileEvents {
public:
    TFileEvents(const fs::path& ticket, const fs::path& outputFolder)
        : _fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (_fd < 0)
            return;
        _ticket = ::inotify_add_watch(_fd, ticket.c_str(), IN_OPEN);
        _output = ::inotify_add_watch(_fd, outputFolder.c_str(), IN_MOVED_TO);
    }
    ~TFileEvents()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    TFileEvents(const TFileEvents&) = delete;
    TFileEvents& operator=(const TFileEvents&) = delete;
    bool Watching() const { return _fd >= 0 && _ticket >= 0 && _output >= 0; }

    // Every event since the watches began (the system queues them as they
    // happen, so none is missed once the program has ended).
    std::vector<std::string> Read() const
    {
        std::vector<std::string> events;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(_fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->mask & IN_Q_OVERFLOW)
                    events.push_back("overflow");
                else if (e->wd == _ticket)
                    events.push_back("open ticket");
                else if (e->wd == _output && e->len > 0)
                    events.push_back("arrived " + std::string(e->name));
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        return events;
    }

private:
    int _fd = -1, _ticket = -1, _output = -1;
};

// The preview comes from the job that made the output, still open: the
// ticket is read for the output and not again once the output is there, and
// the preview arrives after it.
TEST_F(RipTicket, TheJobIsReadAndRenderedOnceForItsOutputAndItsPreview)
{
    fs::create_directories(dir.path() / "out");
    fs::copy_file(fs::path(QEL_SAMPLES_DIR) / "design.tif", dir.path() / "design.tif");
    const std::string ticket = dir.write("job.xml", SampleTicketWith("", 1));
    const TFileEvents events(ticket, dir.path() / "out");
    ASSERT_TRUE(events.Watching()) << std::strerror(errno);
    const qeltest::ProgramRun run =
        RunTicket({ticket, "-o", (dir.path() / "out" / "job.tif").string()}, Root());
    ASSERT_TRUE(run.ok()) << run.err;
    const std::vector<std::string> seen = events.Read();
    std::string all;
    for (const std::string& e : seen)
        all += e + "; ";
    const auto output = std::find(seen.begin(), seen.end(), "arrived job.tif");
    ASSERT_NE(output, seen.end()) << all;
    EXPECT_NE(std::find(seen.begin(), output, "open ticket"), output) << all;
    EXPECT_EQ(std::find(output, seen.end(), "open ticket"), seen.end()) << all;
    EXPECT_NE(std::find(output, seen.end(), "arrived job_128x128.jpg"), seen.end()) << all;
    EXPECT_EQ(std::find(seen.begin(), seen.end(), "overflow"), seen.end()) << all;
}

TEST_F(RipTicket, HelpSaysWhichPreferencesTheEngineRunsWith)
{
    const qeltest::ProgramRun run = RunTicket({"--help"}, Root());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("usage: qelRipTicket <ticket.xml|ticket.xjb>", 0), 0u) << run.out;
    for (const std::string& text :
         {(Root() / "home/qelRipMonitor/Preferences/qelRipMonitor.xml").string(),
          std::string("MaxPagePixels"), std::string("(20000000000)"), std::string("MaxPageBytes"),
          std::string("(160000000000)"), std::string("MaxTicketObjects"), std::string("(100000)")})
        EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
}

} // namespace

namespace {

// The sample ticket of SampleTicketWith with one line changed.
std::string SampleTicketChanging(const std::string& from, const std::string& to)
{
    std::string ticket = SampleTicketWith("", 1);
    ticket.replace(ticket.find(from), from.size(), to);
    return ticket;
}

// The program as a user without the right to override a folder's
// permissions runs it: itself when this process has no such right, else as
// the unmapped user of a new user namespace (whose root powers do not reach
// this process's files), with the folders it reads open to others. Its
// temporary folder is one of its own below `top`: in the namespace it is
// the overflow user, whose number a shared temporary folder's entries of
// other users show too.
qeltest::ProgramRun RunTicketUnprivileged(const std::vector<std::string>& arguments, const fs::path& top,
                                          const fs::path& root)
{
    std::vector<std::string> all = {QEL_RIPTICKET_PROGRAM};
    if (::geteuid() == 0) {
        all.insert(all.begin(), {"unshare", "--user", "--"});
        fs::permissions(top, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        fs::permissions(root, fs::perms::all, fs::perm_options::add);
    }
    const fs::path temporary = top / "temporary";
    fs::create_directories(temporary);
    all.insert(all.end(), arguments.begin(), arguments.end());
    return qeltest::RunProgram(all, {},
                               {{{"QEL_PLATFORM_ROOT", root.string()}, {"TMPDIR", temporary.string()}}, {}});
}

} // namespace

// A ticket or an output the job cannot take is named with its cause, in one
// line: the bad value with its element and the allowed values, the parser's
// words with the line and column, the folder and the system's reason.
TEST_F(RipTicket, ARefusedTicketOrOutputSaysWhatIsWrongAndWhere)
{
    fs::copy_file(fs::path(QEL_SAMPLES_DIR) / "design.tif", dir.path() / "design.tif");
    const std::string spaces = "sRGB, RGB, CMY, CMYK, LAB, GRAY, MULTICHANNEL, HSB, HSV, HSL, XYZ, LCH, "
                               "NCHA5, NCHA6, NCHA7, NCHA8";
    const std::string badSpace = dir.write("bad-space.xml", SampleTicketChanging("<Space>RGB", "<Space>FOO"));
    const std::string spaceText = qeltest::TempDir::read(badSpace);
    const std::string spaceLine = std::to_string(
        1 + std::count(spaceText.begin(), spaceText.begin() + long(spaceText.find("<Space>")), '\n'));
    const std::string mismatched =
        dir.write("mismatched.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job>\n  <Output>\n    <Space>RGB</Spice>\n"
                  "  </Output>\n</Job>\n");
    const std::string cut = dir.write("cut.xml", "<Job><Output>");
    const std::string sound = dir.write("sound.xml", SampleTicketWith("", 1));
    const std::string file = dir.write("a-file", "not a folder\n");
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string said;
    } cases[] = {
        {"a bad Space",
         {badSpace},
         "qelRipTicket: " + badSpace + ": the job failed: line " + spaceLine +
             ": Output Space FOO is none of the values it may take (" + spaces + ")\n"},
        {"a bad Space with an output",
         {badSpace, "-o", dir / "out.tif"},
         "qelRipTicket: " + badSpace + ": the job failed: line " + spaceLine +
             ": Output Space FOO is none of the values it may take (" + spaces + ")\n"},
        {"a mismatched tag",
         {mismatched},
         "qelRipTicket: " + mismatched +
             ": the job failed: Job has invalid format: Tag mismatch in line 4 column 16\n"},
        {"a ticket cut short",
         {cut, "-o", dir / "out.tif"},
         "qelRipTicket: " + cut +
             ": the job failed: Job has invalid format: No element found in line 1 column 13\n"},
        {"a file for the output folder",
         {sound, "-o", file + "/out.tif"},
         "qelRipTicket: " + sound + ": the job failed: The output folder " + file +
             " is a file, not a folder\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qeltest::ProgramRun run = RunTicket(c.arguments, Root());
        EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
        EXPECT_EQ(run.err, c.said);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(dir.path() / "out.tif"));
    EXPECT_FALSE(fs::exists(dir.path() / "sample-job.tif"));

    // A read-only output folder, named with the system's reason.
    const fs::path locked = dir.path() / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const qeltest::ProgramRun run =
        RunTicketUnprivileged({sound, "-o", (locked / "out.tif").string()}, dir.path(), Root());
    EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
    EXPECT_EQ(run.err, DesignOnRgb(sound) + "qelRipTicket: " + sound +
                           ": the job failed: No file can be made in the output folder " + locked.string() +
                           ": " + qeltest::SystemMessage(EACCES) + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(fs::is_empty(locked));
}

// An output named by -o that is a folder is refused before the job is read
// or rendered: before, the whole job rendered and its save then failed,
// naming a temporary file.
TEST_F(RipTicket, AnOutputThatIsAFolderIsRefusedBeforeTheJobRenders)
{
    fs::copy_file(fs::path(QEL_SAMPLES_DIR) / "design.tif", dir.path() / "design.tif");
    const std::string sound = dir.write("sound.xml", SampleTicketWith("", 1));
    const fs::path folder = dir.path() / "out";
    fs::create_directories(folder);
    const qeltest::ProgramRun run = RunTicket({sound, "-o", folder.string()}, Root());
    EXPECT_EQ(run.exitStatus, 2) << run.err;
    EXPECT_EQ(run.err, "qelRipTicket: -o " + folder.string() + " is a folder; name a file\n");
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(fs::is_empty(folder));
}

// An element the engine does not read is warned of with its line, and the
// job goes on as the ticket's other elements say: a misspelt resolution
// leaves the page at the resolution spelt right, an element of another tool
// is passed over.
TEST_F(RipTicket, AnElementTheEngineDoesNotReadIsWarnedOfWithItsLine)
{
    fs::copy_file(fs::path(QEL_SAMPLES_DIR) / "design.tif", dir.path() / "design.tif");
    const std::string ticket = dir.write(
        "misspelt.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Job>\n"
        "  <Sources><Source Id=\"1\" URL=\"design.tif\"/></Sources>\n"
        "  <Output>\n"
        "    "
        "<ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY><ResolutionUnits>dpi</ResolutionUnits>\n"
        "    <resolutionxx>600</resolutionxx>\n"
        "    <Space>RGB</Space><BitsPerComponent>8</BitsPerComponent>\n"
        "    <OutputFileName>sample-job</OutputFileName><OutputFormat>tif</OutputFormat>\n"
        "  </Output>\n"
        "  <OtherTool Setting=\"1\"/>\n"
        "  <Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" width=\"260\" "
        "height=\"200\"><Objects>"
        "<Object Id=\"1\" SourceID=\"1\" left=\"10\" top=\"10\"/></Objects></Page></Layout>\n"
        "</Job>\n");
    const fs::path output = dir.path() / "sample-job.tif";
    const qeltest::ProgramRun run = RunTicket({ticket}, Root());
    ASSERT_TRUE(run.ok()) << run.out << run.err;
    EXPECT_EQ(run.err,
              "qelRipTicket: " + ticket +
                  ": line 6: the element resolutionxx of Output is not one the engine reads; it is ignored\n"
                  "qelRipTicket: " +
                  ticket +
                  ": line 10: the element OtherTool of Job is not one the engine reads; it is ignored\n" +
                  DesignOnRgb(ticket));
    EXPECT_EQ(run.out, output.string() + "\n" + (dir.path() / "sample-job_128x128.jpg").string() + "\n");
    const TPlates t = ReadPlates(output, {});
    EXPECT_EQ(t.width, 260u);
    EXPECT_EQ(t.height, 200u);

    // A container's ticket is named by the container and its entry.
    const std::string container = dir.write(
        "misspelt.xjb",
        StoredZip({{"Order/order.xml", qeltest::TempDir::read(ticket)},
                   {"Order/design.tif", qeltest::TempDir::read((dir.path() / "design.tif").string())}}));
    const qeltest::ProgramRun packed = RunTicket({container, "-o", dir / "packed.tif"}, Root());
    ASSERT_TRUE(packed.ok()) << packed.out << packed.err;
    EXPECT_EQ(packed.err.substr(0, packed.err.find('\n') + 1),
              "qelRipTicket: " + container +
                  " (Order/order.xml): line 6: the element resolutionxx of Output is not one the engine "
                  "reads; it is "
                  "ignored\n");
    // The job's own warnings name it so too.
    const std::string plates = DesignOnRgb(container + " (Order/order.xml)");
    EXPECT_EQ(packed.err.substr(packed.err.size() - std::min(packed.err.size(), plates.size())), plates);

    // The sample ticket, all of whose elements the engine reads, warns of none.
    const qeltest::ProgramRun sample =
        RunTicket({QEL_SAMPLES_DIR "/job.xml", "-o", dir / "sample.tif"}, Root());
    ASSERT_TRUE(sample.ok()) << sample.err;
    EXPECT_EQ(sample.err, "");
}

namespace {

// The sample ticket with each of `changes` made once, in order.
std::string SampleTicketChanged(const std::vector<std::pair<std::string, std::string>>& changes)
{
    std::string ticket = qeltest::TempDir::read(QEL_SAMPLES_DIR "/job.xml");
    for (const auto& [from, to] : changes)
        ticket.replace(ticket.find(from), from.size(), to);
    return ticket;
}

// The line, from 1, on which `text` first stands in `ticket`.
int LineOf(const std::string& ticket, const std::string& text)
{
    return 1 + int(std::count(ticket.begin(), ticket.begin() + long(ticket.find(text)), '\n'));
}

} // namespace

// The sample ticket misspelt below its layout, as a user might: each wrong
// element is warned of with its line and its parent; the job goes on as
// before without what it passed over (without the one object), or fails
// saying what is left: a page whose objects are all passed over would be
// written blank, and a layout without a page has nothing to write.
TEST_F(RipTicket, AMisspellingBelowTheLayoutIsWarnedOfWithItsLine)
{
    for (const char* name : {"design.tif", "page.pdf"})
        fs::copy_file(fs::path(QEL_SAMPLES_DIR) / name, dir.path() / name);
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> changes;
        std::string element, parent;
        std::string failure; // "" when the job renders
    } cases[] = {
        {"objects",
         {{"<Objects>", "<Objets>"}, {"</Objects>", "</Objets>"}},
         "Objets",
         "Page",
         "line @page: the Page 1 draws nothing, as each of its objects is left out: the element Objets of "
         "Page "
         "on line @element is not one the engine reads"},
        {"an object", {{"<Object ", "<Objetc "}}, "Objetc", "Objects", ""},
        {"the page",
         {{"<Page ", "<Pgae "}, {"</Page>", "</Pgae>"}},
         "Pgae",
         "Layout",
         "Layout is empty: the Layout holds no Page element"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = SampleTicketChanged(c.changes);
        const std::string ticket = dir.write("misspelt-" + std::to_string(++n) + ".xml", text);
        const fs::path output = dir.path() / ("misspelt-" + std::to_string(n) + ".tif");
        const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
        const std::string warning = "qelRipTicket: " + ticket + ": line " +
                                    std::to_string(LineOf(text, "<" + c.element)) + ": the element " +
                                    c.element + " of " + c.parent +
                                    " is not one the engine reads; it is ignored\n";
        if (c.failure.empty()) {
            EXPECT_EQ(run.exitStatus, 0) << run.err;
            EXPECT_EQ(run.err, warning);
            EXPECT_TRUE(fs::exists(output));
        } else {
            std::string failure = c.failure;
            for (const auto& [mark, at] :
                 {std::pair<std::string, std::string>{"@page", "<Page "}, {"@element", "<" + c.element}})
                if (const size_t place = failure.find(mark); place != std::string::npos)
                    failure.replace(place, mark.size(), std::to_string(LineOf(text, at)));
            EXPECT_EQ(run.exitStatus, 1) << run.err;
            EXPECT_EQ(run.err, warning + "qelRipTicket: " + ticket + ": the job failed: " + failure + "\n");
            EXPECT_EQ(run.out, "");
            EXPECT_FALSE(fs::exists(output));
        }
    }
}

// A RIP settings file that is missing, a folder or no XML fails the job
// saying so, named as the user gave it, with or without an output named.
TEST_F(RipTicket, ARipSettingsFileThatCannotBeReadIsNamedWithItsCause)
{
    for (const char* name : {"design.tif", "page.pdf"})
        fs::copy_file(fs::path(QEL_SAMPLES_DIR) / name, dir.path() / name);
    const std::string ticket = dir.write("job.xml", qeltest::TempDir::read(QEL_SAMPLES_DIR "/job.xml"));
    const std::string cut = dir.write("cut-settings.xml", "<PrintScheme><JobSettings>\n");
    const std::string missing = (dir.path() / "none" / "settings.xml").string();
    const struct {
        std::string settings;
        std::string said;
    } cases[] = {
        {missing, missing + " does not exist"},
        {dir.path().string(), dir.path().string() + " is not a file"},
        {cut, cut + ": No element found in line 2 column 0"},
    };
    for (const auto& c : cases)
        for (const bool withOutput : {false, true}) {
            SCOPED_TRACE(c.settings + (withOutput ? " with an output" : ""));
            std::vector<std::string> arguments = {ticket, "-p", c.settings};
            if (withOutput)
                arguments.insert(arguments.end(), {"-o", (dir.path() / "out.tif").string()});
            const qeltest::ProgramRun run = RunTicket(arguments, Root());
            EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
            EXPECT_EQ(run.err,
                      "qelRipTicket: " + ticket + ": the job failed: Settings file error: " + c.said + "\n");
            EXPECT_EQ(run.out, "");
        }
    EXPECT_FALSE(fs::exists(dir.path() / "out.tif"));
    EXPECT_FALSE(fs::exists(dir.path() / "sample-job.tif"));
}

// One page of 20 x 10 points at 72 dpi showing the source `url`, written as
// "<name>.tif" beside the ticket.
std::string OnePageTicket(const std::string& url, const std::string& name, const std::string& transforms = "",
                          const std::string& output = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job>" +
           (url.empty() ? std::string() : "<Sources><Source Id=\"1\" URL=\"" + url + "\"/></Sources>") +
           "<Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY><ResolutionUnits>dpi</"
           "ResolutionUnits>"
           "<Space>RGB</Space><BitsPerComponent>8</BitsPerComponent><OutputFileName>" +
           name + "</OutputFileName><OutputFormat>tif</OutputFormat>" + output +
           "</Output>"
           "<Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" width=\"20\" height=\"10\"><Objects>"
           "<Object Id=\"1\" " +
           (url.empty() ? std::string("width=\"20\" height=\"10\"") : std::string("SourceID=\"1\"")) + ">" +
           (transforms.empty() ? "" : "<Transformations>" + transforms + "</Transformations>") +
           "</Object></Objects></Page></Layout></Job>\n";
}

// The RGB samples of the pixel at (x, y) of an 8-bit contiguous TIFF.
std::vector<uint8_t> PixelOf(const fs::path& file, uint32_t x, uint32_t y)
{
    const TPlates plates = ReadPlates(file, {{x, y}});
    return plates.pixels.empty() ? std::vector<uint8_t>() : plates.pixels.front();
}

// The run of the ticket "opened" (which warns of Resolutin) when `change`
// turns it into the ticket "changed" (which would warn of Compresion) while
// the run holds its load: its warnings, its output's name and the output
// are those of the ticket it opened.
void ExpectTheTicketAsOpened(const qeltest::TempDir& dir, const fs::path& root,
                             const std::function<void(const std::string& ticket, const std::string& changed)>& change)
{
    const fs::path folder = dir.path();
    const std::string ticket = dir.write("job.xml", OnePageTicket("", "opened", "", "<Resolutin>72</Resolutin>"));
    TRunningTicket run({ticket}, {{{"QEL_PLATFORM_ROOT", root.string()}}, {}}, true);
    ASSERT_GT(run.Pid(), 0);
    ASSERT_TRUE(run.WaitForError("qelRipTicket: the ticket loads")) << run.err;
    change(ticket, OnePageTicket("", "changed", "", "<Compresion>none</Compresion>"));
    run.ReleaseLoad();
    const qeltest::ProgramRun ended = run.Finish();
    const fs::path output = folder / "opened.tif";
    EXPECT_EQ(ended.exitStatus, 0) << ended.err;
    EXPECT_EQ(ended.out, output.string() + "\n" + (folder / "opened_128x128.jpg").string() + "\n");
    EXPECT_NE(ended.err.find("Resolutin"), std::string::npos) << ended.err;
    EXPECT_EQ(ended.err.find("Compresion"), std::string::npos) << ended.err;
    EXPECT_TRUE(fs::is_regular_file(output));
    EXPECT_FALSE(fs::exists(folder / "changed.tif"));
}

// The run reads its ticket once: a ticket put in its place while the first
// one loads (another output, other warnings) is none of the run's.
TEST_F(RipTicket, ATicketReplacedWhileItLoadsIsNotReadAgain)
{
    ExpectTheTicketAsOpened(dir, Root(), [&](const std::string& ticket, const std::string& changed) {
        const std::string replacement = dir.write("next.xml", changed);
        ASSERT_EQ(::rename(replacement.c_str(), ticket.c_str()), 0);
    });
}

// The run reads and parses its ticket once: a ticket rewritten in place
// (the same file, other bytes) while it is read is classified and loaded
// on the bytes read first. Before, the classification parsed the ticket
// whole and the load read the file again, so the job was the rewritten
// ticket's.
TEST_F(RipTicket, ATicketRewrittenInPlaceWhileItLoadsIsLoadedFromTheBytesReadFirst)
{
    ExpectTheTicketAsOpened(dir, Root(), [](const std::string& ticket, const std::string& changed) {
        // The same inode, truncated and written anew.
        const int fd = ::open(ticket.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        const bool written = ::write(fd, changed.data(), changed.size()) == ssize_t(changed.size());
        ::close(fd);
        ASSERT_TRUE(written);
    });
}

// A ticket nested in another names its picture relative to its own folder;
// the program runs from a folder that holds another picture of that name.
// The inner ticket's own picture is the one rendered.
TEST_F(RipTicket, ANestedTicketRunFromAnotherWorkingFolderReadsItsOwnSource)
{
    fs::create_directories(dir.path() / "jobs/inner");
    fs::create_directories(dir.path() / "elsewhere");
    ASSERT_TRUE(riptest::WriteRgbTiff(dir.path() / "jobs/inner/pic.tif", 20, 10, {255, 0, 0}));
    ASSERT_TRUE(riptest::WriteRgbTiff(dir.path() / "elsewhere/pic.tif", 20, 10, {0, 0, 255}));
    dir.write("jobs/inner/inner.xml", OnePageTicket("pic.tif", "inner"));
    dir.write("jobs/outer.xml", OnePageTicket("inner/inner.xml", "outer"));
    const std::string command = "cd '" + (dir.path() / "elsewhere").string() + "' && exec '" +
                                QEL_RIPTICKET_PROGRAM + "' ../jobs/outer.xml";
    const qeltest::ProgramRun run =
        qeltest::RunProgram({"sh", "-c", command}, {}, {{{"QEL_PLATFORM_ROOT", Root().string()}}, {}});
    ASSERT_TRUE(run.ok()) << run.out << run.err;
    EXPECT_EQ(PixelOf(dir.path() / "jobs/outer.tif", 10, 5), (std::vector<uint8_t>{255, 0, 0}));
}

// A nested ticket's elements the engine does not read are warned of as the
// outer ticket's are, each once, with the nested ticket's name and line;
// the job goes on.
TEST_F(RipTicket, ANestedTicketsUnreadElementsAreWarnedOfWithTheirLines)
{
    fs::create_directories(dir.path() / "jobs/inner");
    ASSERT_TRUE(riptest::WriteRgbTiff(dir.path() / "jobs/inner/pic.tif", 20, 10, {255, 0, 0}));
    std::string inner = OnePageTicket("pic.tif", "inner");
    inner.replace(inner.find("<Space>"), 0, "\n<resolutionxx>600</resolutionxx>\n");
    inner.replace(inner.find("<Layout"), 0, "<OtherTool Setting=\"1\"/>\n");
    const std::string nested = dir.write("jobs/inner/inner.xml", inner);
    const std::string ticket = dir.write("jobs/outer.xml", OnePageTicket("inner/inner.xml", "outer"));
    const qeltest::ProgramRun run = RunTicket({ticket}, Root());
    ASSERT_TRUE(run.ok()) << run.out << run.err;
    const std::string shown = fs::canonical(nested).string();
    EXPECT_EQ(run.err,
              "qelRipTicket: " + shown +
                  ": line 3: the element resolutionxx of Output is not one the engine reads; it is "
                  "ignored\n"
                  "qelRipTicket: " +
                  shown +
                  ": line 4: the element OtherTool of Job is not one the engine reads; it is ignored\n");
    EXPECT_EQ(PixelOf(dir.path() / "jobs/outer.tif", 10, 5), (std::vector<uint8_t>{255, 0, 0}));
}

// A curve file that is a FIFO fails its job at once instead of waiting for
// a writer for ever, and the job's message is the link's reason alone, not
// the object's failure after it.
TEST_F(RipTicket, ATransformsFileThatIsAFifoFailsTheJobAtOnce)
{
    const fs::path fifo = dir.path() / "curves.lut";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string ticket = dir.write(
        "hostile.xml", OnePageTicket("", "hostile", "<MapLut Filename=\"" + fifo.string() + "\"/>"));
    const qeltest::ProgramRun run = RunTicketBounded({ticket}, Root());
    EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
    EXPECT_EQ(run.err, "qelRipTicket: " + ticket + ": the job failed: Cannot open file: " +
                           fs::canonical(fifo).string() + " is not a regular file (a FIFO)\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(dir.path() / "hostile.tif"));
}

// A colour card's colorations, layout or system file that is a FIFO fails
// its job at once, naming the file, instead of waiting for a writer for
// ever; nothing is written.
TEST_F(RipTicket, AColourCardsFileThatIsAFifoFailsTheJobNamingIt)
{
    ASSERT_TRUE(riptest::WriteRgbTiff(dir.path() / "design.tif", 6, 4, {30, 60, 90}));
    const std::string ticket = dir.write(
        "card.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"5\" URL=\"design.tif\"/>"
        "<Source Id=\"11\" URL=\"card.xcm\"/><Source Id=\"12\" URL=\"card.lyt\"/>"
        "<Source Id=\"14\" URL=\"system.sys\"/></Sources><Output><ResolutionX>72</ResolutionX>"
        "<ResolutionY>72</ResolutionY><ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space>"
        "<BitsPerComponent>8</BitsPerComponent><OutputFileName>card</OutputFileName>"
        "<OutputFormat>tif</OutputFormat></Output><Layout ResolutionX=\"72\" ResolutionY=\"72\">"
        "<Page Id=\"1\" width=\"100\" height=\"110\"><Objects><Object Id=\"1\" SourceID=\"5\" "
        "width=\"100\" height=\"110\"><Transformations><Colorlayout coloID=\"11\" lytID=\"12\" "
        "sysID=\"14\" index=\"0\" bodyDir=\"V\"/></Transformations></Object></Objects></Page></Layout>"
        "</Job>\n");
    const std::string colorations =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Colorations Name=\"Set\"><Coloration Name=\"Card\">"
        "<ProfileInfo Alias=\"@sRGB\" Space=\"RGB\"/><ColorationItem ID=\"1\" ChannelNo=\"0\" "
        "ChannelName=\"C0\" Method=\"Multiply\" Visible=\"Y\"><Gradient Space=\"RGB\" UseProfile=\"N\">"
        "200,0,40@0;255,255,255@255</Gradient></ColorationItem></Coloration></Colorations>";
    const std::string layout =
        "<HEADER WIDTH=\"100\" HEIGHT=\"20\" <TEXT STRING=\"Card\" TOP=\"2\" LEFT=\"2\" WIDTH=\"60\" "
        "HEIGHT=\"14\" FONT_SIZE=\"10\">><BODY WIDTH=\"100\" HEIGHT=\"30\" <FILTERCOLOR NAME=\"Color\" "
        "TOP=\"5\" LEFT=\"5\" WIDTH=\"40\" HEIGHT=\"20\">>";
    // The card's files as they are, and the one of each row a FIFO.
    const auto writeFiles = [&] {
        for (const char* name : {"card.xcm", "card.lyt", "system.sys"})
            fs::remove(dir.path() / name);
        dir.write("card.xcm", colorations);
        dir.write("card.lyt", layout);
        dir.write("system.sys", "<System/>");
    };
    writeFiles();
    const qeltest::ProgramRun card = RunTicketBounded({ticket}, Root());
    ASSERT_EQ(card.exitStatus, 0) << card.out << card.err;
    fs::remove(dir.path() / "card.tif");
    for (const char* file : {"card.lyt", "card.xcm", "system.sys"}) {
        SCOPED_TRACE(file);
        writeFiles();
        const fs::path fifo = dir.path() / file;
        fs::remove(fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const qeltest::ProgramRun run = RunTicketBounded({ticket}, Root());
        EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
        EXPECT_NE(run.err.find(fs::canonical(fifo).string() + " is not a regular file (a FIFO)"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(dir.path() / "card.tif"));
    }
}

// A ":" in the output name the ticket gives is part of the name: the file
// written is the one the program names, and no file of the name before it.
TEST_F(RipTicket, AnOutputNameWithAColonWritesTheFileItNames)
{
    ASSERT_TRUE(riptest::WriteRgbTiff(dir.path() / "pic.tif", 20, 10, {255, 0, 0}));
    const std::string ticket = dir.write("card.xml", OnePageTicket("pic.tif", "col:tile,64x64"));
    const qeltest::ProgramRun run = RunTicket({ticket}, Root());
    ASSERT_TRUE(run.ok()) << run.out << run.err;
    const fs::path named = dir.path() / "col:tile,64x64.tif";
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), named.string());
    EXPECT_EQ(riptest::ReadTiff(named).width, 20u);
    EXPECT_FALSE(fs::exists(dir.path() / "col"));
}

namespace {

// A ticket of `count` sources, each its own small TIFF "s<n>.tif" in the
// ticket's folder, each placed once on a page of 60 x 60 points.
std::string ManySourcesTicket(const fs::path& folder, int count)
{
    std::string sources, objects;
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(i + 1);
        const std::string name = "s" + id + ".tif";
        if (!riptest::WriteRgbTiff(folder / name, 2, 2, {uint8_t(i % 256), 0, 255}))
            return {};
        sources += "<Source Id=\"" + id + "\" URL=\"" + name + "\"/>";
        objects += "<Object Id=\"" + id + "\" SourceID=\"" + id + "\" left=\"" + std::to_string(i % 30 * 2) +
                   "\" top=\"" + std::to_string(i / 30 * 2) + "\"/>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources>" + sources +
           "</Sources><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>"
           "<ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space><BitsPerComponent>8</BitsPerComponent>"
           "<OutputFileName>many</OutputFileName><OutputFormat>tif</OutputFormat></Output>"
           "<Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" width=\"60\" height=\"60\"><Objects>" +
           objects + "</Objects></Page></Layout></Job>\n";
}

// The program started with the soft limit of open files `soft` and the hard
// one `hard` (prlimit, of util-linux).
qeltest::ProgramRun RunTicketWithOpenFiles(const std::vector<std::string>& arguments, const fs::path& root,
                                           rlim_t soft, rlim_t hard)
{
    std::vector<std::string> all = {"prlimit", "--nofile=" + std::to_string(soft) + ":" + std::to_string(hard),
                                    "--", "timeout", "300", QEL_RIPTICKET_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return qeltest::RunProgram(all, {}, {{{"QEL_PLATFORM_ROOT", root.string()}}, {}});
}

} // namespace

// A job of many sources renders under the usual soft limit of 1024 open
// files, its output and its preview both, as long as the hard limit allows
// what it needs; where the hard limit does not, the job is refused before
// it renders, saying how many files it needs and what the limit is.
TEST_F(RipTicket, AJobOfManySourcesRendersUnderTheUsualLimitOfOpenFiles)
{
    struct rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlim_t hard = limit.rlim_max == RLIM_INFINITY ? rlim_t(1) << 20 : limit.rlim_max;
    ASSERT_GE(hard, rlim_t(4096)) << "the test needs a hard limit of open files of 4096 or more";
    const fs::path folder = dir.path() / "many";
    fs::create_directories(folder);
    const std::string ticket = dir.write("many/many.xml", ManySourcesTicket(folder, 600));
    ASSERT_FALSE(ticket.empty());
    const qeltest::ProgramRun run = RunTicketWithOpenFiles({ticket}, Root(), 1024, std::min<rlim_t>(hard, 65536));
    ASSERT_TRUE(run.ok()) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(riptest::ReadTiff(folder / "many.tif").width, 60u);
    EXPECT_TRUE(fs::exists(folder / "many_128x128.jpg"));

    fs::remove(folder / "many.tif");
    fs::remove(folder / "many_128x128.jpg");
    const qeltest::ProgramRun refused = RunTicketWithOpenFiles({ticket}, Root(), 1024, 1024);
    EXPECT_EQ(refused.exitStatus, 1) << refused.out << refused.err;
    EXPECT_NE(refused.err.find("The job's 600 sources need more open files than the process may open (1024"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(refused.out, "");
    EXPECT_FALSE(fs::exists(folder / "many.tif"));
}

// A profile the output names that is not one: a FIFO or a device fails the
// job at once naming it, and a file that holds no profile fails it naming
// the file and what is wrong, instead of the job ending well with its pages
// unconverted (an output profile) or converted with the engine's default (a
// working profile). Nothing is written.
TEST_F(RipTicket, AProfileTheOutputNamesThatIsNoProfileFailsTheJobSayingWhy)
{
    ASSERT_TRUE(riptest::WriteRgbTiff(dir.path() / "pic.tif", 20, 10, {255, 0, 0}));
    const std::string text = dir.write("text.icc", "no profile at all, a line of text\n");
    const fs::path fifo = dir.path() / "pipe.icc";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string pipe = fs::canonical(fifo).string();
    // Not a damaged file but no regular file at all: said as what it is.
    const std::string cannotOpen = "Cannot open file: ";
    const struct {
        std::string output;
        std::string says;
    } cases[] = {
        {"<OutputProfile Filename=\"" + pipe + "\"/>", cannotOpen + pipe + " is not a regular file (a FIFO)"},
        {"<OutputProfile Filename=\"/dev/zero\"/>",
         cannotOpen + "/dev/zero is not a regular file (a character device)"},
        {"<OutputProfile Filename=\"text.icc\"/>",
         "The output profile " + text + " is no colour profile (its 34 bytes hold no ICC profile)"},
        {"<WorkingProfile><Profile Space=\"RGB\" Filename=\"text.icc\"/></WorkingProfile>",
         "Init working profiles error: the RGB working profile " + text +
             " is no colour profile (its 34 bytes hold no ICC profile)"},
        {"<WorkingProfile><Profile Space=\"CMYK\" Filename=\"" + pipe + "\"/></WorkingProfile>",
         cannotOpen + pipe + " is not a regular file (a FIFO)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const std::string ticket =
            dir.write("hostile.xml", OnePageTicket("pic.tif", "hostile", "", c.output));
        const qeltest::ProgramRun run = RunTicketBounded({ticket}, Root());
        EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
        EXPECT_EQ(run.err, "qelRipTicket: " + ticket + ": the job failed: " + c.says + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(dir.path() / "hostile.tif"));
    }
    // A profile that is one converts the page as before.
    const std::string ticket = dir.write(
        "card.xml",
        OnePageTicket(
            "pic.tif", "card", "",
            "<OutputProfile Filename=\"/usr/share/color/icc/colord/sRGB.icc\"/>"
            "<WorkingProfile><Profile Space=\"RGB\" Filename=\"/usr/share/color/icc/colord/sRGB.icc\"/>"
            "</WorkingProfile>"));
    const qeltest::ProgramRun run = RunTicketBounded({ticket}, Root());
    ASSERT_TRUE(run.ok()) << run.out << run.err;
    EXPECT_EQ(riptest::ReadTiff(dir.path() / "card.tif").width, 20u);
}

namespace {

// A PDF of one page of `box` points ("width height") drawn by `content`.
std::string PageOfPoints(const std::string& box, const std::string& content)
{
    return pdffixture::Build({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + box + "] /Contents 4 0 R >>",
                              pdffixture::Stream("", content)});
}

// PDFs of a page of a million points: a square one whose top left tenth is
// red, and a strip 100 points high whose left tenth is.
const std::string kSquarePagePdf = PageOfPoints("1036800 1036800", "1 0 0 rg 0 933120 103680 103680 re f");
const std::string kStripPagePdf = PageOfPoints("1036800 100", "1 0 0 rg 0 0 103680 100 re f");

// A 100-point RGB page at 72 dpi that shows huge.pdf in an object at 20, 20
// of `width` x `height` points (of the page's own size when empty).
std::string HugePagePlaced(const std::string& width, const std::string& height)
{
    const std::string size = width.empty() ? "" : " width=\"" + width + "\" height=\"" + height + "\"";
    return "<Job><Sources><Source Id=\"1\" URL=\"huge.pdf\"/></Sources><Output><ResolutionX>72</ResolutionX>"
           "<ResolutionY>72</ResolutionY><ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space>"
           "<BitsPerComponent>8</BitsPerComponent><OutputFileName>huge</OutputFileName><OutputFormat>tif"
           "</OutputFormat></Output><Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" "
           "width=\"100\" height=\"100\"><Objects><Object Id=\"1\" SourceID=\"1\" left=\"20\" top=\"20\"" +
           size + "/></Objects></Page></Layout></Job>";
}

} // namespace

// A page of a million points placed on a small page is drawn as the pixels
// it covers there: its marked tenth lands where it is placed, and no
// warning of the image engine reaches the user; placed at its own size, the
// strip is a page a million pixels wide, drawn in tiles the cache takes.
TEST_F(RipTicket, AHugePdfPagePlacedSmallIsDrawnAtTheResolutionItIsPlacedAt)
{
    const std::vector<uint8_t> red = {255, 0, 0}, white = {255, 255, 255};
    const struct {
        const std::string* pdf;
        const char* side; // of the object, empty for the page's own
        std::vector<std::pair<uint32_t, uint32_t>> points;
        std::vector<std::vector<uint8_t>> colours;
    } cases[] = {
        {&kSquarePagePdf,
         "60",
         {{20, 20}, {25, 25}, {26, 26}, {79, 20}, {20, 79}, {79, 79}, {10, 10}},
         {red, red, white, white, white, white, white}},
        {&kStripPagePdf,
         "60",
         {{20, 20}, {25, 79}, {27, 20}, {79, 79}, {10, 10}},
         {red, red, white, white, white}},
        {&kStripPagePdf, "", {{20, 20}, {99, 99}, {10, 10}}, {red, red, white}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pdf == &kSquarePagePdf ? "square" : "strip") + " placed on " + c.side);
        dir.write("huge.pdf", *c.pdf);
        const std::string ticket = dir.write("huge.xml", HugePagePlaced(c.side, c.side));
        const fs::path output = dir.path() / "placed.tif";
        const qeltest::ProgramRun run = RunTicketBounded({ticket, "-o", output.string()}, Root());
        ASSERT_TRUE(run.ok()) << run.out << run.err;
        EXPECT_EQ(run.err, "");
        const TPlates plates = ReadPlates(output, c.points);
        EXPECT_EQ(plates.width, 100u);
        EXPECT_EQ(plates.height, 100u);
        EXPECT_EQ(plates.pixels, c.colours);
    }
}

// qelRipTicket takes its user's locale (a Qt program does): in one of a
// decimal comma, Ghostscript was told the resolution with a comma and drew
// the page at 150 dpi, not 150.9. A page 700 points wide, red to 600, drawn
// at 150.9 dpi is red to column 1257 (600 x 150.9 / 72 = 1257.5), and the
// German run draws its edge where the C one does.
TEST_F(RipTicket, APdfPageIsDrawnAtAResolutionWithDecimalsInEveryLocale)
{
    dir.write("wide.pdf", PageOfPoints("700 100", "1 0 0 rg 0 0 600 100 re f"));
    const std::string ticket = dir.write(
        "wide.xml", "<Job><Sources><Source Id=\"1\" URL=\"wide.pdf\"/></Sources><Output><ResolutionX>150.9"
                    "</ResolutionX><ResolutionY>150.9</ResolutionY><ResolutionUnits>dpi</ResolutionUnits>"
                    "<Space>RGB</Space><BitsPerComponent>8</BitsPerComponent><OutputFileName>wide"
                    "</OutputFileName><OutputFormat>tif</OutputFormat></Output><Layout ResolutionX=\"150.9\" "
                    "ResolutionY=\"150.9\"><Page Id=\"1\" width=\"700\" height=\"100\"><Objects><Object "
                    "Id=\"1\" SourceID=\"1\" left=\"0\" top=\"0\"/></Objects></Page></Layout></Job>");
    const std::vector<uint8_t> red = {255, 0, 0}, white = {255, 255, 255};
    const std::vector<std::pair<uint32_t, uint32_t>> points = {
        {0, 100}, {1255, 100}, {1256, 100}, {1259, 100}};
    // The row across the red's edge, as each run drew it.
    std::vector<std::pair<uint32_t, uint32_t>> row;
    for (uint32_t x = 1240; x < 1280; ++x)
        row.emplace_back(x, 100);
    std::vector<std::vector<std::vector<uint8_t>>> rows;
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        const fs::path output = dir.path() / (std::string(locale) + ".tif");
        const qeltest::ProgramRun run =
            qeltest::RunProgram({QEL_RIPTICKET_PROGRAM, ticket, "-o", output.string()}, {},
                                {{{"QEL_PLATFORM_ROOT", Root().string()}, {"LC_ALL", locale}}, {}});
        ASSERT_TRUE(run.ok()) << run.out << run.err;
        EXPECT_EQ(run.err, "");
        const TPlates plates = ReadPlates(output, points);
        EXPECT_EQ(plates.width, 1467u); // 700 x 150.9 / 72 = 1467.1
        EXPECT_EQ(plates.pixels, (std::vector<std::vector<uint8_t>>{red, red, red, white}));
        rows.push_back(ReadPlates(output, row).pixels);
    }
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0] == rows[1]) << "the German run drew the edge elsewhere";
}

// Placed as large as it is, the page holds more pixels than a page may:
// refused in words naming the file and its size against the cap.
TEST_F(RipTicket, AHugePdfPagePlacedLargeIsRefusedPastThePixelCap)
{
    dir.write("huge.pdf", kSquarePagePdf);
    const std::string ticket = dir.write("huge.xml", HugePagePlaced("1036800", "1036800"));
    const qeltest::ProgramRun run = RunTicketBounded({ticket}, Root());
    EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("the file " + (dir.path() / "huge.pdf").string() +
                           " is 1036800 x 1036800 pixels (1074954240000 pixels): more than the limit of "
                           "20000000000 pixels a page (MaxPagePixels)"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("GLib"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir.path() / "huge.tif"));
}
