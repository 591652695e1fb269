// A leak planted on purpose: a string of ours copied by GLib and never
// freed, run by the instrumented build's tests (image/tests/planted-fault.sh) to show
// that LeakSanitizer's suppressions (scripts/lsan.supp) leave our own GLib
// allocations reported: every g_strdup or g_malloc of ours is made inside
// GLib, so a suppression that matched GLib as a whole would hide each of
// them. Built only in the instrumented configuration.

#include <glib.h>

namespace {

// Kept where no root reaches it once the function returns.
char* volatile gLost = nullptr;

__attribute__((noinline)) void PlantedGLibLeak()
{
    // 47 bytes with its end: planted-fault.sh looks for a leak of that size.
    gLost = g_strdup("a string of ours, copied by GLib, never freed.");
    gLost = nullptr;
}

} // namespace

int main()
{
    PlantedGLibLeak();
    return 0;
}
