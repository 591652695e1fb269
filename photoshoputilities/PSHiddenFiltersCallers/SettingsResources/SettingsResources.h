#pragma once

// The trapping settings ('Trap'), the stochastic halftone settings ('HtSc')
// and the fabric simulation panels ('ISPn', one resource a panel, no header
// resource) kept with the document, in the settings classes' own streams.
// Every call shows the service's errors; results are 0 or an error code.
//
// Writes remove the type's resources first and then add the new ones. The
// panels' handles are all made before anything is removed: when one cannot
// be made the call answers -108 and the document keeps what it had.

#include <cstdint>

class CHalftoneStoc;
class CLumetraData;
class CMemoryController;
class CSettingsResourcesCaller;
class CTrapping;

namespace settingsresources {
constexpr uint32_t kTrapping = 0x54726170;  // 'Trap'
constexpr uint32_t kHalftone = 0x48745363;  // 'HtSc'
constexpr uint32_t kPanels = 0x4953506E;    // 'ISPn'
constexpr int16_t kNoMemory = -108;
} // namespace settingsresources

// Reads 'Trap' number 1 into the settings; without one, 0 and the settings
// stay as they were.
int16_t ReadTrappingResource(CSettingsResourcesCaller* caller, CTrapping* settings);
int16_t WriteTrappingResource(CSettingsResourcesCaller* caller, CTrapping* settings);
// Removes every trapping resource of the document.
int16_t DeleteTrappingResource(CSettingsResourcesCaller* caller);

int16_t ReadHalftoneStocResource(CSettingsResourcesCaller* caller, CHalftoneStoc* settings);
int16_t WriteHalftoneStocResource(CSettingsResourcesCaller* caller, CHalftoneStoc* settings);

// Appends the stored panels after those the data holds, in the stored order.
// A panel that does not load is not kept and its error is the result (the
// panels before it stay).
int16_t ReadLumetraResource(CSettingsResourcesCaller* caller, CMemoryController* memory, CLumetraData* data);
int16_t WriteLumetraResource(CSettingsResourcesCaller* caller, CMemoryController* memory, CLumetraData* data);
