/*
 * Turns names that start with a path variable, such as "$JobsFolder/a.pdf", into absolute paths of
 * existing files. Each entry pairs a variable with a folder; refactoring resolves the folders and
 * puts automatic entries behind the list's own. Refactor has to run before Resolve and
 * GetNextPath, since both read the refactored values. Resolve tries the entries in list order and
 * takes the first that leads to a file, so order is priority. The list owns its entries through
 * raw pointers and deletes them itself.
 */
#include "NRipWorkingPaths.h"

#include "NErrorHandler.h"
#include "NException.h"
#include "NFile.h"
#include "NLog.h"
#include "NRipBasePtr.h"
#include "NRipCMM.h"
#include "NRipVariableProvider.h"
#include "NXML.h"
#include "QelFolderWalk.h"

#include <strings.h>

#include <algorithm>
#include <memory>

NIMPLEMENT_DYNAMIC(NRipWorkingPath, NRipBaseObject)
NIMPLEMENT_DYNAMIC(NRipWorkingPaths, NRipBaseObject)

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

std::string attribute(NRipBaseObject& element, const char* name, int32_t index)
{
    // A missing attribute and an empty one look the same to the callers, which test for empty().
    NString text;
    return element.AttributeForKey(name, text, index) ? text.Data(kUTF8) : std::string();
}

void reportAny(const std::exception& exc)
{
    // Overloads are chosen by static type, so without the cast an NException caught as
    // std::exception would be handled as a plain one.
    if (auto* n = dynamic_cast<const NException*>(&exc))
        NErrorHandler::handle(*n);
    else
        NErrorHandler::handle(exc);
}

NString decomposed(const NString& text)
{
    // Converted to UTF-8 before normalizing, so that both sides of a comparison are the same kind
    // of bytes. An "é" stored as one character then equals an "e" followed by a combining accent.
    NString utf8(text.Data(kUTF8), kUTF8);
    utf8.Normalize(0);
    return utf8;
}

// The first file named `name` (compared canonically decomposed) in
// `folder` and the folders below it, at most kMaxSearchDepth levels down,
// by its path below the folder as given; empty when there is none. No link
// is followed, at any level: a link in a job's folder to another user's
// home would have the search find, and a refusal name, files the ticket
// never named and its writer may not read.
std::string searchedFile(const std::string& folder, const NString& name)
{
    const std::string wanted = decomposed(name).Data();
    // Trailing slashes go, because the depth below is counted from the length of `root`; a lone
    // "/" is kept.
    std::string root = folder;
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    std::string found;
    qelfolders::TFolderWalk walk;
    walk.wanted = [&](const std::string& entry) {
        // Once a file is found no further name is wanted, which keeps the first hit.
        return found.empty() && decomposed(NString(entry, kUTF8)).Data() == wanted;
    };
    walk.read = [&](const std::string& path, const qelfolders::TReadFile&) {
        // Counts the slashes behind the root. Under "/jobs/a" the file "/jobs/a/y.tif" has one and
        // "/jobs/a/x/y.tif" two, so a file n levels down has n + 1, hence the + 1 in the limit.
        // The min keeps the iterator inside a path shorter than the root.
        const auto levels = std::count(path.begin() + std::min(root.size(), path.size()), path.end(), '/');
        if (found.empty() && levels <= NRipWorkingPaths::kMaxSearchDepth + 1)
            found = path;
    };
    walk.skipped = [](const std::string& path, const std::string& why) {
        NLog::Debug("NRipWorkingPaths: the search passes over " + path + ", which " + why);
    };
    std::string reason;
    // A walk that fails is only logged; the caller sees an empty result, the same as for a file
    // that is not there.
    if (qelfolders::WalkFolderWithoutLinks(folder, walk, reason) != 0)
        NLog::Debug("NRipWorkingPaths: the folder " + folder + " is not searched: it " + reason);
    return found;
}

bool isFile(const NPath& path)
{
    return !path.Empty() && NFile(path).IsFile();
}

} // namespace

// --- One path ---------------------------------------------------------------------------

NRipWorkingPath::NRipWorkingPath() : NRipBaseObject(kMainKey, nullptr) {}

