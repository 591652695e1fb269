#include "BundleDisplays.h"

#include "Host.h"

#include <atomic>
#include <cstdint>

namespace qelhost {

namespace {

std::atomic<bool>& reachFlag()
{
    static std::atomic<bool> reach{false};
    return reach;
}

} // namespace

void SetDisplaysReachBundles(bool reach)
{
    reachFlag() = reach;
}

bool DisplaysReachBundles()
{
    return reachFlag();
}

} // namespace qelhost

// The host's displays for a bundle (see BundleDisplays.h): up to `max`
// rectangles of four values each (top, left, bottom, right, global pixels)
// into `rects`, answering how many the host has; -1 when the program does
// not answer (no host, or the host keeps its displays to itself).
extern "C" __attribute__((visibility("default"))) int qelhost_Displays(int32_t* rects, int max)
{
    qelhost::Host* h = qelhost::Host::currentOrNull();
    if (!h || !qelhost::DisplaysReachBundles())
        return -1;
    std::lock_guard<std::recursive_mutex> lock(h->mutex());
    const auto& displays = h->responders().displays;
    for (size_t i = 0; rects && i < displays.size() && int(i) < max; ++i) {
        rects[4 * i] = displays[i].top;
        rects[4 * i + 1] = displays[i].left;
        rects[4 * i + 2] = displays[i].bottom;
        rects[4 * i + 3] = displays[i].right;
    }
    return int(displays.size());
}
