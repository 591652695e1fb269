#pragma once

// MulticolorationPagSetupDialog (resource 16040): the page setup of sheets
// of several colorations, on the page-setup dialogs' shape; it also hears
// 16041 from the sample-size dialog. Its opener (the colorations list)
// fills the settings below after construction.
//
// Its item tables: the keyboard order of seven items, and the 28 items
// whose enabled state an export keeps (ExportDataStartTimer disables them,
// ExportDataStopTimer gives each its own state back).

#include "CList.h"
#include "NPath.h"
#include "NString.h"
#include "PagSetupDialogShape.h"

#include <array>
#include <string>
#include <vector>

inline constexpr int32 MulticolorationPagSetup_itemTab[] = {55, 4, 5, 17, 18, 19, 20};
inline constexpr int32 MulticolorationPagSetup_itemStatus[] = {1,  2,  42, 66, 68, 55, 3,  4,  5,  7,
                                                               8,  10, 11, 72, 73, 57, 17, 18, 19, 20,
                                                               21, 22, 27, 28, 29, 33, 34, 35};

class MulticolorationPagSetupDialog : public PagSetupDialogShape {
public:
    static constexpr long kResourceID = 16040;
    static constexpr size_t kStatusCount = std::size(MulticolorationPagSetup_itemStatus);

    explicit MulticolorationPagSetupDialog(qelADMDialogSuite5& dialogs);
    ~MulticolorationPagSetupDialog() override;

    virtual void UpdateOrganizationStartTimer();
    virtual void UpdateOrganizationStopTimer();
    // Keeps the enabled state of the status items and disables them.
    void ExportDataStartTimer(unsigned char withStatus) override;
    // Gives each status item the state kept at the start.
    void ExportDataStopTimer() override;

    // The opener's settings, filled between construction and the modal run.
    NPath mJobPath;
    std::vector<void*> mColorations;
    std::string mInkScheme;
    NString mProfileName;
    std::string mProfileData;
    CList mIndexes;

protected:
    int Init() override;

private:
    std::array<unsigned char, kStatusCount> _itemStatus{};
    bool _statusKept = false;
};
