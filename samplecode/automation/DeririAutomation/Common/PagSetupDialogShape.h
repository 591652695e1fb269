#pragma once

// PagSetupDialogShape: what the card, multicoloration and colour-library
// page-setup dialogs share. A commander dialog (key strokes it leaves go to
// the command handlers) that broadcasts to its panes (18201 to the presets
// popup), listens to them and to its sub-dialogs, and calls the hidden
// resource and channel-pixel plug-ins. The broadcaster and listener take
// the plug-in's memory controller. Construction and destruction touch
// neither the preferences nor a document; every setting comes from the
// dialog's opener after construction. A member that fails to build takes
// the ones built before it and the bases down again, and the failure passes
// on.
//
// The timed export they share: Generate starts a 100 ms export timer so
// that the dialog repaints and its preview finishes first; a tick waits
// while the preview's filters are busy, then runs the dialog's export once.
// The export starts a 10 ms status timer, which fires when the host next
// processes events during the export and greys the dialog's status items
// (saving their enable states). At the end the items get their saved
// states back only when they were saved: an export that ends before the
// status timer fired leaves them as they are.

#include "CBroadcaster.h"
#include "CListener.h"
#include "ChannelPixelsHelperCaller.h"
#include "CommanderDialog.h"
#include "ResourcesHelperCaller.h"
#include "qelADMItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCard;
class CPILayerFilterCTNR;
class PreviewGroup3;
class wxControl;
class wxTimer;
struct qelADMNotifier;

class PagSetupDialogShape : public CommanderDialog,
                            public CBroadcaster,
                            public CListener,
                            public ResourcesHelperCaller,
                            public ChannelPixelsHelperCaller {
public:
    explicit PagSetupDialogShape(qelADMDialogSuite5& dialogs);
    ~PagSetupDialogShape() override;

    // The modal run from the plug-in's resource; 1 after OK, 2 after Cancel.
    long Run(SPPluginRef plugin, long resourceID, wxDialog* parent = nullptr);

    virtual void Notify(qelADMNotifier* notifier);
    virtual void PrepareExportStatusInterfaceStartTimer();
    virtual void PrepareExportStatusInterfaceStopTimer();
    virtual void ExportDataStartTimer(unsigned char withStatus);
    virtual void ExportDataStopTimer();
    void ListenToMessage(int32_t message, void* data) override;

    // The status items' enable states: saved (and greyed when told), and
    // given back; giving back does nothing when nothing was saved.
    void SaveExportStatusInterface(bool disable);
    void RestoreExportStatusInterface();
    bool StatusSaved() const { return mStatusSaved; }
    bool ExportTimerPending() const { return mExportTimer != nullptr; }
    bool StatusTimerPending() const { return mStatusTimer != nullptr; }

protected:
    int Init() override;
    void Destroy() override;

    // The export the export timer runs, with its print flag.
    virtual int32_t DoColoration(unsigned char print);
    // Whether the preview still draws; the export timer waits meanwhile.
    virtual bool PreviewBusy();
    // The items an export greys and gives back, in order.
    virtual std::vector<long> StatusItems() const { return {}; }

    static bool IsNotifier(const qelADMNotifier* notifier, const char* type);
    // The open dialog object of a dialog window; null when it has none.
    static PagSetupDialogShape* shapeOf(wxDialog* dialog);
    wxControl* Item(long id);
    long ItemID(wxControl* item);
    qelADMItemSuite& Items() { return mItems; }
    SPPluginRef Plugin();
    // The plug-in's string of that id as UTF-8 without its mark.
    std::string String(long id);
    bool End(long code);
    // The dialog's look: its size as the smallest, font 2 everywhere, and
    // every item but the text fields in the skin's text and background
    // colours. Keeps the dialog's rectangle for SizeChanged.
    void StyleDialog();
    // After a user change: a change of the dialog's size is broadcast
    // (18102, the height's and the width's change) and the rectangle kept.
    void SizeChanged();
    // The preview group's progress bar (item `bar`) shown and made the
    // progress sink and abort tester for an export, and given back after.
    void StartExportProgress(PreviewGroup3* group, long bar);
    void StopExportProgress(PreviewGroup3* group, long bar);
    // The frame of a card or sheet page setup's local export. The start:
    // the card without its empty area and the preview uncropped, the status
    // timer started, `exporting` set, the progress bar shown and the export
    // opened (its error). The end: the progress bar hidden, the preview
    // cropped, the card's filter rectangles on, its layouts on when
    // `layouts`, its empty area shown, the export closed, the status items
    // given back (their timer stopped when it had not fired) and
    // `exporting` cleared, whether or not the source document came back
    // (its error).
    int32_t StartLocalExport(CCard& card, CPILayerFilterCTNR& filters, PreviewGroup3* group, long bar,
                             bool& exporting, int& view, int32_t& exportIndex, int32_t source);
    int32_t FinishLocalExport(CCard& card, CPILayerFilterCTNR& filters, PreviewGroup3* group, long bar,
                              bool& exporting, int& view, int32_t source, bool layouts);

    // One item suite for every dialog of a dialog suite, as long as the
    // process: the dialog manager reaches it from events that arrive after
    // a dialog object is gone.
    qelADMItemSuite& mItems;
    SPPluginRef mPlugin = nullptr;
    wxTimer* mStatusTimer = nullptr;
    wxTimer* mExportTimer = nullptr;
    bool mTimerExportPrintMode = false;
    std::vector<uint8_t> mSavedStatus;
    bool mStatusSaved = false;
    ADMRect mDialogRect{};

private:
    static void notifyProc(wxDialog* dialog, qelADMNotifier* notifier);
    static unsigned char statusTimerProc(wxDialog* dialog, wxTimer* timer);
    static unsigned char exportTimerProc(wxDialog* dialog, wxTimer* timer);
};
