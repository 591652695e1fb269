#pragma once

// The dialog manager's test interface beyond its responders: tracker events
// scripted to an item's track procedure (as the toolkit's events would
// reach it), a count of the invalidations of each window, so that tests
// can tell whether an item asked to be redrawn, a count of the beeps, and
// text measured with a fixed advance per character instead of the font,
// keys held that the keyboard cannot be made to report,
// and the live timers of a dialog, which a test may fire on demand by
// calling their Notify.

#include "qelADMExport.h"
#include "qelADMItem.h"
#include "qelADMTracker.h"

#include <vector>

class wxDialog;
class wxTimer;

namespace qeladm {

struct TrackerEvent {
    int32 action = 2147483647;
    ADMPoint point{0, 0}; // in the item's window, vertical first
    ADMModifiers modifiers = 0;
    uint16 virtualKey = 0;
    uint16 character = 0;
};

// Calls the item's track procedure with a tracker of the event; false when
// the item has none, else the procedure's answer.
QELADM_API bool SendTrackerEvent(qelADMItemSuite& suite, wxControl* item, const TrackerEvent& event);

// How often the window was invalidated (whole or in part) since the counts
// were last reset.
QELADM_API int InvalidationCount(const wxWindow* window);
QELADM_API void ResetInvalidationCounts();
// Counted by the dialog manager's invalidations.
void CountInvalidation(const wxWindow* window);

// How often the basic suite sounded the system beep in this process.
QELADM_API int BeepCount();
// Counted by the basic suite's beep.
void CountBeep();

// With an advance above 0, the drawer's text width is the advance times the
// text's characters (UTF-8 code points, a leading byte-order mark not
// counted) and a static text's best width is its label's plus one
// character; 0 measures with the font again.
QELADM_API void SetFixedTextAdvance(int advance);
int FixedTextAdvance();
// The text's width under the fixed advance (0 when it is off).
int FixedTextWidth(const char* text);

// Keys that the mouse's trackers take as held besides those the keyboard
// reports: the space bar, tab and caps lock bits of the tracker's modifiers
// (kADMSpaceKeyModifier, kADMTabKeyModifier, kADMCapsLockOnModifier), which
// the toolkit asks of the keyboard itself and a test cannot press; other
// bits are ignored. 0 lets the keyboard alone decide again.
QELADM_API void SetHeldKeys(ADMModifiers keys);
ADMModifiers HeldKeys();

// The dialog's timers made through the dialog suite that still run, in the
// order they were made.
QELADM_API std::vector<wxTimer*> DialogTimers(wxDialog* dialog);
// Noted by the dialog suite's CreateTimer.
void NoteDialogTimer(wxDialog* dialog, wxTimer* timer);

} // namespace qeladm
