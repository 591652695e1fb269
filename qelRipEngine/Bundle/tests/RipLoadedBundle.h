#pragma once

// The base of the bundle's test fixtures: the engine bundle loaded by dlopen
// once a suite, as the queue monitor loads it, started with a 64 MiB cache
// and stopped after the suite; its functions bound by name.

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace riptest {

class TLoadedBundle : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sLibrary = dlopen(QEL_RIPENGINE_BUNDLE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(sLibrary, nullptr) << dlerror();
        ASSERT_EQ(Bind<int (*)(int)>("qelRE_InitLibraryWithCache")(64), 0);
    }
    static void TearDownTestSuite()
    {
        if (sLibrary) {
            EXPECT_EQ(Bind<int (*)()>("qelRE_DoneLibrary")(), 0);
        }
    }
    template <class Fn> static Fn Bind(const char* name)
    {
        void* symbol = dlsym(sLibrary, name);
        EXPECT_NE(symbol, nullptr) << name;
        return reinterpret_cast<Fn>(symbol);
    }
    static inline void* sLibrary = nullptr;
};

} // namespace riptest
