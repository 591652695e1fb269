/*
 * Keeps a group of page elements as two owned lists, the members as loaded and the members as
 * refactored, beside the attribute copies held by the base. Loading turns each recognised child
 * into a member and takes it out of the kept copy; saving puts the members' data back in. Copying
 * clones both lists with this container as parent. The attribute helpers read loaded values and
 * write their replacements to the refactored copy, which must exist by then. Filling the
 * refactored list is left to derived classes.
 */
#include "NRipContainer.h"

#include "NRipConditional.h"
#include "NRipElementCopy.h"
#include "NRipBasePtr.h"
#include "NRipErrorBoundary.h"
#include "NRipObject.h"
#include "NRipRepetition.h"
#include "NRipSources.h"
#include "NRipVariables.h"
#include "NXML.h"

#include <strings.h>

NIMPLEMENT_DYNAMIC(NRipContainer, NRipBaseObject)

const char* const NRipContainer::kMemberElements[3] = {"Object", "Conditional", "Repetition"};

namespace {

bool same(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// The member that a child of this name makes; null for other names.
std::unique_ptr<NRipBaseObject> makeMember(NDataContainer& child, NBaseObject* parent)
{
    const std::string name = child.GetMainKey();
    const char* const* names = NRipContainer::kMemberElements;
    if (same(name, names[NRipContainer::kObject]))
        return std::make_unique<NRipObject>(&child, parent);
    if (same(name, names[NRipContainer::kConditional]))
        return std::make_unique<NRipConditional>(&child, parent);
    if (same(name, names[NRipContainer::kRepetition]))
        return std::make_unique<NRipRepetition>(&child, parent);
    return nullptr;
}

} // namespace

NRipChildRead NRipContainer::ReadsElement(const std::string& name)
{
    // The answer is kEach because _load makes a member from every child of these names, not just
    // the first.
    return ReadsOneOf(name, kMemberElements, NRipChildRead::kEach);
}

NRipContainer::NRipContainer() : NRipBaseObject("Objects", nullptr) {}

NRipContainer::NRipContainer(const std::string& name, NBaseObject* parent) : NRipBaseObject(name, parent) {}

NRipContainer::NRipContainer(const std::string& name, NDataContainer* container, NBaseObject* parent)
    : NRipBaseObject(name, parent)
{
    // The result is dropped, so a null container leaves an element with just its name and parent.
    // Inside this constructor the call reaches NRipContainer's own _load, even when a derived
    // object is being built.
    _load(container);
}

NRipContainer::NRipContainer(const std::string& name, const NRipContainer& other, NBaseObject* parent)
    : NRipBaseObject(name, parent)
{
    // An exception is caught here, so construction still succeeds and the copy may be partial.
    HandledOr<int32_t>(-1, [&] {
        _copy(other);
        return 0;
    });
}

NRipContainer::~NRipContainer()
{
    _dispose();
    _init();
}

void NRipContainer::_init()
{
    // The lists own their members, so clearing destroys them; pointers got earlier from Begin or
    // operator[] dangle afterwards.
    _refactored.clear();
    _loaded.clear();
}

NRipContainer& NRipContainer::operator=(const NRipContainer& other)
{
    Clone(const_cast<NRipContainer&>(other));
    return *this;
}

// --- Copies ----------------------------------------------------------------------------------

std::unique_ptr<NRipBaseObject> NRipContainer::_cloneMember(NRipBaseObject& model)
{
    // The clone gets this container as parent, not the model's.
    return ripcopy::CloneOfItsClass(model, this);
}

void NRipContainer::_copy(const NRipContainer& other)
{
    // Needed for more than speed: _init below would destroy the very members about to be copied.
    if (&other == this)
        return;
    NRipBaseObject::_copy(other);
    _init();
    for (const Members* from : {&other._loaded, &other._refactored}) {
        // The address tells which list is being read, so loaded clones go to _loaded and the
        // others to _refactored. A member that yields no clone is skipped, which can make the copy
        // shorter than its source.
        Members& to = from == &other._loaded ? _loaded : _refactored;
        for (const auto& member : *from)
            if (auto copy = _cloneMember(*member))
                to.push_back(std::move(copy));
    }
}

void NRipContainer::Clone(NRipBaseObject& other)
{
    try {
        if (auto* container = dynamic_cast<NRipContainer*>(&other))
            _copy(*container);
        else
            NRipBaseObject::Clone(other);
    } catch (const std::exception& exc) {
        // A partial copy is what Clone promises on failure.
        HandleCaught(exc);
    }
}

void NRipContainer::_pushRefactored(std::unique_ptr<NRipBaseObject> element)
{
    // The member may come from elsewhere, so its parent is set before the list takes ownership.
    element->SetParent(this);
    _refactored.push_back(std::move(element));
}

std::string NRipContainer::LookupText() const
{
    std::string text;
    // The line break is added even when a copy is absent, so the loaded text comes first and a
    // separator follows each part. Members taken out of the loaded copy by _load do not appear.
    for (int32_t index : {kLoaded, kRefactored}) {
        if (NDataContainer* copy = _getById(index))
            text += copy->GetAsString(uint64_t(-1));
        text += "\n";
    }
    return text;
}

// --- Load and save -----------------------------------------------------------------------------

int32_t NRipContainer::_load(NDataContainer* container)
{
    // A null container is refused before anything is dropped, so the present content survives.
    if (!container)
        return -1;
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        // The old content goes first; a base load that fails after this leaves no members behind.
        _dispose();
        _init();
        if (NRipBaseObject::_load(container) != 0)
            return -1;
        NDataContainer* loaded = _getById(kLoaded);
        const std::string root = loaded->GetMainKey();
        NDataContainerArray children;
        container->GetObjectsForKey(container->GetMainKey(), children);
        std::vector<std::string> read;
        for (NDataContainer* child : children) {
            std::unique_ptr<NRipBaseObject> member = makeMember(*child, this);
            if (!member)
                continue;
            // Names match in any case, so the spelling found is noted for the removal below: a
            // child "object" is removed as "object". If it stayed in the kept copy, _save would
            // write it twice, once from there and once from its member.
            read.push_back(child->GetMainKey());
            _loaded.push_back(std::move(member));
        }
        // The kept copy keeps the attributes and the other children, spelled as read.
        if (!read.empty())
            loaded->RemoveObjectForKey(root, read);
        return 0;
    });
}

