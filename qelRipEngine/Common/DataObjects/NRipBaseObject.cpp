/*
 * Keeps an element's XML in two copies, loaded and refactored, and answers look-ups from either.
 * Each copy is absent, marked as empty but not made, packed into a flat block, or a full
 * container. Attribute reads work on the cheaper forms directly, while _getById turns them into a
 * container for whatever needs one, such as a write. The Parent look-ups and the service requests
 * climb the _parent chain. _refactorOnce has Refactor derive the second copy from the loaded one,
 * then lets _refactor resolve it, and drops it again on failure.
 */
#include "NRipBaseObject.h"

#include "NErrorHandler.h"
#include "NException.h"
#include "NRipBasePtr.h"
#include "NRipJob.h"
#include "NXML.h"
#include "QelReadStop.h"
#include "QelVImage.h"

#include <strings.h>

#include <cstring>

#include <exception>
#include <vector>

NIMPLEMENT_DYNAMIC(NRipBaseObject, NBaseObject)

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// Reports what a failed copy or load raised.
void report(const std::exception& exc)
{
    // The catch sites hold a plain std::exception, so the real type is asked for here to reach the
    // NException overload of handle.
    if (auto* n = dynamic_cast<const NException*>(&exc))
        NErrorHandler::handle(*n);
    else
        NErrorHandler::handle(exc);
}

// A new container of the same class as `source`, cloned from it.
NDataContainer* cloneOf(const NDataContainer& source)
{
    NBaseObject* made = source.GetRuntimeClass()->CreateObject();
    auto* copy = dynamic_cast<NDataContainer*>(made);
    if (!copy) {
        // A null `made` comes this way too: the cast gives null and deleting null does nothing.
        delete made;
        throw QelRuntimeException("The element's XML cannot be copied");
    }
    try {
        copy->Clone(source);
    } catch (...) {
        // Nobody owns the new container yet, so a Clone that throws must free it here before the
        // exception goes on.
        delete copy;
        throw;
    }
    return copy;
}

// The typed forms of a look-up family: the text form, then a conversion.
template <class Lookup> bool asDouble(Lookup lookup, double* out)
{
    // The output is written only after a successful look-up, so a default the caller put there
    // survives a miss. Whether the text is a number is not checked: any text found counts as
    // success.
    NString text;
    if (!out || !lookup(text))
        return false;
    *out = text.DoubleValue();
    return true;
}
template <class Lookup> bool asFloat(Lookup lookup, float* out)
{
    NString text;
    if (!out || !lookup(text))
        return false;
    *out = text.FloatValue();
    return true;
}
template <class Lookup> bool asInt(Lookup lookup, int32_t* out)
{
    NString text;
    if (!out || !lookup(text))
        return false;
    *out = text.IntValue();
    return true;
}

NString numberText(double value)
{
    return NString(NString::StringWithDoubleFP(value), kUTF8);
}
// A float has its own overload so that it is not widened first: 0.1f as a double is about
// 0.10000000149, and those extra digits could end up in the XML.
NString numberText(float value)
{
    return NString(NString::StringWithFloatFP(value), kUTF8);
}
NString numberText(int32_t value)
{
    return NString(NString::StringWithInt(value), kUTF8);
}

// A flat copy's block: the root's name, then each attribute's name and
// value, each ended by a NUL, and one NUL more (no name is empty).
std::unique_ptr<char[]> flatBlock(const std::string& root, const NDataContainerAttributesList& attributes)
{
    // The 2 stands for the root's NUL and the closing NUL, and each attribute adds one NUL for its
    // name and one for its value. Root "Obj" with X="12" takes 3 + 2 + 1 + 2 + 2 = 10 bytes.
    size_t size = root.size() + 2;
    for (const NDataContainerAttributes& attribute : attributes)
        size += attribute.name.size() + attribute.value.size() + 2;
    auto block = std::make_unique<char[]>(size);
    char* at = block.get();
    const auto put = [&at](const std::string& text) {
        std::memcpy(at, text.c_str(), text.size() + 1);
        at += text.size() + 1;
    };
    put(root);
    for (const NDataContainerAttributes& attribute : attributes) {
        put(attribute.name);
        put(attribute.value);
    }
    *at = '\0';
    return block;
}

// Calls `visit(name, value)` for each attribute of the block in its order
// until it answers true; the root's name is `root` when that is given.
template <class Visit> void forEachFlat(const char* block, const Visit& visit, const char** root = nullptr)
{
    if (root)
        *root = block;
    // Steps over the root's name and its NUL to the first attribute. A NUL where a name should
    // begin ends the block, so an empty value is fine but an empty name would cut the list short.
    const char* at = block + std::strlen(block) + 1;
    while (*at) {
        const char* name = at;
        const char* value = name + std::strlen(name) + 1;
        at = value + std::strlen(value) + 1;
        if (visit(name, value))
            return;
    }
}

