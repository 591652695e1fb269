#pragma once

// Trackers and notifiers: the records the dialog manager hands to a
// plug-in's track and notify procedures for the duration of one call, and
// the read-only suites the plug-ins use on them. A tracker borrows the event
// handler and the mouse state of the event being handled; a notifier borrows
// its control (null for dialog notifications), dialog and type text.

#include "qelADMExport.h"

#include <IADM.h>

#include <wx/control.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/mousestate.h>

struct QELADM_API qelADMTracker {
    qelADMTracker(wxEvtHandler* handler, const wxMouseState* mouse)
        : eventHandler(handler)
        , mouseState(mouse)
    {
    }

    wxEvtHandler* eventHandler;
    const wxMouseState* mouseState;
    int64 time = 0;
    int32 action = 2147483647;
    int32 mouseStateWord = 0;
    ADMModifiers modifiers = 0;
    uint16 virtualKey = 0;
    uint16 character = 0;
};

struct qelADMNotifier {
    wxControl* control;
    wxDialog* dialog;
    const char* type;
};

class QELADM_API qelADMTrackerSuite {
public:
    // The mouse position in the window (16 bits each); with no tracker the
    // pointer's position on the screen.
    void GetPoint(const qelADMTracker* tracker, ADMPoint* point) const;
    int32 GetAction(const qelADMTracker* tracker) const { return tracker->action; }
    bool TestAction(const qelADMTracker* tracker, int32 action) const { return tracker->action == action; }
    ADMModifiers GetModifiers(const qelADMTracker* tracker) const { return tracker->modifiers; }
    bool TestModifier(const qelADMTracker* tracker, ADMModifiers m) const { return (tracker->modifiers & m) != 0; }
    int64 GetTime(const qelADMTracker* tracker) const { return tracker->time; }
    int32 GetMouseState(const qelADMTracker* tracker) const { return tracker->mouseStateWord; }
    uint16 GetVirtualKey(const qelADMTracker* tracker) const { return tracker->virtualKey; }
    uint16 GetCharacter(const qelADMTracker* tracker) const { return tracker->character; }
    // Tracking cannot be aborted.
    void Abort(qelADMTracker*) const {}
};

class QELADM_API qelADMNotifierSuite2 {
public:
    bool IsNotifierType(const qelADMNotifier* notifier, const char* type) const;
    // The type, at most length bytes, the rest filled with NULs: a type of
    // length bytes or more leaves the buffer unterminated.
    void GetNotifierType(const qelADMNotifier* notifier, char* buffer, int32 length) const;
};
