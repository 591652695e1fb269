/*
 * Holds the sources of a job as owned objects, apart from the element's own XML. SetData turns the
 * "Source" children of the loaded copy into NRipSource objects and removes them there; GetData
 * puts their XML back on saving. Refactor and Export visit the sources in list order and stop at
 * the first failure. SourceById answers from an index built on first use, which must be dropped
 * whenever the list or the refactored copies change. ReplaceValue answers variables about a source
 * from its attributes or from the job's source object.
 */
#include "NRipSources.h"

#include "NErrorHandler.h"
#include "NRipErrorBoundary.h"
#include "NRObject.h"
#include "NRipJob.h"
#include "NXML.h"
#include "QelRipEngineExceptions.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <strings.h>
#include <vector>

NIMPLEMENT_DYNAMIC(NRipSources, NRipPlainElement)

void (*gSourceIdReadForTests)() = nullptr;

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
constexpr const char* kSourceElement = "Source";

bool IsWord(const NString& text, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return text.CompareNoCase(w) == 0; });
}

// The refactored "Id" of a source that has its refactored copy.
bool refactoredId(NRipSource& source, NString& id)
{
    // The hook runs at each attempt to read an id, whether or not there is a refactored copy, so a
    // test can observe how many reads a lookup costs.
    if (gSourceIdReadForTests)
        gSourceIdReadForTests();
    return !source.Empty(NRipBaseObject::kRefactored) &&
           source.AttributeForKey("Id", id, NRipBaseObject::kRefactored);
}

// What ids equal without regard to case share: the UTF-8 text up to its
// first NUL, ASCII letters in lower case (as CompareNoCase compares).
std::string idKey(const NString& id)
{
    // "Src01" becomes "src01". SourceById checks a hit with CompareNoCase, so key and comparison
    // have to agree on what is equal; otherwise the index misses and the slower scan has to
    // answer.
    std::string text = id.Data(kUTF8);
    text.resize(strnlen(text.c_str(), text.size()));
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

} // namespace

// SetData asks this same function, so what is declared as read and what is really read cannot
// drift apart.
NRipChildRead NRipSources::ReadsElement(const std::string& name)
{
    return strcasecmp(name.c_str(), kSourceElement) == 0 ? NRipChildRead::kEach : NRipChildRead::kUnread;
}

NRipSources::NRipSources() : NRipPlainElement(kMainKey, nullptr)
{
    // _provider falls back on this mode when it is called with no flags: an attribute that a known
    // source object cannot answer then becomes an empty text instead of an error.
    SetReplaceMode(int32_t(kReplaceEmptyIfUnknown));
}

NRipSources::NRipSources(const NPath& folder, NBaseObject* parent) : NRipPlainElement(kMainKey, folder, parent)
{
    SetReplaceMode(int32_t(kReplaceEmptyIfUnknown));
}

NRipSources::NRipSources(const NPath& folder, NBaseObject* parent, NRipSourceHandler callback, void* data)
    : NRipPlainElement(kMainKey, folder, parent), _callback(callback), _callbackData(data)
{
    SetReplaceMode(int32_t(kReplaceEmptyIfUnknown));
}

NRipSources::~NRipSources()
{
    _deleteSources();
}

void NRipSources::_deleteSources()
{
    // The index stores positions in _sources, so it has to go before the list is emptied.
    _forgetIds();
    for (NRipSource* source : _sources)
        delete source;
    _sources.clear();
}

void NRipSources::_copySources(const NRipSources& other)
{
    _deleteSources();
    for (NRipSource* source : other._sources) {
        // Each copy is made through the runtime class of its original, so a derived source keeps
        // its type. An object that is no NRipSource is freed by `made` and left out.
        std::unique_ptr<NBaseObject> made(source->GetRuntimeClass()->CreateObject());
        auto* copy = dynamic_cast<NRipSource*>(made.get());
        if (!copy)
            continue;
        // From here the list is to own the copy; without the release it would be deleted at the
        // end of the pass.
        made.release();
        *copy = *source;
        copy->SetParent(this);
        copy->AddObservers();
        _sources.push_back(copy);
    }
}

void NRipSources::Clone(NRipBaseObject& other)
{
    // Copies `other` into this object, not the reverse. The check for self is needed because
    // _copySources deletes the present sources before it reads the other list.
    if (&other == this)
        return;
    NRipBaseObject::Clone(other);
    if (const auto* sources = dynamic_cast<const NRipSources*>(&other)) {
        // The base's setter is called on purpose of order: this class's own would also change the
        // old sources, which _copySources is about to delete.
        NRipPlainElement::SetParentURL(sources->ParentURL());
        _callback = sources->_callback;
        _callbackData = sources->_callbackData;
        _copySources(*sources);
    }
}

NRipBaseObject& NRipSources::operator=(const NRipBaseObject& other)
{
    Clone(const_cast<NRipBaseObject&>(other));
    return *this;
}

NRipSources& NRipSources::operator=(const NRipSources& other)
{
    Clone(const_cast<NRipSources&>(other));
    return *this;
}