size_t flatSize(const char* block)
{
    // `end` moves past each value and stays at the start when there is no attribute; then the
    // root's name alone gives the length. The last 1 is the closing NUL: "Obj" with X="12" gives 9
    // + 1 = 10, the size flatBlock allocated, and "Obj" alone gives 4 + 1 = 5.
    const char* end = block;
    forEachFlat(block, [&end](const char*, const char* value) {
        end = value + std::strlen(value) + 1;
        return false;
    });
    if (end == block)
        end = block + std::strlen(block) + 1;
    return size_t(end - block) + 1;
}

std::unique_ptr<char[]> copyOfFlat(const char* block)
{
    const size_t size = flatSize(block);
    auto copy = std::make_unique<char[]>(size);
    std::memcpy(copy.get(), block, size);
    return copy;
}

} // namespace

// --- Construction and copies ------------------------------------------------------

NRipBaseObject::NRipBaseObject() : NRipBaseObject("UNKNOW", nullptr) {}

// A new element counts as having an empty loaded copy, held as one bit until something needs the
// container. It has no refactored copy.
NRipBaseObject::NRipBaseObject(const std::string& name, NBaseObject* parent)
    : _name(name), _parent(parent), _emptyUnmade(1u << kLoaded)
{
}

NRipBaseObject::NRipBaseObject(const std::string& name, NDataContainer* container, NBaseObject* parent)
    : NRipBaseObject(name, parent)
{
    // With a null container, or one that cannot be cloned, the element stays empty as the
    // delegated constructor left it; a failed clone is reported, not thrown.
    if (container)
        _load(container);
}

NRipBaseObject::NRipBaseObject(const std::string& name, const NRipBaseObject& other, NBaseObject* parent)
    : NRipBaseObject(name, parent)
{
    // The cast only satisfies Clone's signature, as _copy takes its source as const. During
    // construction the call reaches this class's Clone, not one of a subclass.
    Clone(const_cast<NRipBaseObject&>(other));
}

NRipBaseObject::NRipBaseObject(const NRipBaseObject& other, NBaseObject* parent)
    : NRipBaseObject(other._name, other, parent)
{
}

NRipBaseObject::~NRipBaseObject()
{
    // Frees the two copies and nothing else: the parent is a plain pointer that this element does
    // not own.
    _dispose();
}

NDataContainer* NRipBaseObject::_newEmpty() const
{
    // Most members of an element stay empty (an object's source size, offset
    // and repeat information): their names go into the pool of the parent's
    // loaded copy, as a copy's would, rather than each into a pool of its own.
    const NXML* beside = _poolDonor();
    auto* xml = new NXML;
    const auto create = [&](const std::string& name) {
        return beside ? xml->CreateBeside(name, *beside) : xml->Create(name);
    };
    // A negative answer means that the name was refused, so the element gets the default
    // constructor's name instead of a container without a root.
    if (create(_name) < 0)
        create("UNKNOW");
    return xml;
}

const NXML* NRipBaseObject::_poolDonor() const
{
    // Takes the nearest ancestor whose loaded copy already is an NXML. _copies is read directly:
    // _getById would make the containers of unmade or flat ancestors just to find a pool. The
    // climb ends at a parent that is no NRipBaseObject.
    for (const auto* up = dynamic_cast<const NRipBaseObject*>(_parent); up;
         up = dynamic_cast<const NRipBaseObject*>(up->_parent))
        if (const auto* xml = dynamic_cast<const NXML*>(up->_copies[kLoaded]))
            return xml;
    return nullptr;
}

NDataContainer* NRipBaseObject::_madeFlat(int32_t index) const
{
    // `root` will point into the flat block itself, so the block has to live until CreateFlat has
    // returned. _getById therefore frees it only after this method is done.
    const char* root = nullptr;
    NDataContainerAttributesList attributes;
    forEachFlat(
        _flats[index].get(),
        [&attributes](const char* name, const char* value) {
            attributes.push_back({name, value});
            return false;
        },
        &root);
    auto xml = std::make_unique<NXML>();
    if (xml->CreateFlat(root, attributes, _poolDonor()) < 0)
        throw QelRuntimeException("The element's XML cannot be made again");
    return xml.release();
}

