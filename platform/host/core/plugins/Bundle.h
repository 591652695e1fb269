#pragma once

// A plug-in bundle the host has registered: its manifest, its loaded
// library and entry, the globals the host keeps for it between calls, and
// whether it has been told to reload and start. Bundles live as long as the
// host; their libraries stay loaded (toolkits do not survive unloading).
//
// Layout: <Name>.plugin/Contents/{plugin.props, Linux/<library>.so, Resources/}.
// plugin.props is a `key = value` text: kind (automation, filter, import,
// format), name, identifier, library, event, importClass, startup, toolkit
// (wx or none), modes, enable, extensions, transpose.

#include <cstdint>
#include <string>
#include <vector>

#include "qelsdk/PIFilter.h"
#include "qelsdk/SPMessages.h"

namespace qelhost {

enum class BundleKind { Automation, Filter, Import, Format };

struct Manifest {
    BundleKind kind = BundleKind::Automation;
    std::string name;
    std::string identifier;
    std::string library;
    std::string event;       // the event string (or four-character code) that runs it
    std::string importClass; // the 'Usng' class an import answers
    bool startup = false;
    std::string toolkit = "none";
    std::vector<std::string> modes;      // document classes a filter accepts; empty: all
    // "enable = always": a filter the host runs on any target document, of
    // any mode and whatever layers are selected (a hidden filter that lends
    // the document rather than filtering a layer, as a property list whose
    // enabling condition is always true); it is handed the target layer's
    // pixels only when that layer has them.
    bool alwaysEnabled = false;
    std::vector<std::string> extensions; // file name extensions a format reads and writes
    bool transpose = false;
};

// Reads a manifest; HostError -50 for an unknown key, a bad value or a missing name.
Manifest parseManifest(const std::string& text);

struct Bundle {
    Manifest manifest;
    std::string folder; // the .plugin folder
    void* library = nullptr;
    SPAutoPluginMainProc autoMain = nullptr;
    PluginMainProc main = nullptr;
    uint32_t eventId = 0;     // 0 when the bundle has no event
    uint32_t importClass = 0; // 0 when not an import
    void* globals = nullptr;  // automation globals
    intptr_t data = 0;        // filter, import and format globals
    bool reloaded = false;
    bool started = false;

    SPPluginRef ref() { return reinterpret_cast<SPPluginRef>(this); }
};

} // namespace qelhost
