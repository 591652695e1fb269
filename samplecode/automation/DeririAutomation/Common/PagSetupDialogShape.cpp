/*
 * Runs the modal dialog shell and the timed export that the page-setup dialogs share. Init enters
 * the object in a map keyed by its window, and the static notify and timer procedures use that map
 * to get from a window back to the object. The export timer calls DoColoration, whose overrides
 * can frame their work with StartLocalExport and FinishLocalExport. Between those two the status
 * timer may tick once and grey the status items, whose saved states the finish puts back. Destroy
 * stops both timers before it removes the map entry.
 */
#include "PagSetupDialogShape.h"

#include "CCard.h"
#include "CPILayerFilterCTNR.h"
#include "CStProgress.h"
#include "CStTestAbort.h"
#include "ColorationsDialogFrame.h"
#include "GlobalsADMItem.h"
#include "PagSetupExportSteps.h"
#include "PreviewGroups.h"
#include "ProgressBarPane.h"
#include "qelADMBasic.h"

#include <wx/control.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <cstring>
#include <map>
#include <memory>

namespace {

constexpr unsigned long kExportPeriod = 100, kStatusPeriod = 10;
// One page-setup dialog is open at a time; a tick that arrives while its
// export runs (from event processing inside it) waits for the next one.
bool sExportBusy = false;
// The dialogs by their windows, for the procedures, which know the window only.
std::map<wxDialog*, PagSetupDialogShape*>& shapes()
{
    // Built on first use, so it does not depend on the order in which static objects of other
    // files are initialised.
    static std::map<wxDialog*, PagSetupDialogShape*> all;
    return all;
}
qelADMItemSuite& sharedItems(qelADMDialogSuite5& dialogs)
{
    // Entries are never erased, so the reference each dialog holds in mItems stays valid after
    // other dialogs have come and gone.
    static std::map<qelADMDialogSuite5*, std::unique_ptr<qelADMItemSuite>> all;
    std::unique_ptr<qelADMItemSuite>& items = all[&dialogs];
    if (!items)
        items = std::make_unique<qelADMItemSuite>(&dialogs);
    return *items;
}
} // namespace

PagSetupDialogShape::PagSetupDialogShape(qelADMDialogSuite5& dialogs)
    : CommanderDialog(dialogs), CBroadcaster(ColorationsDialogFrame::Memory()),
      CListener(ColorationsDialogFrame::Memory()), mItems(sharedItems(dialogs))
{
}

PagSetupDialogShape::~PagSetupDialogShape()
{
    // Searches by object and not by window, so an entry still present is removed even if Destroy
    // did not run. Otherwise a later procedure call would reach a dead object.
    for (auto it = shapes().begin(); it != shapes().end();)
        it = it->second == this ? shapes().erase(it) : std::next(it);
}

long PagSetupDialogShape::Run(SPPluginRef plugin, long resourceID, wxDialog* parent)
{
    mPlugin = plugin;
    return Modal(plugin, nullptr, resourceID, 0, parent);
}

int PagSetupDialogShape::Init()
{
    if (wxDialog* dialog = GetDialogRef()) {
        if (!mPlugin)
            mPlugin = Suite().GetPluginRef(dialog);
        // Registered before the notify procedure is set and before the base Init, so a
        // notification raised during either already finds its object.
        shapes()[dialog] = this;
        Suite().SetNotifyProc(dialog, notifyProc);
    }
    return CommanderDialog::Init();
}

void PagSetupDialogShape::Destroy()
{
    PrepareExportStatusInterfaceStopTimer();
    ExportDataStopTimer();
    shapes().erase(GetDialogRef());
}

void PagSetupDialogShape::Notify(qelADMNotifier*) {}

void PagSetupDialogShape::ListenToMessage(int32_t, void*) {}

int32_t PagSetupDialogShape::DoColoration(unsigned char)
{
    return 0;
}

bool PagSetupDialogShape::PreviewBusy()
{
    return false;
}

PagSetupDialogShape* PagSetupDialogShape::shapeOf(wxDialog* dialog)
{
    auto it = shapes().find(dialog);
    return it == shapes().end() ? nullptr : it->second;
}

void PagSetupDialogShape::notifyProc(wxDialog* dialog, qelADMNotifier* notifier)
{
    if (PagSetupDialogShape* self = shapeOf(dialog))
        self->Notify(notifier);
}

bool PagSetupDialogShape::IsNotifier(const qelADMNotifier* notifier, const char* type)
{
    return notifier && notifier->type && std::strcmp(notifier->type, type) == 0;
}

wxControl* PagSetupDialogShape::Item(long id)
{
    return GetDialogRef() ? Suite().GetItem(GetDialogRef(), id) : nullptr;
}

long PagSetupDialogShape::ItemID(wxControl* item)
{
    return item ? mItems.GetID(item) : 0;
}

SPPluginRef PagSetupDialogShape::Plugin()
{
    if (!mPlugin && GetDialogRef())
        mPlugin = Suite().GetPluginRef(GetDialogRef());
    return mPlugin;
}

