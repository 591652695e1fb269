#pragma once

// The test bundle's run of the colour library panel's view grid dialog
// (16027) given the columns and rows it opens on and the panel's limits.

#include <qelsdk/SPPlugins.h>

#include <cstdint>
#include <string>

class qelADMDialogSuite5;
class qelADMItemSuite;

struct ViewGridInputs {
    int32_t columns = 1, rows = 1;
    int32_t minViewWidth = 0, maxWidth = 0, maxHeight = 0;
};

// The end code; `result` "columns,rows;largest columns,largest rows" as the
// dialog holds them afterwards.
long runViewGrid(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                 const ViewGridInputs& inputs, std::string& result);
