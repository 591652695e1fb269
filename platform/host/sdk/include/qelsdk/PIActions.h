/*
 * Declares the tables of C function pointers through which a plug-in builds keyed records, object
 * references and lists, has events played with them and reads what comes back. The usual path is
 * to Make a descriptor, fill it with Put calls, hand it to Play, read the reply with Get calls and
 * Free both. References choose the object that a query is about, while lists hold values by
 * position and can nest inside descriptors. The records at the end carry the same descriptors the
 * other way, into a plug-in being run and back out as its reply.
 */
#pragma once

// The four action suites: playing events and getting object properties
// (control), and making, filling and reading descriptors, references and
// lists. Results are 16-bit, 0 on success. What Make, Get*, HandleToDescriptor,
// AsHandle, Get and Play hand out belongs to the caller; Put* copies its
// argument, which stays the caller's.

#include "ASZString.h"
#include "PISuiteNames.h"
#include "SPBasic.h"
#include "SPMessages.h"

#ifdef __cplusplus
extern "C" {
#endif

// The structs behind these three pointers are only named here, so code using this header can reach
// their contents only through the procs. They are distinct types, and the compiler rejects a list
// passed where a reference is wanted.
typedef struct PIActionDescriptorRecord* PIActionDescriptor;
typedef struct PIActionReferenceRecord* PIActionReference;
typedef struct PIActionListRecord* PIActionList;
// A plain Handle, the same type PutAlias and GetAlias use, so the compiler can't tell a flattened
// descriptor from an alias.
typedef Handle PIDescriptorHandle;

// These ids are all uint32, so swapped arguments compile without a warning. Many values are four
// characters packed with the first in the highest byte: 'Item' is 0x49, 0x74, 0x65, 0x6D, giving
// 0x4974656D.
typedef uint32 DescriptorEventID;
typedef uint32 DescriptorClassID;
typedef uint32 DescriptorKeyID;
typedef uint32 DescriptorTypeID;
typedef uint32 DescriptorUnitID;
typedef uint32 DescriptorEnumID;
typedef uint32 DescriptorEnumTypeID;
typedef uint32 DescriptorFormID;

// A plain integer, not an enum. The same numbers 0, 1 and 2 arrive at a plug-in in
// PIActionParameters::playInfo.
typedef uint32 PIDialogPlayOptions;
#define plugInDialogDontDisplay 0 /* show the dialog only when needed */
#define plugInDialogDisplay 1
#define plugInDialogSilent 2

typedef uint32 PIDialogRecordOptions;

// Called once inside a history suspension; its result is kept with the step.
typedef SPErr (*PIActionSuspendProc)(void* data);
// Called after an event was played; the descriptor is the host's.
typedef void (*PIActionNotifyProc)(DescriptorEventID event, PIActionDescriptor descriptor,
                                   PIDialogRecordOptions options, void* data);


// Calls go by a member's place in the struct, so host and plug-ins must be built with the same
// order. Inserting or moving a member shifts those after it and makes already built plug-ins call
// the wrong proc.
typedef struct PSActionControlProcs {
    // The reply (may be none) is the caller's; `result` may be null.
    OSErr (*Play)(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor descriptor,
                  PIDialogPlayOptions options);
    // The reference says what to read, and the answer comes as a descriptor even for a single
    // property, so the caller still needs a key to take the value out.
    OSErr (*Get)(PIActionDescriptor* result, PIActionReference reference);
    OSErr (*StringIDToTypeID)(const char* stringID, DescriptorTypeID* typeID);
    // The caller provides the buffer and its size. This suite has no call that asks for the needed
    // length first.
    OSErr (*TypeIDToStringID)(DescriptorTypeID typeID, char* stringID, uint32 stringLength);
    // `data` must stay valid while the proc runs. The proc answers an SPErr but this call an
    // OSErr, so the two results have different types.
    OSErr (*SuspendHistory)(PIActionReference reference, PIActionSuspendProc proc, void* data,
                            ASZString name);
    // Both `proc` and `data` must stay valid for as long as the notification is registered, so a
    // plug-in has to remove it before its code or data goes away.
    OSErr (*AddNotify)(SPPluginRef plugin, DescriptorEventID event, PIActionNotifyProc proc, void* data);
    // Takes no proc or data: a registration is named by plug-in and event alone, so two procs of
    // one plug-in on the same event can't be told apart here.
    OSErr (*RemoveNotify)(SPPluginRef plugin, DescriptorEventID event);
} PSActionControlProcs;

typedef struct PSActionDescriptorProcs {
    OSErr (*Make)(PIActionDescriptor* descriptor);
    // Takes the pointer by value, so the caller's variable still holds the old address afterwards
    // and must not be used again.
    OSErr (*Free)(PIActionDescriptor descriptor);
    // Ask this before reading a value of unknown kind, as it tells which of the typed getters fits
    // the key.
    OSErr (*GetType)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorTypeID* type);
    // The only proc here that goes by index. Together with GetCount it lets a reader walk a
    // descriptor whose keys it doesn't know; the values are then read by key.
    OSErr (*GetKey)(PIActionDescriptor descriptor, uint32 index, DescriptorKeyID* key);
    // The answer is in `hasKey`; the return value only tells whether the question itself
    // succeeded.
    OSErr (*HasKey)(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean* hasKey);
    OSErr (*GetCount)(PIActionDescriptor descriptor, uint32* count);
    OSErr (*IsEqual)(PIActionDescriptor first, PIActionDescriptor second, Boolean* isEqual);
    OSErr (*Erase)(PIActionDescriptor descriptor, DescriptorKeyID key);
    OSErr (*Clear)(PIActionDescriptor descriptor);
    OSErr (*HandleToDescriptor)(PIDescriptorHandle handle, PIActionDescriptor* descriptor);
    // The handle is separate from the descriptor, and Free, which takes a descriptor, does not
    // dispose of it.
    OSErr (*AsHandle)(PIActionDescriptor descriptor, PIDescriptorHandle* handle);

    OSErr (*PutInteger)(PIActionDescriptor descriptor, DescriptorKeyID key, int32 value);
    OSErr (*PutFloat)(PIActionDescriptor descriptor, DescriptorKeyID key, double value);
    OSErr (*PutUnitFloat)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorUnitID unit,
                          double value);
    // No length is passed, so the text ends at its first zero byte. Bytes that may contain zeros
    // need PutData.
    OSErr (*PutString)(PIActionDescriptor descriptor, DescriptorKeyID key, const char* text);
    OSErr (*PutBoolean)(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean value);
    OSErr (*PutList)(PIActionDescriptor descriptor, DescriptorKeyID key, PIActionList list);
    // Fill the nested descriptor before this call: since a copy is stored, later changes to
    // `value` don't reach the outer one.
    OSErr (*PutObject)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID type,
                       PIActionDescriptor value);
    OSErr (*PutGlobalObject)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID type,
                             PIActionDescriptor value);
    // Type comes before value, and both are uint32, so a swapped pair compiles and stores the
    // wrong enumeration.
    OSErr (*PutEnumerated)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorEnumTypeID type,
                           DescriptorEnumID value);
    OSErr (*PutReference)(PIActionDescriptor descriptor, DescriptorKeyID key, PIActionReference reference);
    OSErr (*PutClass)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID type);
    OSErr (*PutGlobalClass)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID type);
    OSErr (*PutAlias)(PIActionDescriptor descriptor, DescriptorKeyID key, Handle alias);
    // For values beyond int32: 3000000000 is over the limit of 2147483647 and would not survive
    // PutInteger.
    OSErr (*PutInteger64)(PIActionDescriptor descriptor, DescriptorKeyID key, int64 value);
    OSErr (*PutData)(PIActionDescriptor descriptor, DescriptorKeyID key, int32 length, void* data);
    OSErr (*PutZString)(PIActionDescriptor descriptor, DescriptorKeyID key, ASZString zstring);

    // Fixed-size values take one call, text takes two: a string of 5 bytes reports length 5, and
    // GetString needs a maxLength of 6 to return it whole.
    OSErr (*GetInteger)(PIActionDescriptor descriptor, DescriptorKeyID key, int32* value);
    OSErr (*GetFloat)(PIActionDescriptor descriptor, DescriptorKeyID key, double* value);
    OSErr (*GetUnitFloat)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorUnitID* unit,
                          double* value);
    // Bytes without the terminator.
    OSErr (*GetStringLength)(PIActionDescriptor descriptor, DescriptorKeyID key, uint32* length);
    // Writes at most maxLength - 1 bytes and a terminator.
    OSErr (*GetString)(PIActionDescriptor descriptor, DescriptorKeyID key, char* text, uint32 maxLength);
    OSErr (*GetBoolean)(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean* value);
    OSErr (*GetList)(PIActionDescriptor descriptor, DescriptorKeyID key, PIActionList* list);
    OSErr (*GetObject)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID* type,
                       PIActionDescriptor* value);
    OSErr (*GetGlobalObject)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID* type,
                             PIActionDescriptor* value);
    OSErr (*GetEnumerated)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorEnumTypeID* type,
                           DescriptorEnumID* value);
    OSErr (*GetReference)(PIActionDescriptor descriptor, DescriptorKeyID key, PIActionReference* reference);
    OSErr (*GetClass)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID* type);
    OSErr (*GetGlobalClass)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID* type);
    OSErr (*GetAlias)(PIActionDescriptor descriptor, DescriptorKeyID key, Handle* alias);
    OSErr (*GetInteger64)(PIActionDescriptor descriptor, DescriptorKeyID key, int64* value);
    OSErr (*GetDataLength)(PIActionDescriptor descriptor, DescriptorKeyID key, int32* length);
    // Has no size argument, so the buffer must already hold the number of bytes GetDataLength
    // reports.
    OSErr (*GetData)(PIActionDescriptor descriptor, DescriptorKeyID key, void* data);
    OSErr (*GetZString)(PIActionDescriptor descriptor, DescriptorKeyID key, ASZString* zstring);
} PSActionDescriptorProcs;

