#pragma once

// The few AppKit and Foundation services the event plug-ins use, in place
// of the platform's: a modal alert with its texts and buttons, one modal
// window made from the bundle's resource of the window's name, localised
// strings by key from "<lang>.lproj/<Table>.strings" of a bundle, and the
// system's language.
//
// Alerts and windows are answered by the running program when it offers an
// answer (the headless host and the tests: the C entry qelhost_AnswerCocoa,
// looked up in the process), else by the toolkit module when a display is
// used, else headless: an alert its first button, a window cancelled.
// They are shown only on the process's main thread; from any other thread
// nothing is shown and the call answers kNotOnMainThread.
//
// Alert responses are AppKit's: 1000 for the first button, 1001 for the
// second, and so on. A window's modal code is 1 for its confirming button
// and 0 for cancelling; `choice` carries the tag of the selected radio cell
// in and out. A window's banner is the bundle's picture "<banner>.png",
// shown in its image item "bannerView".

#include <filesystem>
#include <string>
#include <vector>

namespace qelcocoa {

constexpr int kFirstButton = 1000;
constexpr int kNotOnMainThread = -1;

struct Alert {
    std::string messageText;
    std::string informativeText;
    std::vector<std::string> buttons; // titles, first is the default
    int style = 0;                    // 0 warning, 1 informational, 2 critical
};

struct WindowText {
    std::string item; // the resource's item name
    std::string text;
};

struct Window {
    std::filesystem::path bundle; // the bundle whose resource folder holds "<name>.xrc"
    std::string name;
    std::vector<WindowText> texts;
    std::string banner; // a picture resource's name, none when empty
    int choice = 0;
};

bool IsMainThread();

// The alert's response, or kNotOnMainThread.
int RunAlert(const Alert& alert);
// The window's modal code, or kNotOnMainThread; `window.choice` is updated
// only when the window was confirmed.
int RunModalWindow(Window& window);

// The language of LC_MESSAGES, else LANG, as its two-letter code ("en" when
// neither names one: unset, "C" or "POSIX").
std::string SystemLanguage();

// A key of the strings table `table` of a bundle: the table beside the
// bundle's own resources (an ".lproj" folder taken as a bundle) first, else
// the one the bundle's language folders give (qelbundle's search). A key
// missing from the table, or no table, answers `value` when it is not
// empty, else the key itself.
std::string LocalizedString(const std::filesystem::path& bundle, const std::string& key, const std::string& value,
                            const std::string& table);

// The entries of a ".strings" text: `"key" = "value";` lines with the
// escapes \" \\ \n \t, /* */ and // comments. Malformed text stops the
// reading at the fault; what was read before it stays.
std::vector<std::pair<std::string, std::string>> ParseStrings(const std::string& text);

} // namespace qelcocoa

// What a toolkit module exports for the calls above (see QelCocoaWx.cpp).
extern "C" {
typedef int (*QelCocoaAlertProc)(const qelcocoa::Alert* alert);
typedef int (*QelCocoaWindowProc)(qelcocoa::Window* window);
}
