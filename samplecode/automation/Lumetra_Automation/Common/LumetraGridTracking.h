#pragma once

// What the grid components of the simulation preview share while they
// track the mouse: the dialog manager's modifier masks and mode messages,
// the pointer angle about a point, the 45-degree snap, turning a grid, the
// tip texts and the light colour of the other panels' outlines. Angles are
// degrees; points vertical first.

#include "CPIPreviewADM.h"
#include "IADM.h"
#include "qelTypes.h"

#include <cstdint>
#include <string>

class CFGridSelection;

namespace lumetragrid {

// The dialog manager's modifier masks, as its trackers carry them.
constexpr uint32_t kShift = kADMShiftKeyModifier;          // 32
constexpr uint32_t kCommand = kADMMenuKeyModifier;         // 64
constexpr uint32_t kSpace = kADMSpaceKeyModifier;          // 512
constexpr uint32_t kDoubleClick = kADMDoubleClickModifier; // 2048

// Modes, and the messages that select them.
enum Mode : int64_t { kArrow = 0, kMove = 1, kRotate = 2, kScale = 3 };
constexpr int32_t kMsgArrowMode = 17500;
constexpr int32_t kMsgMoveMode = 17501;
constexpr int32_t kMsgRotateMode = 17502;
constexpr int32_t kMsgScaleMode = 17503;
constexpr int32_t kMsgColor = 18042; // ADMRGBColor*
constexpr int32_t kMsgDefaultChange = 18053;

// The tracker's actions.
constexpr int32_t kMouseDown = 2, kDrag = 1, kMouseUp = -2;

constexpr double kPi = 3.141592654;
constexpr const char* kDegree = "\xB0"; // the degree sign, one byte

// The angle of q about c: atan(dv / dh) in degrees, plus 180 when c lies
// right of q. A point straight above or below c is at -90 or 90, and c
// itself at 0, so no arctangent of 0 / 0 is taken.
double PointerAngle(double qv, double qh, double cv, double ch);
// With the whole degrees of a: the nearest multiple of 45 by the rule
// "remainder above 22 rounds up, below -22 down".
double Snap45(double a);
// Every point of `from` turned by `degrees` about (cv, ch) into `to` (the
// two grids of the same size; `to` may be `from`).
void RotateGrid(const CFGridSelection& from, CFGridSelection& to, double degrees, double cv, double ch);
// The grid's points copied back from the snapshot.
void RestoreGrid(const CFGridSelection& from, CFGridSelection& to);
// A number with one decimal by the dialog manager's formatting.
std::string Decimal1(double value);
// Two thirds of the way to white, per channel.
ADMRGBColor LightColor(const ADMRGBColor& colour);
CPIPreviewADM::TRGB16 ToRGB16(const ADMRGBColor& colour);

// The pointer in scaled image coordinates: the item's point plus the
// visible area's top-left.
struct TPointer {
    int32_t v = 0, h = 0;
    int16_t itemV = 0, itemH = 0;
};
TPointer ReadPointer(void* tracker, const qelTypes::VRect& area);

} // namespace lumetragrid
