/*
 * Keeps an in-memory picture of the profile folders and answers searches from it. A search walks
 * the entries in folder order, checking each against its file's size and modification time before
 * testing it. Only when nothing matches are the folders listed again, and a second search follows
 * if that listing differs from what is known. Files that hold no profile are remembered with their
 * stamps too, so they are not opened at each miss. One mutex guards this state, and methods whose
 * names end in Locked expect their caller to hold it.
 */
#include "CmmIndex.h"

#include "CmmApi.h"
#include "CmmFolders.h"
#include "CmmProfile.h"
#include "CmmText.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <unordered_set>

namespace qelcmm {

namespace {

// False when the path is no regular file.
bool statFile(const std::string& path, NCmmProfileIndex::TStamp& stamp)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp.size = static_cast<uint64_t>(st.st_size);
    stamp.mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

NCmmProfileIndex::TStamp stampOf(const TIndexEntry& e)
{
    return {e.size, e.mtime};
}

// The folders hold other files too (measurement data, documents): only
// those with a profile header are read whole.
bool hasProfileSignature(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[40];
    return in.read(head, sizeof head) && std::memcmp(head + 36, "acsp", 4) == 0;
}

} // namespace

std::string TIndexEntry::FileKey() const
{
    return UCmmText::FoldKey(UCmmText::FileName(path));
}
std::string TIndexEntry::NameKey() const
{
    return UCmmText::FoldKey(description);
}

// Class bits and colour space bits are separate conditions, and both must hold. A group with no
// bits set restricts nothing, so a mask of 0x400 accepts any class but only space 7.
bool UCmmMask::Accepts(uint32_t mask, int space, uint32_t classFlag)
{
    if (mask == 0)
        return true;
    // The unknown class flag has every class bit set: it matches only a mask
    // that asks for every class, not any mask that asks for one.
    constexpr uint32_t kEveryClass = 0x7F000000u;
    const uint32_t classes = mask & kEveryClass;
    if (classes && (classFlag == kEveryClass ? classes != kEveryClass : !(classFlag & classes)))
        return false;
    const uint32_t spaces = mask & 0x00FFFFF0u;
    if (!spaces)
        return true;
    int bit = -1;
    switch (space) {
    case 0:
    case 3:
        bit = 4;
        break;
    case 2:
        bit = 5;
        break;
    case 1:
        bit = 6;
        break;
    case 4:
        bit = 7;
        break;
    default:
        // Spaces 5 to 20 map to bits 8 to 23, the upper end of the space bits: 7 gives bit 10. A
        // space outside the known range leaves bit at -1 and is refused once the mask names any
        // space.
        if (space >= 5 && space <= 20)
            bit = space + 3;
    }
    return bit >= 0 && (spaces & (1u << bit));
}

// The instance is never deleted, so it stays usable by code that runs during static destruction.
NCmmProfileIndex& NCmmProfileIndex::Instance()
{
    static auto* index = new NCmmProfileIndex;
    return *index;
}

std::optional<TIndexEntry> NCmmProfileIndex::Read(const std::string& path)
{
    TIndexEntry e;
    e.path = path;
    TStamp stamp;
    // The checks run from cheapest to dearest. The stamp is taken before the contents are read, so
    // a file rewritten in between keeps the older stamp and is seen as changed next time.
    if (!statFile(path, stamp) || stamp.size < 132 || !hasProfileSignature(path))
        return std::nullopt;
    e.size = stamp.size;
    e.mtime = stamp.mtime;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes))
        return std::nullopt;
    TProfileFacts facts;
    if (!NCmmProfile::Analyse(bytes, facts))
        return std::nullopt;
    e.checksum = NCmmProfile::ChecksumOf(bytes.data(), bytes.size());
    e.space = facts.space;
    e.classFlag = facts.classFlag;
    e.channels = facts.channels;
    e.description = facts.description;
    return e;
}

NCmmProfileIndex::TListing NCmmProfileIndex::List(const std::vector<std::string>& folders)
{
    namespace fs = std::filesystem;
    TListing listing;
    std::unordered_set<std::string> met;
    // Where one listed folder lies within another, the same path turns up twice and only the first
    // is kept. An error during the walk ends that folder alone, and the next starts with a fresh
    // error code.
    for (const std::string& folder : folders) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec))
            continue;
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            std::string path = it->path().string();
            TStamp stamp;
            if (statFile(path, stamp) && met.insert(path).second)
                listing.emplace_back(std::move(path), stamp);
        }
    }
    return listing;
}

bool NCmmProfileIndex::ensureLocked()
{
    std::vector<std::string> folders = UCmmFolders::Installed();
    if (_made && folders == _folders)
        return false;
    _folders = std::move(folders);
    // Clearing both collections makes the update below treat every file as new.
    _entries.clear();
    _others.clear();
    updateLocked(List(_folders));
    return true;
}

