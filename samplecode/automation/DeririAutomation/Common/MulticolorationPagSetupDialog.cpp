#include "MulticolorationPagSetupDialog.h"

#include "ColorationsDialogFrame.h"

MulticolorationPagSetupDialog::MulticolorationPagSetupDialog(qelADMDialogSuite5& dialogs)
    : PagSetupDialogShape(dialogs), mIndexes(ColorationsDialogFrame::Memory(), sizeof(int32_t))
{
}

MulticolorationPagSetupDialog::~MulticolorationPagSetupDialog() = default;

int MulticolorationPagSetupDialog::Init()
{
    const int result = PagSetupDialogShape::Init();
    if (wxDialog* dialog = GetDialogRef())
        Suite().SetTabOrder(dialog, MulticolorationPagSetup_itemTab,
                            int32(std::size(MulticolorationPagSetup_itemTab)));
    return result;
}

// The sheet's organisation is the page setup's own work (see the shape).
void MulticolorationPagSetupDialog::UpdateOrganizationStartTimer() {}

void MulticolorationPagSetupDialog::UpdateOrganizationStopTimer() {}

void MulticolorationPagSetupDialog::ExportDataStartTimer(unsigned char)
{
    wxDialog* dialog = GetDialogRef();
    if (!dialog || _statusKept)
        return;
    qelADMItemSuite items(&Suite());
    for (size_t i = 0; i < kStatusCount; ++i) {
        wxControl* item = Suite().GetItem(dialog, MulticolorationPagSetup_itemStatus[i]);
        _itemStatus[i] = item && items.IsEnabled(item) ? 1 : 0;
        if (item)
            items.Enable(item, false);
    }
    _statusKept = true;
}

void MulticolorationPagSetupDialog::ExportDataStopTimer()
{
    wxDialog* dialog = GetDialogRef();
    if (!dialog || !_statusKept)
        return;
    qelADMItemSuite items(&Suite());
    for (size_t i = 0; i < kStatusCount; ++i)
        if (wxControl* item = Suite().GetItem(dialog, MulticolorationPagSetup_itemStatus[i]))
            items.Enable(item, _itemStatus[i] != 0);
    _statusKept = false;
}