void NRipBaseObject::_flatten(int32_t index)
{
    if (index != kLoaded && index != kRefactored)
        return;
    // An unmade or already flat copy has a null pointer here and is left as it is, and so is a
    // container for which GetFlatRoot answers false.
    auto* xml = dynamic_cast<NXML*>(_copies[index]);
    std::string root;
    NDataContainerAttributesList attributes;
    if (!xml || !xml->GetFlatRoot(root, attributes))
        return;
    // The block is complete before the container is deleted, so a failed allocation loses nothing.
    // Pointers obtained earlier from _getById for this index are dead after this step.
    _flats[index] = flatBlock(root, attributes);
    delete _copies[index];
    _copies[index] = nullptr;
}

std::string NRipBaseObject::MainKey() const
{
    // This is the element's own name, which loading does not change: after SetData with a
    // container whose root is called otherwise, the answer is still _name.
    return _name;
}

void NRipBaseObject::_copy(const NRipBaseObject& other)
{
    // Copying an element to itself has to stop here, because _dispose would free the very copies
    // that are about to be read.
    if (&other == this)
        return;
    _dispose();
    // Each copy keeps its form: a flat one is duplicated as bytes. Going through _getById instead
    // would unpack the source's flat copies and make its empty ones.
    for (int32_t i = 0; i < 2; ++i) {
        if (other._copies[i])
            _copies[i] = cloneOf(*other._copies[i]);
        else if (other._flats[i])
            _flats[i] = copyOfFlat(other._flats[i].get());
    }
    // A copy that is made has no mark: these are the unmade copies' marks.
    _emptyUnmade = other._emptyUnmade;
    // The mode and the flags travel with the content, but the name, the parent and the observer
    // state remain this element's own.
    _replaceMode = other._replaceMode;
    _flags = other._flags;
}

void NRipBaseObject::Clone(NRipBaseObject& other)
{
    try {
        // A failure ends here as a report. Callers of Clone and of the assignment get no answer
        // that tells them of it.
        _copy(other);
    } catch (const std::exception& exc) {
        report(exc);
    }
}

NRipBaseObject& NRipBaseObject::operator=(const NRipBaseObject& other)
{
    Clone(const_cast<NRipBaseObject&>(other));
    return *this;
}

int32_t NRipBaseObject::_load(NDataContainer* container)
{
    if (!container)
        return -1;
    // A load told to stop (its job's Cancel) reads nothing more: each
    // element after it fails at once, and the call that loads the job
    // reports the cancellation once.
    if (qelxml::TReadStop::Stopped())
        return -1;
    try {
        // The clone is made before the old copies go. A container that cannot be cloned leaves the
        // element as it was, and the argument may even be this element's own copy. The caller
        // keeps its container.
        NDataContainer* copy = cloneOf(*container);
        _dispose();
        _copies[kLoaded] = copy;
        return 0;
    } catch (const std::exception& exc) {
        report(exc);
        return -1;
    }
}

int32_t NRipBaseObject::_loadTaken(std::unique_ptr<NDataContainer> container)
{
    // Takes the container over without cloning it. When the load is refused, the old copies stay
    // and the container is freed with the parameter.
    if (!container || qelxml::TReadStop::Stopped())
        return -1;
    // The refactored copy goes as well, since it was derived from the content being replaced.
    _dispose();
    _copies[kLoaded] = container.release();
    return 0;
}

int32_t NRipBaseObject::SetData(NDataContainer* container)
{
    return _load(container);
}

// Whichever form the copy has, the result is a separate container that the caller must delete, as
// GetAsString does. Null means an absent copy or a failure that was reported.
NDataContainer* NRipBaseObject::_save(int32_t index)
{
    // An empty copy not made is saved as a new empty element; it stays unmade.
    if (_unmade(index)) {
        try {
            return _makeUnmade(index);
        } catch (const std::exception& exc) {
            report(exc);
            return nullptr;
        }
    }
    try {
        // The container is made from the block but not stored, so saving a flat copy does not
        // unpack it.
        if (_flat(index))
            return _madeFlat(index);
        NDataContainer* copy = _getById(index);
        if (!copy)
            return nullptr;
        return cloneOf(*copy);
    } catch (const std::exception& exc) {
        report(exc);
        return nullptr;
    }
}

NDataContainer* NRipBaseObject::GetData(int32_t index)
{
    return _save(index);
}

void NRipBaseObject::_clear()
{
    _dispose();
    // Back to the state of a new element: the loaded copy is empty and unmade, and there is no
    // refactored copy.
    _emptyUnmade = 1u << kLoaded;
}

