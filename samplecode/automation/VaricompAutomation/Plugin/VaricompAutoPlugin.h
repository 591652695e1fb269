#pragma once

// The separation plug-in (VaricompAutomation): the bundle's one plug-in
// object, also its toolkit application, on the shared frame of the run
// plug-ins (RunAutomationPlugin.h: "Do It" with the mode ('kGnM': 'MSep',
// 'MHyb' or 'MCol'), reload and unload, the run's texts, alerts and
// progress). Its own are the dialog resources ("VaricompAutoUI.xrc"), its
// identity, its question alert (1 for Yes, 2 otherwise) and the hand-over
// of the selected-entry icon to the run's list layouts.

#include "CVaricompRun.h"
#include "RunAutomationPlugin.h"

class VaricompAutoPlugin : public qelframe::RunAutomationPlugin<CVaricompRun> {
public:
    explicit VaricompAutoPlugin(SPPluginRef plugin);
    ~VaricompAutoPlugin() override;

    static VaricompAutoPlugin* gInstance;

protected:
    int Ask(int16_t id, void* parentWindow) override;
    void ListPicturesChanged() override;
    // The main dialog over the run (1 OK, 2 Cancel, 36 Generate).
    int32_t RunMainDialog() override;
    std::string PluginFile() const override { return BundleFile(); }
};
