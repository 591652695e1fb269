// Failure paths that need the heap to refuse an allocation. The program
// replaces the global allocation functions, so it is a test program of its own.
#include "CDummyBuffer.h"
#include "CNewDataController.h"
#include "FailingAllocation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

namespace {

// A buffer whose larger array cannot be had keeps the array and capacity it
// had, instead of a capacity with no bytes behind it.
TEST(LegacyAllocation, ABufferThatCannotGrowKeepsItsBytes)
{
    CDummyBuffer buffer;
    ASSERT_EQ(buffer.SetSize(8), 0);
    std::memcpy(buffer.GetPtr(), "keepthis", 8);
    char* before = buffer.GetPtr();
    qeltest::FailAllocationIn(1);
    EXPECT_EQ(buffer.SetSize(64), -108);
    qeltest::FailAllocationIn(0);
    EXPECT_EQ(buffer.GetSize(), 8u);
    EXPECT_EQ(buffer.GetPtr(), before);
    EXPECT_EQ(std::memcmp(buffer.GetPtr(), "keepthis", 8), 0);

    CDummyBuffer fresh;
    qeltest::FailAllocationIn(1);
    EXPECT_EQ(fresh.SetSize(16), -108);
    qeltest::FailAllocationIn(0);
    EXPECT_EQ(fresh.GetSize(), 0u);
    EXPECT_EQ(fresh.GetPtr(), nullptr);
}

// The heap controller never answers a null handle: running out of memory is
// the heap's exception.
TEST(LegacyAllocation, TheHeapControllerRaisesWhenMemoryRunsOut)
{
    CNewDataController heap;
    qeltest::FailAllocationIn(1);
    EXPECT_THROW(heap.Alloc(32), std::bad_alloc);
    qeltest::FailAllocationIn(0);
}

} // namespace
