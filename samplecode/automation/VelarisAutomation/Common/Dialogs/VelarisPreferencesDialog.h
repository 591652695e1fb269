#pragma once

// VelarisPreferencesDialog (resource 16002): the mask plug-in's two
// preferences, "ColorPicker.PickerType" (the picker popup, item 9) and
// "Production.Curve.Path" (an "amp" proof curve file chosen with item 7,
// stored as UTF-8 with its byte-order mark, shown in item 3). It is the
// separation plug-in's preferences dialog without the default filter:
// OK stores exactly these two keys and ends with 1, Cancel stores nothing.
//
// VelarisPrefBtnPane: the preferences button under the mask list, opening
// this dialog; after OK it broadcasts 16601 with the stored path (also an
// empty one), which the run's curve layer takes.

#include "SeparationPrefBtnPane.h"
#include "VaricompAutoPreferencesDialog.h"

class VelarisPreferencesDialog : public VaricompAutoPreferencesDialog {
public:
    VelarisPreferencesDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin);

protected:
    void WritePreferences() override;
};

class VelarisPrefBtnPane : public SeparationPrefBtnPane {
public:
    using SeparationPrefBtnPane::SeparationPrefBtnPane;

protected:
    std::unique_ptr<VaricompAutoPreferencesDialog> MakeDialog() override;
};
