#pragma once

// qelADMDialogSuite5: the dialog suite of the dialog manager. A dialog
// handle is the wxDialog itself, loaded by resource name (or the decimal
// text of its id) from the application's XRC resources; an item is one of
// its controls, addressed by the numeric id that names it. The suite keeps
// each dialog's procs and data (the plug-in's own: they are never freed
// here). Entries live from Create, or from the first call that sets them,
// until the dialog's window is really deleted: Destroy removes the plug-in
// and user data at once, the procs stay until the window goes so that the
// events it still sends reach them. Each plug-in has its own suite object.

#include "qelADMDialogTimer.h"
#include "qelADMExport.h"
#include "qelADMTracker.h"

#include <IADM.h>
#include <qelsdk/SPBasic.h>

#include <map>
#include <string>
#include <vector>

#include <wx/control.h>
#include <wx/dialog.h>
#include <wx/panel.h>

typedef int (*ADMDialogInitProc)(wxDialog* dialog);
typedef void (*ADMDialogDestroyProc)(wxDialog* dialog);
typedef void (*ADMDialogNotifyProc)(wxDialog* dialog, qelADMNotifier* notifier);
typedef unsigned char (*ADMDialogTrackProc)(wxDialog* dialog, qelADMTracker* tracker);
typedef void (*ADMDialogDrawProc)(wxDialog* dialog, void* drawer);
typedef int (*ADMItemInitProc)(wxControl* item);

// The item types CreateItem makes.
#define kADMUserType "ADM User Type"
#define kADMTextStaticType "ADM Text Static Type"
#define kADMPicturePushButtonType "ADM Picture Push Button Type"
#define kADMTextEditType "ADM Text Edit Type"
#define kADMTextCheckBoxType "ADM Text Check Box Type"
#define kADMScrollbarType "ADM Scrollbar Type"
#define kADMSliderType "ADM Slider Type"
#define kADMPopupMenuType "ADM Popup Menu Type"

// The user data of every event binding the suite makes: the dialog served.
class QELADM_API DataWrapper : public wxObject {
public:
    explicit DataWrapper(wxDialog* dialog)
        : m_dialog(dialog)
    {
    }
    wxDialog* m_dialog;
};

// The ADM key of a toolkit key code, or -1 for none.
QELADM_API int32 qelADMVirtualKey(int keyCode);

class QELADM_API qelADMDialogSuite5 {
public:
    qelADMDialogSuite5() = default;
    ~qelADMDialogSuite5();
    qelADMDialogSuite5(const qelADMDialogSuite5&) = delete;
    qelADMDialogSuite5& operator=(const qelADMDialogSuite5&) = delete;

    // Life cycle. Create answers null (and logs "Error loading dialog") when
    // the resource is missing or its name longer than 255 bytes, and (saying
    // "No display to show dialog <name or id> on" at debug level, in the
    // log) when the toolkit has no display; Modal then answers -1 and shows
    // nothing, and without a display reports the dialog it could not show
    // (qeladm::ReportUnshownDialog, qelADMDisplay.h).
    wxDialog* Create(SPPluginRef plugin, const char* name, long dialogID, long style, ADMDialogInitProc initProc,
                     ADMDialogDestroyProc destroyProc, void* userData, long options, wxDialog* parent = nullptr);
    long Modal(SPPluginRef plugin, const char* name, long dialogID, long style, ADMDialogInitProc initProc,
               ADMDialogDestroyProc destroyProc, void* userData, long options, wxDialog* parent = nullptr);
    long PopupModal() { return 0; }
    long DisplayAsModal(wxDialog* dialog);
    bool EndModal(wxDialog* dialog, long itemID, unsigned char force);
    void Destroy(wxDialog* dialog);

    // Items.
    wxControl* GetItem(wxDialog* dialog, long itemID);
    wxControl* CreateItem(wxDialog* dialog, long itemID, const char* type, const ADMRect* rect,
                          ADMItemInitProc initProc, void* userData, long options, wxControl* parent = nullptr);
    void DestroyItem(wxDialog* dialog, wxControl* item);
    wxControl* GetNextItem(wxDialog* dialog, wxControl* item);
    wxControl* GetPreviousItem(wxDialog* dialog, wxControl* item);
    bool SetDefaultItemID(wxDialog* dialog, long itemID);
    long GetDefaultItemID(wxDialog* dialog);
    void SetCancelItemID(wxDialog* dialog, long itemID);
    long GetCancelItemID(wxDialog* dialog);
    void SetTabOrder(wxDialog* dialog, const int* ids, int count);
    std::vector<int32> GetTabOrder(wxDialog* dialog);
    void SetDefaultFocusItem(wxDialog* dialog, wxControl* item);
    wxControl* GetDefaultFocusItem(wxDialog* dialog);

