// Ghostscript's sessions where they can be stopped: a PostScript page that
// loops for ever holds only its session's process, and the job's stop,
// raised from another thread while the page is being interpreted, ends the
// wait on it at once; the session then closes.

#include "GsBand.h"
#include "NumericLocale.h"
#include "PdfFixtures.h"
#include "PdfJob.h"
#include "PsSpotPrologue.h"
#include "SessionProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// An EPS page of 20 x 10 points.
std::string Page(const std::string& body)
{
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 20 10\n%%EndComments\n" + body + "\n";
}

struct TSessionPage {
    TGsBand page;
    std::shared_ptr<CPdfJob> job = std::make_shared<CPdfJob>();
    // What the document printed so far, and a promise kept once it printed
    // "began" (on the thread that waits on the session).
    std::mutex lock;
    std::string printed;
    std::promise<void> began;
    bool told = false;

    TSessionPage(const std::string& path, const std::string& folder)
    {
        page.path = path;
        page.pdf = false;
        page.epsCrop = true;
        page.pageWidth = 20;
        page.pageHeight = 10;
        page.privateTemp = folder;
        page.stop = job;
        page.output = [this](const std::string& text) {
            std::lock_guard<std::mutex> hold(lock);
            printed += text;
            if (!told && printed.find("began") != std::string::npos) {
                told = true;
                began.set_value();
            }
        };
    }
};

// A page's rectangle on a thread of its own: its answer, and what the
// session said.
struct TDrawn {
    int code = 1;
    TGsMessages said;
};

TDrawn DrawAndClose(const TGsBand& page)
{
    TDrawn drawn;
    std::vector<uint8_t> pixels(size_t(page.pageWidth) * page.pageHeight * 4);
    CGsSession* session = GsOpenSession(page, drawn.said);
    if (!session)
        return drawn;
    drawn.code = GsSessionDraw(session, 0, 0, page.pageWidth, page.pageHeight, pixels.data(),
                               int64_t(page.pageWidth) * 4, drawn.said);
    GsCloseSession(session, drawn.said);
    return drawn;
}

} // namespace

// Cases: pages that never come to be drawn. The stop comes from the test's
// thread while the session's draw waits on another; the draw answers that
// the job stopped it and the session closes (before, the draw waited for a
// page that never ended).
TEST(GsSession, AStoppedJobEndsADrawOfAPageThatNeverEnds)
{
    for (const char* loop : {"{ } loop", "{ 100 string pop } loop"}) {
        qeltest::TempDir dir;
        TSessionPage page(dir.write("loop.eps", Page("(began) print flush " + std::string(loop))),
                          dir.path().string());
        std::future<TDrawn> drawn = std::async(std::launch::async, DrawAndClose, page.page);
        page.began.get_future().wait();
        page.job->Stop();
        const TDrawn result = drawn.get();
        EXPECT_EQ(result.code, kGsStopped) << loop << ": " << result.said.errors;
        EXPECT_EQ(page.printed, "began") << loop;
    }
}

// A page drawn whole, whose job then loops: the close, which lets the
// interpreter finish, ends when the job stops.
TEST(GsSession, AStoppedJobEndsTheCloseOfASessionThatNeverEnds)
{
    qeltest::TempDir dir;
    TSessionPage page(dir.write("loop.eps", Page("0 0 1 setrgbcolor 0 0 20 10 rectfill showpage "
                                                 "(began) print flush { } loop")),
                      dir.path().string());
    TGsMessages said;
    CGsSession* session = GsOpenSession(page.page, said);
    ASSERT_NE(session, nullptr) << said.errors;
    std::vector<uint8_t> pixels(20 * 10 * 4);
    ASSERT_EQ(GsSessionDraw(session, 0, 0, 20, 10, pixels.data(), 20 * 4, said), 0) << said.errors;
    // Blue, opaque.
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4),
              (std::vector<uint8_t>{0, 0, 255, 255}));
    std::future<void> closed = std::async(std::launch::async, [&] { GsCloseSession(session, said); });
    page.began.get_future().wait();
    page.job->Stop();
    closed.get();
    EXPECT_EQ(page.printed, "began");
}

// A stopped job starts no session, and says why.
TEST(GsSession, AStoppedJobStartsNoSession)
{
    qeltest::TempDir dir;
    TSessionPage page(dir.write("page.eps", Page("0 0 1 setrgbcolor 0 0 20 10 rectfill showpage")),
                      dir.path().string());
    page.job->Stop();
    TGsMessages said;
    EXPECT_EQ(GsOpenSession(page.page, said), nullptr);
    EXPECT_EQ(said.errors, "the job was stopped\n");
    EXPECT_EQ(page.printed, "");
}

