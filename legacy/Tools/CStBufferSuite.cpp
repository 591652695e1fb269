/*
 * Implements the buffer procedures on platform handles, naming each handle by its place in a
 * process-wide table. Allocation enters the handle and gives out its place; lock, unlock and free
 * look the place up again, and free also empties it. The static entry points pass each call to the
 * current suite's virtual operations. The table belongs to no suite, so identifiers outlive the
 * suite that made them.
 */
#include "CStBufferSuite.h"

#include "QelHandles.h"

#include <vector>

CStBufferSuite* CStBufferSuite::sCurrent = nullptr;

namespace {

constexpr OSErr kNoMemory = -108;

std::vector<void*>& Table()
{
    static std::vector<void*> blocks;
    return blocks;
}

} // namespace

BufferID CStBufferSuite::Enter(void* block)
{
    auto& t = Table();
    // Emptied places are used again before the table grows: with places 1 to 3 taken and 2
    // forgotten, the next block gets identifier 2.
    for (size_t i = 0; i < t.size(); ++i)
        if (!t[i]) {
            t[i] = block;
            return BufferID(i + 1);
        }
    t.push_back(block);
    return BufferID(t.size());
}

void* CStBufferSuite::BlockOf(BufferID buffer)
{
    const auto& t = Table();
    // Identifier 0 and those past the end give null, as does a place that was emptied.
    return buffer >= 1 && size_t(buffer) <= t.size() ? t[size_t(buffer) - 1] : nullptr;
}

void CStBufferSuite::Forget(BufferID buffer)
{
    if (BlockOf(buffer))
        Table()[size_t(buffer) - 1] = nullptr;
}

CStBufferSuite::CStBufferSuite()
{
    sCurrent = this;
}

CStBufferSuite::~CStBufferSuite()
{
    if (sCurrent == this)
        sCurrent = nullptr;
}

CStBufferSuite* CStBufferSuite::Current()
{
    return sCurrent;
}

OSErr CStBufferSuite::CustomAllocateBuffer(int32 size, BufferID* buffer)
{
    if (!buffer)
        return -50;
    *buffer = 0;
    qelmemory::Handle h = qelmemory::NewHandle(size);
    // A failed allocation never answers 0: when the memory manager reports no error, -108 stands
    // in. The out identifier is then 0.
    if (!h)
        return qelmemory::MemError() ? qelmemory::MemError() : kNoMemory;
    *buffer = Enter(h);
    return 0;
}

char* CStBufferSuite::CustomLockBuffer(BufferID buffer, Boolean)
{
    auto h = static_cast<qelmemory::Handle>(BlockOf(buffer));
    if (!h)
        return nullptr;
    qelmemory::HLock(h);
    return *h;
}

void CStBufferSuite::CustomUnlockBuffer(BufferID buffer)
{
    if (auto h = static_cast<qelmemory::Handle>(BlockOf(buffer)))
        qelmemory::HUnlock(h);
}

void CStBufferSuite::CustomFreeBuffer(BufferID buffer)
{
    // Freeing an identifier twice does nothing the second time, as long as its place has not been
    // given to another buffer.
    if (auto h = static_cast<qelmemory::Handle>(BlockOf(buffer))) {
        qelmemory::DisposeHandle(h);
        Forget(buffer);
    }
}

int32 CStBufferSuite::CustomBufferSpace()
{
    return 0;
}

OSErr CStBufferSuite::AllocateBufferID(int32 size, BufferID* buffer)
{
    return sCurrent ? sCurrent->CustomAllocateBuffer(size, buffer) : kNoMemory;
}

char* CStBufferSuite::LockBufferID(BufferID buffer, Boolean moveHigh)
{
    return sCurrent ? sCurrent->CustomLockBuffer(buffer, moveHigh) : nullptr;
}

void CStBufferSuite::UnlockBufferID(BufferID buffer)
{
    if (sCurrent)
        sCurrent->CustomUnlockBuffer(buffer);
}

void CStBufferSuite::FreeBufferID(BufferID buffer)
{
    if (sCurrent)
        sCurrent->CustomFreeBuffer(buffer);
}

int32 CStBufferSuite::BufferSpaceID()
{
    return sCurrent ? sCurrent->CustomBufferSpace() : 0;
}

BufferProcs* CStBufferSuite::GetBufferProcs()
{
    static BufferProcs procs = {2, 5, AllocateBufferID, LockBufferID, UnlockBufferID, FreeBufferID, BufferSpaceID};
    return &procs;
}
