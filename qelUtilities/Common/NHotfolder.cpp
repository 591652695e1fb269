/*
 * Scans a folder on a timer and reports each file, or grouped folder, once it has stopped
 * changing. A scan reduces every entry to a hash, its look; an entry waits in the pending map
 * until two scans in a row give the same look, then moves to the known map and is passed to the
 * callback. A known entry whose look changes goes back to pending. Remove takes a known entry out
 * and either deletes it or puts it in the released set, which later scans skip.
 */
#include "NHotfolder.h"

#include "NLog.h"
#include "NMutex.h"

#include <algorithm>
#include <set>

NIMPLEMENT_DYNAMIC(NHotfolder, NBaseObject)

namespace {

// Serialises the callbacks and removals of every hot folder of the process,
// and guards their known items.
NMutex gMutex;

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

#define HOTFOLDER_LOG(format, text)                                                                          \
    NLogMessage(__FILE__, __LINE__, __func__, "INFO").messageSave(format, (text).c_str())

std::string utf8Of(const NFile& file)
{
    return file.Path().Data(kUTF8);
}

struct Entry {
    NFile file;
    bool folder;
};

// Answering 0 keeps the walk going, so the whole listing is gathered before any entry is examined.
int32_t collect(const NFile& entry, void* data)
{
    static_cast<std::vector<Entry>*>(data)->push_back({entry, entry.IsDirectory()});
    return 0;
}

// Each value is folded into the hash so far, so the order of the values counts as well as the
// values.
uint64_t mix(uint64_t hash, uint64_t value)
{
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash;
}

// The length goes in last to mark where a text ends: the names "ab", "c" and "a", "bc" would
// otherwise feed in the same characters.
uint64_t mix(uint64_t hash, const std::string& text)
{
    for (unsigned char c : text)
        hash = mix(hash, c);
    return mix(hash, text.size());
}

// What a file looks like now: size and modification time, or false while it
// is not available (empty files count as not available at the top level).
bool lookOfFile(const NFile& file, bool nonEmpty, uint64_t& look)
{
    if (!file.IsAvailable(nonEmpty))
        return false;
    look = mix(mix(look, file.GetSize()), static_cast<uint64_t>(file.GetLastModified().value));
    return true;
}

struct FolderLook {
    uint64_t look = 0;
    bool available = true;
};

int32_t lookInFolder(const NFile& entry, void* data)
{
    auto& state = *static_cast<FolderLook*>(data);
    state.look = mix(state.look, utf8Of(entry));
    // One busy file makes the whole folder unready, so the walk stops there. Empty files are
    // accepted at this level.
    if (!lookOfFile(entry, false, state.look)) {
        state.available = false;
        return 1;
    }
    return 0;
}

// A folder looks ready when every file below it is available; its look
// combines their names, sizes and times.
bool lookOfFolder(const NFile& folder, uint64_t& look)
{
    // Sub-folders are walked but not called back, so an empty one adds nothing to the look. A
    // folder without files is ready with look 0; one that cannot be read is not ready.
    FolderLook state;
    NDirectoryIterator walker(&lookInFolder, false);
    walker.SetLinksStayInside(true);
    if (walker.Iterate(folder, true, &state, -1) == -1 || !state.available)
        return false;
    look = state.look;
    return true;
}

} // namespace

// Items are equal when their paths are; the look is left out.
bool NHFItem::operator==(const NHFItem& other) const
{
    return utf8Of(_file) == utf8Of(other._file);
}

NHotfolder::NHotfolder() = default;

NHotfolder::NHotfolder(const NPath& path, long milliseconds, Callback callback, void* data)
    : _path(path), _milliseconds(milliseconds), _callback(callback), _data(data)
{
}

NHotfolder::NHotfolder(const NHotfolder& other) : NBaseObject(other)
{
    *this = other;
}

NHotfolder::~NHotfolder()
{
    _stop = true;
    _timer.Stop();
}

// Copies the settings and the stop flag, but not the timer or the known, pending and released
// items. A copy of a running hot folder has to be started itself.
NHotfolder& NHotfolder::operator=(const NHotfolder& other)
{
    if (this != &other) {
        _path = other._path;
        _recursive = other._recursive;
        _groupFolders = other._groupFolders;
        _milliseconds = other._milliseconds;
        _callback = other._callback;
        _data = other._data;
        _stop = other._stop.load();
    }
    return *this;
}

void NHotfolder::Start()
{
    // Cleared before the timer starts, since a scan that finds the flag set leaves at its first
    // entry.
    _stop = false;
    _timer.SetPeriodicInterval(_milliseconds);
    _timer.SetTimerNotifyCB(&NHotfolder::_onTimer, this);
    _timer.Start();
}

void NHotfolder::Stop()
{
    // Set before the timer is stopped, so that a scan under way ends at its next check instead of
    // going through all its entries.
    _stop = true;
    _timer.Stop();
}

int NHotfolder::_onTimer(void* self)
{
    static_cast<NHotfolder*>(self)->CheckFolderChanges();
    return 0;
}

// Call it with gMutex held. The answer points into _known and holds only until that item is
// erased, which is why the caller copies the look out under the lock.
const NHFItem* NHotfolder::_findKnown(const NHFItem& item) const
{
    if (_stop)
        return nullptr;
    const auto known = _known.find(utf8Of(item.File()));
    return known == _known.end() ? nullptr : &known->second;
}