std::string PagSetupDialogShape::String(long id)
{
    char text[1024] = {0};
    // The buffer starts zeroed, so a call that writes nothing yields an empty string. A leading
    // UTF-8 mark is three bytes long and is skipped by starting at text + 3.
    qelADMBasicSuite4::GetIndexString(Plugin(), int32(id), 1, text, sizeof text);
    return std::strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3 : text;
}

bool PagSetupDialogShape::End(long code)
{
    return Suite().EndModal(GetDialogRef(), code, code == 1 ? 0 : 1);
}

void PagSetupDialogShape::StyleDialog()
{
    wxDialog* dialog = GetDialogRef();
    if (!dialog)
        return;
    // Measured before anything else changes: this rectangle gives the minimum size here and is the
    // base from which SizeChanged computes its first difference.
    Suite().GetLocalRect(dialog, &mDialogRect);
    Suite().SetMinWidth(dialog, mDialogRect.right - mDialogRect.left);
    Suite().SetMinHeight(dialog, mDialogRect.bottom - mDialogRect.top);
    Suite().SetFont(dialog, 2);
    const ADMRGBColor text = *GlobalsADMItem::ColorPart(ColorationsDialogFrame::kTextColorPart);
    const ADMRGBColor back = *GlobalsADMItem::ColorPart(ColorationsDialogFrame::kBackColorPart);
    for (wxWindow* child : dialog->GetChildren())
        if (auto* item = dynamic_cast<wxControl*>(child)) {
            mItems.SetFont(item, 2);
            const char* type = mItems.GetItemType(item);
            // Text fields have already received the font above; only the colouring is skipped for
            // them.
            if (type && std::strcmp(type, kADMTextEditType) == 0)
                continue;
            mItems.SetItemForegroundColour(item, text);
            mItems.SetItemBackgroundColour(item, back);
        }
}

void PagSetupDialogShape::SizeChanged()
{
    ADMRect now{};
    Suite().GetLocalRect(GetDialogRef(), &now);
    // Height comes first, then width. A dialog that goes from 400 wide and 300 high to 420 by 300
    // sends {0, 20}. The array lives on the stack, so a listener must copy the values and not keep
    // the pointer.
    const int16_t changed[2] = {int16_t((now.bottom - now.top) - (mDialogRect.bottom - mDialogRect.top)),
                                int16_t((now.right - now.left) - (mDialogRect.right - mDialogRect.left))};
    if (changed[0] || changed[1])
        BroadcastMessage(18102, const_cast<int16_t*>(changed));
    // Kept even when nothing was sent, so that the next call measures against the latest
    // rectangle.
    mDialogRect = now;
}

void PagSetupDialogShape::StartExportProgress(PreviewGroup3* group, long bar)
{
    // Without a group or a progress pane nothing is replaced, and the bar item is not shown
    // either. StopExportProgress makes the same test, so the temporary sink and tester are
    // restored only where they could have been set; call the two in pairs with the same group.
    if (ProgressBarPlusPane* progress = group ? group->Progress() : nullptr) {
        if (wxControl* item = Item(bar))
            mItems.Show(item, true);
        progress->StartProgress();
        CStProgress::SetTemporaryProgress(progress);
        CStTestAbort::SetTemporaryTestAbort(progress);
    }
}

void PagSetupDialogShape::StopExportProgress(PreviewGroup3* group, long bar)
{
    if (ProgressBarPlusPane* progress = group ? group->Progress() : nullptr) {
        CStProgress::RestoreTemporaryProgress();
        CStTestAbort::RestoreTemporaryTestAbort();
        progress->StopProgress();
    }
    // Outside the test above, so the bar is hidden even when the group has no progress pane.
    if (wxControl* item = Item(bar))
        mItems.Show(item, false);
}

int32_t PagSetupDialogShape::StartLocalExport(CCard& card, CPILayerFilterCTNR& filters, PreviewGroup3* group,
                                              long bar, bool& exporting, int& view, int32_t& exportIndex,
                                              int32_t source)
{
    card.ShowEmptyArea(0);
    filters.SetCropPreview(0);
    // Started before the export opens, so that it is already pending when the export first lets
    // events through.
    PrepareExportStatusInterfaceStartTimer();
    exporting = true;
    StartExportProgress(group, bar);
    return UPagSetupExportSteps::OpenExport(filters, view, exportIndex, source);
}

// Must follow StartLocalExport with the same group and bar. A status timer still pending has not
// ticked, so no states were saved and stopping it is enough. Once it has ticked its pointer is
// null, and the saved states are given back instead.
int32_t PagSetupDialogShape::FinishLocalExport(CCard& card, CPILayerFilterCTNR& filters, PreviewGroup3* group,
                                               long bar, bool& exporting, int& view, int32_t source,
                                               bool layouts)
{
    StopExportProgress(group, bar);
    filters.SetCropPreview(1);
    card.EnableFilterRects(1);
    card.EnableLayouts(layouts ? 1 : 0);
    card.ShowEmptyArea(1);
    const int32_t selected = UPagSetupExportSteps::CloseExport(filters, view, source);
    // The dialog is given back whether or not the source came back: an
    // export that cannot select it again must not leave a dialog that can
    // never export again.
    if (StatusTimerPending())
        PrepareExportStatusInterfaceStopTimer();
    else
        RestoreExportStatusInterface();
    exporting = false;
    return selected;
}

