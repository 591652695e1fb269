/*
 * Keeps variables and nested sets of variables in two owned lists, and loads, saves, copies,
 * merges and looks them up. Loading takes the Variable and Set children out of the kept container
 * and GetData writes them back behind what is left there, so the two must stay counterparts. A set
 * is an object of this same class, which is why copies, saves, merges and refactors recurse.
 * Look-ups walk a list in order, ignore case and stop at the first match, so among duplicates the
 * earlier one counts. Failures inside HandledOr come out as its first argument.
 */
#include "NRipVariables.h"

#include "NErrorHandler.h"
#include "NException.h"
#include "NRipErrorBoundary.h"
#include "NXML.h"

#include <strings.h>

// The base class named here matters elsewhere: NRipWorkingPath::_refactor picks its variable
// providers with IsKindOf(NRipVariableSet).
NIMPLEMENT_DYNAMIC(NRipVariables, NRipVariableSet)

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

bool same(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

std::string text(const NString& s)
{
    return s.Data(kUTF8);
}

// "name@n" split at its last "@"; n is -1 without one.
void splitSet(const std::string& name, std::string& base, std::string& set)
{
    // "a@b@2" gives base "a@b" and set "2". "a@" gives an empty set, which both callers treat like
    // a name without any "@".
    const size_t at = name.rfind('@');
    base = at == std::string::npos ? name : name.substr(0, at);
    set = at == std::string::npos ? std::string() : name.substr(at + 1);
}

// An unknown name resolves to empty text under bit 0 of the flags.
bool emptyIfAllowed(uint64_t flags, NString& value)
{
    // On false `value` is untouched, and the caller goes on to its own choice between an exception
    // and a return code.
    if (!(flags & NRipBaseObject::kReplaceEmptyIfUnknown))
        return false;
    value.Assign(std::string(), kUTF8);
    return true;
}

} // namespace

NRipVariables::NRipVariables() : NRipVariables("Variables", nullptr) {}

NRipVariables::NRipVariables(const std::string& name, NBaseObject* parent) : NRipVariableSet(name, parent) {}

NRipVariables::NRipVariables(const NPath& parentURL, const std::string& name, NBaseObject* parent)
    : NRipVariableSet(name, parent), _parentURL(parentURL)
{
}

NRipVariables::NRipVariables(NDataContainer* data, const NPath& parentURL, const std::string& name,
                             NBaseObject* parent)
    : NRipVariables(parentURL, name, parent)
{
    // The result is dropped, so a null or failing container still yields an object, with as much
    // as was read. A caller that must know calls SetData and checks its result.
    _load(data);
}

NRipVariables::NRipVariables(const NRipVariables& other, NBaseObject* parent)
    : NRipVariables(other._parentURL, other.MainKey(), parent)
{
    // Keeps an exception from leaving the constructor; the new object then holds what was appended
    // before the failure.
    HandledOr<int32_t>(-1, [&] {
        _copy(other);
        return 0;
    });
}

NRipVariables::NRipVariables(const NRipVariables& other, const NString& setId, NBaseObject* parent)
    : NRipVariables(other._parentURL, other.MainKey(), parent)
{
    HandledOr<int32_t>(-1, [&] {
        _copyset(other, setId);
        return 0;
    });
}

NRipVariables::~NRipVariables() = default;

// --- Copies -----------------------------------------------------------------------

void NRipVariables::_clear()
{
    _variables.clear();
    _sets.clear();
}

// Appends without clearing, since _copyset needs the set's content behind what it already placed;
// other callers clear first. Copying a set runs its copy constructor, which comes back here
// through _copy, so the whole tree is duplicated with each copy's parent being the new owner.
void NRipVariables::_appendCopies(const NRipVariables& from)
{
    for (const auto& v : from._variables) {
        auto copy = std::make_unique<NRipVariable>(*v, this);
        copy->AddObservers();
        _variables.push_back(std::move(copy));
    }
    for (const auto& s : from._sets) {
        auto copy = std::make_unique<NRipVariables>(*s, this);
        copy->AddObservers();
        _sets.push_back(std::move(copy));
    }
}

void NRipVariables::_copy(const NRipVariables& other)
{
    // Without this check _clear would destroy the very lists that are about to be copied.
    if (&other == this)
        return;
    NRipBaseObject::_copy(other);
    _clear();
    _appendCopies(other);
    _parentURL = other._parentURL;
}