void NRipBaseObject::Clear()
{
    _clear();
}

bool NRipBaseObject::Empty(int32_t index)
{
    if (_unmade(index))
        return _unmadeEmpty(index);
    if (_flat(index)) {
        bool any = false;
        // The visitor answers true at the first attribute, which ends the walk. Attributes alone
        // decide, since a flat block holds nothing but them and the root's name.
        forEachFlat(_flats[index].get(), [&any](const char*, const char*) { return any = true; });
        return !any;
    }
    NDataContainer* copy = _getById(index);
    return !copy || copy->Empty();
}

NDataContainer* NRipBaseObject::_getById(int32_t index) const
{
    // Any other index gives null, which the callers turn into a failed look-up or write.
    if (index != kLoaded && index != kRefactored)
        return nullptr;
    if (_unmade(index)) {
        _copies[index] = _makeUnmade(index);
        // Clears the unmade mark and the completed mark two bits above it: for index 0 the mask is
        // 0x5 (bits 0 and 2), for index 1 it is 0xA (bits 1 and 3). This comes after _makeUnmade,
        // so that an exception there leaves the copy unmade.
        _emptyUnmade &= uint8_t(~(0x5u << index));
    } else if (_flats[index]) {
        _copies[index] = _madeFlat(index);
        // The block goes only once its container exists, so a copy is not held in both forms and a
        // failed conversion keeps the block.
        _flats[index].reset();
    }
    // The element still owns the container. The pointer holds until the copy is deleted, replaced
    // or flattened.
    return _copies[index];
}

void NRipBaseObject::_markUnmadeCompleted(int32_t index)
{
    // The completed mark exists only beside an unmade one, so for a copy that is made, flat or
    // absent this does nothing.
    if (_unmade(index))
        _emptyUnmade |= uint8_t(1u << (index + 2));
}

bool NRipBaseObject::_unmadeCompleted(int32_t index) const
{
    return _unmade(index) && (_emptyUnmade & (1u << (index + 2))) != 0;
}

NDataContainer* NRipBaseObject::_makeUnmade(int32_t) const
{
    // This default belongs with the next two: a bare element is made, it has no attributes and it
    // is empty. A change to one must be matched in the others, or a look-up would answer
    // differently before and after the copy is made.
    return _newEmpty();
}

bool NRipBaseObject::_unmadeAttribute(int32_t, const std::string&, NString&) const
{
    return false;
}

bool NRipBaseObject::_unmadeEmpty(int32_t) const
{
    return true;
}

bool NRipBaseObject::_unmade(int32_t index) const
{
    // The index is checked before the shift, as shifting by a negative or too large count is
    // undefined.
    return (index == kLoaded || index == kRefactored) && (_emptyUnmade & (1u << index)) != 0;
}

bool NRipBaseObject::_has(int32_t index) const
{
    // All three forms count as present, and asking does not make the container.
    return (index == kLoaded || index == kRefactored) && (_copies[index] || _flats[index] || _unmade(index));
}

void NRipBaseObject::_deleteById(int32_t index)
{
    if (index == kLoaded || index == kRefactored) {
        delete _copies[index];
        _copies[index] = nullptr;
        _flats[index].reset();
        // With the marks cleared the copy is absent rather than empty: _has answers false and
        // _getById null, where an unmade copy would give a new element.
        _emptyUnmade &= uint8_t(~(0x5u << index));
    }
}

void NRipBaseObject::_dispose()
{
    _deleteById(kLoaded);
    _deleteById(kRefactored);
}

std::string NRipBaseObject::GetAsString(int32_t index, uint64_t flags)
{
    NDataContainer* copy = GetData(index);
    if (!copy)
        return {};
    std::string text;
    try {
        text = copy->GetAsString(flags);
    } catch (const std::exception& exc) {
        report(exc);
    }
    // GetData handed over its own container, so it is freed here even after a failed conversion.
    // The text is then empty, just as for an absent copy.
    delete copy;
    return text;
}

bool NRipBaseObject::SetAsString(int32_t index, const std::string& text)
{
    NDataContainer* copy = _getById(index);
    return copy && copy->SetAsString(text);
}

// --- Own look-ups ------------------------------------------------------------------

int32_t NRipBaseObject::_resolveAttributeBool(const std::string& text)
{
    // The whole text must match a word, ignoring case: "Yes" gives 1 and "N" gives 0, while "2", "
    // yes" or an empty text gives -1. Callers treat -1 as not found, not as false.
    for (const char* word : {"yes", "y", "true", "1"})
        if (strcasecmp(text.c_str(), word) == 0)
            return 1;
    for (const char* word : {"no", "n", "false", "0"})
        if (strcasecmp(text.c_str(), word) == 0)
            return 0;
    return -1;
}

