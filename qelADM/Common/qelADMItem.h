#pragma once

// qelADMItemSuite: the item suite of the dialog manager, on the controls of
// the dialogs (text fields, static texts, check boxes and radio buttons,
// sliders, scroll bars, popups, buttons and the custom controls). It keeps
// each control's procs and data in maps keyed by the control, which a
// control's entries leave with it: when a control window is deleted its
// timers end (their abort proc runs once) and its procs, data, values and
// remembered clicks are forgotten.
//
// Values: texts in the host's 8-bit form (leading mark names the encoding),
// numbers with limits (a pair of floats, -1.0 on a side means not set;
// clamping needs both sides), a display precision (-1: default formatting)
// and small and large increments (1 and 10) by which Up and Down (with
// Shift: the large one) step a numeric field within its validator's range.
//
// Events: setting a track proc binds the control's mouse, key and scroll
// events, a draw proc its paint event, a notify proc its command events;
// notifications themselves come from the dialog's dispatcher, which this
// suite attaches itself to (as the dialog's client data).
//
// Fonts: fourteen shared fonts indexed by the host's font code and three
// font sizes shared by the process (made once the toolkit runs).

#include "qelADMDialog.h"
#include "qelADMExport.h"
#include "qelADMList.h"
#include "qelADMOwnedTimer.h"
#include "qelADMTracker.h"

#include <IADM.h>

#include <map>
#include <set>
#include <utility>

#include <wx/control.h>
#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/timer.h>

class NDrawer;

typedef unsigned char (*ADMItemTrackProc)(wxControl* item, qelADMTracker* tracker);
typedef void (*ADMItemDrawProc)(wxControl* item, NDrawer* drawer);
typedef void (*ADMItemNotifyProc)(wxControl* item, qelADMNotifier* notifier);
typedef void (*ADMItemDestroyProc)(wxControl* item);
typedef unsigned char (*ADMItemTextToFloatProc)(wxControl* item, const char* text, float* value);
typedef unsigned char (*ADMItemFloatToTextProc)(wxControl* item, float value, char* text, int32 length);
typedef unsigned char (*ADMItemTimerProc)(wxControl* item, wxTimer* timer);
typedef void (*ADMItemTimerAbortProc)(wxControl* item, wxTimer* timer, ADMAction action);

// The host's font codes.
enum : ADMFont {
    kADMDefaultFont = 0,
    kADMDialogFont,
    kADMPaletteFont,
    kADMItalicDialogFont,
    kADMItalicPaletteFont,
    kADMBoldDialogFont,
    kADMBoldPaletteFont,
    kADMBoldItalicDialogFont,
    kADMBoldItalicPaletteFont,
    kADMFixedWidthFont,
    kADMItalicFixedWidthFont,
    kADMBoldFixedWidthFont,
    kADMBoldItalicFixedWidthFont,
    kADMJavaScriptEditorFont,
    kADMFontCount
};

extern QELADM_API wxFont gDefaultFont, gDialogFont, gPaletteFont, gItalicDialogFont, gItalicPaletteFont,
    gBoldDialogFont, gBoldPaletteFont, gBoldItalicDialogFont, gBoldItalicPaletteFont, gFixedWidthFont,
    gItalicFixedWidthFont, gBoldFixedWidthFont, gBoldItalicFixedWidthFont, gJavaScriptEditorFont;

struct qelADMFontInfo {
    enum Type { kSmall = 0, kNormal, kLarge, kCurrentSmall, kCurrentNormal, kCurrentLarge, kSmallDelta, kNormalDelta };
};

// The item types GetItemType answers besides those CreateItem makes.
#define kADMUnknownType "ADM Unknown Type"
#define kADMTextRadioButtonType "ADM Text Radio Button Type"
#define kADMTextPushButtonType "ADM Text Push Button Type"

// A repeating timer of a control, without a toolkit owner (see
// qelADMOwnedTimer).
class QELADM_API qelADMItemTimer : public qelADMOwnedTimer<wxControl> {
public:
    qelADMItemTimer(wxControl* control, unsigned long actionMask, ADMItemTimerProc proc,
                    ADMItemTimerAbortProc abortProc)
        : qelADMOwnedTimer<wxControl>(control, nullptr, actionMask, proc, abortProc)
    {
    }
};

class QELADM_API qelADMItemSuite {
public:
    using Limits = std::pair<float, float>;

    explicit qelADMItemSuite(qelADMDialogSuite5* dialogSuite)
        : m_dialogSuite(dialogSuite)
    {
    }
    ~qelADMItemSuite();
    qelADMItemSuite(const qelADMItemSuite&) = delete;
    qelADMItemSuite& operator=(const qelADMItemSuite&) = delete;

    // ---- texts ----
    void SetText(wxControl* item, const char* text);
    void GetText(wxControl* item, char* buffer, int32 length);
    int32 GetTextLength(wxControl* item);
    void SetMaxTextLength(wxControl* item, int32 length);
    void SetAllowedChars(wxControl* item, const char* characters);
    void SelectAll(wxControl* item);
    void SetSelectionRange(wxControl*, int32, int32) {}
    void SetJustify(wxControl* item, ADMJustify justify);
    ADMJustify GetJustify(wxControl* item);
    void SetUnits(wxControl*, ADMUnits) {}
    ADMUnits GetUnits(wxControl*) { return 0; }

