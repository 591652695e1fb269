#pragma once

// A group of a job page's elements: the members read from its ticket
// element ("Object", "Conditional" and "Repetition" children, names without
// regard to case; the loaded members) and, apart from them, what its
// refactoring produced (refactored clones and placeholders; the refactored
// members), which is what the page prints. Both lists are owned, each
// member with the container as parent. Member kinds: 0 loaded, 1
// refactored; any other kind addresses nothing.
//
// The loaded copy keeps the container's attributes and its other children;
// GetData(0) gives them back with the loaded members inserted under the
// root. GetData(1) is the refactored view: a root "Objects" (whatever the
// container's name) holding the refactored members' views, a nested group's
// "Objects" flattened into its children. Walking (IterateObjects) visits the
// members of the kind asked and never reports the container itself.
//
// The container's own refactoring builds nothing; the conditional and the
// repetition build the refactored members. Unrefactor drops them and the
// refactored copy, and unrefactors the parent.

#include "NRipBaseObject.h"
#include "NRipChildRead.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NRipContainer : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipContainer)
public:
    using Members = std::vector<std::unique_ptr<NRipBaseObject>>;
    // The children a group (and a page's "Objects") makes its members of,
    // each of them read; any other child is kept, unread.
    enum TMember { kObject, kConditional, kRepetition };
    static const char* const kMemberElements[3];
    static NRipChildRead ReadsElement(const std::string& name);
    static constexpr int32_t kLoadedMembers = 0;
    static constexpr int32_t kRefactoredMembers = 1;

    NRipContainer();
    NRipContainer(const std::string& name, NBaseObject* parent);
    NRipContainer(const std::string& name, NDataContainer* container, NBaseObject* parent);
    NRipContainer(const std::string& name, const NRipContainer& other, NBaseObject* parent);
    ~NRipContainer() override;
    NRipContainer& operator=(const NRipContainer& other);
    using NRipBaseObject::operator=;

    void Clone(NRipBaseObject& other) override;
    // 0, or -1 (null container, an exception).
    int32_t SetData(NDataContainer* container) override;
    // Owned by the caller; null on failure and for an index other than 0 and 1.
    NDataContainer* GetData(int32_t index) override;
    void AddObservers() override;
    void RemoveObservers() override;
    void Clear() override;
    bool Empty(int32_t index) override;
    int32_t IterateObjects(const std::string& name, IterateCallback callback, int32_t kind,
                           void* data) override;
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    void Unrefactor(uint64_t flags) override;

    size_t Size(int32_t kind) const;
    // Iteration over the members of that kind; null for another kind.
    const std::unique_ptr<NRipBaseObject>* Begin(int32_t kind) const;
    const std::unique_ptr<NRipBaseObject>* End(int32_t kind) const;
    // The i-th loaded member; null when out of range.
    NRipBaseObject* operator[](size_t i) const;
    // Takes ownership and becomes the parent; appended to the loaded members.
    void PushBack(NRipBaseObject* element);
    // What the group answers its members' look-ups of attributes and values
    // with (ParentAttributeForKey): the text of its loaded and refactored
    // copies, which hold no members. Groups of equal texts answer alike.
    std::string LookupText() const;

protected:
    int32_t _load(NDataContainer* container);
    NDataContainer* _save(int32_t index);
    void _copy(const NRipContainer& other);
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    // A new member of `model`'s class cloned from it, with the container as
    // parent and its observers registered.
    std::unique_ptr<NRipBaseObject> _cloneMember(NRipBaseObject& model);
    // Appends to the refactored members.
    void _pushRefactored(std::unique_ptr<NRipBaseObject> element);
    void _clearRefactored() { _refactored.clear(); }
    const Members& _loadedMembers() const { return _loaded; }
    // The group's attributes as loaded, in the given order.
    std::vector<std::string> _loadedValues(const std::vector<const char*>& names);
    // Each value that holds a variable is replaced through the providers
    // that are variables or sources, in list order; a replaced value is also
    // written into the refactored copy under its name.
    void _replaceVariables(const std::vector<const char*>& names, std::vector<std::string>& values,
                           NRipBasePtrArray* providers);
    // The groups' words, compared without regard to case.
    static bool _falseWord(const std::string& text);
    static bool _trueWord(const std::string& text);

private:
    void _init();

    Members _loaded;
    Members _refactored;
};
