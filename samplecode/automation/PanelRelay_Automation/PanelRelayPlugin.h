#pragma once

// The panel relay (`PanelRelayAutomation`): turns the 'Stop' and 'Strt'
// commands other plug-ins send before and after their runs into the
// extension events that tell the host's panels to stop and start
// listening ("qzEvent_PanelStopListening", "qzEvent_PanelStartListening",
// scope 1, application id "Message", no extension id). Run from the menu
// it only shows its window and answers -128, so the host records nothing.
// The extension event framework is loaded at start-up for the host's
// version; without it a command dispatches nothing and still succeeds.

#include "AutomationPlugin.h"
#include "ChannelPixelsHelperCaller.h"
#include "RepeatPixelsHelperCaller.h"
#include "ResourcesHelperCaller.h"

#include "qelsdk/SDKPlugPlug.h"

class PanelRelayPlugin : public AutomationPlugin,
                         public ResourcesHelperCaller,
                         public ChannelPixelsHelperCaller,
                         public RepeatPixelsHelperCaller {
public:
    explicit PanelRelayPlugin(SPPluginRef plugin) : AutomationPlugin(plugin) {}

    SPErr DoIt(PSActionsPlugInMessage* message) override;
    SPErr StartupPlugin(SPInterfaceMessage* message) override;
    SPErr ShutdownPlugin(SPInterfaceMessage* message) override;
    SPErr UnloadPlugin(SPInterfaceMessage* message) override;
    SPErr ReloadPlugin(SPInterfaceMessage* message) override;

    virtual SPErr DoReadScriptParams(PSActionsPlugInMessage* message);
    virtual SPErr DoWriteScriptParams(PSActionsPlugInMessage* message);
    virtual void DoInitParams();

    int32_t Execute();

    static constexpr const char* kDisplayName = "Qz Panel Relay";

private:
    void Dispatch(bool stop);

    int32_t fDialogMode = 1;
    int32_t fHostVersion = 0x80000;
    SDKPlugPlug fPlugPlug;
};
