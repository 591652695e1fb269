#pragma once

// The stand-in for the platform's open and save panels. A panel request is
// answered, in this order, by a test's responder, by the host stand-in's
// file answers when a host runs (one path or cancel per panel; it sees the
// proposed folder and name), or by the toolkit's file or folder dialog.
// Paths are plain UTF-8. RunLoopFor lets the toolkit dispatch its events
// for the time given, as the platform's run loop would.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qelmacui {

struct PanelRequest {
    bool save = false;
    bool files = true, folders = false, resolveAliases = true, multiple = false;
    std::vector<std::string> types; // extensions; empty: any
    std::string message, prompt;
    std::string folder, name; // where the panel starts, the proposed name (save)
};

// The chosen paths, in the panel's order; nothing when cancelled.
using PanelResponder = std::function<std::optional<std::vector<std::string>>(const PanelRequest&)>;

// Sets the responder (an empty one removes it); answers the previous one.
PanelResponder SetFilePanelResponder(PanelResponder responder);
std::optional<std::vector<std::string>> RunFilePanel(const PanelRequest& request);
void RunLoopFor(int milliseconds);

} // namespace qelmacui
