#pragma once

// The end of a thread of ours that Qt runs, told to ThreadSanitizer.
//
// Qt orders all that a finished QThread did before the return of its
// wait() and of its isRunning() with a lock of its own, built on futexes
// the sanitizer does not see. Freeing the thread's object, or writing what
// its body read, once the thread has ended then looks to the sanitizer
// like a race with the body's last steps (a finished worker's last signal,
// read while the queue deletes it). A thread's body ends with EndOfThread;
// whoever waits for the thread, or finds it stopped, goes on through
// WaitEnded or Stopped, which order what follows after that end, exactly
// where Qt orders it and nowhere else: a race beside them is still
// reported. Outside the ThreadSanitizer build they are QThread's own calls.

#include "QelThreadHandOff.h"

#include <QThread>

namespace qelripmonitor {

// The last step of a thread's body: run(), or the function that
// QThread::create runs (QThread::currentThread() names its thread there).
inline void EndOfThread(const QThread* thread)
{
    qelvips::HandOver(thread);
}

// Waits until the thread has ended (at once when it never started).
inline void WaitEnded(QThread* thread)
{
    thread->wait();
    qelvips::TakeOver(thread);
}

// Whether the thread is not running; when it is not, all its body did is
// ordered before what the caller does next.
inline bool Stopped(const QThread* thread)
{
    if (thread->isRunning())
        return false;
    qelvips::TakeOver(thread);
    return true;
}

} // namespace qelripmonitor