NRipWorkingPath::NRipWorkingPath(const NPath& parentURL, NBaseObject* parent)
    : NRipBaseObject(kMainKey, parent)
{
    _init(parentURL);
}

NRipWorkingPath::NRipWorkingPath(NDataContainer* container, const NPath& parentURL, NBaseObject* parent)
    : NRipBaseObject(kMainKey, container, parent)
{
    _init(parentURL);
}

NRipWorkingPath::NRipWorkingPath(const NRipWorkingPath& other, NBaseObject* parent)
    : NRipBaseObject(kMainKey, other, parent), _parentURL(other._parentURL)
{
}

NRipWorkingPath::~NRipWorkingPath() = default;

void NRipWorkingPath::Clone(NRipWorkingPath& other)
{
    NRipBaseObject::Clone(other);
    _parentURL = other._parentURL;
}

NRipWorkingPath& NRipWorkingPath::operator=(const NRipWorkingPath& other)
{
    Clone(const_cast<NRipWorkingPath&>(other));
    return *this;
}

int32_t NRipWorkingPath::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    return _refactorOnce(flags, providers);
}

int32_t NRipWorkingPath::_refactor(uint64_t, NRipBasePtrArray* providers)
{
    // Always starts from the loaded URL and writes only the refactored one, so a later refactor
    // with other providers begins again from what the ticket says.
    const std::string loaded = attribute(*this, "URL", kLoaded);
    try {
        if (loaded.empty())
            return 0;
        std::string url = loaded;
        NPath base = _parentURL;
        if (providers) {
            // Every variable set gets a turn, each working on the text the previous one left.
            // Entries that are null or of another class are passed over, which also makes the
            // static_cast below valid.
            for (NRipBasePtr* entry : *providers) {
                NBaseObject* element = entry ? entry->Ptr() : nullptr;
                if (!element || !element->IsKindOf(NRipVariableSet::GetThisClass()))
                    continue;
                auto* variables = static_cast<NRipVariableSet*>(element);
                // Replaced in a copy, so that comparing it with `url` tells whether this provider
                // contributed anything.
                std::string text = url;
                variables->ReplaceStringVariables(text, -1, kReplaceEmptyIfUnknown, false);
                if (strcasecmp(text.c_str(), url.c_str()) == 0)
                    continue;
                url = text;
                // A URL that its variables leave empty is a result, not an error: it is stored as
                // empty and the later providers are not asked.
                if (url.empty())
                    return SetAttributeForKey("URL", "", kRefactored) ? 0 : -1;
                // A relative URL counts from the folder of the last provider that changed it. With
                // "${dir}/in", dir being "scans" in a provider whose parent URL is "/work/scheme",
                // the path becomes "/work/scheme/scans/in" and not one below this entry's own
                // parent.
                const NPath folder = variables->GetParentURL();
                if (!folder.Empty())
                    base = folder;
            }
        }
        // The installed profiles are named by a word, not a folder.
        if (url == NRipWorkingPaths::kSystemProfilesFolder)
            return SetAttributeForKey("URL", url.c_str(), kRefactored) ? 0 : -1;
        NPath path(url, kUTF8);
        // Joined to the base before Absolute is called, which would otherwise not know of it. The
        // alias is resolved last, on the complete path.
        if (path.IsRelative() && !base.Empty())
            path = NPath(base, path).Absolute();
        path = path.Absolute();
        path.ResolveAlias();
        if (!SetAttributeForKey("URL", NString(path.Data(kUTF8), kUTF8), kRefactored))
            throw QelRuntimeException("The working path cannot be written");
        return 0;
    } catch (const std::exception& exc) {
        reportAny(exc);
        // Shows what an earlier refactor stored, if anything, so that the message can name both
        // the resolved and the written form.
        const std::string resolved = attribute(*this, "URL", kRefactored);
        NLogMessage log(__FILE__, __LINE__, __func__, "FATAL");
        if (resolved.empty())
            log.messageSave("Souce file '%s' not found.", loaded.c_str());
        else
            log.messageSave("Souce file '%s (%s)' not found.", resolved.c_str(), loaded.c_str());
        return -39;
    }
}

// --- The list -------------------------------------------------------------------------------

