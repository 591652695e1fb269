#pragma once

// The halftone channels settings in a script's descriptor and in the
// preference file. Script keys: 'BMRs' resolution, 'BMMt' method ('TpMt'),
// 'HtAp' apply bitmap, 'HtFr' frequency, 'HtAn' angle, 'HtSh' shape
// ('TpSh'), 'CVAp' apply curve, 'CVAl' the curves file as an alias.
// Preference keys "Bitmap.Resolution", "Bitmap.Method", "Bitmap.Apply",
// "Bitmap.Frecuency", "Bitmap.Angle", "Bitmap.Shape", "Curve.Apply" and
// "Curve.Path" (text with its byte-order mark).

#include "DotScreenSettings.h"

#include <qelsdk/PIActions.h>

namespace dotscreen {

// Every key present replaces its setting; a key that does not read keeps
// it. A curves file that cannot be resolved or no longer exists clears the
// path and apply curve.
void ReadScriptSettings(PIActionDescriptor descriptor, DotScreenSettings& settings);
// A descriptor with every key ('CVAl' only with a curves file); null when
// it cannot be made. The caller owns it.
PIActionDescriptor WriteScriptSettings(const DotScreenSettings& settings);

// From the current preference file: a missing key keeps its default except
// the resolution, which takes `documentResolution`; a stored curves file
// that is gone, or none, clears apply curve.
void LoadPreferenceSettings(DotScreenSettings& settings, double documentResolution);
void StorePreferenceSettings(const DotScreenSettings& settings);

} // namespace dotscreen
