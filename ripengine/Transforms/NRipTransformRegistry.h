#pragma once

// The element registry: the 41 element names of a "Transformations" list and,
// at the same index, the run-time class record of the transform made from
// each. Names compare without case, in table order; "ConvertProfiles" and
// "ConvertProfile" make the same class. The records are constant data and
// the table is built on first use, so it never depends on the order in which
// the library's files are initialised.

#include "NBaseObject.h"

#include <cstdint>
#include <string>

namespace NRipTransformRegistry {

constexpr int32_t kCount = 41;

// The element names, by index.
extern const char* const kDefaultFiltersStr[kCount];

// The class records, by index.
const NRuntimeClass* const* typeObjectsTable();

// The index of the first name equal to `name` without case, or -1.
int32_t IndexOf(const std::string& name);

// Puts another class at one index for the life of the object (a seam for
// tests of the loading: a class with validators in place of one without).
class TScopedClass {
public:
    TScopedClass(int32_t index, const NRuntimeClass* record);
    ~TScopedClass();
    TScopedClass(const TScopedClass&) = delete;
    TScopedClass& operator=(const TScopedClass&) = delete;

private:
    int32_t _index;
    const NRuntimeClass* _previous = nullptr;
};

} // namespace NRipTransformRegistry
