#pragma once

// The test bundle's run of a spectrophotometer configuration dialog
// (16044 i1Pro, 16045 X-Rite, 16046 SpectroPad) as the preferences dialog
// runs it: the caller's values set, taken back only after OK.

#include <qelsdk/SPPlugins.h>

#include <cstdint>
#include <string>

class qelADMDialogSuite5;
class qelADMItemSuite;

struct SpectroConfigValues {
    int32_t illuminant = 3, observer = 0, port = 0, speed = 9600;
    bool uv = false;
};

// The end code; `values` the caller's values afterwards.
long runSpectroConfig(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items, long dialogID,
                      SpectroConfigValues& values);