int32_t NRipContainer::SetData(NDataContainer* container)
{
    return _load(container);
}

NDataContainer* NRipContainer::_save(int32_t index)
{
    if (index == kLoaded) {
        std::unique_ptr<NDataContainer> out(NRipBaseObject::_save(kLoaded));
        if (!out)
            return nullptr;
        const bool saved = HandledOr<bool>(false, [&] {
            NDataContainerArray items;
            for (const auto& member : _loaded)
                if (NDataContainer* data = member->GetData(kLoaded))
                    items.push_back(data);
            // A group without members counts as saved, with no insertion attempted. The caller
            // owns the container returned.
            return items.empty() || out->InsertObjectsIntoKey(out->GetMainKey(), items);
        });
        return saved ? out.release() : nullptr;
    }
    if (index != kRefactored || !_getById(kRefactored))
        return nullptr;
    return HandledOr<NDataContainer*>(nullptr, [&]() -> NDataContainer* {
        // The result is made in the same runtime class as the refactored copy. `made` owns it and
        // `out` is only a view of it, so each failing return frees it until the release at the
        // end.
        std::unique_ptr<NBaseObject> made(_getById(kRefactored)->GetRuntimeClass()->CreateObject());
        auto* out = dynamic_cast<NDataContainer*>(made.get());
        if (!out || out->Create("Objects") < 0)
            return nullptr;
        NDataContainerArray items;
        for (const auto& member : _refactored) {
            std::unique_ptr<NDataContainer> data(member->GetData(kRefactored));
            // A member without refactored data is left out, and the rest are still saved.
            if (!data)
                continue;
            if (data->GetMainKey() == "Objects")
                data->GetObjectsForKey(data->GetMainKey(), items); // a nested group, flattened
            else
                items.push_back(data.release());
        }
        if (!items.empty() && !out->InsertObjectsIntoKey("Objects", items))
            return nullptr;
        made.release();
        return out;
    });
}

NDataContainer* NRipContainer::GetData(int32_t index)
{
    return _save(index);
}

// --- Members -----------------------------------------------------------------------------------

size_t NRipContainer::Size(int32_t kind) const
{
    if (kind == kLoadedMembers)
        return _loaded.size();
    if (kind == kRefactoredMembers)
        return _refactored.size();
    return 0;
}

const std::unique_ptr<NRipBaseObject>* NRipContainer::Begin(int32_t kind) const
{
    // For an empty list this pointer may or may not be null, but End then equals it, so a loop
    // from one to the other does not run. Adding a member can move the storage and invalidate
    // both.
    if (kind == kLoadedMembers)
        return _loaded.data();
    if (kind == kRefactoredMembers)
        return _refactored.data();
    return nullptr;
}

const std::unique_ptr<NRipBaseObject>* NRipContainer::End(int32_t kind) const
{
    const std::unique_ptr<NRipBaseObject>* begin = Begin(kind);
    return begin ? begin + Size(kind) : nullptr;
}

