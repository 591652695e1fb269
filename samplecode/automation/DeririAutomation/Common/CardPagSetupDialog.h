#pragma once

// CardPagSetupDialog (resource 16050): the page setup of colour cards, on
// the page-setup dialogs' shape. Its opener (the card play button) fills
// the settings below after construction.

#include "CList.h"
#include "NPath.h"
#include "NString.h"
#include "PagSetupDialogShape.h"

#include <string>
#include <vector>

class CardPagSetupDialog : public PagSetupDialogShape {
public:
    static constexpr long kResourceID = 16050;

    explicit CardPagSetupDialog(qelADMDialogSuite5& dialogs);
    ~CardPagSetupDialog() override;

    std::vector<int32_t> mSelected;
    NPath mJobPath;
    NString mJobName;
    std::string mInkScheme;
    NString mProfileName;
    std::string mProfileData;
    CList mIndexes; // 32-bit items
};
