// A data race planted on purpose in a GObject signal handler of ours, run
// by the ThreadSanitizer phase (image/tests/planted-fault.sh) to show that the
// suppressions leave our own handlers reported: the engine's operations
// free and update their records in such handlers, on whichever thread
// drops an image's last reference, so a suppression that matched every
// handler frame would hide exactly the races of ours they can have.
//
// The handler and a second thread of ours increment one counter without a
// lock. Under ThreadSanitizer the run must end with its data race report
// naming PlantedRaceHandler; anything else means a suppression swallowed
// it. Built only in the ThreadSanitizer configuration.

#include <glib-object.h>

#include <thread>

namespace {

int gCount = 0; // unlocked on purpose

extern "C" void PlantedRaceHandler(GObject*, gpointer)
{
    ++gCount;
}

extern "C" void OtherHandler(GObject*, gpointer) {}

} // namespace

int main()
{
    // A signal of our own on GObject itself, with a second handler: as
    // the image's "close" signal, whose class handler runs too, each
    // handler is called by g_closure_invoke (a single handler is called
    // straight from GObject's emission), and no libvips frame is around.
    const guint signal = g_signal_new("qel-planted-race", G_TYPE_OBJECT, G_SIGNAL_RUN_LAST, 0, nullptr,
                                      nullptr, nullptr, G_TYPE_NONE, 0);
    GObject* object = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
    g_signal_connect(object, "qel-planted-race", G_CALLBACK(PlantedRaceHandler), nullptr);
    g_signal_connect(object, "qel-planted-race", G_CALLBACK(OtherHandler), nullptr);
    std::thread other([] {
        for (int i = 0; i < 1000; ++i)
            ++gCount;
    });
    for (int i = 0; i < 1000; ++i)
        g_signal_emit(object, signal, 0);
    other.join();
    g_object_unref(object);
    return gCount == 2000 ? 0 : 1;
}
