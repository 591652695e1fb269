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
//
// A run may open several modal dialogs, one inside another: driveQueue
// gives one script to each, in the order they open. A script may name the
// dialog resource it expects (the dialog's resource name is its decimal
// id); a dialog of another resource, or one beyond the queue, is not
// filled: it ends at once with the script's cancel id (2 beyond the queue)
// and the driver reports the mismatch in failure(). A Press in a script
// clicks a button and goes on, so a nested dialog the button opens is
// driven by the next script while the outer one waits; the outer script
// goes on once the nested dialog has ended.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxDialog;
class wxMenu;

namespace qelhost {

class Host;

// Text, Check, Choice and Value set an item's value as a program would,
// without the toolkit's events. Enter sets a text field's text and then
// confirms it as the Return key does; Scroll moves a scroll bar's thumb
// and ends the move as the user's release does: both reach the dialog and
// the item's handlers as a user's change. Wait names no item: the script
// goes on once its check answers true (at once without a check). Press
// clicks a button as the user does and the script goes on afterwards; on
// a check box it flips the box, on a radio button it chooses it, on a
// popup it chooses entry `number`, as the user's click does (from a timer,
// as a button's click, so that a dialog the choice opens is driven by the
// next script). Click presses and releases the mouse in the
// middle of any item (a custom item's tracking sees it), `number` giving
// the keys held: 1 shift, 2 control, 4 alt (Option), 8 the raw control
// key, 16 a double click, 32 the right button instead of the left; the
// script goes on afterwards.
// Slide moves a slider as a drag does (the toolkit's thumb-track event),
// then releases it (thumb release and the changed event).
// Menu clicks a picture menu button as Click does, and the popup menu the
// press opens is answered with entry `number` (its position in the menu,
// separators counted) as the user's choice; the popup is the dialog
// manager's, reached through the arming the driver was given (armMenus,
// MenuChoice.h). A driver without one (which then presses nothing), a
// press that opens no menu, and an entry the menu lacks, or has as a
// separator or disabled (the menu is then dismissed), fail the run. Click and Menu press the middle of the
// item unless `x` and `y` name a point of its client area.
struct DialogAction {
    enum Kind { Text, Check, Choice, Value, Enter, Scroll, Wait, Press, Slide, Click, Menu };
    int32_t item = 0;
    Kind kind = Text;
    std::string text; // Text, Enter
    int32_t number =
        0; // Check (0 or 1), Choice (selection), Value (spin or slider), Scroll and Slide (position)
    std::function<bool(wxDialog&)> until = {}; // Wait
    int32_t x = -1, y = -1;                    // Click, Menu: the point pressed (-1: the middle)
};

struct DialogScript {
    std::vector<DialogAction> actions;
    int32_t press = 1;    // the item pressed at the end
    int32_t cancelId = 2; // what the watchdog ends the dialog with
    // A guard against a dialog that never ends, not a measure of speed: a
    // window test on a machine loaded with other builds and tests may take
    // many times what it takes alone, and must still pass.
    int32_t timeoutMs = kDefaultTimeoutMs;
    static constexpr int32_t kDefaultTimeoutMs = 90000;
    int32_t expectId = 0;  // the dialog resource expected; 0 takes any dialog
    bool closeBox = false; // end through the window's close box instead of the press
    int32_t line = 0;      // the script's line that queued it, for messages (0: none)
};

// What one script met: the dialog's resource id (0 when none opened), the
// items it reached, whether its watchdog ended the dialog.
struct DialogOutcome {
    bool found = false;
    int32_t resourceId = 0;
    std::vector<int32_t> applied;
    bool timedOut = false;
};

class DialogDriver {
public:
    explicit DialogDriver(Host& host);
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // The script for the first dialog of the next "Do It" of a toolkit bundle.
    void drive(DialogScript script);
    // One script for each modal dialog of the next "Do It", in the order
    // the dialogs open, nested ones included.
    void driveQueue(std::vector<DialogScript> scripts);
    // What happened to the first script: the dialog was found, the items
    // the script reached, a watchdog end (also of a Wait whose check never
    // answered true).
    bool found() const;
    const std::vector<int32_t>& applied() const;
    bool timedOut() const;
    // Every script's outcome, in queue order, and the scripts themselves.
    const std::vector<DialogOutcome>& outcomes() const;
    const std::vector<DialogScript>& scripts() const;
    // What answers the popup menus of Menu actions: given the answer (the
    // chosen entry's id, or wxID_NONE to dismiss), it makes the popups that
    // open from then on ask it, and gives back what restores the former
    // answer. The driver arms before a Menu action's press and restores
    // after it.
    using MenuArming = std::function<std::function<void()>(std::function<int(wxMenu&)> answer)>;
    void armMenus(MenuArming arming);
    // The first mismatch of the run in words ("dialog 2 of the run: expected
    // resource 16025, met 16020"); empty when every dialog was the one its
    // script expected, none opened beyond the queue and every Menu action
    // chose its entry.
    const std::string& failure() const;
    // Ends the dialogs of the run that are open, innermost first, each with
    // its script's cancel id, at the driver's next tick: what the script
    // cannot go on with (a question it left unanswered) ends its run.
    void endDialogs();

private:
    struct State;
    Host& _host;
    std::shared_ptr<State> _state;
};

} // namespace qelhost
