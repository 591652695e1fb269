#pragma once

// The test bundle's runs of the colour library list's own dialogs as the
// list runs them: the colour sort dialog (16021) given a mode, and the
// stripe count dialog (16029) with an instrument of a given type active
// (1 for none).

#include <qelsdk/SPPlugins.h>

#include <cstdint>
#include <string>

class qelADMDialogSuite5;
class qelADMItemSuite;

// The end code; `mode` the dialog's mode afterwards.
long runSortColors(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items, int64_t& mode);
// The end code; `result` the count and width the dialog holds afterwards
// and what the preferences hold ("count,width;stored count,stored width",
// -1 for a value not stored).
long runStripeCount(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items, int32_t type,
                    std::string& result);
