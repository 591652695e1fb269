// The simulators load beside a bundle through its relative run path: the
// test program links neither, so they can only come from the bundle's
// Contents/Frameworks folder.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kBundle = QEL_SPECTRO_TEST_BUNDLE;

TEST(SpectroBundle, SimulatorsLoadFromTheBundlesFrameworksFolder)
{
    const fs::path module = kBundle / "Contents/Linux/spectro_probe.so";
    void* bundle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(bundle, nullptr) << dlerror();

    using TProbe = int (*)();
    const auto devices = reinterpret_cast<TProbe>(dlsym(bundle, "spectroProbe_I1Devices"));
    const auto init = reinterpret_cast<TProbe>(dlsym(bundle, "spectroProbe_SpectroInit"));
    ASSERT_NE(devices, nullptr);
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(devices(), 1);
    EXPECT_EQ(init(), 1);

    // Each entry point comes from the copy in the bundle.
    for (const auto& [symbol, file] :
         {std::pair{"I1_GetDevices", "libi1Pro.so"}, std::pair{"Spectro_Init", "libSpectroBridge.so"}}) {
        void* entry = dlsym(bundle, symbol);
        ASSERT_NE(entry, nullptr) << symbol;
        Dl_info info{};
        ASSERT_NE(dladdr(entry, &info), 0);
        EXPECT_EQ(fs::canonical(info.dli_fname), fs::canonical(kBundle / "Contents/Frameworks" / file));
    }
    dlclose(bundle);
}

} // namespace
