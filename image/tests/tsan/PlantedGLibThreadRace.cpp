// A data race planted on purpose between a thread GLib starts and a thread
// of our own, run by the ThreadSanitizer phase (image/tests/planted-fault.sh) to show
// that the suppressions leave our code on GLib's threads reported: every
// such thread begins in GLib's own start function, so a suppression that
// matched GLib as a whole would hide every race with one of them on a side.
//
// The GLib thread and the main thread increment one counter without a
// lock, at the same time. Under ThreadSanitizer the run must end with its data race report
// naming PlantedGLibThread; anything else means a suppression swallowed it.
// Built only in the ThreadSanitizer configuration.

#include <glib.h>

#include <atomic>

namespace {

constexpr int kIncrements = 100000;

int gCount = 0; // unlocked on purpose
// Relaxed, so that it orders nothing for the sanitizer: both threads only
// begin once the GLib thread runs, and their many increments overlap in
// time (with a thousand each, a run once lost increments to the race and
// still went unreported).
std::atomic<bool> gStarted{false};

gpointer PlantedGLibThread(gpointer)
{
    gStarted.store(true, std::memory_order_relaxed);
    for (int i = 0; i < kIncrements; ++i)
        ++gCount;
    return nullptr;
}

} // namespace

int main()
{
    GThread* thread = g_thread_new("qel-planted-race", PlantedGLibThread, nullptr);
    while (!gStarted.load(std::memory_order_relaxed)) {
    }
    for (int i = 0; i < kIncrements; ++i)
        ++gCount;
    g_thread_join(thread);
    return gCount == 2 * kIncrements ? 0 : 1;
}
