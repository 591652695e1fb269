// Every open profile by checksum, the profiles kept for the process, and the
// working profiles.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace qelcmm {

class NCmmProfile;

class NCmmRegistry {
public:
    using TAccept = std::function<bool(const NCmmProfile&)>;

    static NCmmRegistry& Instance();

    void Add(NCmmProfile* profile);
    void Remove(NCmmProfile* profile);

    // A new reference to an open profile with this checksum that the test
    // accepts (the kept one first), or null.
    NCmmProfile* FindOpen(uint32_t checksum, const TAccept& accept);
    // A new reference to the first open profile the test accepts, or null.
    NCmmProfile* FindOpen(const TAccept& accept);

    // Keeps the profile (with a reference of the registry's own) or lets the
    // kept profile of its checksum go. One profile is kept per checksum: the
    // loaders keep every embedded profile they meet, mostly the same ones.
    void Keep(NCmmProfile* profile, bool keep);

    // Working profiles: a new reference, or null for a space without a slot.
    NCmmProfile* Working(int space);
    // Installs the profile (null clears the slot); false for a space without a slot.
    bool SetWorking(NCmmProfile* profile, int space);

private:
    NCmmRegistry() = default;
    static int slotOf(int space);

    std::mutex _mutex;
    std::unordered_multimap<uint32_t, NCmmProfile*> _open;
    std::unordered_map<uint32_t, NCmmProfile*> _kept;
    NCmmProfile* _working[5] = {};
};

} // namespace qelcmm