NRipWorkingPaths::NRipWorkingPaths() : NRipBaseObject(kMainKey, nullptr) {}

NRipWorkingPaths::NRipWorkingPaths(const NPath& parentURL, NBaseObject* parent)
    : NRipBaseObject(kMainKey, parent)
{
    _init(parentURL);
}

NRipWorkingPaths::NRipWorkingPaths(NDataContainer* container, const NPath& parentURL, NBaseObject* parent)
    : NRipBaseObject(kMainKey, parent)
{
    _init(parentURL);
    // The container is loaded here and not by the base constructor, because SetData also moves the
    // children into the list. It must follow _init, since each child is built with _parentURL.
    SetData(container);
}

NRipWorkingPaths::NRipWorkingPaths(const NRipWorkingPaths& other, NBaseObject* parent)
    : NRipBaseObject(kMainKey, other, parent), _parentURL(other._parentURL)
{
    _copyPaths(other);
}

NRipWorkingPaths::~NRipWorkingPaths()
{
    _clear();
}

void NRipWorkingPaths::_init(const NPath& parentURL)
{
    _parentURL = parentURL;
    _clear();
}

// Deletes what the list owns, so pointers handed out by GetNextPath are invalid afterwards.
void NRipWorkingPaths::_clear()
{
    for (NRipWorkingPath* path : _paths)
        delete path;
    _paths.clear();
}

void NRipWorkingPaths::_copyPaths(const NRipWorkingPaths& other)
{
    _clear();
    for (NRipWorkingPath* path : other._paths) {
        // Created through the runtime class, so an entry of a derived class keeps its type in the
        // copy. An entry whose class cannot create a fitting object is skipped, and the copy is
        // then shorter than the source.
        auto* copy = dynamic_cast<NRipWorkingPath*>(path->GetRuntimeClass()->CreateObject());
        if (!copy)
            continue;
        copy->Clone(*path);
        copy->SetParent(this);
        copy->AddObservers();
        _paths.push_back(copy);
    }
}

void NRipWorkingPaths::Clone(NRipWorkingPaths& other)
{
    // _copyPaths would delete the entries it is about to copy from.
    if (&other == this)
        return;
    NRipBaseObject::Clone(other);
    _parentURL = other._parentURL;
    _copyPaths(other);
}

NRipWorkingPaths& NRipWorkingPaths::operator=(const NRipWorkingPaths& other)
{
    Clone(const_cast<NRipWorkingPaths&>(other));
    return *this;
}

int32_t NRipWorkingPaths::SetData(NDataContainer* container)
{
    // Null leaves the present entries alone, while a load that fails later has already emptied the
    // list.
    if (!container)
        return -1;
    try {
        _clear();
        if (_load(container) != 0)
            return -1;
        NDataContainer* loaded = _getById(kLoaded);
        const std::string root = loaded->GetMainKey();
        NDataContainerArray children;
        loaded->GetObjectsForKey(root, children);
        for (NDataContainer* child : children)
            if (child && !child->Empty())
                _paths.push_back(new NRipWorkingPath(child, _parentURL, this));
        // The entries live in the list from here on; left in the container as well, GetData would
        // write them twice.
        loaded->RemoveObjectForKey(root, std::vector<std::string>{NRipWorkingPath::kMainKey});
        return 0;
    } catch (const std::exception& exc) {
        reportAny(exc);
        return -1;
    }
}

NDataContainer* NRipWorkingPaths::GetData(int32_t index)
{
    // The unique_ptr frees the container on each early return and on an exception; only release()
    // passes it to the caller.
    std::unique_ptr<NDataContainer> saved(NRipBaseObject::GetData(index));
    if (!saved)
        return nullptr;
    try {
        NDataContainerArray own;
        for (NRipWorkingPath* path : _paths) {
            // Entries with a domain are not saved. The automatic ones all carry a domain, so they
            // do not get into a written ticket.
            if (!attribute(*path, "domain", index).empty())
                continue;
            if (NDataContainer* data = path->GetData(index))
                own.push_back(data);
        }
        if (!own.empty() && !saved->InsertObjectsIntoKey(saved->GetMainKey(), own))
            return nullptr;
        return saved.release();
    } catch (const std::exception& exc) {
        reportAny(exc);
        return nullptr;
    }
}

