// ResourcesHelper: lends the host's document resources and the document's
// profile to the automation plug-ins, which reach neither themselves.
//
// Commands and their keys, in reading order ('NoPt' for a missing or null
// 'Pntr', 'NoCT' for a missing 'RsTp' or a required 'RsId'):
//   'Cont' 'Pntr' 'RsTp' ['RsId']  the count of the type into the caller's 64-bit variable
//   'Read' 'Pntr' 'RsTp' 'RsId'    the host's handle of (type, index) into the variable, or null
//   'Writ' 'Pntr' 'RsTp' 'RsId'    adds the variable's handle as a new resource of the type
//   'Clen' 'RsTp' ['RsId']         deletes (type, index); index 0 deletes every one of the type
//   'RdLs' 'Pntr' 'RsTp' 'RsId' x2 appends the handles of a range to the caller's handle list
//   'WrLs' 'Pntr' 'RsTp' 'RsId' x2 adds the handles of a range of the list's items
//   'RdIC' 'Pntr'                  a new handle holding a copy of the profile into the variable
// Indexes are 1-based and reach the host as their low 16 bits. A range of
// 0 to 0 is the whole: 'RdLs' reads from 1 up to the first missing index,
// 'WrLs' writes every item of the list in order. A host add that fails ends
// the call with its code (no reply), also in the middle of 'WrLs', whose
// earlier resources stay. The caller's variable must be a live 64-bit
// variable, its list a live list of 8-byte handle items; the profile's
// recorded size must fit the host's handle of it.

#include "HiddenFilterFrame.h"

#include "CList.h"
#include "ULiveObjects.h"

#include "qelsdk/PIResources.h"
#include "qelsdk/PISuiteNames.h"

#include <cstring>
#include <iterator>

using namespace hiddenfilter;

namespace {

const PSResourceSuite3* gResources = nullptr;

TSuiteRow gSuites[] = {
    {kPSActionDescriptorSuite, kPSActionDescriptorSuiteVersion,
     reinterpret_cast<const void**>(&gActionDescriptor)},
    {kPSResourceSuite, kPSResourceSuiteVersion, reinterpret_cast<const void**>(&gResources)},
};

const PSResourceSuite3& resources()
{
    if (!gResources)
        throw THostFailure{kSPSuiteNotFoundError};
    return *gResources;
}

const HandleProcs& handles()
{
    if (!gFilterRecord->handleProcs)
        throw THostFailure{kParamError};
    return *gFilterRecord->handleProcs;
}

class RdWrResourcesPlugin final : public CHiddenFilterPlugin {
public:
    RdWrResourcesPlugin() { AcquireCustomSuites(gSuites, std::size(gSuites)); }
    ~RdWrResourcesPlugin() override { ReleaseCustomSuites(gSuites, std::size(gSuites)); }

protected:
    bool IsCommand(uint32_t c) const override
    {
        static constexpr uint32_t kCommands[] = {Code4("Cont"), Code4("Read"), Code4("Writ"), Code4("Clen"),
                                                 Code4("RdLs"), Code4("WrLs"), Code4("RdIC")};
        for (uint32_t known : kCommands)
            if (c == known)
                return true;
        return false;
    }

    bool ReadCommandParameters(const TScriptParameters& p) override
    {
        const uint32_t c = Command();
        const bool listed = c == Code4("RdLs") || c == Code4("WrLs");
        if (c != Code4("Clen")) {
            if (!p.Has(Code4("Pntr")))
                return Missing(Code4("NoPt"));
            void* address = p.Pointer(Code4("Pntr"));
            if (!address)
                return Missing(Code4("NoPt"));
            address = listed ? LiveAddress(address, ULiveObjects::kHandleList, sizeof(CList))
                             : LiveAddress(address, ULiveObjects::kVariable64, sizeof(Handle));
            _pointer = address;
            if (c == Code4("RdIC"))
                return true;
        }
        if (!p.Has(Code4("RsTp")))
            return Missing(Code4("NoCT"));
        _type = uint32_t(p.Integer(Code4("RsTp")));
        const bool indexRequired = c != Code4("Cont") && c != Code4("Clen");
        if (!p.Has(Code4("RsId"))) {
            if (indexRequired)
                return Missing(Code4("NoCT"));
            return true;
        }
        // The host takes an index's low 16 bits; a range reads both of its ends from the same key.
        _first = int16(p.Integer(Code4("RsId")));
        _last = listed ? int16(p.Integer(Code4("RsId"))) : _first;
        return true;
    }

