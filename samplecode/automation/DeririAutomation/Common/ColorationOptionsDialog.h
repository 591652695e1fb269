#pragma once

// The coloration options dialog's operations on coloration names, which the
// plug-in's run, the colorations panels and the synchronisation share to
// make and check names: a name is the coloration's "Name" attribute, and
// two names are the same when they differ only in ASCII letter case.
//
// SearchColorationName answers the first coloration of the collection, in
// its order, other than the one to leave out (by identity; null leaves none
// out) whose name equals the given one; null when there is none or no
// collection. With a location mask only colorations whose "Location" class
// is in the mask count: "Local" 1, "Remote" 2, "Binary" 4 (any letter
// case); "Embeded", another text and no location give 0 and never match.
// ValidateColorationName refuses an empty name and one another coloration
// has, with the error alert of string 16016; without a collection every
// other name is valid.

#include "NColoration.h"
#include "NColorations.h"
#include "NString.h"

#include <qelsdk/SPBasic.h>

#include <cstdint>

class ColorationOptionsDialog {
public:
    static bool ValidateColorationName(SPPluginRef plugin, NColorations* colorations, NColoration* coloration,
                                       const NString& name);
    static NColoration* SearchColorationName(SPPluginRef plugin, NColorations* colorations,
                                             const NColoration* coloration, const NString& name);
    static NColoration* SearchColorationName(SPPluginRef plugin, NColorations* colorations,
                                             const NColoration* coloration, const NString& name,
                                             uint32_t locationMask);
};
