#include "ColorationsLock.h"

#include "TempDir.h"
#include "UPasswordHash.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;

TEST(ColorationsLock, OnlyTheOneWayFormIsTaken)
{
    qeltest::TempDir root;
    qeltest::ScopedEnv env("QEL_PLATFORM_ROOT", root.path().string());
    EXPECT_FALSE(colorationslock::LegacyLockForm("Quorvex Software").has_value());

    const fs::path folder = root.path() / "var/tmp/Shared/Quorvex Software";
    const std::string form = *UPasswordHash::MakeWith("legacy", "0123456789abcdef", 1000);
    fs::create_directories(folder);
    std::ofstream(folder / colorationslock::kLockFileName) << form << "\n";
    const auto found = colorationslock::LegacyLockForm("Quorvex Software");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, form);
    EXPECT_TRUE(UPasswordHash::Verify("legacy", *found));

    // A password in the clear is not a lock setting.
    std::ofstream(folder / colorationslock::kLockFileName) << "legacy\n";
    EXPECT_FALSE(colorationslock::LegacyLockForm("Quorvex Software").has_value());
}

} // namespace
