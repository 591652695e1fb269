/*
 * Tracks profiles behind one mutex: the open ones by checksum, the kept ones, and the five working
 * slots. Add and Remove handle bare pointers without a reference, so the lookups go through
 * TryRetain and pass over a profile that refuses it. The kept and working tables own a reference
 * for each entry. Callers must release what FindOpen and Working return.
 */
#include "CmmRegistry.h"

#include "CmmBuiltins.h"
#include "CmmProfile.h"

namespace qelcmm {

namespace {

// Indexed by the result of slotOf, as _working is, so the order here must follow that mapping.
const int kSlotDefaults[5] = {UCmmBuiltins::kSRGB, UCmmBuiltins::kGray, UCmmBuiltins::kLab,
                              UCmmBuiltins::kEuroscale, UCmmBuiltins::kXYZ};

} // namespace

NCmmRegistry& NCmmRegistry::Instance()
{
    // Lives as long as the process: profiles may be released from static
    // destructors of the deliverables that use the framework.
    static NCmmRegistry* registry = new NCmmRegistry;
    return *registry;
}

void NCmmRegistry::Add(NCmmProfile* profile)
{
    std::lock_guard lock(_mutex);
    _open.emplace(profile->Checksum(), profile);
}

// Open profiles can share a checksum, so the entry is matched by pointer. The checksum must still
// be the one Add saw, or the entry is not found.
void NCmmRegistry::Remove(NCmmProfile* profile)
{
    std::lock_guard lock(_mutex);
    auto [first, last] = _open.equal_range(profile->Checksum());
    for (auto it = first; it != last; ++it)
        if (it->second == profile) {
            _open.erase(it);
            break;
        }
}

NCmmProfile* NCmmRegistry::FindOpen(uint32_t checksum, const TAccept& accept)
{
    // The test runs with the lock held, so it must not call back into the registry: the mutex is
    // not recursive.
    std::lock_guard lock(_mutex);
    auto kept = _kept.find(checksum);
    if (kept != _kept.end() && (!accept || accept(*kept->second)) && kept->second->TryRetain())
        return kept->second;
    auto [first, last] = _open.equal_range(checksum);
    for (auto it = first; it != last; ++it) {
        NCmmProfile* p = it->second;
        if ((!accept || accept(*p)) && p->TryRetain())
            return p;
    }
    return nullptr;
}

NCmmProfile* NCmmRegistry::FindOpen(const TAccept& accept)
{
    std::lock_guard lock(_mutex);
    for (auto& [checksum, p] : _open)
        if (accept(*p) && p->TryRetain())
            return p;
    return nullptr;
}

void NCmmRegistry::Keep(NCmmProfile* profile, bool keep)
{
    NCmmProfile* released = nullptr;
    {
        std::lock_guard lock(_mutex);
        auto it = _kept.find(profile->Checksum());
        if (keep) {
            if (it == _kept.end()) {
                profile->Retain();
                _kept.emplace(profile->Checksum(), profile);
            }
        } else if (it != _kept.end()) {
            // Only the checksum is matched, so this may be another object than the one passed. Its
            // release waits until the lock is dropped, because a release that led to Remove would
            // lock _mutex twice.
            released = it->second;
            _kept.erase(it);
        }
    }
    if (released)
        released->Release();
}

int NCmmRegistry::slotOf(int space)
{
    switch (space) {
    case 0:
    case 3:
        return 0;
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    case 11:
        return 4;
    default:
        return -1;
    }
}

NCmmProfile* NCmmRegistry::Working(int space)
{
    const int slot = slotOf(space);
    if (slot < 0)
        return nullptr;
    {
        std::lock_guard lock(_mutex);
        if (NCmmProfile* p = _working[slot]) {
            // Retained under the lock, so that SetWorking cannot swap the profile out and release
            // it first.
            p->Retain();
            return p;
        }
    }
    NCmmProfile* p = UCmmBuiltins::Profile(kSlotDefaults[slot]);
    if (p)
        p->Retain();
    return p;
}

bool NCmmRegistry::SetWorking(NCmmProfile* profile, int space)
{
    const int slot = slotOf(space);
    if (slot < 0)
        return false;
    // Retained before the old one is released, so that setting a slot to the profile it already
    // holds cannot drop the last reference in between.
    if (profile)
        profile->Retain();
    NCmmProfile* old;
    {
        std::lock_guard lock(_mutex);
        old = _working[slot];
        _working[slot] = profile;
    }
    if (old)
        old->Release();
    return true;
}

} // namespace qelcmm
