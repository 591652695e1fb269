#include "URsrcColoration.h"

#include "CColoration.h"
#include "CColorations.h"
#include "CStHandleSuite.h"
#include "PSRsrcHandle.h"
#include "UDataFork.h"

#include <cstring>
#include <vector>

namespace {

constexpr int16 kNoMemory = -108;
constexpr uint32_t kColo = 0x436F6C6F; // 'Colo'
constexpr uint32_t kCoCl = 0x436F436C; // 'CoCl'
constexpr uint32_t kCoVe = 0x436F5665; // 'CoVe'
constexpr uint32_t k8BIM = 0x3842494D;

// A handle of the current suite holding bytes made by `fill`; null when none is given.
template <class Fill> Handle MadeHandle(HandleProcs* procs, long size, Fill fill, int16& err)
{
    err = 0;
    Handle h = procs->newProc(int32(size));
    if (!h)
        return nullptr;
    char* p = procs->lockProc(h, false);
    if (!p) {
        procs->disposeProc(h);
        return nullptr;
    }
    err = fill(p);
    procs->unlockProc(h);
    return h;
}

} // namespace

int16 URsrcColoration::ColorationsToHandle(CColorations* colorations, Handle* handle, int32* length)
{
    if (!colorations || !handle || !length)
        return -50;
    const int n = colorations->CountItems();
    if (n == 0)
        return 0;
    HandleProcs* procs = CStHandleSuite::GetHandleProcs();
    int64_t room = 0;
    for (int i = 0; i < n; ++i)
        room += int64_t(colorations->ItemAt(i)->GetStreamSize()) + 20;
    if (room > INT32_MAX)
        return kNoMemory;
    if (!*handle) {
        *handle = procs->newProc(int32(room));
        if (!*handle)
            return kNoMemory;
        *length = 0;
    }
    for (int i = 0; i < n; ++i) {
        CColoration* c = colorations->ItemAt(i);
        int16 err = 0;
        Handle stream = MadeHandle(procs, long(c->GetStreamSize()), [&](char* p) { return c->SaveToStream(p); }, err);
        if (!stream)
            continue;
        if (!err)
            err = AddToRsrcHandle(procs, handle, length, kColo, int16(i + 1), stream, int32(c->GetStreamSize()));
        procs->disposeProc(stream);
        if (err)
            return err;
    }
    return 0;
}

int16 URsrcColoration::ColorationsToHandle30(CColorations* colorations, Handle* handle, int32* length)
{
    if (!colorations || !handle || !length)
        return -50;
    HandleProcs* procs = CStHandleSuite::GetHandleProcs();
    int16_t version = 0;
    const int n = colorations->CountItems();
    for (int i = 0; i < n; ++i) {
        CColoration* c = colorations->ItemAt(i);
        const long size = c->GetPtrSize();
        int16 err = 0;
        Handle block = MadeHandle(procs, size, [&](char* p) { return c->GetAsPtr(p, &version); }, err);
        if (!block)
            return kNoMemory;
        if (!err)
            err = AddToRsrcHandle(procs, handle, length, kCoCl, int16(i + 1), block, int32(size));
        procs->disposeProc(block);
        if (err)
            return err;
    }
    int16 err = 0;
    Handle block = MadeHandle(
        procs, 2,
        [&](char* p) {
            p[0] = char(uint16_t(version) >> 8);
            p[1] = char(version);
            return int16(0);
        },
        err);
    if (!block)
        return kNoMemory;
    err = AddToRsrcHandle(procs, handle, length, kCoVe, 1, block, 2);
    procs->disposeProc(block);
    return err;
}

int16 URsrcColoration::SaveColorations(const char* path, CColorations* colorations)
{
    if (!path || !colorations)
        return -50;
    HandleProcs* procs = CStHandleSuite::GetHandleProcs();
    Handle h = nullptr;
    int32 length = 0;
    int16 err = ColorationsToHandle(colorations, &h, &length);
    if (!err) {
        std::vector<char> bytes(static_cast<size_t>(length));
        if (h && length > 0) {
            const char* p = procs->lockProc(h, false);
            if (p)
                std::memcpy(bytes.data(), p, size_t(length));
            procs->unlockProc(h);
            err = p ? 0 : kNoMemory;
        }
        if (!err)
            err = UDataFork::SaveToFile(bytes.data(), long(bytes.size()), path, k8BIM, kCoCl, 1);
    }
    if (h)
        procs->disposeProc(h);
    return err;
}
