#include "QuitSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace qelripmonitor {

namespace {

// The pipe's ends: set before the handlers are installed, closed after they
// are taken back.
int gPipe[2] = {-1, -1};
std::atomic<bool> gTaken{false};

extern "C" void OnQuitSignal(int signal)
{
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe already holds a request, which is all the reader needs.
    [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &number, 1);
    errno = saved;
}

} // namespace

TQuitSignals::TQuitSignals(QObject* parent) : QObject(parent)
{
    if (gTaken.exchange(true)) {
        m_Error = tr("the quit signals are handled already");
        return;
    }
    if (::pipe2(gPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        m_Error = tr("no pipe for the quit signals: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        gTaken = false;
        return;
    }
    m_Notifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
    connect(m_Notifier, &QSocketNotifier::activated, this, &TQuitSignals::OnReadable);

    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // A system call a signal interrupts goes on, as without a handler.
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, &m_OldTerm) != 0 || ::sigaction(SIGINT, &action, &m_OldInt) != 0) {
        m_Error =
            tr("the quit signals cannot be handled: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        ::sigaction(SIGTERM, &m_OldTerm, nullptr);
        return;
    }
    m_Installed = true;
}

TQuitSignals::~TQuitSignals()
{
    if (m_Installed) {
        ::sigaction(SIGTERM, &m_OldTerm, nullptr);
        ::sigaction(SIGINT, &m_OldInt, nullptr);
    }
    if (!m_Notifier)
        return;
    delete m_Notifier;
    ::close(gPipe[0]);
    ::close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
    gTaken = false;
}

void TQuitSignals::OnReadable()
{
    unsigned char numbers[64];
    int last = 0;
    for (;;) {
        const ssize_t n = ::read(gPipe[0], numbers, sizeof numbers);
        if (n <= 0)
            break;
        last = numbers[n - 1];
    }
    if (last != 0)
        emit quitRequested(last);
}

} // namespace qelripmonitor
