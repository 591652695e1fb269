/*
 * Turns a descriptor on a damaged PDF into a read-only descriptor on a copy that Ghostscript
 * writes. RepairedPdf checks the source, makes a private folder, arms a stop that joins the time
 * limit to the job's own stop, and runs GsRewritePdf with a hook that prints a marker as pages
 * end. It then judges the result by the return code, the markers, and the kind and size of the
 * copy. The folder object lives until RepairedPdf returns, so the copy loses its name on the way
 * out while the open descriptor keeps its contents reachable.
 */
#include "PdfRepair.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The rewrite's stop: readable once the time is up or the job stops (an
// epoll descriptor over a one-shot timer and the job's own stop).
class CRepairStop : public IGsStop {
public:
    // The job is held by bare pointer and must outlive this object. _ready ends true only when
    // each step worked, so the caller has to ask Ready() before relying on the descriptor.
    CRepairStop(const IGsStop* job, int seconds) : _job(job)
    {
        _timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
        _both = ::epoll_create1(EPOLL_CLOEXEC);
        itimerspec when{};
        when.it_value.tv_sec = seconds;
        // The event carries no tag to tell the two sources apart; TimeIsUp asks the timer itself.
        epoll_event event{};
        event.events = EPOLLIN;
        _ready = _timer >= 0 && _both >= 0 && ::timerfd_settime(_timer, 0, &when, nullptr) == 0 &&
                 ::epoll_ctl(_both, EPOLL_CTL_ADD, _timer, &event) == 0;
        // A job without a descriptor is not watched by epoll; its stop then shows only through
        // Stopped().
        if (_ready && job && job->StopDescriptor() >= 0)
            _ready = ::epoll_ctl(_both, EPOLL_CTL_ADD, job->StopDescriptor(), &event) == 0;
    }
    ~CRepairStop() override
    {
        // Only the two descriptors made here are closed; the job's descriptor stays the job's.
        if (_timer >= 0)
            ::close(_timer);
        if (_both >= 0)
            ::close(_both);
    }
    CRepairStop(const CRepairStop&) = delete;
    CRepairStop& operator=(const CRepairStop&) = delete;

    bool Ready() const { return _ready; }
    int StopDescriptor() const override { return _both; }
    bool Stopped() const override { return (_job && _job->Stopped()) || TimeIsUp(); }
    bool TimeIsUp() const
    {
        // A zero timeout makes this a test, not a wait. The timer is never read, so once it has
        // expired it stays readable and the answer stays true.
        pollfd timer{_timer, POLLIN, 0};
        return ::poll(&timer, 1, 0) > 0;
    }

private:
    const IGsStop* _job;
    int _timer = -1, _both = -1;
    bool _ready = false;
};

// A folder of the call's own below the process's temporary folder, removed
// with what is in it as the call ends.
class CRepairFolder {
public:
    CRepairFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/qelPDF-repair-XXXXXX";
        // mkdtemp replaces the X's in place, so it needs a writable buffer that ends in a null
        // byte. When it fails _path stays empty, which is what RepairedPdf tests.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (::mkdtemp(name.data()))
            _path = name.data();
    }
    // The file goes first because rmdir takes only an empty folder. A descriptor already open on
    // the file outlives the unlink.
    ~CRepairFolder()
    {
        if (_path.empty())
            return;
        ::unlink((_path + "/" + kFile).c_str());
        ::rmdir(_path.c_str());
    }
    CRepairFolder(const CRepairFolder&) = delete;
    CRepairFolder& operator=(const CRepairFolder&) = delete;

    static constexpr const char* kFile = "repaired.pdf";
    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

// Ghostscript's messages on one line, at most a few hundred bytes.
std::string oneLine(const std::string& text)
{
    constexpr size_t kLongest = 300;
    std::string line;
    for (char c : text) {
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
        // A space is kept only after a character that is not one, so leading blanks vanish and
        // runs shrink: "a\r\n\tb" becomes "a b".
        if (c != ' ' || (!line.empty() && line.back() != ' '))
            line += c;
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    if (line.size() > kLongest)
        line = line.substr(0, kLongest) + "...";
    return line;
}

// What the rewrite prints as each page it drew ends (a PDF prints nothing
// of its own).
constexpr const char* kPageEnded = "qelPDF page ended";

} // namespace

int RepairedPdf(int descriptor, const IGsStop* job, std::string& why)
{
    // A regular file is required because its size sets the cap on the copy further down.
    struct stat original {};
    if (::fstat(descriptor, &original) != 0 || !S_ISREG(original.st_mode)) {
        why = "not a regular file";
        return -1;
    }
    const CRepairFolder folder;
    if (folder.Path().empty()) {
        why = std::string("no private folder for the repair: ") + std::strerror(errno);
        return -1;
    }
    auto stop = std::make_shared<CRepairStop>(job, kRepairSeconds);
    if (!stop->Ready()) {
        why = "no timer for the repair";
        return -1;
    }
    TGsBand page;
    // The path names the open descriptor, not the file, so a file renamed or replaced in the
    // meantime is not picked up instead.
    page.path = "/proc/self/fd/" + std::to_string(descriptor);
    page.pdf = true;
    page.privateTemp = folder.Path();
    page.stop = stop;
    // EndPage finds the page count and a reason code on the stack; `exch pop` drops the count.
    // Reason 2 means the device is being deactivated, not that a page was finished: it prints
    // nothing and leaves false. For showpage, reason 0, the marker is printed and true is left, so
    // the page is output.
    page.prologue = std::string("<< /EndPage { exch pop dup 2 ne { (") + kPageEnded +
                    "\\n) print flush } if 2 ne } bind >> setpagedevice";
    const std::string copy = folder.Path() + "/" + CRepairFolder::kFile;
    TGsMessages said;
    const int code = GsRewritePdf(page, copy, said);
    if (code != 0) {
        // One code stands for both kinds of stop, and the timer tells them apart. Otherwise a
        // stated reason is preferred to the raw messages.
        why = code == kGsStopped     ? (stop->TimeIsUp() ? "Ghostscript's repair took more than " +
                                                           std::to_string(kRepairSeconds) + " seconds"
                                                         : "the job was stopped")
              : !said.reason.empty() ? said.reason
                                     : "Ghostscript cannot repair it: " + oneLine(said.errors);
        return -1;
    }
    // pdfwrite ends every document with a page, a blank one when it drew
    // none: the pages Ghostscript drew are counted as they end.
    if (said.output.find(kPageEnded) == std::string::npos) {
        why = "Ghostscript finds no page in it";
        return -1;
    }
    // What the name stands for is known only after opening: O_NOFOLLOW refuses a symbolic link,
    // and O_NONBLOCK keeps a FIFO from blocking the open before fstat can reject it.
    const int repaired = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    struct stat st {};
    if (repaired < 0 || ::fstat(repaired, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "Ghostscript wrote no copy";
        if (repaired >= 0)
            ::close(repaired);
        return -1;
    }
    // The floor of 64 MiB governs sources up to 4 MiB; beyond that the factor does, so a 10 MiB
    // file may give a copy of 160 MiB.
    const int64_t most =
        std::max<int64_t>(kRepairedBytesFloor, int64_t(original.st_size) * kRepairedBytesPerByte);
    if (int64_t(st.st_size) > most) {
        why = "Ghostscript's copy holds more than " + std::to_string(most) + " bytes";
        ::close(repaired);
        return -1;
    }
    // The caller owns this descriptor and must close it.
    return repaired;
}
