#pragma once

// The export of the current simulation into a new document (resource
// 16001), opened from the main dialog over the run: item 3 names the new
// document ("LM-" and the source's title at first), OK (1) renders and
// writes it with the progress on item 13 (hidden but during the export),
// Cancel (2) leaves. Items 5 to 12 preview the finished simulation at high
// quality (its rules hidden), fitted to the preview at first. The dialog fills the main display less 20
// pixels on every side; OK and Cancel keep their distance from the bottom right corner, the name and its
// label (4) follow the bottom edge, the progress bar the bottom middle, and the growth (vertical, horizontal,
// two int16_t) is broadcast as 18102 to what lays itself out with the dialog.
//
// OK: the name made valid for a document (extension dropped); a document
// of that name already open asks question 16000 (any answer but the first
// keeps the dialog open as it is; the first closes that document); the
// source's own name keeps the dialog open without a question. The
// export makes "name" through the run's output under one history step; a
// failure closes the half-made document, leaves the source current and is
// told with the error alert of string 16013 and its code. The dialog ends
// with 1 after an export either way. The simulation layer's visible mode
// and quality are the run's again when the dialog closes.

#include "CBroadcaster.h"
#include "LumetraDialogs.h"
#include "qelTypes.h"

#include <cstdint>
#include <memory>

class LumetraRun;
class ProgressBarPlusPane;
class LumetraPreviewGroup;
class CStDraw;

class LumetraSimulationDialog : public LumetraADMDialog, public CBroadcaster {
public:
    static constexpr int32_t kMsgInflate = 18102;
    static constexpr long kStrReplace = 16000, kStrFailed = 16013;
    static constexpr int kInset = 20;

    LumetraSimulationDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, LumetraRun& run,
                            SPPluginRef plugin, CMemoryController* memory, CStDraw* draw = nullptr);
    ~LumetraSimulationDialog() override;
    long ResourceID() const override { return 16001; }

    // Renders and writes the simulation: 0 or the failure's code.
    int32_t ExportSimulation();
    // The preview of the finished simulation (items 5 to 12), while open.
    LumetraPreviewGroup* Preview() { return _preview.get(); }

protected:
    int Init() override;
    void InitItems() override;
    void Destroy() override;
    void Notify(qelADMNotifier* notifier) override;
    // Question 16000: 1 for its first button.
    virtual int AskReplace();
    virtual void AlertFailure(int32_t code);

private:
    void _place();
    void _buildPreview();
    void _ok();

    LumetraRun& _run;
    SPPluginRef _plugin;
    int16_t _savedVisibleMode = 0;
    bool _savedQuality = false;
    std::unique_ptr<ProgressBarPlusPane> _progress;
    CStDraw* _draw;
    qelTypes::TChannelMap _map{};
    std::unique_ptr<LumetraPreviewGroup> _preview;
};