// The count reveals a plain addition or removal. With equal counts, one file deleted and another
// added still shows, because listed paths are unique and the new one is found in neither
// collection.
bool NCmmProfileIndex::changedLocked(const TListing& listing) const
{
    if (listing.size() != _entries.size() + _others.size())
        return true;
    std::unordered_map<std::string_view, TStamp> profiles;
    for (const TIndexEntry& e : _entries)
        profiles.emplace(e.path, stampOf(e));
    for (const auto& [path, stamp] : listing) {
        if (auto it = profiles.find(path); it != profiles.end()) {
            if (it->second != stamp)
                return true;
        } else if (auto other = _others.find(path); other == _others.end() || other->second != stamp) {
            return true;
        }
    }
    return false;
}

void NCmmProfileIndex::updateLocked(const TListing& listing)
{
    ++_scans;
    // The keys are views into the paths held by _entries, so entries are copied below, not moved,
    // and _entries is replaced only after the loop.
    std::unordered_map<std::string_view, TIndexEntry*> known;
    for (TIndexEntry& e : _entries)
        known.emplace(e.path, &e);
    std::vector<TIndexEntry> entries;
    std::unordered_map<std::string, TStamp> others;
    // Following the listing keeps entries in folder order, which decides the match a search
    // returns first. With one unchanged profile, one with a new time and one known non-profile,
    // only the second is read.
    for (const auto& [path, stamp] : listing) {
        if (auto it = known.find(path); it != known.end() && stampOf(*it->second) == stamp) {
            entries.push_back(*it->second);
            continue;
        }
        if (auto other = _others.find(path); other != _others.end() && other->second == stamp) {
            others.emplace(path, stamp);
            continue;
        }
        if (auto entry = Read(path))
            entries.push_back(std::move(*entry));
        else
            others.emplace(path, stamp);
    }
    _entries = std::move(entries);
    _others = std::move(others);
    _made = true;
}

bool NCmmProfileIndex::catchUpLocked()
{
    const TListing listing = List(_folders);
    if (!changedLocked(listing))
        return false;
    updateLocked(listing);
    return true;
}

// On false the entry is left as it was, and the callers drop it.
bool NCmmProfileIndex::refreshLocked(TIndexEntry& entry)
{
    TStamp stamp;
    if (!statFile(entry.path, stamp))
        return false;
    if (stamp == stampOf(entry))
        return true;
    auto fresh = Read(entry.path);
    if (!fresh)
        return false;
    entry = std::move(*fresh);
    return true;
}

std::string NCmmProfileIndex::searchLocked(uint32_t mask, const TTest& test)
{
    for (size_t i = 0; i < _entries.size();) {
        TIndexEntry& e = _entries[i];
        if (!refreshLocked(e)) {
            // The next entry moves into slot i, so the index stays put. A file that still exists
            // but is no longer a profile makes the counts differ, and the following catch-up files
            // it under _others.
            _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (UCmmMask::Accepts(mask & 0x7FFFFFFFu, e.space, e.classFlag) && test(e))
            return e.path;
        ++i;
    }
    return {};
}

// The test runs with the mutex held, so it must not call back into Find or Entries. It may see the
// same entry twice, once in each search.
std::string NCmmProfileIndex::Find(uint32_t mask, const TTest& test)
{
    std::lock_guard lock(_mutex);
    const bool made = ensureLocked();
    std::string path = searchLocked(mask, test);
    // An index made in this very call has just been read from the folders, so a miss is final.
    if (path.empty() && !made && catchUpLocked())
        path = searchLocked(mask, test);
    return path;
}

std::vector<TIndexEntry> NCmmProfileIndex::Entries()
{
    std::lock_guard lock(_mutex);
    if (!ensureLocked()) {
        std::erase_if(_entries, [this](TIndexEntry& e) { return !refreshLocked(e); });
        catchUpLocked();
    }
    return _entries;
}

std::vector<std::string> NCmmProfileIndex::Folders()
{
    return UCmmFolders::Installed();
}

// Nothing is checked against the disk here; a search refreshes each entry as it reaches it. As
// _others starts empty, the first miss reads any non-profile files in the folders once.
void NCmmProfileIndex::Adopt(std::vector<TIndexEntry> entries)
{
    std::lock_guard lock(_mutex);
    _folders = UCmmFolders::Installed();
    _entries = std::move(entries);
    _others.clear();
    _made = true;
}

void NCmmProfileIndex::Reset()
{
    std::lock_guard lock(_mutex);
    _folders.clear();
    _entries.clear();
    _others.clear();
    _made = false;
    _scans = 0;
}

} // namespace qelcmm
