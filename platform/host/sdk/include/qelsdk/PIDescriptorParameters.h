#pragma once

// The descriptor handed to filter, import and format plug-ins, and the
// token readers and writers over descriptor handles.

#include "PIActions.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PIOpaqueReadToken* PIReadDescriptor;
typedef struct PIOpaqueWriteToken* PIWriteDescriptor;
typedef int32 PIFlags;
typedef uint8 Str255[256]; // length-prefixed

typedef struct ReadDescriptorProcs {
    int16 readDescriptorProcsVersion;
    int16 numReadDescriptorProcs;
    PIReadDescriptor (*openReadDescriptorProc)(PIDescriptorHandle handle, const DescriptorKeyID* expectedKeys);
    // -1715 when keys of the expected list were not read.
    OSErr (*closeReadDescriptorProc)(PIReadDescriptor token);
    Boolean (*getKeyProc)(PIReadDescriptor token, DescriptorKeyID* key, DescriptorTypeID* type, PIFlags* flags);
    OSErr (*getIntegerProc)(PIReadDescriptor token, int32* value);
    OSErr (*getFloatProc)(PIReadDescriptor token, double* value);
    OSErr (*getUnitFloatProc)(PIReadDescriptor token, DescriptorUnitID* unit, double* value);
    OSErr (*getBooleanProc)(PIReadDescriptor token, Boolean* value);
    OSErr (*getTextProc)(PIReadDescriptor token, Handle* text);
    OSErr (*getAliasProc)(PIReadDescriptor token, Handle* alias);
    OSErr (*getEnumeratedProc)(PIReadDescriptor token, DescriptorEnumID* value);
    OSErr (*getClassProc)(PIReadDescriptor token, DescriptorClassID* value);
    OSErr (*getSimpleReferenceProc)(PIReadDescriptor token, void* reference);
    // The next element of the list under the current key.
    OSErr (*getObjectProc)(PIReadDescriptor token, DescriptorClassID* cls, PIDescriptorHandle* object);
    // Elements of the list under the current key.
    OSErr (*getCountProc)(PIReadDescriptor token, uint32* count);
    // Length-prefixed, at most 255 bytes.
    OSErr (*getStringProc)(PIReadDescriptor token, Str255* value);
    OSErr (*getPinnedIntegerProc)(PIReadDescriptor token, int32 min, int32 max, int32* value);
    OSErr (*getPinnedFloatProc)(PIReadDescriptor token, const double* min, const double* max, double* value);
    OSErr (*getPinnedUnitFloatProc)(PIReadDescriptor token, const double* min, const double* max,
                                   DescriptorUnitID* unit, double* value);
} ReadDescriptorProcs;

typedef struct WriteDescriptorProcs {
    int16 writeDescriptorProcsVersion;
    int16 numWriteDescriptorProcs;
    PIWriteDescriptor (*openWriteDescriptorProc)(void);
    OSErr (*closeWriteDescriptorProc)(PIWriteDescriptor token, PIDescriptorHandle* handle);
    OSErr (*putIntegerProc)(PIWriteDescriptor token, DescriptorKeyID key, int32 value);
    OSErr (*putFloatProc)(PIWriteDescriptor token, DescriptorKeyID key, const double* value);
    OSErr (*putUnitFloatProc)(PIWriteDescriptor token, DescriptorKeyID key, DescriptorUnitID unit, const double* value);
    OSErr (*putBooleanProc)(PIWriteDescriptor token, DescriptorKeyID key, Boolean value);
    OSErr (*putTextProc)(PIWriteDescriptor token, DescriptorKeyID key, Handle text);
    OSErr (*putAliasProc)(PIWriteDescriptor token, DescriptorKeyID key, Handle alias);
    OSErr (*putEnumeratedProc)(PIWriteDescriptor token, DescriptorKeyID key, DescriptorTypeID type, DescriptorEnumID value);
    OSErr (*putClassProc)(PIWriteDescriptor token, DescriptorKeyID key, DescriptorTypeID type);
    OSErr (*putSimpleReferenceProc)(PIWriteDescriptor token, DescriptorKeyID key, const void* reference);
    // Appends to the list that PutCount started under the key.
    OSErr (*putObjectProc)(PIWriteDescriptor token, DescriptorKeyID key, DescriptorClassID cls, PIDescriptorHandle object);
    // Starts a list of n elements under the key.
    OSErr (*putCountProc)(PIWriteDescriptor token, DescriptorKeyID key, uint32 count);
    OSErr (*putStringProc)(PIWriteDescriptor token, DescriptorKeyID key, const Str255 value);
} WriteDescriptorProcs;

typedef struct PIDescriptorParameters {
    int16 descriptorParametersVersion;
    int16 playInfo;
    int16 recordInfo;
    PIDescriptorHandle descriptor; // read at start; the reply is what is left here
    WriteDescriptorProcs* writeDescriptorProcs;
    ReadDescriptorProcs* readDescriptorProcs;
} PIDescriptorParameters;

#ifdef __cplusplus
}
#endif
