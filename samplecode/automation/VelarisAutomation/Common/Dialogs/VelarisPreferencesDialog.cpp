/*
 * Swaps the base dialog's way of saving for one that writes the picker kind and the curve path
 * under their own two keys; the button's MakeDialog hands this dialog to the inherited code as a
 * base pointer.
 */
#include "VelarisPreferencesDialog.h"

#include "CStPrefFileXML.h"
#include "VelarisPreferencesTag.h"

VelarisPreferencesDialog::VelarisPreferencesDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                                                   SPPluginRef plugin)
    : VaricompAutoPreferencesDialog(dialogs, items, plugin)
{
}

void VelarisPreferencesDialog::WritePreferences()
{
    CStPrefFileXML::SetInt32(kVelarisPickerTypePrefStr, PickerKind());
    CStPrefFileXML::SetString(kVelarisProofCurvePathPrefStr, StoredPath(CurvePath()));
}

std::unique_ptr<VaricompAutoPreferencesDialog> VelarisPrefBtnPane::MakeDialog()
{
    return std::make_unique<VelarisPreferencesDialog>(*sDialogSuite, Suite(), Plugin());
}