// Replaces instead of adding: the assignment ends in Clone, so the present sources are deleted
// when `other` is a NRipSources as well.
void NRipSources::Merge(NRipBaseObject& other)
{
    *this = other;
}

// Sources that already exist keep the callback they were made with; the new one reaches those that
// a later SetData creates.
void NRipSources::SetProvider(NRipSourceHandler callback, void* data)
{
    _callback = callback;
    _callbackData = data;
}

int32_t NRipSources::SetData(NDataContainer* container)
{
    if (!container)
        return -1;
    try {
        // The old sources go before the load, so a failed load leaves the list empty, whereas a
        // null container above changes nothing.
        _deleteSources();
        if (_load(container) != 0)
            return -1;
        NDataContainer* loaded = _getById(kLoaded);
        const std::string root = loaded->GetMainKey();
        NDataContainerArray children;
        loaded->GetObjectsForKey(root, children);
        // A "Source" in any letter case is a source; any other child (a
        // misspelt one above all) is no file of the job: the ticket's check
        // warns of it, and the copy keeps it as it keeps any element it
        // does not read.
        std::set<std::string> spelled;
        for (NDataContainer* child : children) {
            const std::string name = child->GetMainKey();
            if (ReadsElement(name) == NRipChildRead::kUnread)
                continue;
            // Sources are added in the order of the XML, which is also the numbering _provider
            // uses for its first lookup.
            PushBack(new NRipSource(child, ParentURL(), this, _callback, _callbackData));
            // Spellings are noted as written and once each: "Source", "SOURCE" and "Source" give
            // two names to remove.
            spelled.insert(name);
        }
        // The sources own their XML, so each is written once on save; the
        // copy keeps the element's attributes.
        if (!spelled.empty())
            loaded->RemoveObjectForKey(root, std::vector<std::string>(spelled.begin(), spelled.end()));
        return 0;
    } catch (const std::exception& exc) {
        HandleCaught(exc);
        return -1;
    }
}

// The caller owns the result, which is deleted here on failure. Without sources the saved element
// is returned as it is.
NDataContainer* NRipSources::GetData(int32_t index)
{
    NDataContainer* out = _save(index);
    if (!out || _sources.empty())
        return out;
    try {
        NDataContainerArray children;
        for (NRipSource* source : _sources) {
            NString temporary;
            source->AttributeForKey("Temporay", temporary, kLoaded);
            // An absent or empty attribute, or one of these words, keeps the source in the output;
            // any other text leaves it out.
            if (!temporary.Empty() && !IsWord(temporary, {"no", "false", "off", "disabled", "0", "N"}))
                continue;
            if (NDataContainer* data = source->GetData(index))
                children.push_back(data);
        }
        out->InsertObjectsIntoKey(out->GetMainKey(), children);
        return out;
    } catch (const std::exception& exc) {
        HandleCaught(exc);
        delete out;
        return nullptr;
    }
}

void NRipSources::Clear()
{
    NRipBaseObject::Clear();
    _deleteSources();
}

bool NRipSources::Empty(int32_t index)
{
    return NRipBaseObject::Empty(index) && _sources.empty();
}

// Takes ownership: the source is deleted with the list. A null pointer is ignored, and the index
// is dropped so that the next lookup includes the newcomer.
void NRipSources::PushBack(NRipSource* source)
{
    if (!source)
        return;
    source->SetParent(this);
    _forgetIds();
    _sources.push_back(source);
}

void NRipSources::SetParentURL(const NPath& folder)
{
    NRipPlainElement::SetParentURL(folder);
    for (NRipSource* source : _sources)
        source->SetParentURL(folder);
}

// One more than the largest refactored id: "3" and "7" give "8", and no ids give "1". Sources
// without a refactored copy do not count. The flag `any` lets negative ids take part, so a lone
// "-5" gives "-4".
NString NRipSources::NewSourceId()
{
    bool any = false;
    int64_t largest = 0;
    for (NRipSource* source : _sources) {
        NString id;
        if (source->Empty(kRefactored) || !source->AttributeForKey("Id", id, kRefactored))
            continue;
        const int64_t value = id.IntValue();
        largest = any ? std::max(largest, value) : value;
        any = true;
    }
    return NString(std::to_string(any ? largest + 1 : 1));
}

// Returns null when no refactored source has the id; of several with the same id, the index keeps
// the first. The index is made on the first call after it was dropped.
NRipSource* NRipSources::SourceById(const NString& id)
{
    if (!_byId) {
        auto index = std::make_unique<std::unordered_map<std::string, size_t>>();
        index->reserve(_sources.size());
        for (size_t i = 0; i < _sources.size(); ++i) {
            NString value;
            if (refactoredId(*_sources[i], value))
                index->emplace(idKey(value), i); // the first of an id stays
        }
        _byId = std::move(index);
    }
    const auto found = _byId->find(idKey(id));
    if (found != _byId->end()) {
        NRipSource* source = _sources[found->second];
        NString value;
        // The id is read again because the source may have changed without this list being told; a
        // stale hit goes on to the scan, as does a miss.
        if (refactoredId(*source, value) && value.CompareNoCase(id) == 0)
            return source;
    }
    // A source refactored or unrefactored on its own since the index was
    // made: the list answers.
    return _scanById(id);
}

