/*
 * Keeps the element's named texts in one table, apart from the root and attributes that the base
 * class holds in its copies. Loading lets the base class take the container first, then moves the
 * root's children into the table and strips them from the loaded copy. Saving goes the other way:
 * the base class supplies a copy and the entries are put back under its root. Look-ups, setting
 * and merging touch only the table.
 */
#include "NRipDictionaryElement.h"

#include "NRipErrorBoundary.h"
#include "NXML.h"

#include <memory>
#include <strings.h>
#include <vector>

NIMPLEMENT_DYNAMIC(NRipDictionaryElement, NRipBaseObject)

NRipDictionaryElement::NRipDictionaryElement() = default;

NRipDictionaryElement::NRipDictionaryElement(const std::string& name, NBaseObject* parent)
    : NRipBaseObject(name, parent)
{
}

NRipDictionaryElement::NRipDictionaryElement(const std::string& name, NDataContainer* container,
                                             NBaseObject* parent)
    : NRipBaseObject(name, parent)
{
    SetData(container);
}

NRipDictionaryElement::NRipDictionaryElement(const NRipDictionaryElement& other, NBaseObject* parent)
    : NRipBaseObject(other, parent), _entries(other._entries)
{
}

NRipDictionaryElement::~NRipDictionaryElement() = default;

void NRipDictionaryElement::Clone(NRipBaseObject& other)
{
    // Without this test a self-assignment through operator= would run the base class's copying on
    // its own source. An element of another class passes on its base part only, and the table here
    // stays as it was.
    if (&other == this)
        return;
    NRipBaseObject::Clone(other);
    if (const auto* dictionary = dynamic_cast<const NRipDictionaryElement*>(&other))
        _entries = dictionary->_entries;
}

NRipDictionaryElement& NRipDictionaryElement::operator=(const NRipBaseObject& other)
{
    Clone(const_cast<NRipBaseObject&>(other));
    return *this;
}

int32_t NRipDictionaryElement::SetData(NDataContainer* container)
{
    if (!container)
        return -1;
    // Emptied before the load, so a container that fails to load leaves no entries of the previous
    // one behind; a null container changes nothing.
    _entries.Clear();
    if (_load(container) != 0)
        return -1;
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        NDataContainer* loaded = _getById(kLoaded);
        const std::string root = loaded->GetMainKey();
        // A copy of one child at a time: a ticket may hold many.
        std::vector<std::string> keys;
        loaded->ForEachObjectForKey(root, [&](NDataContainer& child) {
            const std::string key = child.GetMainKey();
            NString value;
            value.Assign(child.GetMainValue(), NString::kEncodingUTF8);
            _entries.SetObjectForKey(key, value);
            keys.push_back(key);
        });
        // Removed only after the walk, which must not run over a list that is changing. Children
        // left in the copy would be saved twice, once from the copy and once from the table.
        if (!keys.empty())
            loaded->RemoveObjectForKey(root, keys);
        return 0;
    });
}

NDataContainer* NRipDictionaryElement::GetData(int32_t index)
{
    std::unique_ptr<NDataContainer> out(NRipBaseObject::GetData(index));
    if (!out || _entries.Empty())
        return out.release();
    const bool saved = HandledOr<bool>(false, [&] {
        NDataContainerArray children;
        for (int n = 0; n < static_cast<int>(_entries.Count()); ++n) {
            std::string key;
            NString value;
            if (!_entries.ObjectForIndex(n, key, value))
                return false;
            auto child = std::make_unique<NXML>();
            if (child->Create(key) < 0 || !child->SetValueForKey(key, value.Data(NString::kEncodingUTF8)))
                return false;
            children.push_back(child.release());
        }
        return out->InsertObjectsIntoKey(out->GetMainKey(), children);
    });
    // A failure part way frees the copy and gives null, so a caller never gets an element with
    // some entries left out.
    return saved ? out.release() : nullptr;
}

bool NRipDictionaryElement::ChildAttributeForKey(const std::string& key, NString& value, int32_t)
{
    // In an element named "Options", "TileWidth" is looked up as it is, "options.TileWidth" is
    // looked up as "TileWidth", and "Other.TileWidth" is refused.
    if (key.find('.') == std::string::npos)
        return _entries.ObjectForKey(key, value);
    std::string element, rest;
    int32_t n = -1;
    DecomposeKey(key, element, rest, n);
    if (strcasecmp(element.c_str(), MainKey().c_str()) != 0)
        return false;
    return _entries.ObjectForKey(rest, value);
}

bool NRipDictionaryElement::ValueForKey(const std::string& key, NString& value, int32_t)
{
    return _entries.ObjectForKey(key, value);
}

bool NRipDictionaryElement::SetValueForKey(const std::string& key, const NString& value, int32_t)
{
    // The conversion works on a copy because the argument is const; SetData and GetData also treat
    // the entries as UTF-8.
    NString utf8 = value;
    utf8.Convert(NString::kEncodingUTF8);
    return _entries.SetObjectForKey(key, utf8);
}

void NRipDictionaryElement::Clear()
{
    NRipBaseObject::Clear();
    _entries.Clear();
}

bool NRipDictionaryElement::Empty(int32_t index)
{
    return NRipBaseObject::Empty(index) && _entries.Empty();
}

void NRipDictionaryElement::MergeEntries(const NRipDictionaryElement& other)
{
    for (int n = 0; n < static_cast<int>(other._entries.Count()); ++n) {
        std::string key;
        NString value;
        if (other._entries.ObjectForIndex(n, key, value))
            _entries.SetObjectForKey(key, value);
    }
}