// The callback gets the path in UTF-8 behind a three-byte mark that the length includes: a path of
// 9 bytes is passed as 12. The text is a local string, so the pointer is good only during the
// call.
void NHotfolder::_report(const NFile& item, bool folder)
{
    NPath path(item.Path());
    if (folder)
        path.MakeDirectory();
    const std::string bytes = "\xEF\xBB\xBF" + path.Data(kUTF8);
    _callback(bytes.c_str(), static_cast<int>(bytes.size()), _data);
}

// Answers 1 when the scan ran, also when Stop cut it short, and -1 when the folder could not be
// listed or anything threw.
int32_t NHotfolder::CheckFolderChanges()
{
    try {
        NPath root(NString(_path.Data(kUTF8), kUTF8));
        root.MakeAbsolute();
        std::vector<Entry> found;
        NDirectoryIterator lister(&collect, _groupFolders);
        // Whoever can drop a file here can drop a link: one that leads out
        // of the folder would have the folder's user read (and walk) what
        // it points to.
        lister.SetLinksStayInside(true);
        // Leaving here also skips the clean-up at the end; otherwise an unreadable folder would
        // pass for an empty one, and every known file would be reported again later.
        if (lister.Iterate(NFile(root), _recursive, &found, -1) == -1)
            return -1;

        // Filled before the loop, which may break early: the clean-up must not forget entries the
        // loop never reached.
        std::set<std::string> seen;
        for (const Entry& entry : found)
            seen.insert(utf8Of(entry.file));

        for (const Entry& entry : found) {
            if (_stop)
                break;
            const std::string text = utf8Of(entry.file);
            HOTFOLDER_LOG("Checking file %s", text);
            const NHFItem item(entry.file);
            uint64_t look = 0;
            bool known = false;
            uint64_t knownLook = 0;
            {
                // Held only for the lookup. Working out the look can walk a whole tree, so it runs
                // without the lock, which is taken again for the result.
                NAutoMutexLock lock(&gMutex);
                if (_released.count(text)) {
                    HOTFOLDER_LOG("File %s found in the list", text);
                    continue;
                }
                if (const NHFItem* match = _findKnown(item)) {
                    known = true;
                    knownLook = match->Look();
                }
            }
            if (_stop)
                break;
            const bool ready =
                entry.folder ? lookOfFolder(entry.file, look) : lookOfFile(entry.file, true, look);
            NAutoMutexLock lock(&gMutex);
            if (known) {
                // Busy or as it was reported: nothing new. Written again in
                // place: forgotten, and its new look must settle like a new
                // file's before it is reported again.
                if (!ready || look == knownLook) {
                    HOTFOLDER_LOG("File %s found in the list", text);
                    continue;
                }
                HOTFOLDER_LOG("File %s changed since it was reported", text);
                _known.erase(text);
                _pending[text] = look;
                continue;
            }
            // With looks A, B, B in three scans, the first stores A, the second replaces it with B
            // and the third reports the entry. An unready scan in between erases the stored look,
            // and the count starts over.
            const auto pending = _pending.find(text);
            if (!ready || pending == _pending.end() || pending->second != look) {
                // Not there yet, or changed since the last scan: look again next time.
                if (ready)
                    _pending[text] = look;
                else
                    _pending.erase(text);
                HOTFOLDER_LOG("File %s is not available", text);
                continue;
            }
            _pending.erase(pending);
            HOTFOLDER_LOG("Adding %s to the list", text);
            // Recorded before the callback runs, so a callback that throws ends the scan with -1
            // but the entry is not reported again.
            _known.insert_or_assign(text, NHFItem(entry.file, look));
            if (_callback) {
                HOTFOLDER_LOG("Calling callback for file %s", text);
                _report(entry.file, entry.folder);
            }
        }

        // Entries no longer in the folder are dropped from all three collections, so a file that
        // comes back under the same name after such a scan counts as new, even one that had been
        // released.
        NAutoMutexLock lock(&gMutex);
        std::erase_if(_known, [&](const auto& known) { return !seen.count(known.first); });
        std::erase_if(_pending, [&](const auto& pending) { return !seen.count(pending.first); });
        std::erase_if(_released, [&](const std::string& released) { return !seen.count(released); });
        return 1;
    } catch (...) {
        return -1;
    }
}

// The given path must equal the known item's absolute path, in directory form for a folder.
// Answers 0 also when nothing matches, and -1 when something throws, such as a failed deletion.
int32_t NHotfolder::Remove(const NFile& file, bool keep)
{
    NAutoMutexLock lock(&gMutex);
    const std::string given = utf8Of(file);
    HOTFOLDER_LOG("Removing %s", given);
    try {
        for (const auto& [key, known] : _known) {
            NPath path(known.File().Path());
            path.MakeAbsolute();
            if (known.File().IsDirectory())
                path.MakeDirectory();
            if (path.Data(kUTF8) != given)
                continue;
            HOTFOLDER_LOG("Removing %s, found in the list", given);
            // Both are copied because known and key refer into the element about to be erased; the
            // loop must also end after the erase, as its iterator is no longer valid.
            NFile match = known.File();
            const std::string found = key;
            _known.erase(found);
            _pending.erase(utf8Of(match));
            if (keep) {
                // The file stays on disk, so without this mark the next scans would take it for a
                // new one and report it again.
                _released.insert(utf8Of(match));
            } else {
                HOTFOLDER_LOG("Deleting %s", given);
                match.Remove(true);
            }
            break;
        }
    } catch (...) {
        HOTFOLDER_LOG("Error deleting file %s", given);
        return -1;
    }
    return 0;
}
