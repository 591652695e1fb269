#pragma once

// CardPagSetupDialog (resource 16050): the page setup of colour cards. This
// class fixes its shape: a commander dialog that broadcasts to its panes
// (18201 to the presets popup), listens to them and to its sub-dialogs,
// and calls the hidden resource and channel-pixel plug-ins. Construction
// and destruction touch neither the preferences nor a document; every
// setting comes from the opener (the card play button) after construction.
// A member that fails to build takes the ones built before it and the bases
// down again, and the failure passes on.

#include "CBroadcaster.h"
#include "CList.h"
#include "CListener.h"
#include "ChannelPixelsHelperCaller.h"
#include "CommanderDialog.h"
#include "NPath.h"
#include "NString.h"
#include "ResourcesHelperCaller.h"

#include <string>
#include <vector>

class CardPagSetupDialog : public CommanderDialog,
                           public CBroadcaster,
                           public CListener,
                           public ResourcesHelperCaller,
                           public ChannelPixelsHelperCaller {
public:
    static constexpr long kResourceID = 16050;

    explicit CardPagSetupDialog(qelADMDialogSuite5& dialogs);
    ~CardPagSetupDialog() override;

    virtual void Notify(qelADMNotifier* notifier);
    virtual void PrepareExportStatusInterfaceStartTimer();
    virtual void PrepareExportStatusInterfaceStopTimer();
    virtual void ExportDataStartTimer(unsigned char withStatus);
    virtual void ExportDataStopTimer();
    void ListenToMessage(int32_t message, void* data) override;

    // The opener's settings, filled between construction and the modal run.
    std::vector<int32_t> mSelected;
    NPath mJobPath;
    NString mJobName;
    std::string mInkScheme;
    NString mProfileName;
    std::string mProfileData;
    CList mIndexes;

protected:
    int Init() override;
    void Destroy() override;
};
