/*
 * Opens a shared library at run time, looks up five of its functions by name and forwards calls to
 * them. Load either fills the library handle and all the function pointers or leaves all of them
 * null, and Unload sets them back to null. Each forwarding method therefore tests just its own
 * pointer, and answers kSDKPlugPlugNotLoaded before a successful Load and after Unload.
 */
#include "qelsdk/SDKPlugPlug.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace {

// The folder of the running executable, from the kernel's link.
std::string executableFolder()
{
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the text is built from the returned length. A
    // failure gives -1 and ends as an empty folder.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    std::string p(path, size_t(n));
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

} // namespace

std::string SDKPlugPlug::FrameworkPath(int32 hostVersion)
{
    std::string folder = executableFolder();
    // Goes one level up: an executable /opt/app/bin/host gives /opt/app/bin, then
    // /opt/app/Frameworks/... An empty folder has no slash and falls back to the working
    // directory.
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
    return hostVersion < 0xE0000 ? folder + "/Frameworks/PlugPlug.framework/PlugPlug"
                                 : folder + "/Frameworks/PlugPlugOwl.framework/PlugPlugOwl";
}

bool SDKPlugPlug::Load(int32 hostVersion)
{
    // Drops an earlier library first, so its handle is not lost and its pointers do not outlive a
    // failed load.
    Unload();
    void* lib = dlopen(FrameworkPath(hostVersion).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return false;
    _load = reinterpret_cast<PlugPlugLoadExtensionProc>(dlsym(lib, kPlugPlugLoadExtension));
    _unload = reinterpret_cast<PlugPlugUnloadExtensionProc>(dlsym(lib, kPlugPlugUnloadExtension));
    _add = reinterpret_cast<PlugPlugAddEventListenerProc>(dlsym(lib, kPlugPlugAddEventListener));
    _remove = reinterpret_cast<PlugPlugRemoveEventListenerProc>(dlsym(lib, kPlugPlugRemoveEventListener));
    _dispatch = reinterpret_cast<PlugPlugDispatchEventProc>(dlsym(lib, kPlugPlugDispatchEvent));
    if (!_load || !_unload || !_add || !_remove || !_dispatch) {
        // The handle is not in _library yet, so Unload could not close it later.
        dlclose(lib);
        _load = nullptr, _unload = nullptr, _add = nullptr, _remove = nullptr, _dispatch = nullptr;
        return false;
    }
    _library = lib;
    return true;
}

void SDKPlugPlug::Unload()
{
    if (_library)
        dlclose(_library);
    _library = nullptr;
    _load = nullptr, _unload = nullptr, _add = nullptr, _remove = nullptr, _dispatch = nullptr;
}

PlugPlugErrorCode SDKPlugPlug::LoadExtension(const char* id) { return _load ? _load(id) : kSDKPlugPlugNotLoaded; }
PlugPlugErrorCode SDKPlugPlug::UnloadExtension(const char* id) { return _unload ? _unload(id) : kSDKPlugPlugNotLoaded; }
PlugPlugErrorCode SDKPlugPlug::AddEventListener(const char* type, PlugPlugEventListener l, void* context)
{
    return _add ? _add(type, l, context) : kSDKPlugPlugNotLoaded;
}
PlugPlugErrorCode SDKPlugPlug::RemoveEventListener(const char* type, PlugPlugEventListener l, void* context)
{
    return _remove ? _remove(type, l, context) : kSDKPlugPlugNotLoaded;
}
PlugPlugErrorCode SDKPlugPlug::DispatchEvent(const PlugPlugEvent* event)
{
    return _dispatch ? _dispatch(event) : kSDKPlugPlugNotLoaded;
}