void NRipVariables::_copyset(const NRipVariables& other, const NString& setId)
{
    NRipBaseObject::_copy(other);
    _clear();
    for (const auto& v : other._variables)
        _variables.push_back(std::make_unique<NRipVariable>(*v, this));
    for (const auto& s : other._sets) {
        NString id;
        // The loop does not stop at a match, so several sets of one Id all contribute. With
        // variables a, b and a set 2 holding b, c, asking for set 2 gives a, b, b, c; a look-up of
        // b then finds the top-level one, because it comes first.
        if (!s->AttributeForKey("Id", id, kLoaded) || id.CompareNoCase(text(setId)) != 0)
            continue;
        _appendCopies(*s);
    }
    _parentURL = other._parentURL;
}

void NRipVariables::Clone(NRipBaseObject& other)
{
    // An object of another class has no lists to give: the base part is cloned and the variables
    // and sets here stay.
    auto* variables = dynamic_cast<NRipVariables*>(&other);
    if (!variables) {
        NRipBaseObject::Clone(other);
        return;
    }
    HandledOr<int32_t>(-1, [&] {
        _copy(*variables);
        return 0;
    });
}

NRipVariables& NRipVariables::operator=(const NRipBaseObject& other)
{
    Clone(const_cast<NRipBaseObject&>(other));
    return *this;
}

NRipVariables& NRipVariables::operator=(const NRipVariables& other)
{
    Clone(const_cast<NRipVariables&>(other));
    return *this;
}

// --- Load and save ----------------------------------------------------------------

int32_t NRipVariables::_load(NDataContainer* data)
{
    // Null is refused before anything is cleared, so the present content survives it.
    if (!data)
        return -1;
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        // Cleared before the base load, so a reload replaces instead of adding, and a failed load
        // leaves both lists empty.
        _clear();
        if (NRipBaseObject::_load(data) != 0)
            return -1;
        NDataContainer* loaded = _getById(kLoaded);
        const std::string key = MainKey();
        NDataContainerArray children;
        loaded->GetObjectsForKey(key, children);
        // What is read leaves the kept copy in whatever case it was written,
        // or a save would write it twice.
        std::vector<std::string> read;
        for (NDataContainer* child : children) {
            const std::string name = child->GetMainKey();
            if (same(name, "Set") || same(name, "Variable"))
                read.push_back(name);
            if (same(name, "Set")) {
                auto set = std::make_unique<NRipVariables>(_parentURL, "Set", this);
                set->SetData(child); // a set that fails to load is kept as far as it got
                _sets.push_back(std::move(set));
            } else if (same(name, "Variable")) {
                _variables.push_back(std::make_unique<NRipVariable>(child, this));
            }
        }
        // Waits until the loop has read every child. Names are collected as spelled: children
        // "Variable" and "variable" put both spellings into `read`. Children of other names stay
        // in the container and are saved with it.
        if (!read.empty())
            loaded->RemoveObjectForKey(key, read);
        return 0;
    });
}

int32_t NRipVariables::SetData(NDataContainer* data)
{
    return _load(data);
}

NDataContainer* NRipVariables::GetData(int32_t index)
{
    // `out` belongs to this method until the final return hands it to the caller; on a failed
    // insert it is deleted, so no half-filled element gets out.
    NDataContainer* out = NRipBaseObject::_save(index);
    if (!out)
        return nullptr;
    const bool saved = HandledOr<bool>(false, [&] {
        NDataContainerArray children;
        // A variable or set that yields no data is left out without failing the save.
        for (const auto& v : _variables)
            if (NDataContainer* data = v->GetData(index))
                children.push_back(data);
        for (const auto& s : _sets)
            if (NDataContainer* data = s->GetData(index))
                children.push_back(data);
        // Having no children counts as success, and the element is then returned as the base class
        // saved it.
        return children.empty() || out->InsertObjectsIntoKey(out->GetMainKey(), children);
    });
    if (!saved) {
        delete out;
        return nullptr;
    }
    return out;
}

void NRipVariables::Clear()
{
    NRipBaseObject::Clear();
    _clear();
}

bool NRipVariables::Empty(int32_t index)
{
    // `index` only matters to the base part; one variable or set makes the element non-empty for
    // every index.
    return NRipBaseObject::Empty(index) && _variables.empty() && _sets.empty();
}

