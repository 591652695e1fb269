#pragma once

// Constants of the image framework's plane geometry: the absolute tolerance
// of every comparison and the turn constants, in radians.

namespace qelgeom {

inline constexpr double kEps = 1e-7;
inline constexpr double kTurn = 6.2831853072;
inline constexpr double kQuarterTurn = 1.5707963268;
inline constexpr double kHalfTurn = 3.1415926536;
inline constexpr double kThreeQuarterTurn = 4.7123889804;
inline constexpr double kDegreesPerRadian = 57.29577951308;

// v modulo a full turn (remainder with the sign of v), plus a turn when
// below -eps: the result lies in [-eps, 2 pi).
double NormaliseAngle(double v);

} // namespace qelgeom
