#pragma once

// BundleAutomationPlugin: the plug-in object of a smaller automation bundle
// (the halftone channels and the indexed-to-multichannel bundles), the
// plug-in frame with the bundle's state held from reload to unload. Reload
// runs the frame's reload, acquires the bundle state (its own suite table
// holds the colour-space and plug-ins suites) under the names of the
// bundle's identity getters, and, when the frame's reload succeeded, loads
// the dialog resources "<tag>UI.xrc" (first item 16000); its result is the
// frame's, else the resources'. Unload gives the state and the resources
// back, then runs the frame's unload.

#include "AutomationWXPlugin.h"

#include <string>

class BundleAutomationPlugin : public AutomationWXPlugin {
public:
    // `tag` names the bundle in messages and its resource file.
    BundleAutomationPlugin(SPPluginRef plugin, std::string tag);

    int32 ReloadPlugin(SPInterfaceMessage* message) override;
    int32 UnloadPlugin(SPInterfaceMessage* message) override;

private:
    std::string mTag;
};
