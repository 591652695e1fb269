// A data race planted on purpose between a thread GLib starts and a thread
// of our own, run by the ThreadSanitizer phase (image/tests/planted-fault.sh) to show
// that the suppressions leave our code on GLib's threads reported: every
// such thread begins in GLib's own start function, so a suppression that
// matched GLib as a whole would hide every race with one of them on a side.
//
// The GLib thread and the main thread increment one counter without a
// lock. Under ThreadSanitizer the run must end with its data race report
// naming PlantedGLibThread; anything else means a suppression swallowed it.
// Built only in the ThreadSanitizer configuration.

#include <glib.h>

namespace {

int gCount = 0; // unlocked on purpose

gpointer PlantedGLibThread(gpointer)
{
    for (int i = 0; i < 1000; ++i)
        ++gCount;
    return nullptr;
}

} // namespace

int main()
{
    GThread* thread = g_thread_new("qel-planted-race", PlantedGLibThread, nullptr);
    for (int i = 0; i < 1000; ++i)
        ++gCount;
    g_thread_join(thread);
    return gCount == 2000 ? 0 : 1;
}
