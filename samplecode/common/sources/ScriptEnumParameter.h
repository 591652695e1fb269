#pragma once

// A plug-in's one enumerated script parameter (a mode): read from the
// action parameters of "Do It" together with the play option, and recorded
// back as a new descriptor holding only it, with record option 0 (the
// dialog optional). Reading leaves what the message does not carry as it
// was; writing answers the host's first failure, 0 without parameters.

#include <qelsdk/PIActions.h>

namespace qelframe {

void ReadScriptEnum(PSActionsPlugInMessage* message, DescriptorKeyID key, int32& playOption,
                    DescriptorEnumID& value);
int32 WriteScriptEnum(PSActionsPlugInMessage* message, DescriptorKeyID key, DescriptorEnumTypeID type,
                      DescriptorEnumID value);

} // namespace qelframe
