#pragma once

// Whether the host's display list (Responders::displays) reaches the
// bundles it runs. A bundle keeps its own copy of the host's statics, so it
// asks the running program through the exported qelhost_Displays; by
// default the program does not answer and bundles see the toolkit's
// displays, so window tests keep the one virtual screen unless a test
// turns this on to lay a dialog out over the host's displays.

#include "Host.h"

#include <utility>
#include <vector>

namespace qelhost {

void SetDisplaysReachBundles(bool reach);
bool DisplaysReachBundles();

// For a test's scope: the host's bundles see these displays (top, left,
// bottom, right in global pixels, the first primary); the host's former
// list and switch come back at the end.
class ScopedBundleDisplays {
public:
    ScopedBundleDisplays(Host& host, std::vector<VRect> displays)
        : _host(host), _former(host.responders().displays), _reached(DisplaysReachBundles())
    {
        _host.responders().displays = std::move(displays);
        SetDisplaysReachBundles(true);
    }
    ~ScopedBundleDisplays()
    {
        _host.responders().displays = _former;
        SetDisplaysReachBundles(_reached);
    }
    ScopedBundleDisplays(const ScopedBundleDisplays&) = delete;
    ScopedBundleDisplays& operator=(const ScopedBundleDisplays&) = delete;

private:
    Host& _host;
    std::vector<VRect> _former;
    bool _reached;
};

} // namespace qelhost
