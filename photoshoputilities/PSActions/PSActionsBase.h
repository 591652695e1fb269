#pragma once

// What every host scripting function shares: its own result codes, the
// host-string conversions (texts out are UTF-8 with the byte-order mark
// EF BB BF and a NUL, "marked UTF-8"; texts in are read as NString and
// handed to the host as UTF-16), the single-item reader that converts
// texts, the readers by index and by enumeration, the host's error text
// and the selection of an object by a reference. Every function frees each
// host object it made or received, on every path; the first failing host
// call ends a function and its code is returned unchanged. Suites not given
// as arguments come from the process-wide holders (whose failed
// acquisition throws the host's code as an int32, not caught here).

#include "qelsdk/PIUSupport.h"

#include <cstdint>

// A text could not be converted, or did not fit the caller's buffer.
constexpr int32_t kPSErrText = 0x5041524D; // 'PARM'
// A required output was missing (or the basic suite is missing).
constexpr int32_t kPSErrParam = 0x5061726D; // 'Parm'
// A descriptor item of a type the single-item reader does not handle.
constexpr int32_t kPSErrNotImplemented = 0x21494D50; // '!IMP'
// No document descriptor came back.
constexpr int32_t kPSErrNoDescriptor = -1;
// A caller's buffer of layer identifiers is full.
constexpr int32_t kPSErrBufferFull = -148;

// A host string of the caller's text (the caller releases it); false when
// the host refuses it.
bool CString2ASZString(const char* text, ASZString* zstring, const ASZStringSuite* suite = nullptr);
// The host string as marked UTF-8 with its NUL into `buffer` of `size`
// bytes; false (buffer untouched) when it does not fit or cannot be read.
bool ASZString2CString(ASZString zstring, char* buffer, uint32_t size, const ASZStringSuite* suite = nullptr);

// As PIUGetSingleItemFromDescriptor, with 'TEXT' read as a host string and
// handed out as marked UTF-8 (`extra` points to the buffer size, uint32).
int32_t PIUGetSingleItemFromDescriptorUnicode(PIActionDescriptor descriptor, DescriptorKeyID key, void* value,
                                              void* extra);
// The item of `key` of the index-th object of the class (texts as marked
// UTF-8); with key 0 the whole reply goes into *(PIActionDescriptor*)value.
int32_t PIUGetInfoByIndexUnicode(uint32_t index, DescriptorClassID cls, DescriptorKeyID key, void* value,
                                 void* extra);
// The same for the object named by an 'Ordn' enumeration value (texts as
// the host's plain C text).
int32_t PIUGetInfoByEnum(DescriptorClassID cls, DescriptorKeyID key, DescriptorEnumID value, void* out,
                         void* extra);

// The host's error text ('Msge') of a reply into the buffer; 0 without
// touching it when there is no descriptor or no message.
int32_t PSGetErrorStringFromDescriptor(const PSActionDescriptorProcs* descriptorProcs, PIActionDescriptor descriptor,
                                       char* buffer, uint32_t size);

// Plays 'slct' (silent) of the object the reference names; with `extend`
// the descriptor also holds 'Extd' true.
int32_t PSClassSelect(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                      const PSActionReferenceProcs* reference, DescriptorClassID cls, bool extend);
int32_t PSClassSelectByIndex(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                             const PSActionReferenceProcs* reference, DescriptorClassID cls, uint32_t index,
                             bool extend);
// The name goes to the host as a host string; 'PARM' (nothing played) when
// it cannot be converted.
int32_t PSClassSelectByName(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                            const PSActionReferenceProcs* reference, DescriptorClassID cls, const char* name,
                            bool extend);
int32_t PSClassSelectByID(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                          const PSActionReferenceProcs* reference, DescriptorClassID cls, uint32_t identifier,
                          bool extend);
int32_t PSClassSelectByEnum(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                            const PSActionReferenceProcs* reference, DescriptorClassID cls,
                            DescriptorEnumTypeID type, DescriptorEnumID value, bool extend);