bool NRipBaseObject::AttributeForKey(const std::string& key, NString& value, int32_t index)
{
    // Unmade and flat copies are answered as they are, so reading attributes does not build a
    // container for them.
    if (_unmade(index))
        return _unmadeAttribute(index, key, value);
    if (_flat(index)) {
        bool found = false;
        forEachFlat(_flats[index].get(), [&](const char* name, const char* text) {
            // The first attribute whose name matches wins, and returning `found` stops the walk
            // there.
            if (NXML::NamesEqual(name, key)) {
                value.Assign(text, kUTF8);
                found = true;
            }
            return found;
        });
        return found;
    }
    NDataContainer* copy = _getById(index);
    if (!copy)
        return false;
    try {
        std::string text;
        if (!copy->GetMainAttributeByName(key, text))
            return false;
        value.Assign(text, kUTF8);
        return true;
    } catch (const std::exception&) {
        return false; // a copy without a document has no attributes
    }
}

bool NRipBaseObject::AttributeForKey(const std::string& key, double* value, int32_t index)
{
    // The NString parameter makes the lambda call the text overload, so the typed forms find the
    // same attribute as the text form.
    return asDouble([&](NString& t) { return AttributeForKey(key, t, index); }, value);
}
bool NRipBaseObject::AttributeForKey(const std::string& key, float* value, int32_t index)
{
    return asFloat([&](NString& t) { return AttributeForKey(key, t, index); }, value);
}
bool NRipBaseObject::AttributeForKey(const std::string& key, int32_t* value, int32_t index)
{
    return asInt([&](NString& t) { return AttributeForKey(key, t, index); }, value);
}
bool NRipBaseObject::AttributeForKey(const std::string& key, bool* value, int32_t index)
{
    NString text;
    if (!value || !AttributeForKey(key, text, index))
        return false;
    // A false return means that there is no usable word, and *value is then untouched. An
    // attribute "no" returns true with *value set to false.
    const int32_t word = _resolveAttributeBool(text.Data(kUTF8));
    if (word < 0)
        return false;
    *value = word == 1;
    return true;
}

bool NRipBaseObject::ParentAttributeForKey(const std::string& key, NString& value, int32_t index)
{
    // The element's own attribute wins over those of its ancestors, and the nearest ancestor over
    // those further up. The same index is used at each level, so a search in the refactored copies
    // does not fall back to loaded ones.
    if (AttributeForKey(key, value, index))
        return true;
    auto* parent = dynamic_cast<NRipBaseObject*>(_parent);
    return parent && parent->ParentAttributeForKey(key, value, index);
}
bool NRipBaseObject::ParentAttributeForKey(const std::string& key, double* value, int32_t index)
{
    return asDouble([&](NString& t) { return ParentAttributeForKey(key, t, index); }, value);
}
bool NRipBaseObject::ParentAttributeForKey(const std::string& key, float* value, int32_t index)
{
    return asFloat([&](NString& t) { return ParentAttributeForKey(key, t, index); }, value);
}
bool NRipBaseObject::ParentAttributeForKey(const std::string& key, int32_t* value, int32_t index)
{
    return asInt([&](NString& t) { return ParentAttributeForKey(key, t, index); }, value);
}
bool NRipBaseObject::ParentAttributeForKey(const std::string& key, bool* value, int32_t index)
{
    NString text;
    if (!value || !ParentAttributeForKey(key, text, index))
        return false;
    // The word is judged after the climb. If the nearest match says "maybe", the result is false
    // even when an element further up says "yes".
    const int32_t word = _resolveAttributeBool(text.Data(kUTF8));
    if (word < 0)
        return false;
    *value = word == 1;
    return true;
}

bool NRipBaseObject::ChildAttributeForKey(const std::string& key, NString& value, int32_t index)
{
    // This class holds no list of children, so its own attributes are what it can answer from.
    return AttributeForKey(key, value, index);
}
bool NRipBaseObject::ChildAttributeForKey(const std::string& key, double* value, int32_t index)
{
    return asDouble([&](NString& t) { return ChildAttributeForKey(key, t, index); }, value);
}
bool NRipBaseObject::ChildAttributeForKey(const std::string& key, float* value, int32_t index)
{
    return asFloat([&](NString& t) { return ChildAttributeForKey(key, t, index); }, value);
}
bool NRipBaseObject::ChildAttributeForKey(const std::string& key, int32_t* value, int32_t index)
{
    return asInt([&](NString& t) { return ChildAttributeForKey(key, t, index); }, value);
}
bool NRipBaseObject::ChildAttributeForKey(const std::string& key, bool* value, int32_t index)
{
    NString text;
    if (!value || !ChildAttributeForKey(key, text, index))
        return false;
    const int32_t word = _resolveAttributeBool(text.Data(kUTF8));
    if (word < 0)
        return false;
    *value = word == 1;
    return true;
}

