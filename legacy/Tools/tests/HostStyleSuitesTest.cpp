#include "CMemCTRLBufferSuite.h"
#include "CMemCTRLHandleSuite.h"
#include "CNewDataController.h"
#include "CPSRsrcController.h"
#include "CRsrcCTRLResourcesSuite.h"
#include "CStDisplayPixelsSuite.h"
#include "CStProcessEventSuite.h"
#include "QelHandles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr ResType kTrap = 0x54726170;

// A controller that cannot resize and counts what it releases.
class CCountingController : public CNewDataController {
public:
    void Release(char* handle) override
    {
        ++released;
        CNewDataController::Release(handle);
    }
    int released = 0;
};

TEST(HostStyleSuites, RecordsHaveTheHostsLayout)
{
    const HandleProcs* h = CStHandleSuite::GetHandleProcs();
    const BufferProcs* b = CStBufferSuite::GetBufferProcs();
    const ResourceProcs* r = CStResourcesSuite::GetResourceProcs();
    EXPECT_EQ(h->handleProcsVersion, 1);
    EXPECT_EQ(h->numHandleProcs, 8);
    EXPECT_EQ(b->bufferProcsVersion, 2);
    EXPECT_EQ(b->numBufferProcs, 5);
    EXPECT_EQ(r->resourceProcsVersion, 3);
    EXPECT_EQ(r->numResourceProcs, 4);
    EXPECT_EQ(h->newProc, &CStHandleSuite::NewHandle);
    EXPECT_EQ(r->addProc, &CStResourcesSuite::AddResource);
}

TEST(HostStyleSuites, HandlesOfAMemoryControllerAreItsBlocks)
{
    CCountingController memory;
    CMemCTRLHandleSuite suite(&memory);
    HandleProcs* procs = CStHandleSuite::GetHandleProcs();
    Handle h = procs->newProc(24);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(procs->getSizeProc(h), int32(memory.GetSize(reinterpret_cast<char*>(h))));
    EXPECT_EQ(procs->getSizeProc(h), 24);
    char* p = procs->lockProc(h, false);
    ASSERT_NE(p, nullptr);
    std::memset(p, 7, 24);
    procs->unlockProc(h);
    // The heap controller cannot resize: its last error comes back.
    EXPECT_EQ(procs->setSizeProc(h, 48), CNewDataController::kCannotResize);
    procs->disposeProc(h);
    EXPECT_EQ(memory.released, 1);
}

TEST(HostStyleSuites, TheLastSuiteMadeIsCurrentAndADestroyedOneIsNotCalled)
{
    CStHandleSuite first;
    HandleProcs* procs = CStHandleSuite::GetHandleProcs();
    {
        CNewDataController memory;
        CMemCTRLHandleSuite second(&memory);
        EXPECT_EQ(CStHandleSuite::Current(), &second);
        Handle h = procs->newProc(4);
        EXPECT_EQ(procs->getSizeProc(h), 4);
        procs->disposeProc(h);
    }
    // The second gave up its place; the first is not restored.
    EXPECT_EQ(CStHandleSuite::Current(), nullptr);
    EXPECT_EQ(procs->newProc(4), nullptr);
    EXPECT_EQ(procs->lockProc(nullptr, false), nullptr);
    {
        CStDisplayPixelsSuite pixels;
        CStProcessEventSuite events;
        EXPECT_EQ(CStDisplayPixelsSuite::DisplayPixels(nullptr, nullptr, 0, 0, nullptr), 0);
        CStProcessEventSuite::ProcessEvent(nullptr);
    }
    EXPECT_EQ(CStDisplayPixelsSuite::DisplayPixels(nullptr, nullptr, 0, 0, nullptr), -1);
}

TEST(HostStyleSuites, BuffersTravelAsIdentifiers)
{
    for (bool controller : {false, true}) {
        SCOPED_TRACE(controller);
        CNewDataController memory;
        std::unique_ptr<CStBufferSuite> suite = controller ? std::make_unique<CMemCTRLBufferSuite>(&memory)
                                                           : std::make_unique<CStBufferSuite>();
        BufferProcs* procs = CStBufferSuite::GetBufferProcs();
        BufferID a = 0, b = 0;
        ASSERT_EQ(procs->allocateProc(16, &a), 0);
        ASSERT_EQ(procs->allocateProc(8, &b), 0);
        EXPECT_NE(a, b);
        char* p = procs->lockProc(a, false);
        ASSERT_NE(p, nullptr);
        std::memcpy(p, "sixteen bytes ok", 16);
        procs->unlockProc(a);
        EXPECT_EQ(std::string(procs->lockProc(a, false), 16), "sixteen bytes ok");
        procs->unlockProc(a);
        procs->freeProc(a);
        procs->freeProc(b);
        EXPECT_EQ(procs->lockProc(a, false), nullptr); // freed: unknown
        EXPECT_EQ(procs->lockProc(12345, false), nullptr);
        EXPECT_EQ(procs->allocateProc(-1, &a), controller ? -108 : -50);
    }
}

TEST(HostStyleSuites, ResourcesThroughAController)
{
    CRsrcCTRLResourcesSuite suite;
    ResourceProcs* procs = CStResourcesSuite::GetResourceProcs();
    qelmemory::Handle bytes = qelmemory::NewHandle(5);
    std::memcpy(*bytes, "trap!", 5);
    // No controller yet.
    EXPECT_EQ(procs->countProc(kTrap), 0);
    EXPECT_EQ(procs->getProc(kTrap, 1), nullptr);
    EXPECT_EQ(procs->addProc(kTrap, bytes), -1);

    CNewDataController memory;
    CPSRsrcController controller(&memory);
    CStResourcesSuite::SetResourceCTRL(&controller);
    ASSERT_EQ(procs->addProc(kTrap, bytes), 0);
    ASSERT_EQ(procs->addProc(kTrap, bytes), 0);
    EXPECT_EQ(procs->countProc(kTrap), 2);
    Handle got = procs->getProc(kTrap, 2);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::string(*got, size_t(qelmemory::GetHandleSize(got))), "trap!");
    qelmemory::DisposeHandle(got);
    procs->deleteProc(kTrap, 1);
    EXPECT_EQ(procs->countProc(kTrap), 1);
    EXPECT_EQ(procs->getProc(kTrap, 2), nullptr);
    qelmemory::DisposeHandle(bytes);
}

TEST(HostStyleSuites, TheBaseKeepsResourceFilesInMemory)
{
    CStResourcesSuite suite;
    ResourceProcs* procs = CStResourcesSuite::GetResourceProcs();
    CStResourcesSuite::SetResourceCTRL(reinterpret_cast<void*>(intptr_t(7)));
    qelmemory::Handle bytes = qelmemory::NewHandle(3);
    std::memcpy(*bytes, "abc", 3);
    const int16 before = procs->countProc(kTrap);
    ASSERT_EQ(procs->addProc(kTrap, bytes), 0);
    qelmemory::DisposeHandle(bytes);
    EXPECT_EQ(procs->countProc(kTrap), before + 1);
    Handle loaded = procs->getProc(kTrap, int16(before + 1));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(std::string(*loaded, 3), "abc");
    // Delete releases the loaded copy; the resource stays in the file.
    procs->deleteProc(kTrap, int16(before + 1));
    EXPECT_EQ(procs->countProc(kTrap), before + 1);
    CStResourcesSuite::SetResourceCTRL(nullptr);
    EXPECT_EQ(procs->countProc(kTrap), 0);
}

} // namespace
