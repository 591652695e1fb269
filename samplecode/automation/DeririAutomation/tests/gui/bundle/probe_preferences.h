#pragma once

// The test bundle's run of the colorations preferences dialog as the
// colorations panel runs it: over a settings folder and its default file,
// with the local-location flag, after making the live spectrophotometer of
// a type (1 none, 3 i1Pro, 7 SpectroPad). `state` tells afterwards, as
// "key=value;..." pairs: the preferences the dialog left in the open file,
// the default settings read back from their file, the live device and the
// dialog's repeat preview mode at opening and at the end.

#include <qelsdk/SPPlugins.h>

#include <cstdint>
#include <string>

class qelADMDialogSuite5;
class qelADMItemSuite;

struct PreferencesInputs {
    std::string folder, defaultFile;
    bool local = false;
    int32_t liveType = 1;
    // Integer preferences set before the dialog opens: "key=value;...".
    std::string presets;
};

long runPreferences(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                    const PreferencesInputs& in, std::string& state);
