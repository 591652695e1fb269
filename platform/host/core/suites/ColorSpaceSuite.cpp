// Colour conversion between the suite's spaces, colour records and the
// colour picker (answered by the host's responders). 16-bit colours run
// from 0 to 32768.

#include "../ColorConvert.h"
#include "Objects.h"
#include "Suites.h"

#include <cmath>
#include <string>

namespace qelhost {

namespace {

// The macro is variadic because a body may hold commas outside parentheses, as in a brace list. A
// body reports failure by throwing HostError, and what guarded returns becomes the routine's
// result.
#define ENTRY(...) return SPErr(guarded([&](Host & h) { __VA_ARGS__; }))

constexpr double k16 = 32768.0;

// Gives a reference to the stored colour itself, so writing through it changes the colour that the
// ID names. The routine's name is passed on to the store's lookup.
ColorObject& C(Host& h, ColorID c, const char* routine)
{
    auto* o = h.store().get<ColorObject>(c, ObjectKind::Color, routine);
    if (!o)
        throw HostError(kErrParam, "not a colour");
    return *o;
}

void checkSpace(int16_t s)
{
    if (!validSpace(s))
        throw HostError(kErrParam, "unknown colour space");
}

// A count of 0 is accepted even with a null array, since the loops then never touch it. The count
// is signed, so negative values have to be refused here.
void checkCount(int16 count, const void* colors)
{
    if (count < 0 || count > kPSColorSpaceMaxCount || (count > 0 && !colors))
        throw HostError(kErrParam, "bad colour count");
}

// Works in place on four samples in the 0 to 255 scale, going through RGB whatever the two spaces
// are. Callers check both spaces first.
void convert(int16_t from, int16_t to, double s[4])
{
    // Equal spaces leave the samples untouched, so no precision is lost in a trip through RGB.
    if (from == to)
        return;
    const Components c = fromRGB(to, toRGB(from, fromSamples(from, s)));
    toSamples(to, c, s);
}

// Every conversion call is journalled, one line a call:
// "ColorSpace.<routine> <from> <to> <count>" (-1 for the depth routines'
// spaces), so that callers' batching can be seen.
void journalConversion(Host& h, const char* routine, int from, int to, int count)
{
    h.journal().add(std::string("ColorSpace.") + routine + " " + std::to_string(from) + " " + std::to_string(to) +
                    " " + std::to_string(count));
}

// Clamps before rounding, so the cast stays in range: -3 gives 0, 300 gives 255, and 127.5 rounds
// away from zero to 128.
uint8_t byte(double v) { return uint8_t(std::lround(std::min(255.0, std::max(0.0, v)))); }

SPErr Make(ColorID* color)
{
    // A new colour starts in space 0 with all four components 0, the defaults of ColorObject, and
    // is registered under the current caller.
    ENTRY(requireOut(color); auto o = std::make_unique<ColorObject>();
          *color = static_cast<ColorID>(h.store().add(ObjectKind::Color, std::move(o), h.caller())));
}
SPErr Delete(ColorID* color)
{
    // The caller's ID is cleared only once the removal has succeeded; after a failure it keeps its
    // value.
    ENTRY(requireOut(color); if (!h.store().remove(*color, ObjectKind::Color, "ColorSpace.Delete")) throw HostError(kErrParam, "free");
          *color = nullptr);
}
SPErr StuffComponents(ColorID color, ColorSpace space, uint8 c0, uint8 c1, uint8 c2, uint8 c3)
{
    // Changes the space and the components together, without conversion: the four bytes are taken
    // as already being in the given space.
    ENTRY(checkSpace(space); ColorObject& o = C(h, color, "ColorSpace.StuffComponents"); o.space = space;
          o.c[0] = c0; o.c[1] = c1; o.c[2] = c2; o.c[3] = c3);
}
SPErr ExtractComponents(ColorID color, ColorSpace space, uint8* c0, uint8* c1, uint8* c2, uint8* c3, Boolean* gamut)
{
    // Converts a copy of the components, so the colour keeps its own space and values. Each
    // component pointer may be null and is then skipped. The gamut flag, when asked for, is always
    // 0.
    ENTRY(checkSpace(space); ColorObject& o = C(h, color, "ColorSpace.ExtractComponents");
          double s[4] = {double(o.c[0]), double(o.c[1]), double(o.c[2]), double(o.c[3])}; convert(o.space, space, s);
          if (c0) *c0 = byte(s[0]);
          if (c1) *c1 = byte(s[1]);
          if (c2) *c2 = byte(s[2]);
          if (c3) *c3 = byte(s[3]);
          if (gamut) *gamut = 0);
}
SPErr StuffXYZ(ColorID color, CS_XYZ xyz)
{
    // Keeps only the high byte of each value, in components 1 to 3 of space 6, with component 0
    // set to 0. For example x = 0x1234 is stored as 0x12.
    ENTRY(ColorObject& o = C(h, color, "ColorSpace.StuffXYZ"); o.space = 6; o.c[0] = 0;
          o.c[1] = uint8_t(xyz.x >> 8); o.c[2] = uint8_t(xyz.y >> 8); o.c[3] = uint8_t(xyz.z >> 8));
}
SPErr ExtractXYZ(ColorID color, CS_XYZ* xyz)
{
    // The counterpart of StuffXYZ: reads samples 1 to 3 and puts each back in the high byte, so
    // the low byte is 0. An x stuffed as 0x1234 comes back as 0x1200.
    ENTRY(requireOut(xyz); ColorObject& o = C(h, color, "ColorSpace.ExtractXYZ");
          double s[4] = {double(o.c[0]), double(o.c[1]), double(o.c[2]), double(o.c[3])}; convert(o.space, 6, s);
          xyz->x = uint16(byte(s[1]) << 8); xyz->y = uint16(byte(s[2]) << 8); xyz->z = uint16(byte(s[3]) << 8));
}
SPErr Convert8(ColorSpace from, ColorSpace to, Color8* colors, int16 count)
{
    // Converts the array in place. The journal line is written before the checks, so a refused
    // call is recorded too.
    ENTRY(journalConversion(h, "Convert8", from, to, count); checkSpace(from); checkSpace(to); checkCount(count, colors);
          for (int16 i = 0; i < count; ++i) {
              double s[4] = {double(colors[i][0]), double(colors[i][1]), double(colors[i][2]), double(colors[i][3])};
              convert(from, to, s);
              for (int k = 0; k < 4; ++k) colors[i][k] = byte(s[k]);
          });
}
SPErr Convert16(ColorSpace from, ColorSpace to, Color16* colors, int16 count)
{
    ENTRY(journalConversion(h, "Convert16", from, to, count); checkSpace(from); checkSpace(to); checkCount(count, colors);
          for (int16 i = 0; i < count; ++i) {
              double s[4];
              // Scales to the 0 to 255 range that convert expects but stays in floating point, so
              // the finer 16-bit steps survive: 16384 becomes 127.5.
              for (int k = 0; k < 4; ++k) s[k] = colors[i][k] * 255.0 / k16;
              convert(from, to, s);
              // Scales back and clamps to 0 to 32768 before the cast to 16 bits. With equal spaces
              // 127.5 returns to 16384.
              for (int k = 0; k < 4; ++k)
                  colors[i][k] = uint16(std::lround(std::min(k16, std::max(0.0, s[k] * k16 / 255.0))));
          });
}
SPErr GetNativeSpace(ColorID color, ColorSpace* space)
{
    ENTRY(requireOut(space); *space = C(h, color, "ColorSpace.GetNativeSpace").space);
}
SPErr IsBookColor(ColorID color, Boolean* book)
{
    // The lookup's result is unused, but it makes a dead ID fail instead of being answered with 0.
    ENTRY(requireOut(book); C(h, color, "ColorSpace.IsBookColor"); *book = 0);
}
SPErr ExtractColorName(ColorID color, ASZString*)
{
    // A live colour gets kErrNotAvailable; an ID that is not a live colour fails earlier, with
    // kErrParam.
    ENTRY(C(h, color, "ColorSpace.ExtractColorName"); throw HostError(kErrNotAvailable, "no book colours"));
}
SPErr PickColor(ColorID* color, const ASZString prompt)
{
    // The prompt is journalled before the answer is looked at, so a cancelled picker leaves a
    // trace too and *color unchanged. A null *color gets a new colour; otherwise the existing one
    // is overwritten. In space 2 the three answers fill components 0 to 2 and pickedBlack
    // component 3; in other spaces component 0 is 0 and the answers fill 1 to 3.
    ENTRY(requireOut(color); std::string text = prompt ? utf8FromUtf16(zstringOf(h, prompt, "ColorSpace.PickColor").text) : "";
          h.journal().add("pick colour \"" + text + "\"");
          if (!h.responders().pickedColor) throw HostError(kErrCancelled, "picker cancelled");
          if (!*color) { auto o = std::make_unique<ColorObject>();
                         *color = static_cast<ColorID>(h.store().add(ObjectKind::Color, std::move(o), h.caller())); }
          ColorObject& o = C(h, *color, "ColorSpace.PickColor"); const int16_t space = h.responders().pickedSpace;
          checkSpace(space); o.space = space; const auto& answer = *h.responders().pickedColor;
          if (space == 2) { for (int k = 0; k < 3; ++k) o.c[k] = answer[size_t(k)]; o.c[3] = h.responders().pickedBlack; }
          else { o.c[0] = 0; for (int k = 0; k < 3; ++k) o.c[k + 1] = answer[size_t(k)]; });
}
SPErr Convert8to16(Color8* in, Color16* out, int16 count)
{
    // Adding 127 before dividing by 255 rounds to the nearest value: 255 gives exactly 32768, and
    // 128 gives 16448. The largest product, 255 * 32768, fits easily in 32 bits.
    ENTRY(journalConversion(h, "Convert8to16", -1, -1, count); checkCount(count, in); checkCount(count, out);
          for (int16 i = 0; i < count; ++i) for (int k = 0; k < 4; ++k)
              out[i][k] = uint16((uint32_t(in[i][k]) * 32768u + 127u) / 255u));
}
SPErr Convert16to8(Color16* in, Color8* out, int16 count)
{
    // Samples above 32768 are capped first, so the result cannot exceed 255. Adding half the
    // divisor rounds to nearest: 16448 goes back to 128, undoing Convert8to16.
    ENTRY(journalConversion(h, "Convert16to8", -1, -1, count); checkCount(count, in); checkCount(count, out);
          for (int16 i = 0; i < count; ++i) for (int k = 0; k < 4; ++k)
              out[i][k] = uint8_t((std::min<uint32_t>(in[i][k], 32768u) * 255u + 16384u) / 32768u));
}

#undef ENTRY

} // namespace

PSColorSpaceSuite1* colorSpaceSuite()
{
    // The initialiser is positional, so the routines must stand in the order of the struct's
    // members. Being static, the table stays at one address for callers that keep the pointer.
    static PSColorSpaceSuite1 suite = {Make,      Delete,       StuffComponents, ExtractComponents, StuffXYZ,
                                       ExtractXYZ, Convert8,    Convert16,       GetNativeSpace,    IsBookColor,
                                       ExtractColorName, PickColor, Convert8to16, Convert16to8};
    return &suite;
}

} // namespace qelhost
