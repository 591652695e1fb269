#pragma once

// The mask plug-in (VelarisAutomation): the bundle's one plug-in object,
// also its toolkit application, on the shared frame of the run plug-ins
// (RunAutomationPlugin.h: "Do It" with the mode ('kGnM': 'MSep' or 'MHyb'),
// reload and unload, the run's texts, alerts and progress). Its own are the
// dialog resources ("VelarisUI.xrc"), its identity and its question alert,
// which offers Yes and No only, and its main dialog (VelarisDialog).

#include "CVelarisRun.h"
#include "RunAutomationPlugin.h"

class VelarisPlugin : public qelframe::RunAutomationPlugin<CVelarisRun> {
public:
    explicit VelarisPlugin(SPPluginRef plugin);
    ~VelarisPlugin() override;

    static VelarisPlugin* gInstance;

protected:
    int Ask(int16_t id, void* parentWindow) override;
    // The main dialog over the run (1 OK, 2 Cancel, 36 Generate).
    int32_t RunMainDialog() override;
};
