/*
 * Shows the modal dialog that previews the simulation, takes a name and exports the result under
 * it. Init saves the layer's display state and changes it for the preview, and Destroy puts it
 * back. A click on item 1 goes from Notify to _ok, which settles the name, closes an open document
 * that already has it and calls ExportSimulation. Preview and export share the run's layer, so the
 * run must have built its pipelines first and must outlive the dialog.
 */
#include "LumetraSimulationDialog.h"

#include "CPILayerLumetra.h"
#include "LumetraLayerModes.h"
#include "LumetraMessages.h"
#include "LumetraPreviewGroups.h"
#include "LumetraRun.h"
#include "NString.h"
#include "PSDocumentCommands.h"
#include "PSDocumentInfo.h"
#include "PreviewPane.h"
#include "ProgressBarPane.h"
#include "UMacWindows.h"
#include "UScale.h"
#include "UStdAlerts.h"
#include "qelADMTracker.h"

#include "qelsdk/PIUSuites.h"

#include <algorithm>
#include <cmath>
#include <cstring>

LumetraSimulationDialog::LumetraSimulationDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                                                 LumetraRun& run, SPPluginRef plugin,
                                                 CMemoryController* memory, CStDraw* draw)
    : LumetraADMDialog(dialogs, items), CBroadcaster(memory), _run(run), _plugin(plugin), _draw(draw)
{
}

LumetraSimulationDialog::~LumetraSimulationDialog() = default;

int LumetraSimulationDialog::Init()
{
    if (CPILayerLumetra* layer = _run.SimulationLayer()) {
        // Read before the two setters below overwrite them; Destroy needs the earlier values.
        _savedVisibleMode = layer->GetVisibleMode();
        _savedQuality = layer->IsHiQuality();
        layer->SetVisibleMode(2);
        layer->SetHiQuality(true);
    }
    const int result = LumetraADMDialog::Init();
    // Neither Return nor Escape ends an export by accident.
    Suite().SetDefaultItemID(GetDialogRef(), 0);
    Suite().SetCancelItemID(GetDialogRef(), 0);
    // Comes last because it moves the progress pane and the preview, which InitItems makes.
    _place();
    return result;
}

void LumetraSimulationDialog::InitItems()
{
    if (wxControl* label = Item(4))
        _items.SetJustify(label, 2);
    if (wxControl* name = Item(3))
        _items.SetText(name, _run.ResultName());
    if (wxControl* bar = Item(13)) {
        _progress = std::make_unique<ProgressBarPlusPane>(_items, bar);
        _progress->DoHide();
    }
    _buildPreview();
}

void LumetraSimulationDialog::_buildPreview()
{
    // Without the picture item or a chain there is no preview, and the rest of the dialog still
    // works; that is why other methods test `_preview` for null.
    wxControl* picture = Item(5);
    if (!picture || !_run.SimulationChain())
        return;
    const TDocumentInfo& doc = _run.DocumentInfo();
    const int mode = LumetraDestinationMode(doc.mode);
    // Copied into a member, not a local, because the preview is given its address.
    _map = _run.ChannelMap();
    std::string profile = _run.ProfileName();
    TPictureMenuButtonParams zoomMenu{Item(12), 16130, 16131, 16132, nullptr};
    _preview = std::make_unique<LumetraPreviewGroup>(
        _items, this, picture, Item(6), Item(7), Item(8), &zoomMenu, Item(9), Item(10), Item(11),
        qelTypes::VRect{0, 0, int32_t(doc.height), int32_t(doc.width)}, &_map, mode, profile.data(),
        doc.width, doc.height, doc.resolution, &_map, _draw, short(_run.MeasureUnits()),
        _run.SimulationChain(), nullptr);
    _preview->DoHideRules();
    // Lets the size message that _place broadcasts reach the preview.
    AddListener(_preview.get());
    PreviewPane* pane = _preview->GetPreviewPane();
    // An empty document would make the ratios below divide by zero.
    if (!pane || doc.width <= 0 || doc.height <= 0)
        return;
    // Fitted: the smaller ratio, cut to 4 decimals, then to a zoom step.
    ADMRect r{};
    _items.GetBoundsRect(picture, &r);
    // A picture of 600 by 400 over a document of 1800 by 1000 gives the smaller of 0.33333 and
    // 0.4, cut to 0.3333; ZoomAjust then changes that value in place.
    double zoom = std::min((r.right - r.left) / doc.width, (r.bottom - r.top) / doc.height);
    zoom = std::trunc(zoom * 10000) / 10000;
    UScale::ZoomAjust(zoom);
    pane->ListenToMessage(lumetramsg::kZoom, &zoom);
    int64_t origin = 0;
    pane->ListenToMessage(lumetramsg::kScrollH, &origin);
    pane->ListenToMessage(lumetramsg::kScrollV, &origin);
}

