#include "URsrcColoration.h"

#include "CColoration.h"
#include "CColorationItem.h"
#include "CColorations.h"
#include "CStHandleSuite.h"
#include "PSRsrcHandle.h"
#include "UColoration.h"
#include "UDataFork.h"

#include <cstring>
#include <vector>

namespace {

constexpr int16 kNoMemory = -108;
constexpr uint32_t kColo = 0x436F6C6F; // 'Colo'
constexpr uint32_t kCoCl = 0x436F436C; // 'CoCl'
constexpr uint32_t kCoVe = 0x436F5665; // 'CoVe'
constexpr uint32_t k8BIM = 0x3842494D;
constexpr uint32_t kCoSm = 0x436F536D; // 'CoSm'
constexpr uint32_t kCoCh = 0x436F4368; // 'CoCh'

// The content of the n-th block of a type, copied out; false when there is none.
bool BlockContent(HandleProcs* procs, Handle handle, int32 length, uint32_t type, int32 n, std::vector<char>& bytes)
{
    Handle content = nullptr;
    int32 size = 0;
    if (GetFromRsrcHandle(procs, handle, length, type, n, &content, &size) != 0)
        return false;
    bytes.assign(size_t(size), '\0');
    if (size > 0) {
        const char* p = procs->lockProc(content, false);
        if (p)
            std::memcpy(bytes.data(), p, size_t(size));
        procs->unlockProc(content);
    }
    procs->disposeProc(content);
    return true;
}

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

int16 URsrcColoration::HandleToColorations(Handle handle, int32 length, const qelTypes::TChannelMap& map,
                                           const std::vector<TChannelInfo>& channels, const unsigned char* firstName,
                                           int16_t colorSpace, CColorations* colorations)
{
    if (!colorations)
        return -50;
    HandleProcs* procs = CStHandleSuite::GetHandleProcs();
    const int32 count = CountInRsrcHandle(procs, handle, length, kColo);
    for (int32 n = 1; n <= count; ++n) {
        std::vector<char> bytes;
        if (!BlockContent(procs, handle, length, kColo, n, bytes))
            return kNoMemory;
        CColoration* c = colorations->NewItem(colorSpace, "");
        if (!c)
            return kNoMemory;
        if (const int16 err = c->LoadFromStream(bytes.data(), long(bytes.size())))
            return err;
        if (const int16 err = UColoration::UpdateColorationFromMap(c, map, channels, firstName, colorSpace, ""))
            return err;
    }
    return 0;
}

int16 URsrcColoration::Handle30ToColorations(Handle handle, int32 length, const qelTypes::TChannelMap& map,
                                             const std::vector<TChannelInfo>& channels,
                                             const unsigned char* firstName, int16_t colorSpace,
                                             CColorations* colorations)
{
    if (!colorations)
        return -50;
    HandleProcs* procs = CStHandleSuite::GetHandleProcs();
    std::vector<char> bytes;
    int16_t version = 0;
    if (BlockContent(procs, handle, length, kCoVe, 1, bytes) && bytes.size() >= 2)
        version = int16_t(uint16_t(uint8_t(bytes[0]) << 8 | uint8_t(bytes[1])));
    switch (version) {
    case 30:
    case 40:
    case 50:
    case 51:
    case 52:
    case 60:
    case 61: {
        const int32 count = CountInRsrcHandle(procs, handle, length, kCoCl);
        for (int32 n = 1; n <= count; ++n) {
            if (!BlockContent(procs, handle, length, kCoCl, n, bytes))
                return kNoMemory;
            CColoration* c = colorations->NewItem(colorSpace, "");
            if (!c)
                return kNoMemory;
            if (const int16 err = UColoration::FillColorationFromMap(c, map, channels, firstName))
                return err;
            if (const int16 err = c->SetFromPtr(bytes.data(), long(bytes.size()), version))
                return err;
            if (const int16 err = UColoration::UpdateColorationFromMap(c, map, channels, firstName, colorSpace, ""))
                return err;
        }
        return 0;
    }
    case 20: {
        CColoration* c = colorations->NewItem(colorSpace, "");
        if (!c)
            return kNoMemory;
        BlockContent(procs, handle, length, kCoSm, 1, bytes); // read and dropped
        const int32 count = CountInRsrcHandle(procs, handle, length, kCoCh);
        for (int32 n = 1; n <= count; ++n) {
            if (!BlockContent(procs, handle, length, kCoCh, n, bytes))
                return kNoMemory;
            CColorationItem* item = c->NewItem(nullptr);
            if (!item || item->SetFromPtr(bytes.data(), long(bytes.size()), version) != 0) {
                if (item)
                    c->DisposeItem(item);
                return kNoMemory;
            }
        }
        return UColoration::UpdateColorationFromMap(c, map, channels, firstName, colorSpace, "");
    }
    default:
        return 0;
    }
}

int16 URsrcColoration::LoadColorations(const char* path, const qelTypes::TChannelMap& map,
                                       const std::vector<TChannelInfo>& channels, const unsigned char* firstName,
                                       int16_t colorSpace, CColorations* colorations)
{
    if (!path || !colorations)
        return -50;
    long size = 0;
    if (const int16 err = UDataFork::GetEOFFile(&size, path))
        return err;
    if (size < 0 || size > INT32_MAX)
        return kNoMemory;
    HandleProcs* procs = CStHandleSuite::GetHandleProcs();
    Handle h = procs->newProc(int32(size));
    if (!h)
        return kNoMemory;
    int16 err = 0;
    if (size > 0) {
        char* p = procs->lockProc(h, false);
        err = p ? UDataFork::LoadFromFile(p, size, path) : kNoMemory;
        procs->unlockProc(h);
    }
    if (!err)
        err = HandleToColorations(h, int32(size), map, channels, firstName, colorSpace, colorations);
    if (!err)
        err = Handle30ToColorations(h, int32(size), map, channels, firstName, colorSpace, colorations);
    procs->disposeProc(h);
    return err;
}

int16 URsrcColoration::ImportColorations(const char*, const qelTypes::TChannelMap&, const std::vector<TChannelInfo>&,
                                         const unsigned char*, int16_t, CColorations*)
{
    return 0;
}
