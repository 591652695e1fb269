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
// last; 'WrLs' adds a copy of every handle of the list in order; 'RdIC'
// stores a new handle of the caller's holding the document's profile (or
// null). The reply's 'Rslt' (enumeration 'TRsl') is 'OK  ', 'NoCd', 'NoPt',
// 'NoTC' or 'Unkn'. Like the hidden filter it stands for, it runs only on a
// target document: without one the play fails (-30900) and leaves no reply.
// A non-null 'Pntr' must be a live object of the process (ULiveObjects): a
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

int32_t integerOr(const Descriptor& d, uint32_t key, int32_t fallback)
{
    const Item* item = d.find(key);
    if (!item)
        return fallback;
    const int32_t* v = std::get_if<int32_t>(&item->value);
    return v ? *v : fallback;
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

void writeList(Host& host, Document& doc, uint32_t type, CList& list)
{
    if (list.GetItemSize() != sizeof(Handle))
        throw HostError(kErrParam, "a handle list holds handles");
    std::vector<std::string> blocks;
    const int n = list.CountItems();
    for (int i = 0; i < n; ++i) {
        Handle h = nullptr;
        list.GetItem(i, &h);
        blocks.push_back(handleBytes(host, h, "Resources.WrLs"));
    }
    for (std::string& b : blocks)
        addResource(host, doc, type, std::move(b));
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
    const Item* pntr = request.find(FourCC("Pntr"));
    if (!pntr || !std::holds_alternative<double>(pntr->value))
        return answer("NoPt");
    const bool listed = command->value == FourCC("RdLs") || command->value == FourCC("WrLs");
    void* address = pointerOf(*pntr);
    const bool reaches = listed || command->value == FourCC("Cont") || command->value == FourCC("Read") ||
                         command->value == FourCC("Writ") || command->value == FourCC("RdIC");
    if (reaches)
        address = listed ? liveAddress(uintptr_t(address), ULiveObjects::kHandleList, sizeof(CList), "'Pntr'")
                         : liveAddress(uintptr_t(address), ULiveObjects::kVariable64, sizeof(Handle), "'Pntr'");
    auto* slot = static_cast<Handle*>(address);

    if (command->value == FourCC("RdIC")) {
        if (slot)
            *slot = doc->icc.empty() ? nullptr : newHandle(host, doc->icc, host.caller());
        return answer("OK  ");
    }
    const Item* rstp = request.find(FourCC("RsTp"));
    const int32_t* typeValue = rstp ? std::get_if<int32_t>(&rstp->value) : nullptr;
    if (!typeValue)
        return answer("NoTC");
    const uint32_t type = uint32_t(*typeValue);
    const int32_t index = integerOr(request, FourCC("RsId"), 0);

    switch (command->value) {
    case FourCC("Cont"):
        if (address) {
            const int64_t count = int64_t(resourcesOf(*doc, type).size());
            std::memcpy(address, &count, sizeof count);
        }
        break;
    case FourCC("Read"):
        if (slot) {
            const auto& blocks = resourcesOf(*doc, type);
            *slot = index >= 1 && size_t(index) <= blocks.size() ? resourceHandle(host, *doc, type, index) : nullptr;
        }
        break;
    case FourCC("Writ"):
        if (!slot)
            return answer("NoPt");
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
    case FourCC("WrLs"): {
        if (!address)
            return answer("NoPt");
        CList& list = *static_cast<CList*>(address);
        // One 'RsId' when the caller's descriptor kept only the last of its two.
        if (command->value == FourCC("RdLs"))
            readList(host, *doc, type, list, index, index);
        else
            writeList(host, *doc, type, list);
        break;
    }
    default:
        return answer("Unkn");
    }
    return answer("OK  ");
}

} // namespace qelhost
