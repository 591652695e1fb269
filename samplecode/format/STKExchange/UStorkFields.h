#pragma once

// What the Vodiv save dialogs read from their text fields and show in them,
// kept apart from the toolkit: the fraction reader of the drop fields, the
// drop shown as one of the four drop strings (16030 to 16033) or as a number,
// a typed drop turned into the record's units, and the raster dialog's popup
// positions. Lengths in millimetres, resolutions in dots per millimetre,
// pattern drops in pixels.

#include <cstdint>
#include <string>

namespace UStorkFields {

// A fraction read from a length-prefixed text: the numerator in the high 16
// bits, the denominator in the low 16 bits. The text before the first "/"
// is the numerator, the text after it the denominator (without "/" the
// whole text is the denominator and the numerator is 0); only decimal
// digits count. Each value is bounded to 0 to 32767, so neither half
// overflows and the callers' signed 16-bit reading stays positive.
uint32_t GetQuebrat(const uint8_t* pascal);
uint32_t GetQuebrat(const std::string& text);
inline int32_t Numerator(uint32_t quebrat) { return int32_t(quebrat >> 16); }
inline int32_t Denominator(uint32_t quebrat) { return int16_t(quebrat & 0xFFFF); }

// The first drop string (16030) and the number of them.
constexpr int32_t kDropStrings = 16030;
constexpr int kDropStringCount = 4;

// The drop string index (0 whole or none, 1 half, 2 third, 3 quarter) of a
// drop on screen of the output dialog, or -1 when the drop is no listed
// fraction of the height.
int ScreenDropString(double drop, double height);
// The same for a pattern drop in pixels of P pixels down (integer divisions).
int PatternDropString(uint32_t drop, uint32_t pixelsDown);

// A typed drop on screen: with "/" the height x numerator / denominator (0
// for a zero denominator), otherwise the number typed in millimetres; a
// negative or unreadable number gives 0.
double TypedScreenDrop(const std::string& text, double height);
// A typed pattern drop: with "/" the integer part of P x numerator /
// denominator, otherwise the integer part of the number typed (millimetres)
// x the resolution down; negative and unreadable numbers give 0, and the
// result is bounded to the record's 32-bit field.
uint32_t TypedPatternDrop(const std::string& text, uint32_t pixelsDown, double resolutionDown);

// A number typed in a field without unit; false when the text holds none.
bool ReadNumber(const std::string& text, double& value);
// A value as the fields show it, with `decimals` decimals.
std::string Format(double value, int decimals);

// The raster dialog's halftone shape popup (0 the default shape, 1 a
// separator, 2 to 8 the raster types 0 to 6) and threshold popup (-1, -2,
// -3 at positions 0, 1, 2).
int ShapePosition(int16_t type, int16_t threshold);
int16_t TypeOfShapePosition(int position);
int ThresholdPosition(int16_t threshold);
int16_t ThresholdOfPosition(int position);

} // namespace UStorkFields
