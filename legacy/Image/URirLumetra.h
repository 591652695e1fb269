#pragma once

// The 'RIR ' autorestore file and memory buffer of a fabric simulation
// model, with creator 'Tvex' (see ULumetraDataFile.h for the layout and the
// results).

#include "ULumetraDataFile.h"

using URirLumetra = TLumetraDataFile<0x52495220 /* 'RIR ' */, 0x54766578 /* 'Tvex' */>;
