#pragma once

// A card's colour decisions over the colorations it shows (an element
// shows the coloration of the colorations document at its data index,
// unless that is -1).
//
// CardRipSettings: the one ink scheme that the colorations of the card's
// filter rectangles agree on (envelopes are not looked at), owned by the
// ink-scheme folder. Two schemes agree when their separation-engine
// configurations have the same version and input space and, for version 1,
// the same "BaseConfig", for version 2 the same "Configuration"; other
// versions never agree. A coloration without ink setting disagrees with one
// that has a scheme, in either order; an ink setting whose name the folder
// does not know is passed over. Without a loaded folder: no scheme,
// consistent, 0 and no fallback. Otherwise, when no scheme is held at the
// end and the fallback is allowed, the first local scheme. -36 when an
// index names no coloration of the document (what was decided stays).
//
// CalculateLayerSpaceAndProfile: the host space (0 RGB, 2 CMYK, 3 Lab, 4
// gray) and "ProfileName" that every coloration shown on the card (filter
// rectangles, then envelopes) shares, with intent and black point
// compensation -1 (not set); when they differ, Lab without profile, intent
// 2, black point compensation 1 and the mixed flag set. No coloration shown:
// space 0, no name, not mixed.

#include "NString.h"

#include <cstdint>

class CCard;
class NColorations;
class NInkScheme;

class UCard {
public:
    static constexpr int16_t kMissingColoration = -36;

    UCard() = delete;

    static int16_t CardRipSettings(CCard* card, NColorations* colorations, NInkScheme** scheme,
                                   uint8_t* consistent, uint8_t noLocalFallback);
    static int16_t CalculateLayerSpaceAndProfile(CCard* card, NColorations* colorations, int16_t* space,
                                                 NString& profileName, long* intent, int8_t* blackPoint,
                                                 uint8_t* mixed);
    // Whether two ink schemes' engine configurations agree.
    static bool SameEngineConfiguration(NInkScheme& a, NInkScheme& b);
};