    // Procs and data.
    void SetNotifyProc(wxDialog* dialog, ADMDialogNotifyProc proc);
    ADMDialogNotifyProc GetNotifyProc(wxDialog* dialog);
    void SetTrackProc(wxDialog* dialog, ADMDialogTrackProc proc);
    ADMDialogTrackProc GetTrackProc(wxDialog* dialog);
    void SetDestroyProc(wxDialog* dialog, ADMDialogDestroyProc proc);
    ADMDialogDestroyProc GetDestroyProc(wxDialog* dialog);
    void SetUserData(wxDialog* dialog, void* data);
    void* GetUserData(wxDialog* dialog);
    void SendNotify(wxDialog* dialog, const char* notifierType);
    void DefaultNotify(wxDialog*, qelADMNotifier*) {}
    unsigned char DefaultTrack(wxDialog*, qelADMTracker*) { return 0; }
    SPPluginRef GetPluginRef(wxDialog* dialog);
    wxPanel* GetHiddenPanel(wxDialog* dialog);
    void FocusHiddenPanel(wxDialog* dialog);

    // Timers.
    wxTimer* CreateTimer(wxDialog* dialog, unsigned long milliseconds, unsigned long actionMask,
                         ADMDialogTimerProc proc, ADMDialogTimerAbortProc abortProc, long options);
    void AbortTimer(wxDialog* dialog, wxTimer* timer);

    // Window.
    void SetText(wxDialog* dialog, const char* text);
    void GetText(wxDialog* dialog, char* buffer, int32 length);
    int32 GetTextLength(wxDialog* dialog);
    const char* GetDialogName(wxDialog* dialog);
    long GetID(wxDialog* dialog);
    void* GetWindowRef(wxDialog* dialog);
    void SetDialogStyle(wxDialog* dialog, long style);
    long GetDialogStyle(wxDialog* dialog);
    void SetDialogBackgroundColour(wxDialog* dialog, const ADMRGBColor& colour);
    ADMRGBColor GetDialogBackgroundColour(wxDialog* dialog);
    void SetLocalRect(wxDialog* dialog, const ADMRect& rect);
    void GetLocalRect(wxDialog* dialog, ADMRect* rect);
    void SetBoundsRect(wxDialog* dialog, const ADMRect& rect);
    void GetBoundsRect(wxDialog* dialog, ADMRect* rect);
    void Move(wxDialog* dialog, int32 x, int32 y);
    void Size(wxDialog* dialog, int32 width, int32 height);
    void SetMinWidth(wxDialog* dialog, int32 width);
    void SetMinHeight(wxDialog* dialog, int32 height);
    void SetMaxWidth(wxDialog* dialog, int32 width);
    void SetMaxHeight(wxDialog* dialog, int32 height);
    int32 GetMinWidth(wxDialog* dialog);
    int32 GetMinHeight(wxDialog* dialog);
    int32 GetMaxWidth(wxDialog* dialog);
    int32 GetMaxHeight(wxDialog* dialog);
    void Show(wxDialog* dialog, unsigned char show);
    bool IsVisible(wxDialog* dialog);
    void Enable(wxDialog* dialog, unsigned char enable);
    bool IsEnabled(wxDialog* dialog);
    void Invalidate(wxDialog* dialog);
    void InvalidateRect(wxDialog* dialog, const ADMRect& rect);
    void Update(wxDialog* dialog, bool yield);
    void BringToFront(wxDialog* dialog);
    double GetDisplayScale(wxDialog* dialog);

    // Members the toolkit has no use for.
    void SetDrawProc(wxDialog*, ADMDialogDrawProc) {}
    ADMDialogDrawProc GetDrawProc(wxDialog*) { return nullptr; }
    void DefaultDraw(wxDialog*, void*) {}
    void SetMask(wxDialog*, int32) {}
    int32 GetMask(wxDialog*) { return 0; }
    void SetNotifierData(wxDialog*, void*) {}
    void* GetNotifierData(wxDialog*) { return nullptr; }
    void SetFont(wxDialog*, ADMFont) {}
    ADMFont GetFont(wxDialog*) { return 0; }

    // Event dispatch: the dialog's events become notifications to the
    // dialog's and then the item's notify proc, its key strokes go to the
    // item's and the dialog's track procs, Tab follows the tab order.
    void HandleEvent(wxEvent& event);
    void HandleKeyDownEvent(wxKeyEvent& event);
    void HandleNavKeyEvent(wxNavigationKeyEvent& event);
    // From the position in the order, forward and wrapping once, the first
    // id whose control exists and is enabled; null after a full pass.
    wxControl* FindFirstEnabledItem(wxDialog* dialog, size_t start, const std::vector<int32>& order);

private:
    void _bindEvents(wxDialog* dialog);
    void _unbindEvents(wxDialog* dialog);
    // Forgets everything about a dialog handle.
    void _erase(wxDialog* dialog);
    void _windowGone(wxWindowDestroyEvent& event);

    std::map<wxDialog*, ADMDialogNotifyProc> _notifyProcs;
    std::map<wxDialog*, ADMDialogDestroyProc> _destroyProcs;
    std::map<wxDialog*, void*> _userData;
    std::map<wxDialog*, ADMDialogTrackProc> _trackProcs;
    std::map<wxDialog*, SPPluginRef> _plugins;
    std::map<wxDialog*, std::vector<int32>> _tabOrders;
    std::map<wxDialog*, wxControl*> _defaultFocus;
    std::map<wxDialog*, wxPanel*> _hiddenPanels;
    std::map<wxDialog*, std::string> _names;
    // Dialogs whose window deletion is watched, with their address as the
    // event object it is announced by.
    std::vector<std::pair<wxDialog*, wxObject*>> _watched;
};
