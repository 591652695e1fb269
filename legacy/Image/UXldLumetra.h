#pragma once

// The 'XLD ' data file and memory buffer of a fabric simulation model, with
// creator 'Tvex' (see ULumetraDataFile.h for the layout and the results).

#include "ULumetraDataFile.h"

using UXldLumetra = TLumetraDataFile<0x584C4420 /* 'XLD ' */, 0x54766578 /* 'Tvex' */>;
