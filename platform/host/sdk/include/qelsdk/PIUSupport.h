#pragma once

// Support routines compiled into each plug-in: reading one item (or the
// whole descriptor with key 0) of the target or the n-th object of a class,
// reading one item of a descriptor, aliases to paths and back, and owners
// that free references and descriptors when they go out of scope.

#include "PIUSuites.h"

// Reads the item of `key` into `value` by its type; `extra` receives the
// unit ('UntF'), the enumeration type ('enum') or the class ('Objc', 'GlbO')
// and, for 'TEXT', points to the buffer size (uint32). A required extra that
// is null gives 'Parm'; an absent key gives 0 and writes nothing; an
// unhandled type gives '!IMP'. Texts come as the host's plain C text.
SPErr PIUGetSingleItemFromDescriptor(PIActionDescriptor descriptor, DescriptorKeyID key, void* value, void* extra);
// The item of `key` of the target object of the class; with key 0 the
// whole descriptor (the caller's) goes into *(PIActionDescriptor*)value.
SPErr PIUGetInfo(DescriptorClassID cls, DescriptorKeyID key, void* value, void* extra);
SPErr PIUGetInfoByIndex(uint32 index, DescriptorClassID cls, DescriptorKeyID key, void* value, void* extra);

// The UTF-8 path an alias holds; an empty text (and a non-zero code) when
// it cannot be read. Nothing is written when the buffer is null.
SPErr AliasToFullPath(Handle alias, char* fullPath, int32 maxLength);
// A new alias handle (the caller's) for the file reference.
SPErr FSRefToAlias(const FSRef* file, Handle* alias);
// File references to paths and back, through the host's table.
SPErr SPFileSpecFromPath(const char* utf8Path, SPPlatformFileSpecification* spec);
SPErr SPFileSpecToPath(const SPPlatformFileSpecification* spec, char* buffer, uint32 size);

class Auto_Ref {
public:
    Auto_Ref();
    ~Auto_Ref();
    Auto_Ref(const Auto_Ref&) = delete;
    Auto_Ref& operator=(const Auto_Ref&) = delete;
    PIActionReference get() const { return _ref; }
    operator PIActionReference() const { return _ref; }

private:
    PIActionReference _ref = nullptr;
};

class Auto_Desc {
public:
    // Makes a new descriptor, or takes one over when `adopt` is given.
    Auto_Desc();
    explicit Auto_Desc(PIActionDescriptor adopt);
    ~Auto_Desc();
    Auto_Desc(const Auto_Desc&) = delete;
    Auto_Desc& operator=(const Auto_Desc&) = delete;
    PIActionDescriptor get() const { return _desc; }
    operator PIActionDescriptor() const { return _desc; }
    // A place for a reply; whatever was held is freed first.
    PIActionDescriptor* put();

private:
    PIActionDescriptor _desc = nullptr;
};
