#include "CardPagSetupDialog.h"

#include "ColorationsDialogFrame.h"

CardPagSetupDialog::CardPagSetupDialog(qelADMDialogSuite5& dialogs)
    : PagSetupDialogShape(dialogs), mIndexes(ColorationsDialogFrame::Memory(), sizeof(int32_t))
{
}

CardPagSetupDialog::~CardPagSetupDialog() = default;