// Reference forms.
#define formClass 0x436C7373      /* 'Clss' */
// The form decides which getter applies, so formEnumerated goes with GetEnumerated. A formClass
// element carries nothing beyond its class, which GetDesiredClass reads.
#define formEnumerated 0x456E6D72 /* 'Enmr' */
#define formIdentifier 0x49646E74 /* 'Idnt' */
#define formIndex 0x696E6478      /* 'indx' */
#define formOffset 0x72656C65     /* 'rele' */
#define formProperty 0x70726F70   /* 'prop' */
#define formName 0x6E616D65       /* 'name' */

// A reference names its object first and the containers after it
// (a property, then the document it belongs to).
typedef struct PSActionReferenceProcs {
    OSErr (*Make)(PIActionReference* reference);
    OSErr (*Free)(PIActionReference reference);
    // The getters take no index and so look at one element. To read a whole reference, read this
    // element, call GetContainer for the rest and repeat until there is none, freeing each
    // container obtained.
    OSErr (*GetForm)(PIActionReference reference, DescriptorFormID* form);
    OSErr (*GetDesiredClass)(PIActionReference reference, DescriptorClassID* desiredClass);
    OSErr (*PutName)(PIActionReference reference, DescriptorClassID desiredClass, const char* name);
    OSErr (*PutIndex)(PIActionReference reference, DescriptorClassID desiredClass, uint32 index);
    // Has the same parameter types as PutIndex, so confusing a position with an identifier goes
    // unnoticed by the compiler.
    OSErr (*PutIdentifier)(PIActionReference reference, DescriptorClassID desiredClass, uint32 identifier);
    // Signed, unlike index and identifier, so an offset can point backwards as well as forwards.
    OSErr (*PutOffset)(PIActionReference reference, DescriptorClassID desiredClass, int32 offset);
    OSErr (*PutEnumerated)(PIActionReference reference, DescriptorClassID desiredClass,
                           DescriptorEnumTypeID type, DescriptorEnumID value);
    OSErr (*PutProperty)(PIActionReference reference, DescriptorClassID desiredClass, DescriptorKeyID key);
    OSErr (*PutClass)(PIActionReference reference, DescriptorClassID desiredClass);
    OSErr (*GetNameLength)(PIActionReference reference, uint32* length);
    OSErr (*GetName)(PIActionReference reference, char* name, uint32 maxLength);
    OSErr (*GetIndex)(PIActionReference reference, uint32* index);
    OSErr (*GetIdentifier)(PIActionReference reference, uint32* identifier);
    OSErr (*GetOffset)(PIActionReference reference, int32* offset);
    OSErr (*GetEnumerated)(PIActionReference reference, DescriptorEnumTypeID* type, DescriptorEnumID* value);
    OSErr (*GetProperty)(PIActionReference reference, DescriptorKeyID* key);
    // The reference without its first element; none when nothing is left.
    OSErr (*GetContainer)(PIActionReference reference, PIActionReference* container);
    OSErr (*PutNameZString)(PIActionReference reference, DescriptorClassID desiredClass, ASZString name);
    OSErr (*GetNameZString)(PIActionReference reference, ASZString* name);
} PSActionReferenceProcs;