bool NRipBaseObject::SetAttributeForKey(const std::string& key, const NString& value, int32_t index)
{
    NDataContainer* copy = _getById(index);
    if (!copy)
        return false;
    try {
        // The attribute goes to the container's actual root, whose name may differ from _name.
        // Only the copy at `index` changes; the other one keeps its value.
        return copy->SetAttributeForKey(copy->GetMainKey(), key, value.Data(kUTF8));
    } catch (const std::exception& exc) {
        report(exc);
        return false;
    }
}
bool NRipBaseObject::SetAttributeForKey(const std::string& key, const char* value, int32_t index)
{
    // A null pointer is stored as an empty text, which leaves the attribute present.
    return SetAttributeForKey(key, NString(value ? value : "", kUTF8), index);
}
bool NRipBaseObject::SetAttributeForKey(const std::string& key, double value, int32_t index)
{
    return SetAttributeForKey(key, numberText(value), index);
}
bool NRipBaseObject::SetAttributeForKey(const std::string& key, float value, int32_t index)
{
    return SetAttributeForKey(key, numberText(value), index);
}
bool NRipBaseObject::SetAttributeForKey(const std::string& key, int32_t value, int32_t index)
{
    return SetAttributeForKey(key, numberText(value), index);
}

bool NRipBaseObject::ValueForKey(const std::string& key, NString& value, int32_t index)
{
    // A flat copy's root holds no text.
    if (_flat(index)) {
        // The block begins with the root's name and its NUL, so its start reads as that name
        // alone. A match succeeds with an empty text; a typed form then converts that empty text.
        if (!NXML::NamesEqual(_flats[index].get(), key))
            return false;
        value.Assign(std::string(), kUTF8);
        return true;
    }
    NDataContainer* copy = _getById(index);
    if (!copy)
        return false;
    try {
        // Only the root's text can be read here, so the key must be the root's name, in any case.
        if (strcasecmp(copy->GetMainKey().c_str(), key.c_str()) != 0)
            return false;
        value.Assign(copy->GetMainValue(), kUTF8);
        return true;
    } catch (const std::exception&) {
        return false; // a copy without a document has no text
    }
}
bool NRipBaseObject::ValueForKey(const std::string& key, double* value, int32_t index)
{
    return asDouble([&](NString& t) { return ValueForKey(key, t, index); }, value);
}
bool NRipBaseObject::ValueForKey(const std::string& key, float* value, int32_t index)
{
    return asFloat([&](NString& t) { return ValueForKey(key, t, index); }, value);
}
bool NRipBaseObject::ValueForKey(const std::string& key, int32_t* value, int32_t index)
{
    return asInt([&](NString& t) { return ValueForKey(key, t, index); }, value);
}

bool NRipBaseObject::SetValueForKey(const std::string& key, const NString& value, int32_t index)
{
    NDataContainer* copy = _getById(index);
    if (!copy)
        return false;
    try {
        return copy->SetValueForKey(key, value.Data(kUTF8));
    } catch (const std::exception& exc) {
        report(exc);
        return false;
    }
}
bool NRipBaseObject::SetValueForKey(const std::string& key, const char* value, int32_t index)
{
    return SetValueForKey(key, NString(value ? value : "", kUTF8), index);
}
bool NRipBaseObject::SetValueForKey(const std::string& key, double value, int32_t index)
{
    return SetValueForKey(key, numberText(value), index);
}
bool NRipBaseObject::SetValueForKey(const std::string& key, float value, int32_t index)
{
    return SetValueForKey(key, numberText(value), index);
}
bool NRipBaseObject::SetValueForKey(const std::string& key, int32_t value, int32_t index)
{
    return SetValueForKey(key, numberText(value), index);
}

