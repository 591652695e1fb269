#pragma once

// ColorLibraryPagSetupDialog (resource 16030): the page setup of a colour
// library's pages. This class fixes its shape: a commander dialog that
// broadcasts to its panes (18201 to the presets popup), listens to them,
// and calls the hidden resource and channel-pixel plug-ins. Construction
// and destruction touch neither the preferences nor a document; every
// setting comes from the opener (the library's play button) after
// construction. A member that fails to build takes the ones built before
// it and the bases down again, and the failure passes on.

#include "CBroadcaster.h"
#include "CListener.h"
#include "ChannelPixelsHelperCaller.h"
#include "CommanderDialog.h"
#include "NString.h"
#include "ResourcesHelperCaller.h"

#include <string>

class ColorLibraryPagSetupDialog : public CommanderDialog,
                                   public CBroadcaster,
                                   public CListener,
                                   public ResourcesHelperCaller,
                                   public ChannelPixelsHelperCaller {
public:
    static constexpr long kResourceID = 16030;

    explicit ColorLibraryPagSetupDialog(qelADMDialogSuite5& dialogs);
    ~ColorLibraryPagSetupDialog() override;

    virtual void Notify(qelADMNotifier* notifier);
    virtual void PrepareExportStatusInterfaceStartTimer();
    virtual void PrepareExportStatusInterfaceStopTimer();
    virtual void ExportDataStartTimer(unsigned char withStatus);
    virtual void ExportDataStopTimer();
    void ListenToMessage(int32_t message, void* data) override;

    // The opener's settings, filled between construction and the modal run.
    NString mProfileName;
    std::string mProfileData;
    void* mLibrary = nullptr; // not owned

protected:
    int Init() override;
    void Destroy() override;
};