    // ---- values ----
    void SetBooleanValue(wxControl* item, int32 value);
    int32 GetBooleanValue(wxControl* item);
    void SetIntValue(wxControl* item, int32 value);
    int32 GetIntValue(wxControl* item);
    void SetFloatValue(wxControl* item, float value);
    float GetFloatValue(wxControl* item);
    void SetMinIntValue(wxControl* item, int32 value);
    void SetMaxIntValue(wxControl* item, int32 value);
    void SetMinMaxIntValue(wxControl* item, int32 minimum, int32 maximum);
    int32 GetMinIntValue(wxControl* item);
    int32 GetMaxIntValue(wxControl* item);
    void SetMinFloatValue(wxControl* item, float value);
    void SetMaxFloatValue(wxControl* item, float value);
    float GetMinFloatValue(wxControl* item);
    float GetMaxFloatValue(wxControl* item);
    void SetPrecision(wxControl* item, int32 precision);
    int32 GetPrecision(wxControl* item);
    unsigned char DefaultFloatToText(wxControl* item, float value, char* buffer, int32 length);
    unsigned char DefaultTextToFloat(wxControl* item, const char* text, float* value);
    void SetItemLimits(wxControl* item, const Limits& limits);
    Limits GetItemLimits(wxControl* item);
    void SetSmallIncrement(wxControl* item, float increment);
    void SetLargeIncrement(wxControl* item, float increment);
    float GetSmallIncrement(wxControl* item);
    float GetLargeIncrement(wxControl* item);
    void SetAllowMath(wxControl*, bool) {}
    bool GetAllowMath(wxControl*) { return false; }
    void ShowUnits(wxControl*, bool) {}
    void SetFloatToTextProc(wxControl*, ADMItemFloatToTextProc) {}
    void SetTextToFloatProc(wxControl*, ADMItemTextToFloatProc) {}
    // Steps a numeric field by its small or large increment.
    void ApplyIncrement(wxControl* item, bool up, bool large);

    // ---- procs, events ----
    void SetTrackProc(wxControl* item, ADMItemTrackProc proc);
    ADMItemTrackProc GetTrackProc(wxControl* item);
    void SetDrawProc(wxControl* item, ADMItemDrawProc proc);
    ADMItemDrawProc GetDrawProc(wxControl* item);
    void SetNotifyProc(wxControl* item, ADMItemNotifyProc proc);
    ADMItemNotifyProc GetNotifyProc(wxControl* item);
    void SetDestroyProc(wxControl*, ADMItemDestroyProc) {}
    ADMItemDestroyProc GetDestroyProc(wxControl*) { return nullptr; }
    void SetupKeyDownHandler(wxControl* item);
    unsigned char DefaultTrack(wxControl*, qelADMTracker*) { return 0; }
    void DefaultNotify(wxControl*, qelADMNotifier*) {}
    void DefaultDraw(wxControl* item, NDrawer* drawer);
    void SendNotify(wxControl* item, const char* notifierType);
    void SetMask(wxControl*, int32) {}
    int32 GetMask(wxControl*) { return 0; }
    void SetNotifierData(wxControl*, void*) {}

    // ---- data, life ----
    void SetUserData(wxControl* item, void* data);
    void* GetUserData(wxControl* item);
    void SetCustomData(wxControl* item, void* data);
    void* GetCustomData(wxControl* item);
    wxControl* Create(wxDialog*, int32, const char*, const ADMRect*, void*, void*) { return nullptr; }
    void Destroy(wxControl* item);
    void Activate(wxControl* item, bool on);
    bool IsActive(wxControl* item);
    wxWindow* GetDialog(wxControl* item);
    SPPluginRef GetPluginRef(wxControl* item);
    void SetDialogItem(wxDialog* dialog, wxControl* item);
    wxControl* GetDialogItem(wxDialog* dialog);

    // ---- timers ----
    wxTimer* CreateTimer(wxControl* item, unsigned long milliseconds, unsigned long actionMask,
                         ADMItemTimerProc proc, ADMItemTimerAbortProc abortProc);
    void AbortTimer(wxControl* item, wxTimer* timer);

    // ---- fonts ----
    void SetFont(wxControl* item, ADMFont font);
    ADMFont GetFont(wxControl* item);
    int32 GetFontPointSize(wxControl* item);
    static void SetFontSizes(int32 small, int32 normal, int32 large);
    static void UpdateFontSizesFromPS();
    static int32 GetFontInfo(int32 type);
    // The shared font of a code (0 to 13); built on the first call.
    static const wxFont& FontOf(ADMFont code);

