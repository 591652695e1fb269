// The stand-in of the host's extension event framework: the five entries a
// plug-in loads by name. Events dispatched go to the listeners of their
// type and to the host's record (qelhost_RecordExtensionEvent, looked up in
// the running program) so tests and scripts see them in order.

#include "qelsdk/PlugPlug.h"

#include <dlfcn.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

struct Listener {
    std::string type;
    PlugPlugEventListener proc;
    void* context;
};

std::mutex gMutex;
std::vector<Listener> gListeners;

using RecordProc = void (*)(const PlugPlugEvent*);

void record(const PlugPlugEvent* event)
{
    if (auto proc = reinterpret_cast<RecordProc>(dlsym(RTLD_DEFAULT, "qelhost_RecordExtensionEvent")))
        proc(event);
}

} // namespace

#define PLUGPLUG_EXPORT extern "C" __attribute__((visibility("default")))

PLUGPLUG_EXPORT PlugPlugErrorCode PlugPlugLoadExtension(const char* extensionId)
{
    return extensionId ? PlugPlugErrorCode_success : 1;
}

PLUGPLUG_EXPORT PlugPlugErrorCode PlugPlugUnloadExtension(const char* extensionId)
{
    return extensionId ? PlugPlugErrorCode_success : 1;
}

PLUGPLUG_EXPORT PlugPlugErrorCode PlugPlugAddEventListener(const char* type, PlugPlugEventListener listener, void* context)
{
    if (!type || !listener)
        return 1;
    std::lock_guard<std::mutex> lock(gMutex);
    gListeners.push_back({type, listener, context});
    return PlugPlugErrorCode_success;
}

PLUGPLUG_EXPORT PlugPlugErrorCode PlugPlugRemoveEventListener(const char* type, PlugPlugEventListener listener,
                                                              void* context)
{
    if (!type)
        return 1;
    std::lock_guard<std::mutex> lock(gMutex);
    for (auto it = gListeners.begin(); it != gListeners.end(); ++it)
        if (it->type == type && it->proc == listener && it->context == context) {
            gListeners.erase(it);
            return PlugPlugErrorCode_success;
        }
    return 1;
}

PLUGPLUG_EXPORT PlugPlugErrorCode PlugPlugDispatchEvent(const PlugPlugEvent* event)
{
    if (!event || !event->type)
        return 1;
    record(event);
    std::vector<Listener> listeners;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        listeners = gListeners;
    }
    for (const Listener& l : listeners)
        if (l.type == event->type)
            l.proc(event, l.context);
    return PlugPlugErrorCode_success;
}
