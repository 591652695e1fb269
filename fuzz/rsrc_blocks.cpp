// Image resource block sequences come from files and documents: every reader
// of a sequence kept in a handle, and the resource controller, must stay
// inside it and every walk must end.
#include "CNewDataController.h"
#include "CPSRsrcController.h"
#include "CStHandleSuite.h"
#include "PSRsrcHandle.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace {

// Runs the same bytes through two readers in turn. The handle functions get a fresh copy for each
// type, because deletion and conversion alter it. The controller loads the bytes once, so a
// deletion made for one type is still in effect when the next is tried.
constexpr uint32_t kTypes[] = {0x3842494D /* 8BIM */, 0x54726170 /* Trap */, 0x436F6C73 /* Cols */, 0};

// The caller owns the returned handle, which comes back unlocked, or null if the allocation
// failed; size 0 skips the copy.
Handle CopyOf(HandleProcs* procs, const uint8_t* data, size_t size)
{
    Handle h = procs->newProc(int32(size));
    if (h && size)
        std::memcpy(procs->lockProc(h, false), data, size);
    if (h)
        procs->unlockProc(h);
    return h;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The 1 MiB cap also keeps the later casts of size to int32 lossless.
    if (size > (1u << 20))
        return 0;
    static CStHandleSuite suite;
    HandleProcs* procs = CStHandleSuite::GetHandleProcs();
    for (uint32_t type : kTypes) {
        Handle h = CopyOf(procs, data, size);
        int32 length = int32(size);
        CountInRsrcHandle(procs, h, length, type);
        for (int32 which : {1, 2, 1005, 4000}) {
            Handle out = nullptr;
            int32 n = 0;
            if (GetFromRsrcHandle(procs, h, length, type, which, &out, &n) == 0)
                procs->disposeProc(out);
        }
        // Both calls take the addresses of h and length, so the conversion works on what the
        // deletion left and disposeProc gets the handle as it then stands.
        DeleteFromRsrcHandle(procs, &h, &length, type, 1);
        ConvertRsrcV30ToV40(procs, &h, &length);
        procs->disposeProc(h);
    }
    CNewDataController memory;
    CPSRsrcController controller(&memory);
    if (controller.LoadFromStream(data, int32_t(size)) == 0) {
        for (uint32_t type : kTypes) {
            controller.CountResources(type);
            controller.Lock(nullptr);
            uint8_t name[256];
            int32_t n = 0;
            void* p = nullptr;
            controller.GetResource(type, 1, name, &n, &p);
            controller.Unlock();
            controller.DeleteResource(type, 1);
        }
    }
    return 0;
}