    // ---- tips, colours, pictures ----
    void SetTipString(wxControl* item, const char* text);
    void GetTipString(wxControl* item, char* buffer, int32 length);
    int32 GetTipStringLength(wxControl* item);
    void SetItemForegroundColour(wxControl* item, const ADMRGBColor& colour);
    void SetItemBackgroundColour(wxControl* item, const ADMRGBColor& colour);
    ADMRGBColor GetItemForegroundColour(wxControl* item);
    ADMRGBColor GetItemBackgroundColour(wxControl* item);
    void SetPictureID(wxControl* item, int32 pictureID, float hScale = 1, float vScale = 1);
    int32 GetPictureID(wxControl*) { return -1; }
    int32 GetSelectedPictureID(wxControl*) { return -1; }
    int32 GetDisabledPictureID(wxControl*) { return -1; }
    void SetSelectedPictureID(wxControl*, int32) {}
    void SetDisabledPictureID(wxControl*, int32) {}

    // ---- type, style, identity, list ----
    const char* GetItemType(wxControl* item);
    void SetItemType(wxControl*, const char*) {}
    void SetItemStyle(wxControl* item, long style);
    long GetItemStyle(wxControl* item);
    void SetItemVariant(wxControl* item, wxWindowVariant variant);
    wxWindowVariant GetItemVariant(wxControl* item);
    long GetID(wxControl* item);
    void* GetWindowRef(wxControl* item);
    int32 SetCursorID(wxControl*, SPPluginRef, int32) { return 0; }
    qelADMList* GetList(wxControl* item);

    // ---- geometry ----
    void SetLocalRect(wxControl* item, const ADMRect& rect);
    void GetLocalRect(wxControl* item, ADMRect* rect);
    void SetBoundsRect(wxControl* item, const ADMRect& rect);
    void GetBoundsRect(wxControl* item, ADMRect* rect);
    void Move(wxControl* item, int32 x, int32 y);
    void Size(wxControl* item, int32 width, int32 height);
    void LocalToScreenPoint(wxControl* item, ADMPoint* point);
    void ScreenToLocalPoint(wxControl* item, ADMPoint* point);
    void LocalToScreenRect(wxControl* item, ADMRect* rect);
    void ScreenToLocalRect(wxControl* item, ADMRect* rect);
    void Show(wxControl* item, bool show);
    bool IsVisible(wxControl* item);
    void Enable(wxControl* item, bool enable);
    bool IsEnabled(wxControl* item);
    void Invalidate(wxControl* item);
    void InvalidateRect(wxControl* item, const ADMRect& rect);
    void Update(wxControl* item);
    void GetBestSize(wxControl* item, ADMPoint* size);

    // ---- handlers (bound on the controls) ----
    void HandleCmdEvent(wxCommandEvent& event);
    void HandleMouseEvent(wxMouseEvent& event);
    void HandleMouseWheelEvent(wxMouseEvent&) {}
    void HandleCaptureLostDummy(wxMouseCaptureLostEvent&) {}
    void HandleKeyDownEvent(wxKeyEvent& event);
    void HandleKeyUpEvent(wxKeyEvent& event);
    void HandleNavKeyEvent(wxNavigationKeyEvent& event);
    void HandleScrollBarEvent(wxScrollEvent& event);
    void HandlePaintEvent(wxPaintEvent& event);
    // Runs the popup menu of a control with a menu list; true when an
    // entry was chosen.
    bool HandleButtonMouseDownEvent(wxMouseEvent& event, wxControl* item);

    // Sets this suite as the client data of the control's dialog.
    void AttachToDialog(wxControl* item);
    // The suite a dialog's dispatcher finds on the dialog, or null.
    static qelADMItemSuite* OfDialog(wxWindow* dialog);

    static int32 m_fontSizeSmall;
    static int32 m_fontSizeNormal;
    static int32 m_fontSizeLarge;

private:
    void _watch(wxControl* item);
    void _controlGone(wxWindowDestroyEvent& event);
    void _erase(wxControl* item);
    void _installIntegerValidator(wxControl* item);
    void _installFloatValidator(wxControl* item);
    void _setFloatLimit(wxControl* item, bool minimum, float value);
    Limits _limits(wxControl* item) const;
    int32 _precision(wxControl* item) const;
    float _clamp(wxControl* item, float value) const;
    std::pair<int32, int32> _lastKey(wxControl* item) const;

    std::map<wxControl*, ADMItemTrackProc> m_trackProcs;
    std::map<wxControl*, ADMItemDrawProc> m_drawProcs;
    std::map<wxControl*, void*> m_userData;
    std::map<wxControl*, void*> m_customData;
    std::map<wxControl*, std::pair<int32, int32>> m_lastKey;
    std::map<wxControl*, long> m_precision;
    std::map<wxControl*, Limits> m_limits;
    std::map<wxControl*, int32> m_pendingValues; // scroll bars' values set before their first range
    std::map<wxControl*, ADMItemNotifyProc> m_notifyProcs;
    std::map<wxDialog*, wxControl*> m_dialogItems;
    std::map<wxControl*, float> m_smallIncrements;
    std::map<wxControl*, float> m_largeIncrements;
    qelADMDialogSuite5* m_dialogSuite;
    // Controls whose deletion is watched, with the bindings already made.
    std::map<wxControl*, unsigned> m_bound;
};
