#pragma once

// The engine bundle loaded once for a test suite, as the queue monitor
// loads it (dlopen, the library started with a 64 MiB budget and stopped at
// the end), with its functions bound by name.

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace riptest {

class TBundleLibrary : public ::testing::Test {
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
