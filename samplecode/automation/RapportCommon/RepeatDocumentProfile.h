#pragma once

// The ICC profile a repeat plug-in's document embeds. Grey, bitmap, HSB,
// HSL, indexed and multichannel documents carry none the repeat uses, so
// nothing is asked for them; the others are read through the resources
// helper as every run reads a document's profile.

#include "ResourcesHelperCaller.h"
#include "TProfileDesc.h"

#include <cstdint>

namespace rapportcommon {

// True with `profile` describing the embedded profile of the document of
// colour mode `mode` (a four-character code); false when it has none. The
// helper's failure is thrown as an int32_t.
bool ReadEmbeddedProfile(ResourcesHelperCaller& caller, uint32_t mode, TProfileDesc& profile);

} // namespace rapportcommon
