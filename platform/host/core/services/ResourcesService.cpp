// The document resources service between plug-ins, answered in process: the
// target document's resources by the 32-bit type exactly as it arrives
// under 'RsTp' (the callers send it byte-swapped), addressed through the
// caller's handle variable or handle list whose address travels as the bit
// pattern of the float 'Pntr'.
//
// Commands ('Cmd ', enumeration 'TCmd'): 'Cont' stores the count as a 64-bit
// integer; 'Read' stores the host's handle of the 1-based 'RsId'-th resource
// (or null), which stays the host's; 'Writ' adds a copy of the caller's
// handle after the others; 'Clen' removes every resource of the type (index
// 0) or the n-th; 'RdLs' appends the host's handles to the caller's list,
// from 1 up to the first missing index when the indices are 0, else first to
// last; 'WrLs' adds a copy of the list's handles first to last (every one,
// in order, for 0 to 0); 'RdIC'
// stores a new handle of the caller's holding the document's profile (or
// null). The reply's 'Rslt' (enumeration 'TRsl') is 'OK  ', 'NoCd', 'Unkn'
// (checked before any key), 'NoPt' (no or a null 'Pntr'; 'Clen' reads none)
// or 'NoCT' (no 'RsTp', or no 'RsId' where the command needs it). A refused
// add fails the play: no reply. Like the hidden filter it stands for, it runs only on a
// target document: without one the play fails (-30900) and leaves no reply.
// 'Pntr' must be a live object of the process (ULiveObjects): a
// 64-bit variable for 'Cont', 'Read', 'Writ' and 'RdIC', a handle list for
// 'RdLs' and 'WrLs'; any other address is refused (-50) and nothing is
// written.

#include "DocumentChannels.h"
#include "Services.h"

#include "../Host.h"
#include "../ResourceBlocks.h"
#include "../suites/Objects.h"

#include "CList.h"
#include "ULiveObjects.h"

#include <cstring>

namespace qelhost {

namespace {

Descriptor answer(const char (&code)[5])
{
    Descriptor reply;
    reply.put(FourCC("Rslt"), Item::enumerated(FourCC("TRsl"), FourCC(code)));
    return reply;
}

void* pointerOf(const Item& item)
{
    const double* bits = std::get_if<double>(&item.value);
    if (!bits)
        return nullptr;
    uint64_t raw = 0;
    std::memcpy(&raw, bits, sizeof raw);
    return reinterpret_cast<void*>(uintptr_t(raw));
}

CList& handleList(void* address)
{
    CList& list = *static_cast<CList*>(address);
    if (list.GetItemSize() != sizeof(Handle))
        throw HostError(kErrParam, "a handle list holds handles");
    return list;
}

void readList(Host& host, Document& doc, uint32_t type, CList& list, int32_t first, int32_t last)
{
    const int32_t count = int32_t(resourcesOf(doc, type).size());
    if (first == 0 && last == 0) {
        first = 1;
        last = count;
    }
    for (int32_t i = std::max(first, 1); i <= std::min(last, count); ++i) {
        Handle h = resourceHandle(host, doc, type, i);
        if (list.AddItems(&h, 1) < 0)
            throw HostError(kErrMemory, "the list took no handle");
    }
}

// Items first to last (the whole list for 0 to 0); the first refused add
// ends the play, what was added before it stays.
void writeList(Host& host, Document& doc, uint32_t type, CList& list, int32_t first, int32_t last)
{
    if (first == 0 && last == 0)
        last = list.CountItems() - 1;
    for (int32_t i = first; i <= last; ++i) {
        Handle h = nullptr;
        if (list.GetItem(i, &h))
            addResource(host, doc, type, handleBytes(host, h, "Resources.WrLs"));
    }
}

} // namespace

std::optional<Descriptor> resourcesService(Host& host, const Descriptor& request, uint32_t)
{
    Document* doc = host.target();
    if (!doc)
        throw HostError(kErrNotAvailable, "the resources service runs on a target document");
    const Item* cmd = request.find(FourCC("Cmd "));
    const EnumValue* command = cmd ? std::get_if<EnumValue>(&cmd->value) : nullptr;
    if (!command)
        return answer("NoCd");
    const uint32_t c = command->value;
    const bool listed = c == FourCC("RdLs") || c == FourCC("WrLs");
    if (!listed && c != FourCC("Cont") && c != FourCC("Read") && c != FourCC("Writ") && c != FourCC("Clen") &&
        c != FourCC("RdIC"))
        return answer("Unkn");
    void* address = nullptr;
    if (c != FourCC("Clen")) {
        const Item* pntr = request.find(FourCC("Pntr"));
        if (!pntr || !std::holds_alternative<double>(pntr->value) || !pointerOf(*pntr))
            return answer("NoPt");
        const uintptr_t bits = uintptr_t(pointerOf(*pntr));
        address = listed ? liveAddress(bits, ULiveObjects::kHandleList, sizeof(CList), "'Pntr'")
                         : liveAddress(bits, ULiveObjects::kVariable64, sizeof(Handle), "'Pntr'");
    }
    auto* slot = static_cast<Handle*>(address);

    if (c == FourCC("RdIC")) {
        *slot = doc->icc.empty() ? nullptr : newHandle(host, doc->icc, host.caller());
        return answer("OK  ");
    }
    const Item* rstp = request.find(FourCC("RsTp"));
    const int32_t* typeValue = rstp ? std::get_if<int32_t>(&rstp->value) : nullptr;
    if (!typeValue)
        return answer("NoCT");
    const uint32_t type = uint32_t(*typeValue);
    const Item* rsid = request.find(FourCC("RsId"));
    const int32_t* indexValue = rsid ? std::get_if<int32_t>(&rsid->value) : nullptr;
    if (!indexValue && c != FourCC("Cont") && c != FourCC("Clen"))
        return answer("NoCT");
    // The descriptor keeps one 'RsId': both ends of a range are that value.
    const int32_t index = indexValue ? int32_t(int16_t(*indexValue)) : 0;

    switch (c) {
    case FourCC("Cont"): {
        const int64_t count = int64_t(resourcesOf(*doc, type).size());
        std::memcpy(address, &count, sizeof count);
        break;
    }
    case FourCC("Read"): {
        const auto& blocks = resourcesOf(*doc, type);
        *slot = index >= 1 && size_t(index) <= blocks.size() ? resourceHandle(host, *doc, type, index) : nullptr;
        break;
    }
    case FourCC("Writ"):
        addResource(host, *doc, type, handleBytes(host, *slot, "Resources.Writ"));
        break;
    case FourCC("Clen"): {
        const int32_t count = int32_t(resourcesOf(*doc, type).size());
        if (index == 0)
            for (int32_t i = count; i >= 1; --i)
                deleteResource(host, *doc, type, i);
        else if (index >= 1 && index <= count)
            deleteResource(host, *doc, type, index);
        break;
    }
    case FourCC("RdLs"):
        readList(host, *doc, type, handleList(address), index, index);
        break;
    case FourCC("WrLs"):
        writeList(host, *doc, type, handleList(address), index, index);
        break;
    }
    return answer("OK  ");
}

} // namespace qelhost
