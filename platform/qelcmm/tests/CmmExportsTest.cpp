// What the shipping library exports: the framework's calls, and none of the
// hooks its own tests use.
#include <gtest/gtest.h>

#include <dlfcn.h>

TEST(Exports, TheShippingLibraryHasTheCallsButNoTestHooks)
{
    void* library = dlopen(QEL_CMM_SHIPPING_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* call : {"qelCMM_LoadProfileFromFile", "qelCMM_DefaultColorSettings", "qelCMM_MatchEngine"})
        EXPECT_NE(dlsym(library, call), nullptr) << call;
    for (const char* hook : {"qelCMMTest_LiveTransforms", "qelCMMTest_ResetIndex", "qelCMMTest_IndexScans",
                             "qelCMMTest_SetLargestCall", "qelCMMTest_AllowWideKernels",
                             "qelCMMTest_FailProfileInformation", "qelCMMTest_ConvertsByTables",
                             "qelCMMTest_ConvertPixels"})
        EXPECT_EQ(dlsym(library, hook), nullptr) << hook;
    dlclose(library);
}
