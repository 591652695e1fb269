/*
 * Copies the caller's grid and limits into a colour library dialog, runs it modally, and reports
 * its end code and the values it then holds.
 */
#include "probe_view_grid.h"

#include "ColorLibraryPreferencesDialogUI.h"

long runViewGrid(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                 const ViewGridInputs& inputs, std::string& result)
{
    ColorLibraryPreferencesDialog dialog(dialogs, items);
    dialog.mColumns = inputs.columns;
    dialog.mRows = inputs.rows;
    dialog.mMinViewWidth = inputs.minViewWidth;
    dialog.mMaxWidth = inputs.maxWidth;
    dialog.mMaxHeight = inputs.maxHeight;
    const long code = dialog.Run(self, ColorLibraryPreferencesDialog::kResourceID);
    // Read from the dialog, not from inputs, and whatever the end code, so result is overwritten
    // even after a cancelled run.
    result = std::to_string(dialog.mColumns) + "," + std::to_string(dialog.mRows) + ";" +
             std::to_string(dialog.MaxColumns()) + "," + std::to_string(dialog.MaxRows());
    return code;
}
