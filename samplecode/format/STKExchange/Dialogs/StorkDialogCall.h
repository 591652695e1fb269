#pragma once

// StorkDialogCall: what a format call needs to show the bundle's dialogs,
// for as long as the object lives. Without a running toolkit it makes the
// application, starts the toolkit, registers the file-system, image and
// dialog-manager resource handlers and the interface language's locale, and
// tears all of it down at the end, so nothing of the toolkit outlives the
// call; a running toolkit (a host that has one) is used as it is. Then it
// registers the plug-in's file with the dialog manager (its strings and
// pictures), installs the bundle's "locale" catalogue and loads the dialog
// resource `<name>.xrc` of the bundle's resources, unloaded at the end.

#include <qelsdk/SPPlugins.h>

#include <memory>
#include <string>

class wxLocale;

namespace stk {

// Registers the plug-in's file with the dialog manager so that its strings
// are found, with or without a toolkit; false when the host gives no folder
// of the bundle or its strings do not read.
bool RegisterPluginStrings(SPPluginRef plugin);

class StorkDialogCall {
public:
    StorkDialogCall(SPPluginRef plugin, const char* resourceName);
    ~StorkDialogCall();
    StorkDialogCall(const StorkDialogCall&) = delete;
    StorkDialogCall& operator=(const StorkDialogCall&) = delete;

    // False when the toolkit could not start or the resources did not load
    // (after the dialog manager's "Unable to load resource" alert).
    bool Ready() const { return _ready; }

private:
    void _startToolkit();
    void _loadLocale();

    SPPluginRef _plugin;
    bool _ownsToolkit = false;
    bool _ready = false;
    std::unique_ptr<wxLocale> _locale;
    std::string _resourceFile;
};

} // namespace stk