    void DoCommand() override
    {
        switch (Command()) {
        case Code4("Cont"): {
            const int64_t count = resources().Count(_type);
            std::memcpy(_pointer, &count, sizeof count);
            break;
        }
        case Code4("Read"): {
            Handle h = resources().Get(_type, int16(_first));
            std::memcpy(_pointer, &h, sizeof h);
            break;
        }
        case Code4("Writ"): {
            Handle h = nullptr;
            std::memcpy(&h, _pointer, sizeof h);
            add(h);
            break;
        }
        case Code4("Clen"):
            clean();
            break;
        case Code4("RdLs"):
            readList(list());
            break;
        case Code4("WrLs"):
            writeList(list());
            break;
        case Code4("RdIC"):
            readProfile();
            break;
        }
    }

private:
    // The host's refusal ends the call: the caller must not take it for a write.
    void add(Handle h)
    {
        const OSErr err = resources().Add(_type, h);
        SetStatus(err);
        Check(err);
    }

    void clean()
    {
        if (_first == 0) {
            const int16 n = resources().Count(_type);
            for (int16 i = 0; i < n; ++i)
                resources().Delete(_type, 1);
        } else {
            resources().Delete(_type, int16(_first));
        }
    }

    CList& list()
    {
        auto* l = static_cast<CList*>(_pointer);
        if (l->GetItemSize() != sizeof(Handle))
            throw THostFailure{kParamError};
        return *l;
    }

    void append(CList& l, Handle h)
    {
        if (l.AddItems(&h, 1) < 0)
            throw THostFailure{kMemoryError};
    }

    void readList(CList& l)
    {
        if (_first == 0 && _last == 0) {
            for (int16 i = 1; i > 0; ++i) {
                Handle h = resources().Get(_type, i);
                if (!h)
                    break;
                append(l, h);
            }
            return;
        }
        for (int16 i = int16(_first); i <= int16(_last); ++i) {
            if (Handle h = resources().Get(_type, i))
                append(l, h);
            if (i == INT16_MAX)
                break;
        }
    }

    void writeList(CList& l)
    {
        int32_t first = _first, last = _last;
        if (first == 0 && last == 0)
            last = l.CountItems() - 1;
        for (int32_t i = first; i <= last; ++i) {
            Handle h = nullptr;
            if (l.GetItem(i, &h))
                add(h);
        }
    }

    void readProfile()
    {
        Handle none = nullptr;
        std::memcpy(_pointer, &none, sizeof none);
        Handle profile = gFilterRecord->iCCprofileData;
        const int32_t size = gFilterRecord->iCCprofileSize;
        if (!profile)
            return;
        const HandleProcs& hp = handles();
        if (size < 0 || size > hp.getSizeProc(profile))
            throw THostFailure{kParamError};
        Handle copy = hp.newProc(size);
        std::memcpy(_pointer, &copy, sizeof copy);
        if (!copy)
            return;
        const char* from = hp.lockProc(profile, 0);
        char* to = hp.lockProc(copy, 0);
        if (from && to && size > 0)
            std::memcpy(to, from, size_t(size));
        if (to)
            hp.unlockProc(copy);
        if (from)
            hp.unlockProc(profile);
        if (!from || !to)
            throw THostFailure{kMemoryError};
    }

    void* _pointer = nullptr;
    uint32_t _type = 0;
    int32_t _first = 0, _last = 0;
};

CHiddenFilterPlugin* make()
{
    return new RdWrResourcesPlugin;
}

} // namespace

extern "C" SPAPI void PluginMain(int16 selector, void* record, intptr_t*, int16* result)
{
    RunHiddenFilter(selector, record, result, make);
}
