// GLib's locks, told to ThreadSanitizer: linked into every program of the
// ThreadSanitizer build, so that libvips' own hand-offs between its threads
// are seen as what they are.
//
// GLib builds GMutex and GCond on futexes of its own, not on pthread's, and
// counts references with atomic operations compiled without the sanitizer:
// the sanitizer sees none of the locks libvips takes around its thread
// pool, its caches, its sinks and its semaphores, nor the counts that
// decide which thread finalizes an image. Every buffer a worker fills for
// another thread, every record a generate function reads on a worker after
// its build made it, then looks like a race. The functions below take the
// place of GLib's for the calls libvips, GObject and our code make (GLib's
// calls inside itself stay its own), call GLib's own, and tell the
// sanitizer the ordering each gives: a mutex's unlock before the next lock,
// the mutex a condition wait leaves and takes again, a reference count's
// decrements before the last one. They order nothing GLib does not, so a
// race of ours beside them is still reported (image/tests/tsan).
//
// GObject's own reference count: every drop is a release on the object, and
// the close handlers of ours that free what the image's users shared take
// the object over first (QelThreadHandOff.h). GLib's main contexts: a
// wakeup before the context's end.

#include <sanitizer/tsan_interface.h>

#include <dlfcn.h>
#include <glib-object.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#define QEL_GLIB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// GLib's own function of that name, looked up once: after the program in
// the order the libraries were loaded, or, for a program that does not
// link GLib itself, in the library a module loaded with it (a bundle
// opened on its own), which the module's calls reach through the program.
template <typename Function> Function Real(std::atomic<void*>& slot, const char* name, const char* library)
{
    void* function = slot.load(std::memory_order_acquire);
    if (!function) {
        function = dlsym(RTLD_NEXT, name);
        if (!function) {
            if (void* loaded = dlopen(library, RTLD_NOW | RTLD_NOLOAD))
                function = dlsym(loaded, name);
        }
        if (!function) {
            std::fprintf(stderr, "GLibHandOffs: %s of %s is not found: %s\n", name, library, dlerror());
            std::abort();
        }
        slot.store(function, std::memory_order_release);
    }
    return reinterpret_cast<Function>(function);
}

#define QEL_REAL(name) Real<decltype(&name)>(slot_##name, #name, "libglib-2.0.so.0")
#define QEL_REAL_GOBJECT(name) Real<decltype(&name)>(slot_##name, #name, "libgobject-2.0.so.0")
#define QEL_SLOT(name) std::atomic<void*> slot_##name = nullptr

QEL_SLOT(g_mutex_lock);
QEL_SLOT(g_mutex_trylock);
QEL_SLOT(g_mutex_unlock);
QEL_SLOT(g_cond_wait);
QEL_SLOT(g_cond_wait_until);
QEL_SLOT(g_atomic_ref_count_dec);
QEL_SLOT(g_object_unref);
QEL_SLOT(g_once_impl);
QEL_SLOT(g_once_init_enter);
QEL_SLOT(g_once_init_leave);
QEL_SLOT(g_main_context_wakeup);
QEL_SLOT(g_main_context_unref);

struct TOnce {
    GThreadFunc function;
    gpointer argument;
    GOnce* once;
};

gpointer RunOnce(gpointer data)
{
    auto& once = *static_cast<TOnce*>(data);
    gpointer result = once.function(once.argument);
    __tsan_release(once.once);
    return result;
}

// An object's reference count as GObject keeps it, read unseen by the
// sanitizer (a whole aligned word, as GObject's own code reads it; the
// sanitizer instruments atomic operations even here), so that the read is
// no access of ours to the object the last drop frees.
__attribute__((no_sanitize("thread"), noinline)) guint References(GObject* object)
{
    return *static_cast<volatile guint*>(&object->ref_count);
}

} // namespace

QEL_GLIB_EXPORT void(g_mutex_lock)(GMutex* mutex)
{
    QEL_REAL(g_mutex_lock)(mutex);
    __tsan_acquire(mutex);
}

QEL_GLIB_EXPORT gboolean(g_mutex_trylock)(GMutex* mutex)
{
    const gboolean taken = QEL_REAL(g_mutex_trylock)(mutex);
    if (taken)
        __tsan_acquire(mutex);
    return taken;
}

QEL_GLIB_EXPORT void(g_mutex_unlock)(GMutex* mutex)
{
    __tsan_release(mutex);
    QEL_REAL(g_mutex_unlock)(mutex);
}

QEL_GLIB_EXPORT void(g_cond_wait)(GCond* cond, GMutex* mutex)
{
    __tsan_release(mutex);
    QEL_REAL(g_cond_wait)(cond, mutex);
    __tsan_acquire(mutex);
}

QEL_GLIB_EXPORT gboolean(g_cond_wait_until)(GCond* cond, GMutex* mutex, gint64 end_time)
{
    __tsan_release(mutex);
    const gboolean signalled = QEL_REAL(g_cond_wait_until)(cond, mutex, end_time);
    __tsan_acquire(mutex);
    return signalled;
}

QEL_GLIB_EXPORT gboolean(g_atomic_ref_count_dec)(gatomicrefcount* count)
{
    __tsan_release(count);
    const gboolean last = QEL_REAL(g_atomic_ref_count_dec)(count);
    if (last)
        __tsan_acquire(count);
    return last;
}

QEL_GLIB_EXPORT void(g_object_unref)(gpointer object)
{
    // A drop orders the dropper's uses before the object's end. Holding the
    // only reference, this drop is the last: what the others did before
    // theirs is ordered before the end it runs.
    const bool last = object && References(static_cast<GObject*>(object)) == 1;
    __tsan_release(object);
    if (last)
        __tsan_acquire(object);
    QEL_REAL_GOBJECT(g_object_unref)(object);
}

QEL_GLIB_EXPORT gpointer(g_once_impl)(GOnce* once, GThreadFunc function, gpointer argument)
{
    TOnce run{function, argument, once};
    gpointer result = QEL_REAL(g_once_impl)(once, &RunOnce, &run);
    __tsan_acquire(once);
    return result;
}

QEL_GLIB_EXPORT gboolean(g_once_init_enter)(volatile void* location)
{
    const gboolean first = QEL_REAL(g_once_init_enter)(location);
    if (!first)
        __tsan_acquire(const_cast<void*>(location));
    return first;
}

QEL_GLIB_EXPORT void(g_once_init_leave)(volatile void* location, gsize result)
{
    __tsan_release(const_cast<void*>(location));
    QEL_REAL(g_once_init_leave)(location, result);
}

// A main context may be woken from any thread while it lives: a caller that
// wakes it holds it alive, so each wakeup (a write to the context's wakeup
// descriptor, inside GLib) comes before the context's end (the descriptor
// closed by the last drop, on the context's own thread). Qt's event loop on
// GLib wakes another thread's context from the thread that asks it to quit.
QEL_GLIB_EXPORT void(g_main_context_wakeup)(GMainContext* context)
{
    QEL_REAL(g_main_context_wakeup)(context);
    __tsan_release(context);
}

QEL_GLIB_EXPORT void(g_main_context_unref)(GMainContext* context)
{
    __tsan_acquire(context);
    QEL_REAL(g_main_context_unref)(context);
}
