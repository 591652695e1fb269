// What the libraries make while they load, kept out of LeakSanitizer's
// count in the window tests of the instrumented build.
//
// GLib's constructor makes the first block of its quark table as the
// library loads, and GLib drops that block on purpose once GTK's quarks
// outgrow it (readers that take no lock may still be reading it), so now
// and then a window test ends with it lost. GLib is built without frame
// pointers and Debian's library names none of its own functions, so the
// block's stack stops at g_malloc, the same stack as a g_strdup of ours
// that leaks: no suppression can tell the two apart (scripts/lsan.supp
// names no GLib site). The block's site is its time instead: the program's
// own first entry, which runs before any library's constructor, stops
// counting this thread's allocations, and the program's first constructor,
// which runs after every library's, starts it again. What a library makes
// while it loads lasts as long as the library; what our code allocates
// afterwards, through GLib or not, is counted (image/tests/lsan).

#include <sanitizer/lsan_interface.h>

namespace {

void BeforeTheLibrariesLoad()
{
    __lsan_disable();
}

__attribute__((constructor(101))) void AfterTheLibrariesLoaded()
{
    __lsan_enable();
}

} // namespace

__attribute__((section(".preinit_array"),
               used)) void (*const qelLsanBeforeTheLibrariesLoad)() = &BeforeTheLibrariesLoad;
