/*
 * Relays a scripted start or stop command as a PlugPlug event and, in dialog mode, shows a window.
 * The event library stays loaded from StartupPlugin to ShutdownPlugin, the import suites from
 * ReloadPlugin to UnloadPlugin. DoIt hands the object to cocoaframe::RunDoIt; DoReadScriptParams
 * sends the event and stores the play mode that Execute later tests, and fLastResult carries the
 * result between them.
 */
#include "PanelRelayPlugin.h"

#include "CocoaUI.h"
#include "PSApplicationInfo.h"

#include "qelsdk/PIUSuites.h"

#include <new>

using cocoaframe::Code;

// A failed allocation gives a null pointer instead of std::bad_alloc.
AutomationPlugin* AllocatePlugin(SPPluginRef plugin) { return new (std::nothrow) PanelRelayPlugin(plugin); }

SPErr PanelRelayPlugin::StartupPlugin(SPInterfaceMessage*)
{
    // This value stands if the version query fails; it has to be settled before Load, which takes
    // it.
    fHostVersion = 0x80000;
    int32_t version = 0;
    if (PSApplicationVersion(&version) == 0)
        fHostVersion = version;
    fPlugPlug.Load(fHostVersion); // the relay works without it: commands then dispatch nothing
    return 0;
}

SPErr PanelRelayPlugin::ShutdownPlugin(SPInterfaceMessage*)
{
    fPlugPlug.Unload();
    return 0;
}

SPErr PanelRelayPlugin::ReloadPlugin(SPInterfaceMessage* message)
{
    AutomationPlugin::ReloadPlugin(message);
    cocoaframe::AcquireImportSuites();
    cocoaframe::FetchPluginFile(fPluginRef);
    return 0;
}

SPErr PanelRelayPlugin::UnloadPlugin(SPInterfaceMessage* message)
{
    // Released before the base class unloads, the reverse of the order in ReloadPlugin.
    cocoaframe::ReleaseImportSuites();
    return AutomationPlugin::UnloadPlugin(message);
}

void PanelRelayPlugin::DoInitParams() { fDialogMode = 1; }

SPErr PanelRelayPlugin::DoIt(PSActionsPlugInMessage* message)
{
    return cocoaframe::RunDoIt(*this, message);
}

void PanelRelayPlugin::Dispatch(bool stop)
{
    PlugPlugEvent event{};
    event.type = stop ? "qzEvent_PanelStopListening" : "qzEvent_PanelStartListening";
    event.scope = 1;
    event.appId = "Message";
    event.extensionId = nullptr;
    event.data = stop ? "Panel stop listening plugin message." : "Panel start listening plugin message.";
    fPlugPlug.DispatchEvent(&event);
}

SPErr PanelRelayPlugin::DoReadScriptParams(PSActionsPlugInMessage* message)
{
    PIActionParameters* params = cocoaframe::ParametersOf(message);
    const PSActionDescriptorProcs* descriptors = nullptr;
    // An int32 thrown by get() is caught here and treated like a missing suite.
    try {
        descriptors = sPSActionDescriptor.get();
    } catch (int32) {
        descriptors = nullptr;
    }
    // Without a readable descriptor there is no command to relay: the play mode is still taken
    // over if there are parameters, and no event is sent.
    if (!descriptors || !params || !params->descriptor) {
        if (params)
            fDialogMode = params->playInfo;
        return fLastResult;
    }
    Boolean has = false;
    if (descriptors->HasKey(params->descriptor, Code("Cmd "), &has) != 0) {
        // The thrown pointer carries no code of its own, so fLastResult has to be set first.
        fLastResult = kBadParameter;
        throw static_cast<AutomationPlugin*>(this);
    }
    if (!has)
        return 0;
    DescriptorEnumTypeID type = 0;
    DescriptorEnumID command = 0;
    if (descriptors->GetEnumerated(params->descriptor, Code("Cmd "), &type, &command) != 0) {
        fLastResult = kBadParameter;
        throw static_cast<AutomationPlugin*>(this);
    }
    // Another command value sends nothing and is no error; the play mode is still read below.
    if (command == Code("Stop"))
        Dispatch(true);
    else if (command == Code("Strt"))
        Dispatch(false);
    fDialogMode = params->playInfo;
    return fLastResult;
}

SPErr PanelRelayPlugin::DoWriteScriptParams(PSActionsPlugInMessage* message)
{
    cocoaframe::WriteNoReply(message);
    return fLastResult;
}

int32_t PanelRelayPlugin::Execute()
{
    cocoaframe::StorePlugin(fPluginRef);
    // Only mode 1 opens the dialog; otherwise the result so far is returned.
    if (fDialogMode != 1)
        return fLastResult;
    // Integer codes pass through unchanged and other exceptions become kFailedBar, so none leaves
    // this method from the dialog.
    try {
        qelcocoa::Window window;
        window.bundle = cocoaframe::PluginFile();
        window.name = "PanelRelayDialogTvex";
        window.banner = "PanelRelayTvex";
        cocoaframe::DoUI(window);
        return kCancelled; // however it was closed: the host records nothing
    } catch (int32 code) {
        return code;
    } catch (...) {
        return kFailedBar;
    }
}

// The relay's copy of the alert, with its own keys; nothing calls it.
int PanelRelayDoAlert(int32_t number, bool withCancel)
{
    const cocoaframe::AlertStyle style{"PanelRelay", "OK", "CANCEL", false, PanelRelayPlugin::kDisplayName};
    return cocoaframe::DoAlert(style, number, withCancel);
}
