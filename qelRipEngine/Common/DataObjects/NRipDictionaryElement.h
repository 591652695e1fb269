#pragma once

// A job-ticket element that is a free list of named text values: every child
// element is one entry, its element name the key and its text the value
// (UTF-8). The entries live in one table shared by the loaded and the
// refactored copy: every operation that takes a copy index ignores it for
// the table, refactoring changes no entry and values are never searched for
// variables. Keys compare without regard to case; a repeated key keeps its
// first spelling and position and takes the later value. The copies keep
// only the root and its attributes; a save writes the entries back as
// children in table order. The render-PDF settings, the processing options
// and the output encoding options are such elements.

#include "NDictionary.h"
#include "NRipBaseObject.h"

#include <string>

class NRipDictionaryElement : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipDictionaryElement)
public:
    NRipDictionaryElement();
    NRipDictionaryElement(const std::string& name, NBaseObject* parent);
    NRipDictionaryElement(const std::string& name, NDataContainer* container, NBaseObject* parent);
    NRipDictionaryElement(const NRipDictionaryElement& other, NBaseObject* parent);
    ~NRipDictionaryElement() override;

    void Clone(NRipBaseObject& other) override;
    int32_t SetData(NDataContainer* container) override;
    NDataContainer* GetData(int32_t index) override;
    using NRipBaseObject::ChildAttributeForKey;
    using NRipBaseObject::SetValueForKey;
    using NRipBaseObject::ValueForKey;
    // A bare key is looked up in the table; "Element.key" only when the
    // element part is this element's name.
    bool ChildAttributeForKey(const std::string& key, NString& value, int32_t index) override;
    bool ValueForKey(const std::string& key, NString& value, int32_t index) override;
    bool SetValueForKey(const std::string& key, const NString& value, int32_t index) override;
    void Clear() override;
    bool Empty(int32_t index) override;
    NRipDictionaryElement& operator=(const NRipBaseObject& other) override;

    int32_t Size() const { return static_cast<int32_t>(_entries.Count()); }
    const NDictionary<NString>& Entries() const { return _entries; }
    // Every entry of `other` set into this table in its order; nothing removed.
    void MergeEntries(const NRipDictionaryElement& other);

protected:
    NDictionary<NString> _entries;
};