void NRipWorkingPaths::Clear()
{
    NRipBaseObject::Clear();
    _clear();
}

bool NRipWorkingPaths::Empty(int32_t index)
{
    if (_paths.empty())
        return true;
    // The automatic entries count as content among the refactored values but not among the loaded
    // ones, where a single entry without "auto" is needed. Any other index reports empty.
    if (index == kRefactored)
        return false;
    if (index != kLoaded)
        return true;
    for (NRipWorkingPath* path : _paths)
        if (attribute(*path, "auto", kLoaded).empty())
            return false;
    return true;
}

int32_t NRipWorkingPaths::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    return _refactorOnce(flags, providers);
}

void NRipWorkingPaths::Unrefactor(uint64_t flags)
{
    NRipBaseObject::Unrefactor(flags);
    for (NRipWorkingPath* path : _paths)
        path->Unrefactor(flags);
}

int32_t NRipWorkingPaths::_refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    // The automatic paths of an earlier refactor go first.
    std::vector<NRipWorkingPath*> own;
    // Dropping the earlier automatic entries keeps repeated refactors from piling them up: a
    // ticket with two paths has eight entries after each run. `own` replaces the list before
    // anything reads it again, as the old one still holds the deleted pointers.
    for (NRipWorkingPath* path : _paths) {
        if (attribute(*path, "auto", kLoaded).empty())
            own.push_back(path);
        else
            delete path;
    }
    _paths = own;
    for (NRipWorkingPath* path : _paths)
        path->Refactor(flags, providers); // a path that does not resolve resolves nothing
    // Without an application support folder this stays empty, and the entry made from it gets an
    // empty URL.
    NPath colour = NPath::ApplicationSupport();
    if (!colour.Empty()) {
        colour.Append("Adobe");
        colour.Append("Color");
        colour.MakeDirectory();
    }
    // The order counts for the variable that appears twice: the installed profiles are asked
    // before the folder prepared above.
    const struct {
        const char* var;
        const char* domain;
        std::string url;
    } automatic[] = {
        {"$JobsFolder", "Default", ""},
        {"$SourcesFolder", "Default", ""},
        {"$ProfilesFolder", "System", kSystemProfilesFolder},
        {"$ProfilesFolder", "Photoshop", colour.Data(kUTF8)},
        {"$OuputFolder", "Default", ""},
        {"$WorkingDirectory", "Default", ""},
    };
    for (const auto& a : automatic) {
        auto* path = new NRipWorkingPath(_parentURL, this);
        // Stored as loaded values, because the entry's refactor reads its URL there and the next
        // run looks there for "auto". An empty URL ends the entry's refactor at once, with
        // success.
        path->SetAttributeForKey("var", a.var, kLoaded);
        path->SetAttributeForKey("domain", a.domain, kLoaded);
        path->SetAttributeForKey("URL", a.url.c_str(), kLoaded);
        path->SetAttributeForKey("auto", "y", kLoaded);
        path->Refactor(flags, providers);
        _paths.push_back(path);
    }
    return 0;
}

int32_t NRipWorkingPaths::Resolve(NDataContainer*, uint64_t)
{
    return -1;
}

int32_t NRipWorkingPaths::Resolve(NString* name, uint64_t flags)
{
    if (!name || _paths.empty())
        return -1;
    try {
        // The try encloses the whole loop, so an exception ends the search with -1 instead of
        // moving on to the next entry.
        for (NRipWorkingPath* path : _paths)
            if (_resolveWith(*path, *name, flags))
                return 0;
    } catch (const std::exception& exc) {
        reportAny(exc);
    }
    return -1;
}

