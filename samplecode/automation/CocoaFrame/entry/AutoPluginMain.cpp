// The exported entry of a Cocoa automation plug-in: the plug-in object is
// kept in the message's globals between calls and made on the first
// message; a failure thrown inside is turned into the answer here, as
// nothing may cross the C entry.

#include "AutomationPlugin.h"
#include "NLog.h"

#include <cstdint>
#include <new>

namespace {

void release(SPMessageData* data, AutomationPlugin* plugin)
{
    delete plugin;
    data->globals = nullptr;
    cocoaframe::SetLoaded(false);
}

} // namespace

extern "C" __attribute__((visibility("default"))) SPErr AutoPluginMain(const char* caller, const char* selector,
                                                                      void* message)
{
    if (!message)
        return AutomationPlugin::kBadParameter;
    auto* data = static_cast<SPMessageData*>(message);
    cocoaframe::SetBasic(data->basic);
    auto* plugin = static_cast<AutomationPlugin*>(data->globals);
    bool reloadOrUnload = false;
    try {
        if (!plugin) {
            try {
                plugin = AllocatePlugin(data->self);
            } catch (const std::bad_alloc&) {
                plugin = nullptr;
            }
            if (!plugin)
                return AutomationPlugin::kOutOfMemory;
            data->globals = plugin;
            cocoaframe::SetLoaded(true);
            // The bundle's records (its own log slot) go to the running
            // program's log, the host's.
            if (!NLog::get())
                NLog::set(NLog::defaultLog());
        } else if (!cocoaframe::Loaded()) {
            return AutomationPlugin::kBadParameter;
        }
        reloadOrUnload = plugin->IsReloadMsg(caller, selector) || plugin->IsUnloadMsg(caller, selector);
        const SPErr result = plugin->Message(caller, selector, message);
        if (result != 0)
            return result;
        if (plugin->IsUnloadMsg(caller, selector))
            release(data, plugin);
        return 0;
    } catch (AutomationPlugin* thrown) {
        const int32_t result = thrown->LastResult();
        release(data, thrown);
        return result;
    } catch (uint32_t code) {
        if (reloadOrUnload)
            release(data, plugin);
        return SPErr(code);
    } catch (int16_t error) {
        if (reloadOrUnload)
            release(data, plugin);
        return cocoaframe::HostErrorResult(error);
    } catch (...) {
        if (reloadOrUnload)
            release(data, plugin);
        return AutomationPlugin::kBadParameter;
    }
}
