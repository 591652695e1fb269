#include "CmmIndex.h"

#include "CmmApi.h"
#include "CmmFolders.h"
#include "CmmProfile.h"
#include "CmmText.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace qelcmm {

namespace {

bool statFile(const std::string& path, uint64_t& size, int64_t& mtime)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    size = static_cast<uint64_t>(st.st_size);
    mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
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

bool UCmmMask::Accepts(uint32_t mask, int space, uint32_t classFlag)
{
    if (mask == 0)
        return true;
    const uint32_t classes = mask & 0x7F000000u;
    if (classes && !(classFlag & classes))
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
        if (space >= 5 && space <= 20)
            bit = space + 3;
    }
    return bit >= 0 && (spaces & (1u << bit));
}

NCmmProfileIndex& NCmmProfileIndex::Instance()
{
    static auto* index = new NCmmProfileIndex;
    return *index;
}

std::optional<TIndexEntry> NCmmProfileIndex::Read(const std::string& path)
{
    TIndexEntry e;
    e.path = path;
    if (!statFile(path, e.size, e.mtime) || e.size < 132 || !hasProfileSignature(path))
        return std::nullopt;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes))
        return std::nullopt;
    TProfileFacts facts;
    if (!NCmmProfile::Analyse(bytes, facts))
        return std::nullopt;
    e.checksum = NCmmProfile::ChecksumOf(bytes);
    e.space = facts.space;
    e.classFlag = facts.classFlag;
    e.channels = facts.channels;
    e.description = facts.description;
    return e;
}

void NCmmProfileIndex::scanLocked()
{
    ++_scans;
    _entries.clear();
    namespace fs = std::filesystem;
    for (const std::string& folder : UCmmFolders::Installed()) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec))
            continue;
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            std::error_code fileError;
            if (!it->is_regular_file(fileError))
                continue;
            if (auto entry = Read(it->path().string()))
                _entries.push_back(std::move(*entry));
        }
    }
    _made = true;
}

void NCmmProfileIndex::ensureLocked()
{
    if (!_made)
        scanLocked();
}

bool NCmmProfileIndex::refreshLocked(TIndexEntry& entry)
{
    uint64_t size;
    int64_t mtime;
    if (!statFile(entry.path, size, mtime))
        return false;
    if (size == entry.size && mtime == entry.mtime)
        return true;
    auto fresh = Read(entry.path);
    if (!fresh)
        return false;
    entry = std::move(*fresh);
    return true;
}

std::string NCmmProfileIndex::Find(uint32_t mask, const TTest& test)
{
    std::lock_guard lock(_mutex);
    const bool justMade = !_made;
    ensureLocked();
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < _entries.size();) {
            TIndexEntry& e = _entries[i];
            if (!refreshLocked(e)) {
                _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (UCmmMask::Accepts(mask & 0x7FFFFFFFu, e.space, e.classFlag) && test(e))
                return e.path;
            ++i;
        }
        if (_rescanned || justMade)
            break;
        _rescanned = true;
        scanLocked();
    }
    return {};
}

std::vector<TIndexEntry> NCmmProfileIndex::Entries()
{
    std::lock_guard lock(_mutex);
    ensureLocked();
    std::erase_if(_entries, [this](TIndexEntry& e) { return !refreshLocked(e); });
    return _entries;
}

std::vector<std::string> NCmmProfileIndex::Folders()
{
    return UCmmFolders::Installed();
}

void NCmmProfileIndex::Adopt(std::vector<TIndexEntry> entries)
{
    std::lock_guard lock(_mutex);
    _entries = std::move(entries);
    _made = true;
}

void NCmmProfileIndex::Reset()
{
    std::lock_guard lock(_mutex);
    _entries.clear();
    _made = false;
    _rescanned = false;
    _scans = 0;
}

} // namespace qelcmm
