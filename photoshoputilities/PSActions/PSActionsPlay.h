#pragma once

// The shape every play function shares: make the event descriptor, name
// the object in a reference put under 'null' (when a namer is given), put
// the further items, play, and free the reply, descriptors and references
// on every path. Internal to the scripting functions.

#include "PSActionsObjects.h"

#include <functional>
#include <string>

namespace psactions {

using Namer = std::function<int32_t(PIActionReference)>;
using Filler = std::function<int32_t(PIActionDescriptor)>;

int32_t playOn(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
               const PSActionReferenceProcs* reference, DescriptorEventID event, uint32_t option, const Namer& name,
               const Filler& more = {});

// 'Shw ' or 'Hd  ' (silent) with, under 'null', a list of the references
// the adder puts into it.
int32_t showHide(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                 const PSActionReferenceProcs* reference, const PSActionListProcs* list, bool visible,
                 const std::function<int32_t(PIActionList)>& add);
// The same with one reference that the namer fills.
int32_t showHideOne(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                    const PSActionReferenceProcs* reference, const PSActionListProcs* list, bool visible,
                    const Namer& name);

// A host string of the text put under the key; 'PARM' when it cannot be made.
int32_t putText(const PSActionDescriptorProcs* descriptor, PIActionDescriptor d, DescriptorKeyID key,
                const char* text);

// UTF-16 code units as marked UTF-8 (the byte-order mark, then the text).
std::string markedUtf8(const ASUnicode* units, size_t count);

// The code of a string identifier.
int32_t typeID(const PSActionControlProcs* control, const char* stringID, DescriptorTypeID* id);

} // namespace psactions
