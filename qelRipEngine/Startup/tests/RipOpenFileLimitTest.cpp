// The descriptor table a program makes ready at its start: room for the
// descriptors of a job of many sources, as the kernel reports the table's
// size (FDSize in /proc/self/status), with no descriptor left open.
#include "RipOpenFileLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The slots of this process's descriptor table; 0 when the kernel does not
// say.
uint64_t TableSlots()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("FDSize:", 0) == 0)
            return std::stoull(line.substr(7));
    return 0;
}

size_t OpenDescriptors()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

TEST(ReserveDescriptorTable, TheTableHoldsAJobOfManySourcesAndNoDescriptorStaysOpen)
{
    std::string reason;
    ASSERT_TRUE(qelre::RaiseOpenFileLimit(reason)) << reason;
    const uint64_t wanted = std::min<uint64_t>(qelre::kDescriptorTableSources * qelre::kOpenFilesPerSource +
                                                   qelre::kOpenFilesReserved,
                                               qelre::OpenFileLimit());
    const size_t before = OpenDescriptors();
    ASSERT_TRUE(qelre::ReserveDescriptorTable(reason)) << reason;
    EXPECT_EQ(reason, "");
    EXPECT_GE(TableSlots(), wanted);
    EXPECT_EQ(OpenDescriptors(), before);
}

} // namespace