// --- Lists ----------------------------------------------------------------------------

NRipVariable* NRipVariables::operator[](size_t index) const
{
    return index < _variables.size() ? _variables[index].get() : nullptr;
}

NRipVariables* NRipVariables::SetAt(size_t index) const
{
    return index < _sets.size() ? _sets[index].get() : nullptr;
}

// The variable must come from new and have no other owner, because the list's unique_ptr will
// delete it. Null is ignored.
void NRipVariables::PushBack(NRipVariable* variable)
{
    if (!variable)
        return;
    variable->SetParent(this);
    _variables.emplace_back(variable);
}

void NRipVariables::PushBack(NRipVariables* set)
{
    if (!set)
        return;
    set->SetParent(this);
    _sets.emplace_back(set);
}

bool NRipVariables::GetVariables(NDataContainerArray& out)
{
    // Variables without data are skipped, so `out` may grow by fewer entries than SizeVar().
    for (const auto& v : _variables)
        if (NDataContainer* data = v->GetData(kLoaded))
            out.push_back(data);
    return true;
}

bool NRipVariables::GetSets(NDataContainerArray& out)
{
    for (const auto& s : _sets)
        if (NDataContainer* data = s->GetData(kLoaded))
            out.push_back(data);
    return true;
}

// --- Look-ups and changes ---------------------------------------------------------------

NRipVariable* NRipVariables::SearchVariable(const std::string& name)
{
    // The pointer returned belongs to the list and dangles once the list is cleared, as by a
    // reload, Clone or ChangeSet on this set.
    for (const auto& v : _variables) {
        NString found;
        if (v->AttributeForKey("name", found, kLoaded) && found.CompareNoCase(name) == 0)
            return v.get();
    }
    return nullptr;
}

