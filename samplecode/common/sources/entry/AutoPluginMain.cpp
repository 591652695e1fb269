// The exported entry point of an automation plug-in bundle. It is compiled
// into each bundle itself (not taken from the frame's archive, whose
// symbols a bundle keeps hidden), so that the bundle exports it.

#include "AutomationWXPlugin.h"
#include "FrameState.h"

#include <qelsdk/PIUSuites.h>

extern "C" SPAPI SPErr AutoPluginMain(const char* caller, const char* selector, void* message)
{
    auto* data = static_cast<SPMessageData*>(message);
    if (!data)
        return AutomationWXPlugin::kBadParameter;
    sSPBasic = data->basic;
    auto is = [](const char* a, const char* b) { return sSPBasic && a && b && sSPBasic->IsEqual(a, b); };
    const bool access = is(caller, kSPAccessCaller);
    const bool unload = access && is(selector, kSPAccessUnloadSelector);
    const bool reload = access && is(selector, kSPAccessReloadSelector);

    AutomationWXPlugin* plugin = static_cast<AutomationWXPlugin*>(data->globals);
    int32 result = 0;
    try {
        if (!plugin) {
            plugin = AllocatePlugin(data->self);
            if (!plugin)
                throw int32(AutomationWXPlugin::kOutOfMemory);
            if (!qelframe::StartApplication(plugin)) {
                plugin = nullptr;
                throw int32(AutomationWXPlugin::kBadParameter);
            }
            data->globals = plugin;
            qelframe::SetLoaded(true);
        } else if (!qelframe::Loaded()) {
            throw int32(AutomationWXPlugin::kBadParameter);
        }
        const int32 answer = plugin->Message(caller, selector, message);
        if (answer)
            throw int32(answer);
        if (unload)
            qelframe::EndApplication(data);
        return 0;
    } catch (AutomationWXPlugin* thrown) {
        const int32 code = thrown ? thrown->GetErrorCode() : AutomationWXPlugin::kBadParameter;
        try {
            qelframe::EndApplication(data);
        } catch (...) {
            // The plug-in's own error is the answer; a failing end after it has nothing to add.
        }
        return code;
    } catch (int32 code) {
        result = code;
    } catch (int16 error) {
        result = qelframe::OSErrorResult(error);
    } catch (...) {
        result = AutomationWXPlugin::kBadParameter;
    }
    if (plugin && (unload || reload)) {
        try {
            qelframe::EndApplication(data);
        } catch (...) {
            // Nothing may cross this C entry, and the plug-in is ending either way.
        }
    }
    return result;
}
