// Image-sized planes are advised onto huge pages before their first write:
// the advice must reach the kernel for a plane made, copied or assigned, and
// never change the samples a plane holds or the stamp a copy keeps.

#include "Document.h"
#include "LargePages.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace qelhost {
namespace {

// Whether the kernel would put huge pages where asked ("[always]" or
// "[madvise]"), as it says in its settings.
bool HugePagesOnRequest()
{
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    return std::getline(in, line) && line.find("[never]") == std::string::npos;
}

// The flags of the mapping that holds `p`, from /proc/self/smaps.
std::string MappingFlags(const void* p)
{
    std::ifstream in("/proc/self/smaps");
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        unsigned long long from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
            inside = from <= at && at < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return {};
}

// A byte of the plane in its middle, where a whole 2 MiB stretch lies.
const void* Middle(const Plane& p) { return p.bytes.data() + p.bytes.size() / 2; }

TEST(LargePages, PlanesMadeCopiedAndAssignedAreAdvised)
{
    if (!HugePagesOnRequest())
        GTEST_SKIP() << "this kernel has transparent huge pages switched off";
    const Plane made(4096, 4096, 8, 0);
    EXPECT_NE(MappingFlags(Middle(made)).find(" hg"), std::string::npos) << MappingFlags(Middle(made));
    const Plane copied(made);
    EXPECT_NE(MappingFlags(Middle(copied)).find(" hg"), std::string::npos);
    Plane assigned;
    assigned = made;
    EXPECT_NE(MappingFlags(Middle(assigned)).find(" hg"), std::string::npos);
}

TEST(LargePages, CopiesKeepTheSamplesAndTheStamp)
{
    for (const auto& [width, height, depth] : {std::tuple{4096, 1031, 8}, std::tuple{1500, 1500, 16},
                                              std::tuple{7, 3, 1}, std::tuple{1, 1, 32}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height << " depth " << depth);
        Plane p(width, height, depth, 0x5A);
        p.setSample(width - 1, height - 1, 1);
        p.setSample(0, 0, 0);
        const uint64_t stamp = p.stamp();
        const Plane copied(p);
        EXPECT_EQ(copied.bytes, p.bytes);
        EXPECT_EQ(copied.stamp(), stamp);
        Plane assigned(3, 3, 8, 9);
        assigned = p;
        EXPECT_EQ(assigned.bytes, p.bytes);
        EXPECT_EQ(assigned.width, width);
        EXPECT_EQ(assigned.stamp(), stamp);
        const Plane& same = assigned;
        assigned = same;
        EXPECT_EQ(assigned.bytes, p.bytes) << "a plane assigned to itself keeps its samples";
    }
}

// Whether every page of the block at `p` of `bytes` bytes is in memory.
bool AllResident(const void* p, size_t bytes)
{
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = reinterpret_cast<uintptr_t>(p) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes + page - 1) & ~(page - 1);
    std::vector<unsigned char> in((end - begin) / page);
    if (mincore(reinterpret_cast<void*>(begin), end - begin, in.data()) != 0)
        return false;
    for (unsigned char c : in)
        if (!(c & 1))
            return false;
    return true;
}

// Making pages present changes no byte, inside the block or beside it in
// its first and last pages, for blocks done by the caller alone and by
// several threads, at odd starts and lengths.
TEST(LargePages, MakingPagesPresentKeepsEveryByte)
{
    std::vector<uint8_t> bytes(size_t(40) << 20);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 131 + (i >> 12));
    const std::vector<uint8_t> before = bytes;
    for (const auto& [offset, size] : {std::pair<size_t, size_t>{0, bytes.size()}, {4095, size_t(3) << 20},
                                       {777, (size_t(17) << 20) + 3333}, {12345, 1}, {1, 0}}) {
        populateLargePages(bytes.data() + offset, size);
        ASSERT_TRUE(bytes == before) << "at " << offset << ", " << size << " bytes";
    }
    populateLargePages(nullptr, 1 << 22);
}

// A block reserved for a whole plane's bytes is in memory before its first
// write (where the kernel makes pages present on request).
TEST(LargePages, BlocksReservedWholeArePresentBeforeTheirFirstWrite)
{
    void* probe = mmap(nullptr, 1 << 16, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(probe, MAP_FAILED);
    const bool populates = madvise(probe, 1 << 16, MADV_POPULATE_WRITE) == 0;
    munmap(probe, 1 << 16);
    if (!populates)
        GTEST_SKIP() << "this kernel makes no pages present on request";
    for (const size_t size : {size_t(5) << 20, size_t(64) << 20}) {
        std::vector<uint8_t> block;
        reserveLargePages(block, size);
        EXPECT_TRUE(AllResident(block.data(), size)) << size << " bytes";
    }
}

TEST(LargePages, SmallUnalignedAndNullBlocksAreLeftAlone)
{
    std::vector<uint8_t> small(100, 7);
    adviseLargePages(small.data(), small.size());
    adviseLargePages(nullptr, 1 << 22);
    adviseLargePages(small.data() + 1, 0);
    EXPECT_EQ(small, std::vector<uint8_t>(100, 7));
    std::vector<char> grown;
    reserveLargePages(grown, 3 << 20);
    EXPECT_GE(grown.capacity(), size_t(3) << 20);
    EXPECT_TRUE(grown.empty());
}

} // namespace
} // namespace qelhost