bool NRipBaseObject::ParentValueForKey(const std::string& key, NString& value, int32_t index)
{
    // As each element answers for its own root's name, the key chooses the level: "Page" asked of
    // an object inside a page passes the object by and gives the text of the nearest Page element.
    if (ValueForKey(key, value, index))
        return true;
    auto* parent = dynamic_cast<NRipBaseObject*>(_parent);
    return parent && parent->ParentValueForKey(key, value, index);
}
bool NRipBaseObject::ParentValueForKey(const std::string& key, double* value, int32_t index)
{
    return asDouble([&](NString& t) { return ParentValueForKey(key, t, index); }, value);
}
bool NRipBaseObject::ParentValueForKey(const std::string& key, float* value, int32_t index)
{
    return asFloat([&](NString& t) { return ParentValueForKey(key, t, index); }, value);
}
bool NRipBaseObject::ParentValueForKey(const std::string& key, int32_t* value, int32_t index)
{
    return asInt([&](NString& t) { return ParentValueForKey(key, t, index); }, value);
}

bool NRipBaseObject::ChildValueForKey(const std::string& key, NString& value, int32_t index)
{
    return ValueForKey(key, value, index);
}
bool NRipBaseObject::ChildValueForKey(const std::string& key, double* value, int32_t index)
{
    return asDouble([&](NString& t) { return ChildValueForKey(key, t, index); }, value);
}
bool NRipBaseObject::ChildValueForKey(const std::string& key, float* value, int32_t index)
{
    return asFloat([&](NString& t) { return ChildValueForKey(key, t, index); }, value);
}
bool NRipBaseObject::ChildValueForKey(const std::string& key, int32_t* value, int32_t index)
{
    return asInt([&](NString& t) { return ChildValueForKey(key, t, index); }, value);
}

bool NRipBaseObject::ObjectForKey(const std::string& key, NDataContainer& container, int32_t index)
{
    // Unlike an attribute read, this needs the real container, so an unmade or flat copy is made
    // at this point.
    NDataContainer* copy = _getById(index);
    if (!copy)
        return false;
    try {
        return copy->GetObjectForKey(key, container, -1);
    } catch (const std::exception& exc) {
        report(exc);
        return false;
    }
}

bool NRipBaseObject::SetObjectForKey(const std::string& key, NDataContainer& container, int32_t index)
{
    NDataContainer* copy = _getById(index);
    if (!copy)
        return false;
    try {
        return copy->SetObjectForKey(key, container);
    } catch (const std::exception& exc) {
        report(exc);
        return false;
    }
}

void NRipBaseObject::DecomposeKey(const std::string& key, std::string& element, std::string& rest, int32_t& n)
{
    const size_t dot = key.find('.');
    // Without a dot `rest` is not written and keeps what the caller had in it.
    if (dot == std::string::npos) {
        element = key;
    } else {
        element = key.substr(0, dot);
        rest = key.substr(dot + 1);
    }
    // -1 tells the caller that the step carried no "@" number.
    n = -1;
    const size_t at = element.find('@');
    if (at != std::string::npos) {
        n = NString::IntValue(element.substr(at + 1));
        element.erase(at);
    }
}

// --- Tree and services -----------------------------------------------------------------

NBaseObject* NRipBaseObject::ParentKindOf(const NRuntimeClass* runtimeClass) const
{
    // The search starts at the parent, so the element itself is not a candidate. A parent that is
    // no NRipBaseObject is still tested, but the climb ends there because its own parent cannot be
    // asked for.
    for (NBaseObject* up = _parent; up;) {
        if (up->IsKindOf(runtimeClass))
            return up;
        auto* element = dynamic_cast<NRipBaseObject*>(up);
        up = element ? element->_parent : nullptr;
    }
    return nullptr;
}

NBaseObject* NRipBaseObject::FontsCenter()
{
    // This and the services below pass the request up one parent at a time. If no class on the way
    // supplies an answer of its own, the top gives null or an empty path, so callers have to
    // expect that.
    auto* parent = dynamic_cast<NRipBaseObject*>(_parent);
    return parent ? parent->FontsCenter() : nullptr;
}

NBaseObject* NRipBaseObject::CacheCenter()
{
    auto* parent = dynamic_cast<NRipBaseObject*>(_parent);
    return parent ? parent->CacheCenter() : nullptr;
}

NPath NRipBaseObject::TempCenter()
{
    auto* parent = dynamic_cast<NRipBaseObject*>(_parent);
    return parent ? parent->TempCenter() : NPath();
}

NBaseObject* NRipBaseObject::NotificationCenter()
{
    auto* parent = dynamic_cast<NRipBaseObject*>(_parent);
    return parent ? parent->NotificationCenter() : nullptr;
}

void NRipBaseObject::AddObservers()
{
    _observersAdded = true;
}

void NRipBaseObject::RemoveObservers()
{
    _observersAdded = false;
}

