#pragma once

// The older model's colorations kept as document resources: the
// collection's header stream under 'Cols' (index 1) and each coloration's
// stream under 'Colo' (its index + 1); the extensions likewise under 'Clxs'
// and 'Clxo'. Streams are read bounded by their resource's size.
//
// Reading a collection appends the stored colorations to what it holds; no
// resource leaves an object as it is (0). Writing makes every handle before
// anything is removed (-108 when the host refuses one); a failure to remove
// or write the header is thrown as its int16 code; the result is that of the
// item list's write. Writing one coloration puts it after the others.

#include "ResourcesHelperCaller.h"

class CColoration;
class CColorationEXT;
class CColorations;
class CColorationsEXT;
class CMemoryController;

int16 ReadColorationsResource(ResourcesHelperCaller* caller, CMemoryController* controller, CColorations* colorations);
int16 WriteColorationsResource(ResourcesHelperCaller* caller, CMemoryController* controller, CColorations* colorations);
int16 ReadColorationResource(ResourcesHelperCaller* caller, CColoration* coloration, int32 index);
int16 WriteColorationResource(ResourcesHelperCaller* caller, CColoration* coloration, int32 index);

int16 ReadColorationsEXTResource(ResourcesHelperCaller* caller, CMemoryController* controller,
                                 CColorationsEXT* colorations);
int16 WriteColorationsEXTResource(ResourcesHelperCaller* caller, CMemoryController* controller,
                                  CColorationsEXT* colorations);
int16 ReadColorationEXTResource(ResourcesHelperCaller* caller, CColorationEXT* coloration, int32 index);
int16 WriteColorationEXTResource(ResourcesHelperCaller* caller, CColorationEXT* coloration, int32 index);
