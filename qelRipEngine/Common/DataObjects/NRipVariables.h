#pragma once

// A "Variables" element of a job ticket (or a "Set" inside one, or the
// variables of a print scheme, an object or a repetition under their own
// names): a list of "Variable" children and a list of "Set" children,
// numbered groups of further variables (attribute "Id", compared as text
// without regard to case) that a repetition or a nested job selects.
//
// The element keeps everything else it was loaded with and writes it first,
// then the variables, then the sets. Children are read without regard to
// case ("variable" loads too) and leave the kept copy in any case.
//
// References ("${...}", answered by ReplaceValue) take these forms:
//   name                    the "value" of the variable called name
//   name@n                  the variable called name in set n
//   name.path               content inside the variable called name
//   Variables.Set.Count     the number of sets
//   Variables.Set@n.rest    rest, resolved inside set n
// Flags: bit 0 (1) an unknown name resolves to empty text; bit 1 (2) a
// missing set is an error. Set references nest at most kMaxSetDepth deep: a
// deeper reference answers -1 with a report instead of recursing on.
// Searches read the loaded values.

#include "NRipVariable.h"
#include "NRipVariableProvider.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NRipVariables : public NRipVariableSet {
    NDECLARE_DYNAMIC(NRipVariables)
public:
    static constexpr size_t kMaxSetDepth = 64;

    NRipVariables();
    NRipVariables(const std::string& name, NBaseObject* parent);
    NRipVariables(const NPath& parentURL, const std::string& name, NBaseObject* parent);
    NRipVariables(NDataContainer* data, const NPath& parentURL, const std::string& name, NBaseObject* parent);
    NRipVariables(const NRipVariables& other, NBaseObject* parent);
    // A copy whose top-level variables are followed by those of the sets
    // whose "Id" is `setId`, and whose sets are followed by theirs.
    NRipVariables(const NRipVariables& other, const NString& setId, NBaseObject* parent);
    ~NRipVariables() override;

    void Clone(NRipBaseObject& other) override;
    NRipVariables& operator=(const NRipBaseObject& other) override;
    NRipVariables& operator=(const NRipVariables& other);
    int32_t SetData(NDataContainer* data) override;
    NDataContainer* GetData(int32_t index) override;
    void Clear() override;
    bool Empty(int32_t index) override;
    int32_t ReplaceValue(const std::string& name, NString& value, int32_t index, uint64_t flags) override;
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* scope) override;

    void SetParentURL(const NPath& parentURL) { _parentURL = parentURL; }
    NPath GetParentURL() override { return _parentURL; }

    size_t SizeVar() const { return _variables.size(); }
    size_t SizeSet() const { return _sets.size(); }
    NRipVariable* operator[](size_t index) const;
    NRipVariables* SetAt(size_t index) const;
    // Takes ownership and becomes the parent.
    void PushBack(NRipVariable* variable);
    void PushBack(NRipVariables* set);
    // Append copies of the loaded elements; always true.
    bool GetVariables(NDataContainerArray& out);
    bool GetSets(NDataContainerArray& out);

    NRipVariable* SearchVariable(const std::string& name);
    int32_t IndexByID(const std::string& id);
    bool ExistSet(const std::string& id) { return IndexByID(id) != -1; }
    bool ValueVariable(const NString& name, NString& value, int32_t index) override;
    // Changes an existing variable only (name@n: in set n).
    bool ChangeVariable(const NString& name, const NString& value, int32_t index) override;
    // The set with that "Id" receives copies of the variables and sets of
    // `values` in place of its own; false when there is none.
    bool ChangeSet(const std::string& id, NRipVariables& values);
    // Existing variables take the other's values, new ones are appended; sets
    // of the same "Id" merge, new ones are appended.
    void Merge(NRipVariables& other);

protected:
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* scope) override;

private:
    int32_t _load(NDataContainer* data);
    int32_t _search(const std::string& name, NString& value, int32_t index, uint64_t flags, size_t depth);
    bool _value(const std::string& name, NString& value, int32_t index);
    NRipVariables* _setById(const std::string& id);
    void _clear();
    void _copy(const NRipVariables& other);
    void _copyset(const NRipVariables& other, const NString& setId);
    void _appendCopies(const NRipVariables& from);

    NPath _parentURL;
    std::vector<std::unique_ptr<NRipVariable>> _variables;
    std::vector<std::unique_ptr<NRipVariables>> _sets;
};
