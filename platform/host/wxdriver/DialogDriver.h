#pragma once

// Drives the modal dialog of a plug-in in window tests. Armed on a host, it
// starts a toolkit timer just before each "Do It" it is told to drive (the
// bundle has reloaded, so the toolkit exists); once the plug-in's modal
// dialog is up, it applies its script to the dialog's items, found by name
// (items are named by their decimal ids), then presses an item, or ends
// the modal loop with an id when no such button exists. A watchdog ends a
// dialog that never appears to answer the script with the cancel id.
// A Wait in the script holds the rest of it, and the press, until the
// test's check answers true, asked on the driver's ticks while the dialog
// stays open and goes on painting (a screenshot once it has drawn); the
// watchdog's time bounds the wait. Only the toolkit's public interface is
// used.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxDialog;

namespace qelhost {

class Host;

// Text, Check, Choice and Value set an item's value as a program would,
// without the toolkit's events. Enter sets a text field's text and then
// confirms it as the Return key does; Scroll moves a scroll bar's thumb
// and ends the move as the user's release does: both reach the dialog and
// the item's handlers as a user's change. Wait names no item: the script
// goes on once its check answers true (at once without a check).
struct DialogAction {
    enum Kind { Text, Check, Choice, Value, Enter, Scroll, Wait };
    int32_t item = 0;
    Kind kind = Text;
    std::string text;   // Text, Enter
    int32_t number = 0; // Check (0 or 1), Choice (selection), Value (spin or slider), Scroll (position)
    std::function<bool(wxDialog&)> until = {}; // Wait
};

struct DialogScript {
    std::vector<DialogAction> actions;
    int32_t press = 1;    // the item pressed at the end
    int32_t cancelId = 2; // what the watchdog ends the dialog with
    int32_t timeoutMs = 20000;
};

class DialogDriver {
public:
    explicit DialogDriver(Host& host);
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // The script for the next "Do It" of a toolkit bundle.
    void drive(DialogScript script);
    // What happened: the dialog was found, the items the script reached, a
    // watchdog end (also of a Wait whose check never answered true).
    bool found() const;
    const std::vector<int32_t>& applied() const;
    bool timedOut() const;

private:
    struct State;
    Host& _host;
    std::shared_ptr<State> _state;
};

} // namespace qelhost