void PagSetupDialogShape::SaveExportStatusInterface(bool disable)
{
    wxDialog* dialog = GetDialogRef();
    if (!dialog)
        return;
    Suite().FocusHiddenPanel(dialog);
    const std::vector<long> items = StatusItems();
    mSavedStatus.assign(items.size(), 0);
    for (size_t i = 0; i < items.size(); ++i) {
        wxControl* item = Item(items[i]);
        // A missing item is recorded as disabled, which keeps the saved list aligned by position
        // with StatusItems.
        mSavedStatus[i] = item && mItems.IsEnabled(item) ? 1 : 0;
        if (item && disable)
            mItems.Enable(item, false);
    }
    // Set before yielding, because events handled during the yield may already ask for the states
    // to be restored.
    mStatusSaved = true;
    qelADMBasicSuite4().YieldInstance();
}

void PagSetupDialogShape::RestoreExportStatusInterface()
{
    if (!mStatusSaved || !GetDialogRef())
        return;
    const std::vector<long> items = StatusItems();
    // Bounded by both lists, since StatusItems is virtual and is asked afresh here; a longer
    // answer than at saving time must not read past the saved states. States are matched by
    // position, so an override has to keep its order between the two calls.
    for (size_t i = 0; i < items.size() && i < mSavedStatus.size(); ++i)
        if (wxControl* item = Item(items[i]))
            mItems.Enable(item, mSavedStatus[i] != 0);
    // Cleared so that a second restore does nothing and cannot overwrite enable states set since.
    mStatusSaved = false;
    qelADMBasicSuite4().YieldInstance();
}

void PagSetupDialogShape::PrepareExportStatusInterfaceStartTimer()
{
    // Stops a pending timer first, so that at most one status timer is tracked in mStatusTimer.
    PrepareExportStatusInterfaceStopTimer();
    if (wxDialog* dialog = GetDialogRef())
        mStatusTimer = Suite().CreateTimer(dialog, kStatusPeriod, 0, statusTimerProc, nullptr, 0);
}

void PagSetupDialogShape::PrepareExportStatusInterfaceStopTimer()
{
    // Aborting needs the window, which is why Destroy stops the timers first. The pointer is
    // cleared in either case, and calling this with no timer pending is harmless.
    if (mStatusTimer && GetDialogRef())
        Suite().AbortTimer(GetDialogRef(), mStatusTimer);
    mStatusTimer = nullptr;
}

unsigned char PagSetupDialogShape::statusTimerProc(wxDialog* dialog, wxTimer* timer)
{
    PagSetupDialogShape* self = shapeOf(dialog);
    if (!self)
        return 0;
    // Saving lets the host process events: a second tick then would save
    // the greyed states over the kept ones (and end the timer under this
    // one), so the timer ticks no more.
    if (timer)
        timer->Stop();
    // Cleared before saving, since the save yields to events. Code that runs meanwhile then sees
    // the timer as no longer pending and restores the states instead of trying to abort it.
    self->mStatusTimer = nullptr;
    self->SaveExportStatusInterface(true);
    return 0;
}

void PagSetupDialogShape::ExportDataStartTimer(unsigned char print)
{
    ExportDataStopTimer();
    if (wxDialog* dialog = GetDialogRef())
        mExportTimer = Suite().CreateTimer(dialog, kExportPeriod, 0, exportTimerProc, nullptr, 0);
    // Read only when the timer ticks, so a second start before the tick replaces the flag as well
    // as the timer.
    mTimerExportPrintMode = print != 0;
}

void PagSetupDialogShape::ExportDataStopTimer()
{
    if (mExportTimer && GetDialogRef())
        Suite().AbortTimer(GetDialogRef(), mExportTimer);
    mExportTimer = nullptr;
}

// Answers 1 to be called again at the next period and 0 to end the timer. With the 100 ms period,
// a preview that is busy for 250 ms makes the ticks at 100 and 200 wait, and the one at about 300
// runs the export.
unsigned char PagSetupDialogShape::exportTimerProc(wxDialog* dialog, wxTimer*)
{
    PagSetupDialogShape* self = shapeOf(dialog);
    if (!self)
        return 0;
    if (sExportBusy)
        return 1;
    // Set before the preview is asked, so a tick that arrives from within that question is turned
    // away too.
    sExportBusy = true;
    if (self->PreviewBusy()) {
        sExportBusy = false;
        return 1;
    }
    // The timer goes once this tick answers; the export may start another.
    self->mExportTimer = nullptr;
    self->DoColoration(self->mTimerExportPrintMode ? 1 : 0);
    sExportBusy = false;
    return 0;
}
