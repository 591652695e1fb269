#pragma once

// CPIPreviewADM: the dialog manager's tracker, drawer and cursor calls that
// the preview components make, behind one process-wide current object so
// that a dialog plugs in the real suites and tests plug in doubles. Trackers,
// drawers and controls are the dialog manager's opaque handles; points are
// 16-bit, vertical first. With no current object a call does nothing (and
// the questions answer false, the point (0, 0)).
//
// Tracker actions: 2 button down, -2 button up, 1 moved with the button
// down, 0 moved without. Modifier bits: 0x20 command, 0x40 option, 0x80
// shift, 0x100 control or right button, 0x200 space bar, 0x400 tab, 0x800
// double click, 0x1000 caps lock.

#include "TCurrentObject.h"

#include <cstdint>

class CPIPreviewADM {
public:
    struct TPoint16 {
        int16_t v;
        int16_t h;
    };
    struct TRGB16 {
        uint16_t red, green, blue;
    };
    // top, left, bottom, right.
    struct TRect16 {
        int16_t top, left, bottom, right;
    };

    enum Action : int32_t { kButtonDown = 2, kButtonUp = -2, kDragged = 1, kMoved = 0 };
    enum Modifier : uint32_t {
        kCommandKey = 0x20,
        kOptionKey = 0x40,
        kShiftKey = 0x80,
        kControlKey = 0x100,
        kSpaceKey = 0x200,
        kTabKey = 0x400,
        kDoubleClick = 0x800,
        kCapsLock = 0x1000
    };

    CPIPreviewADM() = default;
    virtual ~CPIPreviewADM();
    CPIPreviewADM(const CPIPreviewADM&) = delete;
    CPIPreviewADM& operator=(const CPIPreviewADM&) = delete;

    // The mouse point in the item's coordinates.
    virtual TPoint16 GetPoint(void* tracker) = 0;
    virtual bool TestAction(void* tracker, int32_t action) = 0;
    // Whether any of the bits is set in the event's modifiers.
    virtual bool TestModifier(void* tracker, uint32_t bits) = 0;
    // Shows the cursor image of the control's plug-in.
    virtual void SetCursor(void* control, const char* name, const char* type, int32_t hotX, int32_t hotY) = 0;
    virtual void SetRGBColor(void* drawer, const TRGB16& colour) = 0;
    virtual void DrawLine(void* drawer, const TPoint16& from, const TPoint16& to, float width,
                          int32_t flags) = 0;
    // Rectangle outlines and fills, and the dialog manager's named colours
    // (0 black, 1 white); a current object without them draws nothing.
    virtual void DrawRect(void*, const TRect16&, float, int32_t) {}
    virtual void FillRect(void*, const TRect16&) {}
    virtual void SetADMColor(void*, int32_t) {}
    // Ends the tracking of the current event (the dialog manager's own does
    // nothing); the tool-tip window shown while a component drags (a
    // handle, null when none can be made) and the dialog manager's number
    // formatting (by default: the digits after the point as asked).
    virtual void Abort(void*) {}
    virtual void* CreateTipWindow(void*, const char*) { return nullptr; }
    virtual void SetTipWindowText(void*, const char*) {}
    virtual void RepositionTipWindowToMouse(void*) {}
    virtual void DestroyTipWindow(void*) {}
    virtual void ValueToString(double value, char* buffer, int32_t length, int32_t precision);

    // The class calls go to the current object.
    static TPoint16 DoGetPoint(void* tracker);
    static bool DoTestAction(void* tracker, int32_t action);
    static bool DoTestModifier(void* tracker, uint32_t bits);
    static void DoSetCursor(void* control, const char* name, const char* type, int32_t hotX, int32_t hotY);
    static void DoSetRGBColor(void* drawer, const TRGB16& colour);
    static void DoDrawLine(void* drawer, const TPoint16& from, const TPoint16& to, float width,
                           int32_t flags);
    static void DoDrawRect(void* drawer, const TRect16& rect, float width, int32_t flags);
    static void DoFillRect(void* drawer, const TRect16& rect);
    static void DoSetADMColor(void* drawer, int32_t colour);
    static void DoAbort(void* tracker);
    static void* DoCreateTipWindow(void* control, const char* text);
    static void DoSetTipWindowText(void* tip, const char* text);
    static void DoRepositionTipWindowToMouse(void* tip);
    static void DoDestroyTipWindow(void* tip);
    // With no current object the default formatting still answers.
    static void DoValueToString(double value, char* buffer, int32_t length, int32_t precision);

    static CPIPreviewADM* Current() { return sCurrent.current; }
    // Makes adm current and answers the one it replaced (kept as the saved one).
    static CPIPreviewADM* SetTemporaryADM(CPIPreviewADM* adm) { return sCurrent.SetTemporary(adm); }
    static CPIPreviewADM* RestoreTemporaryADM() { return sCurrent.Restore(); }

private:
    static TCurrentObject<CPIPreviewADM> sCurrent;
};
