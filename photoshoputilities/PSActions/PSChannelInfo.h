#pragma once

// The channel list of the target document in the host's channel order:
// one TChannelInfo per channel with its marked UTF-8 name, item index,
// visibility and either its alpha or spot options (opacity, what the
// colour indicates, display colour rounded to whole components) or, for
// the colour-mode channels, a display colour fixed by the document mode.

#include "PSActionsBase.h"
#include "TChannelInfo.h"

#include <vector>

// Clears the list and lists channels 1 .. count; the records before a
// failure stay in the list.
int32_t PSGetChannelInfo(int32_t count, std::vector<TChannelInfo>& channels);
