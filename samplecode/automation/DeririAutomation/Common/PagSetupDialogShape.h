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
// What a dialog does once open (its items, previews and export) is its
// page setup's own work; until a dialog takes these operations over they do
// nothing.

#include "CBroadcaster.h"
#include "CListener.h"
#include "ChannelPixelsHelperCaller.h"
#include "CommanderDialog.h"
#include "ResourcesHelperCaller.h"

class PagSetupDialogShape : public CommanderDialog,
                            public CBroadcaster,
                            public CListener,
                            public ResourcesHelperCaller,
                            public ChannelPixelsHelperCaller {
public:
    explicit PagSetupDialogShape(qelADMDialogSuite5& dialogs);
    ~PagSetupDialogShape() override;

    virtual void Notify(qelADMNotifier* notifier);
    virtual void PrepareExportStatusInterfaceStartTimer();
    virtual void PrepareExportStatusInterfaceStopTimer();
    virtual void ExportDataStartTimer(unsigned char withStatus);
    virtual void ExportDataStopTimer();
    void ListenToMessage(int32_t message, void* data) override;

protected:
    int Init() override;
    void Destroy() override;
};
