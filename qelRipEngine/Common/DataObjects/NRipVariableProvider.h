#pragma once

// The kinds of element that a refactor's provider list may hold and that the
// elements test for by class. A variable provider resolves its namespace of
// variables in other elements' text during a refactor (the job's Variables
// and Sources derive from it); a variable set is the Variables element's
// face (named variables, a folder that relative values are read against); a
// resource cache is the job's cache of prepared sources, asked to export the
// files a cached resource depends on.

#include "NRipBaseObject.h"

class NRipVariableProvider : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipVariableProvider)
public:
    using NRipBaseObject::NRipBaseObject;
    ~NRipVariableProvider() override;
};

class NRipVariableSet : public NRipVariableProvider {
    NDECLARE_DYNAMIC(NRipVariableSet)
public:
    using NRipVariableProvider::NRipVariableProvider;
    ~NRipVariableSet() override;
    // True and `value` set when a variable of that name exists in copy `index`
    // ("name@n" looks in set n).
    virtual bool ValueVariable(const NString& name, NString& value, int32_t index);
    // True when a variable of that name exists in copy `index` and now holds `value`.
    virtual bool ChangeVariable(const NString& name, const NString& value, int32_t index);
    // The folder relative values are read against; may be empty.
    virtual NPath GetParentURL();
};

class NRipResourceCache : public NBaseObject {
    NDECLARE_DYNAMIC(NRipResourceCache)
public:
    NRipResourceCache() = default;
    ~NRipResourceCache() override;
    // Asks the cached resource of source `id` to export into `folder`: its
    // answer, or 1 when there is no such resource.
    virtual int32_t ExportResource(const NString& id, NPath& folder, NString& name, uint64_t flags,
                                   NRipBasePtrArray* providers);
};
