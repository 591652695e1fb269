#pragma once

// Owners of the host objects a scripting function makes or receives: each
// frees its object through the suite it was given when it goes, so that
// every path out of a function leaves nothing behind. Internal to the
// scripting functions.

#include "qelsdk/PIUSuites.h"

#include <utility>

namespace psactions {

template <class Suite, class Object> class Owned {
public:
    explicit Owned(const Suite* suite) : _suite(suite) {}
    ~Owned() { reset(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Object get() const { return _object; }
    operator Object() const { return _object; }
    explicit operator bool() const { return _object != nullptr; }
    // A place for a new object; whatever was held is freed first.
    Object* put()
    {
        reset();
        return &_object;
    }
    // Hands the object over to the caller.
    Object release() { return std::exchange(_object, nullptr); }
    void reset()
    {
        if (_object)
            free(_suite, _object);
        _object = nullptr;
    }

private:
    static void free(const PSActionDescriptorProcs* s, PIActionDescriptor d) { s->Free(d); }
    static void free(const PSActionReferenceProcs* s, PIActionReference r) { s->Free(r); }
    static void free(const PSActionListProcs* s, PIActionList l) { s->Free(l); }
    static void free(const ASZStringSuite* s, ASZString z) { s->Release(z); }
    const Suite* _suite;
    Object _object = nullptr;
};

using Desc = Owned<PSActionDescriptorProcs, PIActionDescriptor>;
using Ref = Owned<PSActionReferenceProcs, PIActionReference>;
using List = Owned<PSActionListProcs, PIActionList>;
using ZStr = Owned<ASZStringSuite, ASZString>;

// Rounding half away from zero, then truncation.
inline double roundHalfAway(double v) { return double(int64_t(v >= 0 ? v + 0.5 : v - 0.5)); }

// A host call's code, widened with its sign.
inline int32_t widen(OSErr e) { return int32_t(e); }

} // namespace psactions
