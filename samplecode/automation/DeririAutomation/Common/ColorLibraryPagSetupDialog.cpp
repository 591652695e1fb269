#include "ColorLibraryPagSetupDialog.h"

#include "ColorationsDialogFrame.h"

ColorLibraryPagSetupDialog::ColorLibraryPagSetupDialog(qelADMDialogSuite5& dialogs)
    : CommanderDialog(dialogs), CBroadcaster(ColorationsDialogFrame::Memory()),
      CListener(ColorationsDialogFrame::Memory())
{
}

ColorLibraryPagSetupDialog::~ColorLibraryPagSetupDialog() = default;

int ColorLibraryPagSetupDialog::Init()
{
    return CommanderDialog::Init();
}

// What the dialog does once open (its items, previews and export) is the
// page setup's own work; the shape's operations do nothing yet.
void ColorLibraryPagSetupDialog::Destroy() {}

void ColorLibraryPagSetupDialog::Notify(qelADMNotifier*) {}

void ColorLibraryPagSetupDialog::PrepareExportStatusInterfaceStartTimer() {}

void ColorLibraryPagSetupDialog::PrepareExportStatusInterfaceStopTimer() {}

void ColorLibraryPagSetupDialog::ExportDataStartTimer(unsigned char) {}

void ColorLibraryPagSetupDialog::ExportDataStopTimer() {}

void ColorLibraryPagSetupDialog::ListenToMessage(int32_t, void*) {}
