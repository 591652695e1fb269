#pragma once

// The test bundle's run of the colour library panel on the main dialog's
// resource (16000, built but not shown): libraries of the given names are
// made in a folder and opened, the grid is set by the panel's own message,
// and the outcome is read back as the plug-in's resources give it.

#include <qelsdk/SPPlugins.h>

#include <cstdint>
#include <string>
#include <vector>

class qelADMDialogSuite5;
class qelADMItemSuite;

struct LibraryPanelInputs {
    std::string folder;                 // where the libraries are made (plain UTF-8)
    std::vector<std::string> libraries; // their names, opened in this order
    int32_t rows = 1, columns = 1;
};

// 0 when the panel was built; `result`
// "views|title entries|open menu entries": the views row by row, each the
// base name of its library or "-"; the first view's title popup entries
// ("-" a separator, texts without their byte-order mark); the open menu's
// entries, each "text:1" or "text:0" for enabled or not ("-" a separator).
long runLibraryPanel(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                     const LibraryPanelInputs& inputs, std::string& result);
