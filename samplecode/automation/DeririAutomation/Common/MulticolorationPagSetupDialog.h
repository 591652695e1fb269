#pragma once

// MulticolorationPagSetupDialog (resource 16040): the page setup of sheets
// of several colorations. This class fixes its shape: a commander dialog
// that broadcasts to its panes (18201 to the presets popup), listens to
// them and to its sub-dialogs (16041 from the sample-size dialog), and
// calls the hidden resource and channel-pixel plug-ins. Construction and
// destruction touch neither the preferences nor a document; every setting
// comes from the opener (the colorations list) after construction. A
// member that fails to build takes the ones built before it and the bases
// down again, and the failure passes on.
//
// Its item tables: the keyboard order of seven items, and the 28 items
// whose enabled state an export keeps (ExportDataStartTimer disables them,
// ExportDataStopTimer gives each its own state back).

#include "CBroadcaster.h"
#include "CList.h"
#include "CListener.h"
#include "ChannelPixelsHelperCaller.h"
#include "CommanderDialog.h"
#include "NPath.h"
#include "NString.h"
#include "ResourcesHelperCaller.h"

#include <array>
#include <string>
#include <vector>

inline constexpr int32 MulticolorationPagSetup_itemTab[] = {55, 4, 5, 17, 18, 19, 20};
inline constexpr int32 MulticolorationPagSetup_itemStatus[] = {1,  2,  42, 66, 68, 55, 3,  4,  5,  7,
                                                               8,  10, 11, 72, 73, 57, 17, 18, 19, 20,
                                                               21, 22, 27, 28, 29, 33, 34, 35};

class MulticolorationPagSetupDialog : public CommanderDialog,
                                      public CBroadcaster,
                                      public CListener,
                                      public ResourcesHelperCaller,
                                      public ChannelPixelsHelperCaller {
public:
    static constexpr long kResourceID = 16040;
    static constexpr size_t kStatusCount = std::size(MulticolorationPagSetup_itemStatus);

    explicit MulticolorationPagSetupDialog(qelADMDialogSuite5& dialogs);
    ~MulticolorationPagSetupDialog() override;

    virtual void Notify(qelADMNotifier* notifier);
    virtual void PrepareExportStatusInterfaceStartTimer();
    virtual void PrepareExportStatusInterfaceStopTimer();
    virtual void UpdateOrganizationStartTimer();
    virtual void UpdateOrganizationStopTimer();
    // Keeps the enabled state of the status items and disables them.
    virtual void ExportDataStartTimer(unsigned char withStatus);
    // Gives each status item the state kept at the start.
    virtual void ExportDataStopTimer();
    void ListenToMessage(int32_t message, void* data) override;

    // The opener's settings, filled between construction and the modal run.
    NPath mJobPath;
    std::vector<void*> mColorations;
    std::string mInkScheme;
    NString mProfileName;
    std::string mProfileData;
    CList mIndexes;

protected:
    int Init() override;
    void Destroy() override;

private:
    std::array<unsigned char, kStatusCount> _itemStatus{};
    bool _statusKept = false;
};