NRipSource* NRipSources::_scanById(const NString& id) const
{
    for (NRipSource* source : _sources) {
        NString value;
        if (refactoredId(*source, value) && value.CompareNoCase(id) == 0)
            return source;
    }
    return nullptr;
}

int32_t NRipSources::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    // An existing refactored copy means the work is done. On failure the copy is deleted again, so
    // that a later call does not stop here with a false success.
    if (_getById(kRefactored))
        return 0;
    _forgetIds();
    if (const int32_t result = NRipBaseObject::Refactor(flags, providers))
        return result;
    try {
        for (NRipSource* source : _sources) {
            // Each source is a step of the refactor (its file judged, opened
            // and read): a job asked to stop resolves no more of them.
            NRipJob::StopIfAborted(this, "refactor source");
            NString id;
            // The id must already be in the loaded copy; without it the source is not refactored
            // and the whole call fails.
            if (!source->AttributeForKey("Id", id, kLoaded))
                throw QelRuntimeException("Source ID not found", 0);
            if (source->Refactor(flags, providers) != 0) {
                _deleteById(kRefactored);
                return -1;
            }
        }
        return 0;
    } catch (const std::exception& exc) {
        HandleCaught(exc);
        _deleteById(kRefactored);
        return -1;
    }
}

void NRipSources::Unrefactor(uint64_t flags)
{
    _forgetIds();
    if (!_getById(kRefactored))
        return;
    // The copy is deleted before members and parent are called, so a call that comes back here
    // from them ends at the check above.
    _deleteById(kRefactored);
    if (flags & kUnrefactorMembers)
        for (NRipSource* source : _sources)
            source->Unrefactor(flags);
    if (auto* parent = dynamic_cast<NRipBaseObject*>(Parent()))
        parent->Unrefactor(flags);
}

int32_t NRipSources::Export(NPath& folder, NString& name, uint64_t flags, NRipBasePtrArray* providers)
{
    try {
        for (NRipSource* source : _sources) {
            NRipJob::StopIfAborted(this, "export source");
            NString temporary;
            source->AttributeForKey("Temporay", temporary, kLoaded);
            // One of these words skips the source; an absent attribute or any other text lets it
            // be exported.
            if (IsWord(temporary, {"yes", "true", "on", "enabled", "1", "Y"}))
                continue;
            // The first failure ends the export; files of earlier sources stay where they are.
            if (source->Export(folder, name, flags, providers) != 0)
                return -1;
        }
        return 0;
    } catch (const std::exception& exc) {
        HandleCaught(exc);
        return -1;
    }
}

int32_t NRipSources::ReplaceValue(const std::string& name, NString& value, int32_t, uint64_t flags)
{
    return _provider(name, value, flags);
}

int32_t NRipSources::_provider(const std::string& name, NString& value, uint64_t flags)
{
    std::string element, rest;
    int32_t n = -1;
    DecomposeKey(name, element, rest, n);
    if (NString(element).CompareNoCase("SourceID") != 0)
        return -1;
    // `n` is first taken as a position from 0: with n 2 and the rest "URL", the third source's
    // refactored "URL" is the answer. If that fails, the job is asked for the source object whose
    // id is "2".
    if (n >= 0 && size_t(n) < _sources.size() && _sources[size_t(n)]) {
        NString attribute;
        if (_sources[size_t(n)]->AttributeForKey(rest, attribute, kRefactored)) {
            value = attribute;
            return 0;
        }
    }
    if (auto* job = dynamic_cast<NRipJob*>(ParentKindOf(NRipJob::GetThisClass()))) {
        if (auto* resource = dynamic_cast<NRObject*>(job->GetSourceObjectByID(NString(std::to_string(n))))) {
            // One byte more than the longest answer, filled with zeros, leaves room for a closing
            // NUL; the text is then cut at the first NUL found.
            std::vector<char> buffer(kMaxAnswer + 1, 0);
            unsigned long length = static_cast<unsigned long>(buffer.size());
            // An answer longer than the buffer's text room is no answer.
            if (resource->DataProvider(rest.c_str(), buffer.data(), &length) == 0 && length <= kMaxAnswer) {
                const size_t text = strnlen(buffer.data(), length);
                NString answer;
                answer.Assign(std::string(buffer.data(), text), kUTF8);
                value = answer;
                return 0;
            }
            // Flags given by the caller replace the object's own mode. The empty answer needs a
            // source object to have been found; without one the request ends in the error below.
            const uint64_t mode = flags ? flags : uint64_t(ReplaceMode());
            if (mode & kReplaceEmptyIfUnknown) {
                value = NString();
                return 0;
            }
        }
    }
    // The value is left untouched, and the error handler learns the full name that had no answer.
    NErrorHandler::handle(QelRuntimeException("NRipSources::_provider of var '" + name + "' not found", 0));
    return -1;
}
