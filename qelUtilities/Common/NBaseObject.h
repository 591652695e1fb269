#pragma once

#include <cstdint>

class NBaseObject;

// One static record per class that declares one: the class's name, the size
// of an instance, a factory and the getter of the record its class names as
// base. Records are compared by identity; there is no lookup by name, and
// every deliverable that compiles a class has its own record of it.
//
// The record is constant-initialised, so it is valid before any static
// initialiser runs and the order of initialisation across files never matters.
struct NRuntimeClass {
    using Factory = NBaseObject* (*)();
    using BaseGetter = const NRuntimeClass* (*)();

    const char* _className;      // the class name exactly as spelled in the code
    int32_t _objectSize;         // sizeof one instance
    uint32_t _schema;            // always 0xFFFF; nothing reads it
    Factory _pfnCreateObject;    // null for a class that cannot be made this way
    BaseGetter _pfnGetBaseClass; // null only in the root record

    // True when this record is `target` or names it as a base, directly or
    // through its ancestors' records. A null target gives false.
    bool IsDerivedFrom(const NRuntimeClass* target) const;

    // A new default-made instance owned by the caller, or null when the
    // record has no factory or the constructor throws.
    NBaseObject* CreateObject() const;
};

// Declares the record members of class `cls` (inside the class body).
#define NDECLARE_DYNAMIC(cls)                                                                                \
public:                                                                                                      \
    static const NRuntimeClass class##cls;                                                                   \
    static const NRuntimeClass* GetThisClass()                                                               \
    {                                                                                                        \
        return &class##cls;                                                                                  \
    }                                                                                                        \
    const NRuntimeClass* GetRuntimeClass() const override                                                    \
    {                                                                                                        \
        return &class##cls;                                                                                  \
    }                                                                                                        \
    static const NRuntimeClass* _GetBaseClass();                                                             \
    static NBaseObject* CreateObject();

// Defines the record of `cls`, naming `base` (the nearest ancestor with a
// record) as its base. Goes into the class's source file.
#define NIMPLEMENT_DYNAMIC(cls, base)                                                                        \
    NBaseObject* cls::CreateObject()                                                                         \
    {                                                                                                        \
        return new cls;                                                                                      \
    }                                                                                                        \
    NIMPLEMENT_RECORD_(cls, base, &cls::CreateObject)

// As NIMPLEMENT_DYNAMIC for a class that is not made by name: its record has
// no factory and its CreateObject answers null.
#define NIMPLEMENT_DYNAMIC_NOFACTORY(cls, base)                                                              \
    NBaseObject* cls::CreateObject()                                                                         \
    {                                                                                                        \
        return nullptr;                                                                                      \
    }                                                                                                        \
    NIMPLEMENT_RECORD_(cls, base, nullptr)

// The base getter and the record itself, shared by the two above.
#define NIMPLEMENT_RECORD_(cls, base, factory)                                                               \
    const NRuntimeClass* cls::_GetBaseClass()                                                                \
    {                                                                                                        \
        return base::GetThisClass();                                                                         \
    }                                                                                                        \
    constinit const NRuntimeClass cls::class##cls = {#cls, static_cast<int32_t>(sizeof(cls)), 0xFFFF,        \
                                                     factory, &cls::_GetBaseClass};

// Root of the framework classes. It holds no data and is abstract: only
// derived classes are made. Objects are owned by their creator and deleted
// through the virtual destructor.
class NBaseObject {
public:
    NBaseObject() = default;
    NBaseObject(const NBaseObject&) = default;

    virtual const NRuntimeClass* GetRuntimeClass() const;
    virtual ~NBaseObject() = 0;
    // Copies the source's state into this object. The root copies nothing; a
    // copyable class declares a Clone of its own type, which hides this one.
    virtual void Clone(NBaseObject& source);

    NBaseObject& operator=(const NBaseObject& other);

    // True when the object's class is that of `target` or derives from it.
    bool IsKindOf(const NRuntimeClass* target) const;

    static const NRuntimeClass classNBaseObject;
    static const NRuntimeClass* GetThisClass() { return &classNBaseObject; }
};
