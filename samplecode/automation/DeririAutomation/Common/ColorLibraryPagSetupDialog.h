#pragma once

// ColorLibraryPagSetupDialog (resource 16030): the page setup of a colour
// library's pages, on the page-setup dialogs' shape. Its opener (the
// library's play button) fills the settings below after construction.

#include "NString.h"
#include "PagSetupDialogShape.h"

#include <string>

class ColorLibraryPagSetupDialog : public PagSetupDialogShape {
public:
    static constexpr long kResourceID = 16030;

    explicit ColorLibraryPagSetupDialog(qelADMDialogSuite5& dialogs);
    ~ColorLibraryPagSetupDialog() override;

    NString mProfileName;
    std::string mProfileData;
    void* mLibrary = nullptr; // not owned
};
