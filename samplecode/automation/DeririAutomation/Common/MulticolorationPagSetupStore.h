#pragma once

// Where the multicoloration page setup keeps its settings: the plug-in's
// preferences, and the open document's resource 'mccf' 1, which brings
// back a document's own sheet over the preferences. Opening reads both in
// that order; accepting (OK) writes both; cancelling writes nothing.
//
// After the stored values the sheet takes the document's resolution, and,
// unless the user set the sheet size (adjustMode), the size and
// orientation of the export setup.

#include "MulticolorationPagSetupSettings.h"
#include "ResourcesHelperCaller.h"

#include <cstdint>

namespace UMulticolorationPagSetupStore {

// The settings a dialog opens with; `fromDocument` tells whether the
// document's resource was taken (a missing, unreadable or other version's
// resource leaves the preferences' values).
TMulticolorationPagSetupSettings Open(ResourcesHelperCaller* caller, const TSheetDocument& document,
                                      const TExportColorationConfig& setup, bool* fromDocument = nullptr);
// Writes the preferences and replaces the document's resource. 0, or the
// resource's failure code; -1 when a preference could not be written.
int16_t Accept(ResourcesHelperCaller* caller, const TMulticolorationPagSetupSettings& settings);

} // namespace UMulticolorationPagSetupStore
