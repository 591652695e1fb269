#pragma once

// What the mask dialog's panes share about an item's colours and its
// separation's undo:
//
// - A colour message record (18302, the picker's live colour) as the four
//   float components 0..1 the mask model keeps: fewer than four bytes of
//   component or depth 8, the first four bytes / 255; depth 16 through
//   UColor32; depth 32 the record's floats, three of them for the spaces 0,
//   1, 3, 5 and 6, four for 2 and -1, one for 4 (none for another space).
// - An eyedropper pick (one byte a channel) as four floats / 255.
// - A float colour as the three bytes a swatch shows (x 255, halves away
//   from zero) and the name a pick gives a new item ("255,128,0").
// - The separation's "ProfileName" (empty without a separation) and the
//   conversion of a colour of any space and profile to RGB in it (intent 2).
// - The undo of the separation an item belongs to, through the run's
//   sSeparationUndo; nothing (0) without a separation.

#include "CPIEyedropperComponent.h"

#include <cstdint>
#include <string>

class NMSeparation;
class NMSeparationItem;
struct TPixel;

namespace maskcolor {

void FromPixel(const TPixel& pixel, float out[4]);
void FromPick(const CPIEyedropperComponent::TSample& pick, float out[4]);
uint8_t Byte(float component);
void Bytes(const float colour[4], uint8_t out[4]);
std::string PickName(const float colour[4]);
std::string ProfileName(const NMSeparation* separation);
// The colour in RGB of `toProfile`; equal spaces and profiles leave it.
void ToRGB(float colour[4], int16_t space, const char* profile, const std::string& toProfile);
NMSeparation* SeparationOf(const NMSeparationItem* item);

int16_t SaveState(NMSeparation* separation, bool clearRedo);
int16_t RemoveState(NMSeparation* separation);
void EmptyRedo(NMSeparation* separation);

} // namespace maskcolor
