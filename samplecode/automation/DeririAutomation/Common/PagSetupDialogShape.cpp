#include "PagSetupDialogShape.h"

#include "ColorationsDialogFrame.h"

PagSetupDialogShape::PagSetupDialogShape(qelADMDialogSuite5& dialogs)
    : CommanderDialog(dialogs), CBroadcaster(ColorationsDialogFrame::Memory()),
      CListener(ColorationsDialogFrame::Memory())
{
}

PagSetupDialogShape::~PagSetupDialogShape() = default;

int PagSetupDialogShape::Init()
{
    return CommanderDialog::Init();
}

void PagSetupDialogShape::Destroy() {}

void PagSetupDialogShape::Notify(qelADMNotifier*) {}

void PagSetupDialogShape::PrepareExportStatusInterfaceStartTimer() {}

void PagSetupDialogShape::PrepareExportStatusInterfaceStopTimer() {}

void PagSetupDialogShape::ExportDataStartTimer(unsigned char) {}

void PagSetupDialogShape::ExportDataStopTimer() {}

void PagSetupDialogShape::ListenToMessage(int32_t, void*) {}