int32_t NRipVariables::IndexByID(const std::string& id)
{
    // Ids are compared as text, not as numbers: "2" does not find a set whose Id is "02".
    for (size_t i = 0; i < _sets.size(); ++i) {
        NString found;
        if (_sets[i]->AttributeForKey("Id", found, kLoaded) && found.CompareNoCase(id) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

NRipVariables* NRipVariables::_setById(const std::string& id)
{
    const int32_t at = IndexByID(id);
    return at < 0 ? nullptr : _sets[size_t(at)].get();
}

bool NRipVariables::_value(const std::string& name, NString& value, int32_t index)
{
    for (const auto& v : _variables) {
        NString found;
        if (v->AttributeForKey("name", found, index) && found.CompareNoCase(name) == 0) {
            // The result is not looked at: a variable that has the name counts as found even if it
            // has no value.
            v->AttributeForKey("value", value, index);
            return true;
        }
    }
    return false;
}

bool NRipVariables::ValueVariable(const NString& name, NString& value, int32_t index)
{
    // "width@2" reads width in set 2, and a missing set gives false. The set is found by its
    // loaded Id, while `index` chooses which values of the variable are read.
    std::string base, set;
    splitSet(text(name), base, set);
    if (set.empty())
        return _value(base, value, index);
    NRipVariables* found = _setById(set);
    return found && found->_value(base, value, index);
}

bool NRipVariables::ChangeVariable(const NString& name, const NString& value, int32_t index)
{
    std::string base, set;
    splitSet(text(name), base, set);
    if (!set.empty()) {
        NRipVariables* found = _setById(set);
        // The call splits the rest again, so "a@3@2" changes a in set 3 inside set 2.
        return found && found->ChangeVariable(NString(base, kUTF8), value, index);
    }
    for (const auto& v : _variables) {
        NString found;
        if (v->AttributeForKey("name", found, index) && found.CompareNoCase(base) == 0)
            return v->SetAttributeForKey("value", value, index);
    }
    // Nothing is ever added here; Merge relies on this false to know that it must append.
    return false;
}

bool NRipVariables::ChangeSet(const std::string& id, NRipVariables& values)
{
    NRipVariables* set = _setById(id);
    if (!set)
        return false;
    // The set object and its own attributes stay, so its Id and pointers to it remain valid, but
    // pointers to its former variables do not. `values` must be another object than this set,
    // since it is read after the clear.
    set->_clear();
    set->_appendCopies(values);
    return true;
}

void NRipVariables::Merge(NRipVariables& other)
{
    // Merging b=5, c=7 into a=1, b=2 gives a=1, b=5, c=7. An existing variable takes over only the
    // value and keeps its place and other attributes.
    for (const auto& v : other._variables) {
        NString name, value;
        v->AttributeForKey("name", name, kLoaded);
        v->AttributeForKey("value", value, kLoaded);
        if (!ChangeVariable(name, value, kLoaded))
            PushBack(new NRipVariable(*v, this));
    }
    for (const auto& s : other._sets) {
        NString id;
        s->AttributeForKey("Id", id, kLoaded);
        if (NRipVariables* mine = _setById(text(id)))
            mine->Merge(*s);
        else
            PushBack(new NRipVariables(*s, this));
    }
}

// --- References -------------------------------------------------------------------------

int32_t NRipVariables::ReplaceValue(const std::string& name, NString& value, int32_t index, uint64_t flags)
{
    return _search(name, value, index, flags, 0);
}

int32_t NRipVariables::_search(const std::string& name, NString& value, int32_t index, uint64_t flags,
                               size_t depth)
{
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        // Depth 64 is still answered and 65 throws, which HandledOr turns into -1.
        if (depth > kMaxSetDepth)
            throw QelRuntimeException("NRipVariables::_search of var '" + name + "' nested too deeply", 0);
        std::string element, rest;
        int32_t n = -1;
        DecomposeKey(name, element, rest, n);
        if (same(element, "Variables")) {
            std::string inner, tail;
            int32_t k = -1;
            DecomposeKey(rest, inner, tail, k);
            if (same(inner, "Set")) {
                // Tested before the number is required, because the count needs no "@n". It covers
                // the sets of this level only.
                if (same(tail, "Count")) {
                    value.Assign(std::to_string(_sets.size()), kUTF8);
                    return 0;
                }
                if (k == -1)
                    throw QelRuntimeException("NRipVariables::_provider of var '" + name + "' not found", 0);
                // The set gets -1 as index, so that the caller's index is not applied a second
                // time inside it.
                if (NRipVariables* set = _setById(std::to_string(k)))
                    return set->_search(tail, value, -1, flags, depth + 1);
                if (emptyIfAllowed(flags, value))
                    return 0;
                if (flags & kReplaceFailIfUnknown)
                    throw QelRuntimeException(
                        "NRipVariables::_provider set '" + std::to_string(k) + "' not found", 0);
                return -1;
            }
            // Only this branch falls back to the object's own ReplaceMode when no flags are given;
            // the others use `flags` as passed.
            const uint64_t mode = flags ? flags : static_cast<uint64_t>(ReplaceMode());
            if (emptyIfAllowed(mode, value))
                return 0;
            throw QelRuntimeException("NRipVariables::_provider of var '" + name + "' not found", 0);
        }
        if (!rest.empty()) {
            NRipVariable* variable = SearchVariable(element);
            return variable ? variable->Value(rest, value, nullptr, flags) : -1;
        }
        // A number in the name wins over the caller's: with index 5, "w@2" reads set 2 and "w"
        // reads set 5. With index -1, "w" reads the top-level list.
        if (n == -1)
            n = index;
        if (n == -1) {
            if (_value(element, value, kLoaded))
                return 0;
            if (emptyIfAllowed(flags, value))
                return 0;
            return -1;
        }
        if (NRipVariables* set = _setById(std::to_string(n)))
            return set->_search(element, value, -1, flags, depth + 1);
        if (emptyIfAllowed(flags, value))
            return 0;
        if (flags & kReplaceFailIfUnknown)
            throw QelRuntimeException("NRipVariables::_search set '" + std::to_string(n) + "' not found", 0);
        // With neither flag a missing set answers 0 and leaves `value` as it came in.
        return 0;
    });
}

// --- Refactor -----------------------------------------------------------------------------

int32_t NRipVariables::Refactor(uint64_t flags, NRipBasePtrArray* scope)
{
    return _refactorOnce(flags, scope);
}

int32_t NRipVariables::_refactor(uint64_t flags, NRipBasePtrArray* scope)
{
    // Stops at the first failure; the elements handled before it stay refactored.
    for (const auto& v : _variables)
        if (v->Refactor(flags, scope) != 0)
            return -1;
    for (const auto& s : _sets)
        if (s->Refactor(flags, scope) != 0)
            return -1;
    return 0;
}