// Mirrors the descriptor suite with positions in place of keys. GetType works per index, so one
// list can mix kinds of values.
typedef struct PSActionListProcs {
    OSErr (*Make)(PIActionList* list);
    OSErr (*Free)(PIActionList list);
    OSErr (*GetType)(PIActionList list, uint32 index, DescriptorTypeID* type);
    OSErr (*GetCount)(PIActionList list, uint32* count);
    // The Put procs take no index: a list is built in the order of the calls, and this table has
    // no proc to replace or remove an entry.
    OSErr (*PutInteger)(PIActionList list, int32 value);
    OSErr (*PutFloat)(PIActionList list, double value);
    OSErr (*PutUnitFloat)(PIActionList list, DescriptorUnitID unit, double value);
    OSErr (*PutString)(PIActionList list, const char* text);
    OSErr (*PutBoolean)(PIActionList list, Boolean value);
    // The receiving list comes first. Both arguments have the same type, so swapping them compiles
    // and puts the outer list into the inner one.
    OSErr (*PutList)(PIActionList list, PIActionList value);
    OSErr (*PutObject)(PIActionList list, DescriptorClassID type, PIActionDescriptor value);
    OSErr (*PutEnumerated)(PIActionList list, DescriptorEnumTypeID type, DescriptorEnumID value);
    OSErr (*PutReference)(PIActionList list, PIActionReference value);
    OSErr (*PutClass)(PIActionList list, DescriptorClassID value);
    OSErr (*PutAlias)(PIActionList list, Handle value);
    OSErr (*PutInteger64)(PIActionList list, int64 value);
    OSErr (*PutZString)(PIActionList list, ASZString value);
    OSErr (*GetInteger)(PIActionList list, uint32 index, int32* value);
    OSErr (*GetFloat)(PIActionList list, uint32 index, double* value);
    OSErr (*GetUnitFloat)(PIActionList list, uint32 index, DescriptorUnitID* unit, double* value);
    OSErr (*GetStringLength)(PIActionList list, uint32 index, uint32* length);
    OSErr (*GetString)(PIActionList list, uint32 index, char* text, uint32 maxLength);
    OSErr (*GetBoolean)(PIActionList list, uint32 index, Boolean* value);
    OSErr (*GetList)(PIActionList list, uint32 index, PIActionList* value);
    OSErr (*GetObject)(PIActionList list, uint32 index, DescriptorClassID* type, PIActionDescriptor* value);
    OSErr (*GetEnumerated)(PIActionList list, uint32 index, DescriptorEnumTypeID* type,
                           DescriptorEnumID* value);
    OSErr (*GetReference)(PIActionList list, uint32 index, PIActionReference* value);
    OSErr (*GetClass)(PIActionList list, uint32 index, DescriptorClassID* value);
    OSErr (*GetAlias)(PIActionList list, uint32 index, Handle* value);
    OSErr (*GetInteger64)(PIActionList list, uint32 index, int64* value);
    OSErr (*GetZString)(PIActionList list, uint32 index, ASZString* value);
} PSActionListProcs;

// "Do It" to an automation plug-in: the play and record options and the
// play's descriptor (a copy the plug-in may keep or free); whatever is in
// `descriptor` after the call is the reply, owned by the play's caller.
typedef struct PIActionParameters {
    int32 playInfo;   // 0 dialog when needed, 1 display, 2 silent
    int32 recordInfo;
    // A plug-in that answers with its own descriptor frees the one it finds here, if not null, and
    // then stores the new one, as doIt in the probe does. Skipping the free leaks the copy;
    // storing nothing sends the input back as the reply. Once stored, the new descriptor must not
    // be freed by the plug-in.
    PIActionDescriptor descriptor;
} PIActionParameters;

typedef struct PSActionsPlugInMessage {
    // Must stay the first member. The entry point gets an untyped pointer, reads it as
    // SPMessageData to find the basic suite, and only after checking caller and selector casts the
    // same address to this type.
    SPMessageData d;
    // A pointer, so a descriptor the plug-in stores through it is seen by the side that sent the
    // message.
    PIActionParameters* actionParameters;
} PSActionsPlugInMessage;

#ifdef __cplusplus
}
#endif
