#pragma once

// The channel map a separated image carries: the input's map (or one of zero
// bytes when it has none) turned into a multichannel map whose only colour
// channels are the output's bands, as extra channels (bands 0 to 31).

#include <vips/vips.h>

namespace qelvips {

// Sets "photoshop-channel-map" on `out` for `bands` bands, starting from the
// map `in` carries. 0 or -1.
int SetSeparationChannelMap(VipsImage* in, VipsImage* out, int bands);

} // namespace qelvips
