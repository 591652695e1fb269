#include "ColorLibraryPagSetupDialog.h"

ColorLibraryPagSetupDialog::ColorLibraryPagSetupDialog(qelADMDialogSuite5& dialogs) : PagSetupDialogShape(dialogs) {}

ColorLibraryPagSetupDialog::~ColorLibraryPagSetupDialog() = default;