int32_t NRipBaseObject::SourceImagebyID(const NString& id, QelVImage& image, NRipBasePtrArray* providers)
{
    auto* parent = dynamic_cast<NRipBaseObject*>(_parent);
    // An element without a usable parent answers 0 and leaves `image` as it was.
    return parent ? parent->SourceImagebyID(id, image, providers) : 0;
}

NBaseObject* NRipBaseObject::GetSourceObjectByID(const NString& id)
{
    auto* parent = dynamic_cast<NRipBaseObject*>(_parent);
    return parent ? parent->GetSourceObjectByID(id) : nullptr;
}

QelVImage NRipBaseObject::CreateImage(bool)
{
    return QelVImage();
}

int32_t NRipBaseObject::IterateObjects(const std::string& name, IterateCallback callback, int32_t, void* data)
{
    // Visits this element alone. A name that does not match gives 0, the same as a callback that
    // returned 0.
    if (!callback || strcasecmp(name.c_str(), _name.c_str()) != 0)
        return 0;
    return callback(this, data);
}

int32_t NRipBaseObject::_iterateObjects(NRipBaseObject* element, void* data)
{
    // `data` has to point to a vector of exactly this type, as the cast cannot check it. The
    // pointers collected do not own their elements.
    static_cast<std::vector<NRipBaseObject*>*>(data)->push_back(element);
    return 0;
}

// --- Refactor protocol ------------------------------------------------------------------

int32_t NRipBaseObject::Refactor(uint64_t, NRipBasePtrArray*)
{
    // Dropping the old result first makes each call start again from the loaded copy, and means
    // that a failure leaves no refactored copy.
    _deleteById(kRefactored);
    // The refactored copy of an empty element is as empty, and made on use too.
    if (_unmade(kLoaded)) {
        _emptyUnmade |= uint8_t(1u << kRefactored);
        return 0;
    }
    // An absent loaded copy, unlike an empty one, gives nothing to derive from.
    if (!_copies[kLoaded] && !_flats[kLoaded])
        return -1;
    try {
        // The new copy takes the form of the loaded one, so refactoring does not unpack a flat
        // element.
        if (_flats[kLoaded])
            _flats[kRefactored] = copyOfFlat(_flats[kLoaded].get());
        else
            _copies[kRefactored] = cloneOf(*_copies[kLoaded]);
        return 0;
    } catch (const std::exception& exc) {
        report(exc);
        return -1;
    }
}

void NRipBaseObject::Unrefactor(uint64_t)
{
    // The loaded copy stays, and the next _refactorOnce does its work anew.
    _deleteById(kRefactored);
}

int32_t NRipBaseObject::Export(NPath&, NString&, uint64_t, NRipBasePtrArray*)
{
    return 0;
}

int32_t NRipBaseObject::_refactor(uint64_t, NRipBasePtrArray*)
{
    return 0;
}

int32_t NRipBaseObject::_refactorOnce(uint64_t flags, NRipBasePtrArray* providers)
{
    // A refactored copy in any form, even one only marked as empty, counts as done, so repeated
    // calls do not resolve it twice.
    if (_has(kRefactored))
        return 0;
    // The qualified name calls this class's version even where a subclass has its own Refactor,
    // which might itself lead back here.
    int32_t result = NRipBaseObject::Refactor(flags, providers);
    if (result != 0)
        return result;
    try {
        // Each element of the ticket is a step: a job asked to stop
        // refactors no more of them.
        NRipJob::StopIfAborted(this, "refactor");
        // An exception from this call or from the stop check before it is treated like a failed
        // result: it is reported, the answer is -1 and the refactored copy is dropped.
        result = _refactor(flags, providers);
    } catch (const std::exception& exc) {
        report(exc);
        result = -1;
    }
    // A half-resolved copy must not pass for a finished one on the next call.
    if (result != 0)
        _deleteById(kRefactored);
    return result;
}

int32_t NRipBaseObject::SendMessage(const std::string&, const std::string& key, const std::string& value)
{
    const NString text(value, kUTF8);
    // The key "value", in any case, means the root's text; any other key names an attribute.
    if (strcasecmp(key.c_str(), "value") == 0) {
        if (!SetValueForKey(_name, text, kRefactored))
            return -1;
        return SetValueForKey(_name, text, kLoaded) ? 0 : -1;
    }
    // The refactored copy is written first, here and for the text above. An element that has none
    // answers -1 before its loaded copy is touched, and 0 means that both copies were set.
    if (!SetAttributeForKey(key, text, kRefactored))
        return -1;
    return SetAttributeForKey(key, text, kLoaded) ? 0 : -1;
}
