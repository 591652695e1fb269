#pragma once

// An element of a job ticket whose content is kept and passed on as it was
// read: both copies of its XML (a ticket loads and saves whole), the folder
// against which its relative paths resolve, and Merge, which replaces the
// content with a copy of the other element's. The job's members that have
// no behaviour of their own yet are plain elements under their own names.

#include "NRipBaseObject.h"

#include <cstdint>
#include <string>

// The caller's source resolution: (name, path, place for a resolved path,
// user data) -> 0 when it resolved the path.
using NRipSourceHandler = int32_t (*)(const char* name, const char* path, char** resolved, void* user);

class NRipPlainElement : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipPlainElement)
public:
    NRipPlainElement();
    NRipPlainElement(const std::string& name, NBaseObject* parent);
    NRipPlainElement(const std::string& name, const NPath& folder, NBaseObject* parent);
    ~NRipPlainElement() override;
    using NRipBaseObject::operator=;

    // This element's copies become copies of the other's; a failure is
    // reported and leaves what was copied.
    virtual void Merge(NRipBaseObject& other);
    virtual void SetParentURL(const NPath& folder);
    const NPath& ParentURL() const { return _folder; }
    // True when copy `index` has a child element `child` that is not empty.
    bool ChildPresent(const std::string& child, int32_t index);
    // A copy of the first child element `child` of copy `index` into `out`.
    bool Child(const std::string& child, int32_t index, NDataContainer& out);

private:
    NPath _folder;
};