void LumetraSimulationDialog::_place()
{
    ADMRect display{};
    if (!UMacWindows::GetDisplayMainRect(display))
        return;
    ADMRect before{};
    Suite().GetBoundsRect(GetDialogRef(), &before);
    const ADMRect after{int16(display.top + kInset), int16(display.left + kInset),
                        int16(display.bottom - kInset), int16(display.right - kInset)};
    // Only the growth counts, since items are placed relative to the window. Growing from 600 by
    // 400 to 1000 by 700 gives dw 400 and dh 300: items 1 and 2 move by both, 3 and 4 only down,
    // and the bar by 200 and 300 to stay centred.
    const int dw = (after.right - after.left) - (before.right - before.left);
    const int dh = (after.bottom - after.top) - (before.bottom - before.top);
    Suite().SetBoundsRect(GetDialogRef(), after);
    auto moveBy = [&](long id, int dx, int dy) {
        wxControl* item = Item(id);
        if (!item)
            return;
        ADMRect r{};
        _items.GetBoundsRect(item, &r);
        _items.Move(item, r.left + dx, r.top + dy);
    };
    moveBy(1, dw, dh);
    moveBy(2, dw, dh);
    moveBy(3, 0, dh);
    moveBy(4, 0, dh);
    if (_progress)
        _progress->DoOffset(dw / 2, dh);
    else
        moveBy(13, dw / 2, dh);
    // Height comes first here, unlike the arguments of moveBy. The array is local, so a listener
    // must read it during the broadcast.
    int16_t growth[2] = {int16_t(dh), int16_t(dw)};
    BroadcastMessage(kMsgInflate, growth);
}

void LumetraSimulationDialog::Destroy()
{
    _progress.reset();
    // Taken off the listener list before it is deleted, or a later broadcast would reach a dead
    // object.
    if (_preview)
        RemoveListener(_preview.get());
    _preview.reset();
    if (CPILayerLumetra* layer = _run.SimulationLayer()) {
        layer->SetVisibleMode(_savedVisibleMode);
        layer->SetHiQuality(_savedQuality);
    }
    LumetraADMDialog::Destroy();
}

int LumetraSimulationDialog::AskReplace()
{
    return AlertQuestionStrRes(_plugin, kStrReplace, GetDialogRef());
}

void LumetraSimulationDialog::AlertFailure(int32_t code)
{
    AlertErrorStrResCode(_plugin, kStrFailed, code, GetDialogRef());
}

// Returns the failure as a code and lets no exception out, so the lines after the catch blocks run
// on every path and the run does not keep a pointer to the dialog's bar.
int32_t LumetraSimulationDialog::ExportSimulation()
{
    if (_progress) {
        _progress->DoShow(1);
        _run.SetOutputProgress(_progress.get());
    }
    int32_t result = 0;
    try {
        _run.ExecuteFilter();
    } catch (int32 code) {
        // Needs its own handler: a thrown int16_t is not converted to match the int32 one.
        result = code;
    } catch (int16_t code) {
        result = code;
    } catch (...) {
        result = -108;
    }
    _run.SetOutputProgress(nullptr);
    if (_progress)
        _progress->DoHide();
    // The run's output put the layer back as it found it; the dialog's
    // preview goes on at high quality.
    if (CPILayerLumetra* layer = _run.SimulationLayer()) {
        layer->SetVisibleMode(2);
        layer->SetHiQuality(true);
    }
    return result;
}

void LumetraSimulationDialog::_ok()
{
    char name[257] = {};
    if (wxControl* edit = Item(3))
        _items.GetText(edit, name, 256);
    PSValidDocumentName(name, sizeof name, true);
    _run.SetResultName(name);
    // Looks up the name as the run stored it, which may be shorter than the text typed, because
    // that is the name the new document gets.
    if (const int32_t open = PSGetDocumentIndexByName(_run.ResultName()); open >= 0) {
        // The source itself is never closed for its own simulation: the
        // name is to be changed first.
        if (open == _run.SourceIndex()) {
            FocusField(3);
            return;
        }
        // Any answer but 1 goes back to the open dialog with no document closed.
        if (AskReplace() != 1)
            return;
        sPSCurrDocIndex = 0;
        if (PSSelectDocumentByIndex(open) == 0)
            PSDocumentClose(sPSActionControl.get(), sPSActionDescriptor.get());
        // Closing a document before the source moves the source's index.
        sPSCurrDocIndex = 0;
        // The other document may already be closed here, so a source that cannot be found again
        // ends the dialog instead of returning to it.
        if (!_run.RefreshSourceIndex()) {
            AlertFailure(LumetraRun::kParm);
            Suite().EndModal(GetDialogRef(), 1, 0);
            return;
        }
        // Selects the source again, because the document to be closed was selected in its place.
        PSSelectDocumentByIndex(_run.SourceIndex());
    }
    const int32_t result = ExportSimulation();
    if (result != 0)
        AlertFailure(result);
    // The dialog ends with 1 even when the export failed; the alert is the only sign of it.
    Suite().EndModal(GetDialogRef(), 1, 0);
}

void LumetraSimulationDialog::Notify(qelADMNotifier* notifier)
{
    qelADMNotifierSuite2 n;
    // Other notifications are ignored, so an export starts only from a user's change of item 1.
    if (!notifier || !notifier->control || !n.IsNotifierType(notifier, "ADM User Changed Notifier"))
        return;
    const long id = _items.GetID(notifier->control);
    if (id == 1)
        _ok();
    else if (id == 2)
        Suite().EndModal(GetDialogRef(), 2, 1);
}
