#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

// One of the stand-in deliverables, loaded with its own copy of the
// foundation's static state for the lifetime of the object.
class LoadedDeliverable {
public:
    explicit LoadedDeliverable(const char* path) : _handle(dlopen(path, RTLD_NOW | RTLD_LOCAL))
    {
        if (!_handle)
            ADD_FAILURE() << "cannot load " << path << ": " << dlerror();
    }
    ~LoadedDeliverable()
    {
        if (_handle)
            dlclose(_handle);
    }
    LoadedDeliverable(const LoadedDeliverable&) = delete;
    LoadedDeliverable& operator=(const LoadedDeliverable&) = delete;

    bool loaded() const { return _handle != nullptr; }

    // The exported C function `name` of the module, of type `Fn`.
    template <class Fn> Fn function(const char* name) const
    {
        void* symbol = _handle ? dlsym(_handle, name) : nullptr;
        if (!symbol)
            ADD_FAILURE() << "no exported function " << name;
        return reinterpret_cast<Fn>(symbol);
    }

private:
    void* _handle;
};
