#pragma once

// The holder of the host's extension event framework, as a plug-in keeps
// it: loaded by the host's version from the Frameworks folder of the host
// application (two folders above the host's executable):
// "Frameworks/PlugPlug.framework/PlugPlug" below version 14.0.0,
// "Frameworks/PlugPlugOwl.framework/PlugPlugOwl" from then on. Calls made
// while nothing is loaded answer kSDKPlugPlugNotLoaded.

#include "PlugPlug.h"

#include <string>

#define kSDKPlugPlugNotLoaded (-1)

class SDKPlugPlug {
public:
    SDKPlugPlug() = default;
    ~SDKPlugPlug() { Unload(); }
    SDKPlugPlug(const SDKPlugPlug&) = delete;
    SDKPlugPlug& operator=(const SDKPlugPlug&) = delete;

    // The framework's path for a host version (major << 16 | minor << 8 | fix).
    static std::string FrameworkPath(int32 hostVersion);
    // Loads the framework and its five entries; false (and nothing loaded) when it cannot.
    bool Load(int32 hostVersion);
    void Unload();
    bool IsLoaded() const { return _library != nullptr; }

    PlugPlugErrorCode LoadExtension(const char* extensionId);
    PlugPlugErrorCode UnloadExtension(const char* extensionId);
    PlugPlugErrorCode AddEventListener(const char* type, PlugPlugEventListener listener, void* context);
    PlugPlugErrorCode RemoveEventListener(const char* type, PlugPlugEventListener listener, void* context);
    PlugPlugErrorCode DispatchEvent(const PlugPlugEvent* event);

private:
    void* _library = nullptr;
    PlugPlugLoadExtensionProc _load = nullptr;
    PlugPlugUnloadExtensionProc _unload = nullptr;
    PlugPlugAddEventListenerProc _add = nullptr;
    PlugPlugRemoveEventListenerProc _remove = nullptr;
    PlugPlugDispatchEventProc _dispatch = nullptr;
};
