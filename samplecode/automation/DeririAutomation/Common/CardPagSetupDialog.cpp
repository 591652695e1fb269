#include "CardPagSetupDialog.h"

#include "ColorationsDialogFrame.h"

CardPagSetupDialog::CardPagSetupDialog(qelADMDialogSuite5& dialogs)
    : CommanderDialog(dialogs), CBroadcaster(ColorationsDialogFrame::Memory()),
      CListener(ColorationsDialogFrame::Memory()), mIndexes(ColorationsDialogFrame::Memory(), sizeof(int32_t))
{
}

CardPagSetupDialog::~CardPagSetupDialog() = default;

int CardPagSetupDialog::Init()
{
    return CommanderDialog::Init();
}

// What the dialog does once open (its items, previews and export) is the
// page setup's own work; the shape's operations do nothing yet.
void CardPagSetupDialog::Destroy() {}

void CardPagSetupDialog::Notify(qelADMNotifier*) {}

void CardPagSetupDialog::PrepareExportStatusInterfaceStartTimer() {}

void CardPagSetupDialog::PrepareExportStatusInterfaceStopTimer() {}

void CardPagSetupDialog::ExportDataStartTimer(unsigned char) {}

void CardPagSetupDialog::ExportDataStopTimer() {}

void CardPagSetupDialog::ListenToMessage(int32_t, void*) {}
