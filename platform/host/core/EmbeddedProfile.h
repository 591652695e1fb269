#pragma once

// The ICC profile a new document embeds: the profile of the document's
// profile name when the colour-management framework knows it, else the
// framework's working profile of the document's mode. Modes without a
// colour profile (bitmap, indexed, multichannel, duotone, HSB, HSL) embed
// nothing.

#include "Document.h"

namespace qelhost {

void EmbedWorkingProfile(Document& doc);

} // namespace qelhost
