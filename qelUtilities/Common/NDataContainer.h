#pragma once

#include "NBaseObject.h"
#include "NString.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

class NDataContainer;

// One attribute of an item: a name and its value, both byte strings in the
// container's encoding.
struct NDataContainerAttributes {
    std::string name;
    std::string value;
};

// Attributes in their order. Operations that fill a list append to it and
// never clear it first.
using NDataContainerAttributesList = std::vector<NDataContainerAttributes>;

// An owning list of containers. A container appended to it (made with new) is
// handed over: the array deletes it when it is cleared, when it receives a
// copy and when it is destroyed. An entry taken out with the list's own
// operations is no longer owned.
class NDataContainerArray : public std::vector<NDataContainer*> {
public:
    NDataContainerArray() = default;
    NDataContainerArray(const NDataContainerArray&) = delete;
    NDataContainerArray& operator=(const NDataContainerArray&) = delete;
    virtual ~NDataContainerArray();

    // Replaces the entries by deep copies of the other's, of the same classes
    // and in the same order; copying from itself changes nothing.
    virtual void Clone(const NDataContainerArray& other);
    // Deletes every entry and empties the list.
    virtual void Clear();

    // The work of Clone. Every entry of the other array must be a container
    // whose class record has a factory; a null entry, or one that cannot be
    // made that way, is copied as a null entry.
    void copy(const NDataContainerArray& other);
    // Deletes the entries that are not null, in order, then empties the list.
    void release();
};

// A tree of named items, each with attributes and an optional text value,
// addressed by dotted keys and loaded from and saved to files, streams and
// texts. The one implementation is NXML, which fixes the key rule, the copy
// rules and the failures of every operation.
//
// Not safe for use from two threads at once.
class NDataContainer : public NBaseObject {
public:
    // Called by EnumKeys with the name of each child and the caller's context.
    using EnumKeysCallback = int32_t (*)(const std::string& name, void* context);

    NDataContainer();
    NDataContainer(const NDataContainer& other) = default;
    ~NDataContainer() override;

    // Replace the content by a file's (path as UTF-8 bytes); a quiet load
    // reports nothing to the error handler.
    virtual bool LoadFromFile(const std::string& path, bool quiet) = 0;
    virtual bool LoadFromStream(std::istream& input) = 0;
    // An empty tree whose root has the name: 0 on success, -1 on failure.
    virtual int64_t Create(const std::string& rootName) = 0;
    virtual bool SaveToFile(const std::string& path) = 0;
    virtual bool SaveToStream(std::ostream& output, uint64_t options) = 0;

    // Copies the item at the key (index -1) or its child number index into the target.
    virtual bool GetObjectForKey(const std::string& key, NDataContainer& target, int32_t index) = 0;
    // Appends copies of the children of the item at the key.
    virtual bool GetObjectsForKey(const std::string& key, NDataContainerArray& target) = 0;
    // The same, a copy at a time: `visit` gets each child's copy in order,
    // which lives only during its call and must not change this container;
    // the children are never all copied at once. What `visit` raises goes to
    // the caller. False when the key names nothing or it holds no child.
    virtual bool ForEachObjectForKey(const std::string& key,
                                     const std::function<void(NDataContainer&)>& visit);
    // Adds copies of the array's items under the item at the key.
    virtual bool InsertObjectsIntoKey(const std::string& key, NDataContainerArray& objects) = 0;
    // Puts a copy of the other container's tree at the key.
    virtual bool SetObjectForKey(const std::string& key, NDataContainer& object) = 0;
    virtual bool SetValueForKey(const std::string& key, const std::string& value) = 0;
    virtual bool SetAttributesForKey(const std::string& key,
                                     const NDataContainerAttributesList& attributes) = 0;
    // Appends the item's attributes.
    virtual bool GetAttributesForKey(const std::string& key, NDataContainerAttributesList& attributes) = 0;
    virtual bool SetAttributeForKey(const std::string& key, const std::string& name,
                                    const std::string& value) = 0;
    virtual bool RemoveAttributeForKey(const std::string& key, const std::string& name) = 0;
    virtual bool RemoveAttributesForKey(const std::string& key) = 0;
    // Removes the item at the key (index -1) or its child number index.
    virtual bool RemoveObjectForKey(const std::string& key, int32_t index) = 0;
    // Removes the children of the item at the key whose names are listed.
    virtual bool RemoveObjectForKey(const std::string& key, std::vector<std::string> names) = 0;
    // Calls the callback with the name of each child of the item at the key.
    virtual bool EnumKeys(const std::string& key, EnumKeysCallback callback, void* context) = 0;
    // The number of items.
    virtual int64_t Count() = 0;

    // Clone with the other container unless it is this very object.
    virtual NDataContainer& operator=(const NDataContainer& other);
    // Replaces the content by a copy of the other container's.
    virtual void Clone(const NDataContainer& other) = 0;
    virtual bool Empty();

    // The root item's name, text value and attributes (a list the container owns).
    virtual std::string GetMainKey() = 0;
    virtual std::string GetMainValue() = 0;
    virtual NDataContainerAttributesList* GetMainAttributesPtr() = 0;
    virtual bool GetMainAttributeByName(const std::string& name, std::string& value) = 0;

    // The bytes as they are, less a leading byte-order mark; nothing is converted.
    virtual bool SetValueForKey(const std::string& key, const char* value);
    // The value converted to the container's encoding first; when it does not
    // convert, its bytes go in as they are.
    virtual bool SetValueForKey(const std::string& key, const NString& value);
    // Tags the value with the container's encoding; leaves it unchanged when
    // the root has no such attribute.
    virtual bool GetMainAttributeByName(const std::string& name, NString& value);

    // The content as SaveToStream writes it; empty on any failure. Never throws.
    virtual std::string GetAsString(uint64_t options);
    // LoadFromStream over the text; false on any failure. Never throws.
    virtual bool SetAsString(const std::string& text);

    // Like GetObjectsForKey, restricted to children with an attribute that
    // matches one of the bindings.
    virtual bool GetObjectsForKeyWithBindings(const std::string& key, NDataContainerArray& target,
                                              const NDataContainerAttributesList& bindings) = 0;

    // The encoding tag of the strings the container holds (always UTF-8).
    int32_t Encoding() const { return _encoding; }

private:
    // The root's Clone of any object stays hidden from callers, as the
    // container's own Clone means to hide it; naming it here says so.
    using NBaseObject::Clone;

    int32_t _encoding;
};