NRipBaseObject* NRipContainer::operator[](size_t i) const
{
    // Indexes the loaded members only; with 3 of them, i = 3 gives null.
    return i < _loaded.size() ? _loaded[i].get() : nullptr;
}

void NRipContainer::PushBack(NRipBaseObject* element)
{
    if (!element)
        return;
    // Ownership passes to the list here, so the element must come from new and the caller must not
    // delete it.
    element->SetParent(this);
    _loaded.emplace_back(element);
}

void NRipContainer::Clear()
{
    NRipBaseObject::Clear();
    _init();
}

bool NRipContainer::Empty(int32_t index)
{
    // Refactored members do not count, whatever the index.
    return NRipBaseObject::Empty(index) && _loaded.empty();
}

int32_t NRipContainer::IterateObjects(const std::string& name, IterateCallback callback, int32_t kind,
                                      void* data)
{
    const Members* members = kind == kLoadedMembers ? &_loaded : kind == kRefactoredMembers ? &_refactored : nullptr;
    if (!members)
        return 0;
    try {
        // The first non-zero result ends the walk and is handed back, so later members are not
        // visited.
        for (const auto& member : *members)
            if (const int32_t result = member->IterateObjects(name, callback, kind, data))
                return result;
        return 0;
    } catch (const std::exception& exc) {
        HandleCaught(exc);
        return -1;
    }
}

void NRipContainer::AddObservers()
{
    // Removing first keeps a repeated call from registering the members twice.
    RemoveObservers();
    for (const Members* members : {&_loaded, &_refactored})
        for (const auto& member : *members)
            member->AddObservers();
}

void NRipContainer::RemoveObservers()
{
    for (const Members* members : {&_loaded, &_refactored})
        for (const auto& member : *members)
            member->RemoveObservers();
}

// --- Attributes -------------------------------------------------------------------------------

bool NRipContainer::_falseWord(const std::string& text)
{
    // The whole text must match: "n" is a false word, "none" is not. Text such as "maybe" is in
    // neither list, so callers must not take "not false" to mean "true".
    for (const char* word : {"no", "false", "off", "disabled", "0", "N"})
        if (same(text, word))
            return true;
    return false;
}

bool NRipContainer::_trueWord(const std::string& text)
{
    for (const char* word : {"yes", "true", "on", "enabled", "1", "Y"})
        if (same(text, word))
            return true;
    return false;
}

std::vector<std::string> NRipContainer::_loadedValues(const std::vector<const char*>& names)
{
    std::vector<std::string> values;
    // Each name gives one entry, present or not, so values[i] keeps belonging to names[i].
    for (const char* name : names) {
        NString value;
        AttributeForKey(name, value, kLoaded);
        values.push_back(value.Data(NString::kEncodingUTF8));
    }
    return values;
}

void NRipContainer::_replaceVariables(const std::vector<const char*>& names, std::vector<std::string>& values,
                                      NRipBasePtrArray* providers)
{
    // Replacements are written to the refactored copy, so without one the values stay as loaded.
    if (!providers || !_getById(kRefactored))
        return;
    // Providers act in array order on the same values, so a later one sees what an earlier one
    // replaced and can resolve what is left.
    for (NRipBasePtr* entry : *providers) {
        NBaseObject* element = entry ? entry->Ptr() : nullptr;
        if (!element || !(element->IsKindOf(NRipVariables::GetThisClass()) ||
                          element->IsKindOf(NRipSources::GetThisClass())))
            continue;
        auto* provider = static_cast<NRipBaseObject*>(element);
        for (size_t i = 0; i < names.size(); ++i) {
            if (!NeedStringReplace(values[i]))
                continue; // nothing to resolve: the copy keeps what it was loaded with
            // Work is done on a copy so that a provider that fails cannot leave a half-replaced
            // value behind.
            std::string replaced = values[i];
            if (provider->ReplaceStringVariables(replaced, -1, 0, false) != 0)
                continue;
            values[i] = replaced;
            SetAttributeForKey(names[i], replaced.c_str(), kRefactored);
        }
    }
}

// --- Refactor ----------------------------------------------------------------------------------

int32_t NRipContainer::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    return _refactorOnce(flags, providers);
}

int32_t NRipContainer::_refactor(uint64_t, NRipBasePtrArray*)
{
    // A plain group has nothing to evaluate and reports success; derived classes put their own
    // work here.
    return 0;
}

void NRipContainer::Unrefactor(uint64_t flags)
{
    if (!_getById(kRefactored))
        return;
    // The copy goes before the parent is told, so a call coming back from the parent ends at the
    // check above.
    _deleteById(kRefactored);
    _refactored.clear();
    if (auto* parent = dynamic_cast<NRipBaseObject*>(Parent()))
        parent->Unrefactor(flags);
}