bool NRipWorkingPaths::_resolveWith(NRipWorkingPath& path, NString& name, uint64_t flags)
{
    const std::string var = attribute(path, "var", kRefactored);
    const std::string url = attribute(path, "URL", kRefactored);
    // A reference into `name`, which is therefore not assigned before the very end.
    const std::string& text = name.Data();
    // The variable and the one separator after it are dropped.
    if (text.compare(0, var.size(), var) != 0)
        return false;
    // The variable in "$JobsFolder/a.pdf" has 11 characters, so the rest starts at 12 and is
    // "a.pdf". The variable alone gives an empty rest, where substr past the end would throw.
    const std::string rest = text.size() > var.size() ? text.substr(var.size() + 1) : std::string();
    const int32_t encoding = name.Encoding();
    NPath accepted;
    if (url == kSystemProfilesFolder) {
        // Only a profile the framework reports; a bare name would read the
        // current folder.
        NPath profile = NRipCMM::FindInstalledProfile(NString(rest, encoding));
        // False sends Resolve to the next entry, which may have the same variable and another
        // folder.
        if (profile.Empty())
            return false;
        profile = profile.Absolute();
        profile.ResolveAlias();
        if (!isFile(profile))
            return false;
        accepted = profile;
    } else {
        NPath folder(url, kUTF8);
        if (!folder.Empty())
            folder.MakeDirectory();
        // Without a folder the rest stands for itself; if the outcome is relative, it counts from
        // the list's parent URL, not the entry's.
        NPath candidate = folder.Empty() ? NPath(rest, encoding) : NPath(folder, NPath(rest, encoding));
        if (candidate.IsRelative())
            candidate = NPath(_parentURL, candidate);
        candidate = candidate.Absolute();
        candidate.ResolveAlias();
        // The search starts only when the direct path fails and the caller allows it. It looks for
        // the last component alone: for "a/b.tif" any "b.tif" within the depth limit will do,
        // whatever folder it is in.
        if (!isFile(candidate) && (flags & kSearchSubfolders)) {
            NPath searched = folder.Empty() ? _parentURL : folder;
            if (searched.IsRelative())
                searched = NPath(_parentURL, searched);
            const std::string found = searchedFile(searched.Absolute().Data(kUTF8), candidate.GetFileName());
            if (!found.empty())
                candidate = NPath(found, kUTF8);
        }
        // Checks both ways of getting here, the direct path and the one from the search.
        if (!isFile(candidate))
            return false;
        accepted = candidate;
    }
    // `name` changes only on success, and is UTF-8 from then on whatever encoding it had.
    name.Assign(accepted.Data(kUTF8), kUTF8);
    return true;
}

int32_t NRipWorkingPaths::GetNextPath(NString name, NRipWorkingPath** path, int32_t index)
{
    // Cleared first, so that each return of -1 leaves the caller with null and not an older entry.
    if (path)
        *path = nullptr;
    // The index is the previous answer and -2 begins. With matches at 2 and 5 the calls give -2 to
    // 2, 2 to 5, 5 to -1, and passing that -1 back gives -1 again instead of starting over.
    if (index == -1 || index < -2)
        return -1;
    const size_t start = index == -2 ? 0 : static_cast<size_t>(index) + 1;
    for (size_t i = start; i < _paths.size(); ++i) {
        NString var;
        // Ignores case, unlike the prefix test in _resolveWith, which compares exactly.
        if (_paths[i]->AttributeForKey("var", var, kRefactored) && var.CompareNoCase(name) == 0) {
            if (path)
                *path = _paths[i];
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void NRipWorkingPaths::PushBack(NRipWorkingPath* path)
{
    // The entry must come from new and have no other owner, since _clear deletes it. One whose
    // loaded "auto" is set is deleted by the next refactor already.
    if (!path)
        return;
    path->SetParent(this);
    _paths.push_back(path);
}

void NRipWorkingPaths::Merge(NRipWorkingPaths& other)
{
    // Appending to the vector while looping over it would invalidate the loop's iterators.
    if (&other == this)
        return;
    // Entries are appended even if their variable is already here, so those present are tried
    // first. Automatic entries of the other list come along and go at the next refactor.
    for (NRipWorkingPath* path : other._paths)
        _paths.push_back(new NRipWorkingPath(*path, this));
}

void NRipWorkingPaths::SetParentURL(const NPath& parentURL)
{
    // Resolve uses the list's new value at once, while URLs already refactored keep their old base
    // until the next refactor.
    _parentURL = parentURL;
    for (NRipWorkingPath* path : _paths)
        path->SetParentURL(parentURL);
}