// The session reads the document the kit opened: a path that is no regular
// file starts nothing, with the path in the reason.
TEST(GsSession, APathThatIsNoRegularFileStartsNoSession)
{
    qeltest::TempDir dir;
    const std::string folder = (dir.path() / "folder.eps").string();
    std::filesystem::create_directories(folder);
    TSessionPage page(folder, dir.path().string());
    TGsMessages said;
    EXPECT_EQ(GsOpenSession(page.page, said), nullptr);
    EXPECT_EQ(said.errors, folder + ": not a regular file\n");
}

// A page that allocates without end fails at the session's memory cap, said
// in words with the cap, and its process never grew much beyond it (before,
// the interpreter took gigabytes a minute until the machine gave out).
TEST(GsSession, APageThatAllocatesWithoutEndFailsAtTheMemoryCap)
{
    qeltest::TempDir dir;
    TSessionPage page(dir.write("alloc.eps", Page("/a [ ] def { /a [ a 10000000 string ] def } loop")),
                      dir.path().string());
    page.page.memoryCap = int64_t(256) << 20;
    const TDrawn drawn = DrawAndClose(page.page);
    EXPECT_NE(drawn.code, 0);
    EXPECT_NE(drawn.said.reason.find("more memory than the 256 MiB"), std::string::npos)
        << drawn.said.reason << "\n" << drawn.said.errors;
    EXPECT_NE(drawn.said.reason.find("/VMerror"), std::string::npos) << drawn.said.reason;
    // The largest session process this test program has reaped: the cap
    // and the interpreter itself, with room for a sanitizer's shadow memory
    // (ThreadSanitizer's triples what the session touches), far below the
    // gigabytes the page reaches without the cap.
    rusage children{};
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &children), 0);
    EXPECT_LT(children.ru_maxrss, (256 + 768) * 1024L) << "KiB";
    std::printf("peak of the allocating page's session: %ld KiB\n", children.ru_maxrss);
}

// A file the safe mode does not let the page read: the failure says the
// interpreter's reason, not only that the page failed.
TEST(GsSession, ARefusedFileAccessSaysTheInterpretersReason)
{
    qeltest::TempDir dir;
    const std::string secret = dir.write("outside/secret.txt", "secret");
    TSessionPage page(dir.write("job/read.eps", Page("(" + secret + ") (r) file closefile")),
                      (dir.path() / "job").string());
    const TDrawn drawn = DrawAndClose(page.page);
    EXPECT_NE(drawn.code, 0);
    EXPECT_EQ(drawn.said.reason, "Ghostscript gave the page up with /invalidfileaccess in --file--")
        << drawn.said.errors;
}

// The kit runs in its program's locale, which a Qt program takes from its
// user: in one of a decimal comma, Ghostscript was told "-r144,5" and drew
// at another resolution. The page prints the resolution it is drawn at.
TEST(GsSession, AResolutionWithAFractionReachesGhostscriptInACommaLocale)
{
    const struct {
        double dpi;
        const char* printed;
    } rows[] = {{144.5, "144.5\n144.5\n"}, {72.25, "72.25\n72.25\n"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.printed);
        qeltest::TempDir dir;
        TSessionPage page(dir.write("dpi.eps", Page("currentpagedevice /HWResolution get { = } forall flush "
                                                    "0 0 1 setrgbcolor 0 0 20 10 rectfill showpage")),
                          dir.path().string());
        page.page.dpi = row.dpi;
        TDrawn drawn;
        {
            const qeltest::NumericLocale numbers("de_DE.UTF-8");
            ASSERT_TRUE(numbers.Set()) << "the German locale (locales-all)";
            drawn = DrawAndClose(page.page);
        }
        EXPECT_EQ(drawn.code, 0) << drawn.said.reason << "\n" << drawn.said.errors;
        std::lock_guard<std::mutex> hold(page.lock);
        EXPECT_EQ(page.printed, row.printed);
    }
}

// The spots' inks that the prologue gives Ghostscript keep their points in
// a locale of a decimal comma: the page prints the ink of its spot.
TEST(GsSession, TheSpotsInksReachGhostscriptInACommaLocale)
{
    qeltest::TempDir dir;
    TSessionPage page(dir.write("spot.eps", Page("qelSpotDict /inks get (Orange) cvn get { = } forall flush "
                                                 "0 0 1 setrgbcolor 0 0 20 10 rectfill showpage")),
                      dir.path().string());
    TDrawn drawn;
    {
        const qeltest::NumericLocale numbers("de_DE.UTF-8");
        ASSERT_TRUE(numbers.Set()) << "the German locale (locales-all)";
        page.page.prologue = PsSpotPrologue({{"Orange", {0, 0.5, 1, 0.25}, 1}}, "/DeviceCMYK", {0, 0, 0, 0});
        drawn = DrawAndClose(page.page);
    }
    EXPECT_EQ(drawn.code, 0) << drawn.said.reason << "\n" << drawn.said.errors;
    std::lock_guard<std::mutex> hold(page.lock);
    EXPECT_EQ(page.printed, "0.0\n0.5\n1.0\n0.25\n");
}
