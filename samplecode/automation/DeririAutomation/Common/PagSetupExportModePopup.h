#pragma once

// The export-mode popup of the card and multicoloration page setups: new
// document, save to disk, print (never enabled), then one entry a local
// print scheme when the RIP can be reached; the mode stored under
// "Coloration.ExportMode" selected at the start and written back on OK.
// Entries and modes as UPagSetupExportModes tells.

#include "qelADMItem.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class wxControl;

namespace UPagSetupExportModePopup {

// Fills the popup with the three local entries (strings 16240 to 16242)
// and the schemes offered (their names into `schemes`); answers the stored
// mode, selected.
int32_t Fill(qelADMItemSuite& items, wxControl* popup, const std::function<std::string(long)>& string,
             std::vector<std::string>& schemes);
// Writes the mode's text; nothing for a scheme no longer offered.
void Store(int32_t mode, const std::vector<std::string>& schemes);
void Select(qelADMItemSuite& items, wxControl* popup, int32_t index);
void EnableEntry(qelADMItemSuite& items, wxControl* popup, int32_t index, bool enable);
// The popup and the export button for a sheet that can be exported: only
// the RIP's entries when `ripOnly` (a mode below them becomes the first
// scheme; without schemes both are disabled), else the two local entries.
void Update(qelADMItemSuite& items, wxControl* popup, wxControl* button, bool ripOnly, int32_t& mode);
// The popup and the export button disabled.
void Disable(qelADMItemSuite& items, wxControl* popup, wxControl* button);

} // namespace UPagSetupExportModePopup
