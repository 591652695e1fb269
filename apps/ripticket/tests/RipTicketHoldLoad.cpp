// The hold of the load that only the tests' build of qelRipTicket has: the
// variable QELRIPTICKET_TEST_HOLD_LOAD names a descriptor the test holds
// the other end of (a pipe's read end). The load of the ticket says that it
// runs, then waits, using no processor, until the test writes to or closes
// its end (the load goes on) or the job is asked to stop, so that a test
// acts while the ticket loads. The program users run is built without it
// and reads no such variable.

#include "QRipMonitorWorker.h"

#include <QtGlobal>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

// False when the variable is set but names no open descriptor (said on
// standard error).
bool HoldLoadForTests(QRipMonitorWorker& worker)
{
    if (!qEnvironmentVariableIsSet("QELRIPTICKET_TEST_HOLD_LOAD"))
        return true;
    bool isNumber = false;
    const int hold = qEnvironmentVariableIntValue("QELRIPTICKET_TEST_HOLD_LOAD", &isNumber);
    if (!isNumber || hold < 0 || ::fcntl(hold, F_SETFD, FD_CLOEXEC) != 0) {
        std::fprintf(stderr, "qelRipTicket: QELRIPTICKET_TEST_HOLD_LOAD names no open descriptor\n");
        return false;
    }
    worker.SetLoadSeamForTests([&worker, hold] {
        std::fprintf(stderr, "qelRipTicket: the ticket loads\n");
        std::fflush(stderr);
        pollfd wait{hold, POLLIN, 0};
        // The short timeout only lets the wait see an abort.
        constexpr int kAbortLookMilliseconds = 50;
        while (!worker.AbortRequested()) {
            const int ready = ::poll(&wait, 1, kAbortLookMilliseconds);
            if (ready > 0 || (ready < 0 && errno != EINTR))
                break;
        }
        ::close(hold);
    });
    return true;
}
