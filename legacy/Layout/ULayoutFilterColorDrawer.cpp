/*
 * Draws the colour parts of a layout: swatches, the text listing a colour's components or inks,
 * control points and labels, and solid fills into an image. Colours come as floats or bytes and
 * are copied before conversion, because the converters work in place. A target space of -1 means
 * no conversion; otherwise the target step comes first, and any proof or destination conversion
 * builds on its result. Swatches and image fills share Gap1Color, which splits off a strip when a
 * colour is too close to the last one. Text goes through CompositionElements, which formats and
 * measures, and then layOut, which places the columns. Two shared statics steer this: the last gap
 * colour and the plug-in drawing switch.
 */
#include "ULayoutFilterColorDrawer.h"

#include "CLayoutTextItem.h"
#include "CStConvertColor.h"
#include "CStDraw.h"
#include "NDrawer.h"
#include "NString.h"
#include "UColor32.h"
#include "UCopyBits.h"
#include "qelCMM.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// Held as 8-bit Lab, the form Gap1Color compares in. Gap1Color reads it and leaves it unchanged.
unsigned char ULayoutFilterColorDrawer::sGapLastColor[4] = {0, 0, 0, 0};
// When set, two-colour swatches go to CStDraw and 16-bit image pixels are encoded by
// Encode16ForPlugin.
bool ULayoutFilterColorDrawer::sPluginDrawing = false;
// The gap colours need all four bytes although RGB uses three, since Gap1Color copies four.
const unsigned char ULayoutFilterColorDrawer::whiteGapRGBFilterColor[4] = {255, 255, 255, 0};
const unsigned char ULayoutFilterColorDrawer::blackGapRGBFilterColor[4] = {0, 0, 0, 0};
const unsigned char ULayoutFilterColorDrawer::grayGapRGBFilterColor[4] = {128, 128, 128, 0};

namespace {

// kInks is not a real colour space but marks an ink listing. It is negative so that the tests for
// compSpace >= 0 leave it out, and it differs from -1, which stands for "not set".
constexpr short kRGB = 0, kHSB = 1, kCMYK = 2, kLab = 3, kGray = 4, kHSL = 5, kXYZ = 6, kInks = -2;
constexpr int kCaptionStyle = 1;
constexpr int kMaxElements = 32;
constexpr int32_t kUtf8 = 4;
const char* const kSeparator = "  ";

// "Convert" with the user's preferences: no proofing, no gamut colour.
template <typename T> bool convert(T* colour, short from, short to, const char* fromProfile, const char* toProfile)
{
    return CStConvertColor::ConvertColor(colour, from, to, fromProfile, toProfile, -1, -1, nullptr, -1, -1, false,
                                         -1, nullptr);
}

// Converts in place with the target's own intent and black point. It does not look for a target
// space of -1, so callers must test for that first.
template <typename T> bool convertTo(T* colour, short from, const char* fromProfile,
                                     const ULayoutFilterColorDrawer::TTarget& to)
{
    return CStConvertColor::ConvertColor(colour, from, to.space, fromProfile,
                                         ULayoutFilterColorDrawer::ProfileOrNone(to.profile), to.intent,
                                         to.blackPoint, nullptr, -1, -1, false, -1, nullptr);
}

NRect<long> toNRect(const Rect& r)
{
    return NRect<long>{r.top, r.left, r.bottom, r.right};
}

// The byte order mark has to go because the result is joined with captions and suffixes, where it
// would end up in the middle of the text.
std::string utf8(const NString& s)
{
    return NString::RemoveBOMEncoding(s.Data(kUtf8));
}

std::string formatDouble(double value, int decimals)
{
    NString s;
    s.InitWithDouble(value, decimals);
    return utf8(s);
}

std::string formatInt(long value)
{
    NString s;
    s.InitWithInt(int32_t(value));
    return utf8(s);
}

// A cast to long cuts towards zero, so the half is added with the sign of the value: 2.5 becomes 3
// and -2.5 becomes -3.
long roundHalfAway(double v)
{
    return long(v < 0 ? v - 0.5 : v + 0.5);
}

using Element = ULayoutFilterColorDrawer::TCompositionElement;

// Hue, saturation and brightness (or lightness) of 16-bit RGB by the
// hexcone model, each 0..1.
void hexcone(const double rgb[3], bool lightness, double out[3])
{
    // Expects components within 0..1. For (1, 0.5, 0) the maximum is 1, the minimum 0 and delta 1,
    // so the hue is 0.5 / 6, which is 30 degrees.
    const double mx = std::max({rgb[0], rgb[1], rgb[2]});
    const double mn = std::min({rgb[0], rgb[1], rgb[2]});
    const double delta = mx - mn;
    double hue = 0;
    // Greys have no hue; they keep 0, and the divisions by delta are avoided.
    if (delta > 0) {
        if (mx == rgb[0])
            hue = (rgb[1] - rgb[2]) / delta;
        else if (mx == rgb[1])
            hue = 2 + (rgb[2] - rgb[0]) / delta;
        else
            hue = 4 + (rgb[0] - rgb[1]) / delta;
        // The largest component picks the section: around 0 for red, 2 for green and 4 for blue,
        // so the range is -1 to 5 before this division. For (1, 0, 0.5) it gives -0.5 / 6, which
        // wraps to about 0.917, or 330 degrees.
        hue /= 6;
        if (hue < 0)
            hue += 1;
        // Adding 1 to a tiny negative hue can round to exactly 1, which is the same angle as 0.
        if (hue >= 1)
            hue -= 1;
    }
    out[0] = hue;
    if (!lightness) {
        // Black has a maximum of 0, so its saturation is set to 0 instead of dividing by it.
        out[1] = mx > 0 ? delta / mx : 0;
        out[2] = mx;
    } else {
        // Neither divisor below can be zero once delta is above 0: the sum is then positive, and
        // it stays under 2 because the minimum is below 1.
        const double l = (mx + mn) / 2;
        double s = 0;
        if (delta > 0)
            s = l < 0.5 ? delta / (mx + mn) : delta / (2 - mx - mn);
        out[1] = s;
        out[2] = l;
    }
}

// Only the first count entries are meaningful; the others are empty strings that fill the arrays.
struct Captions {
    const char* names[4];
    const char* suffixes[4];
    int count;
};

Captions captionsOf(short space)
{
    switch (space) {
    case kRGB:
        return {{"R:", "G:", "B:", ""}, {"", "", "", ""}, 3};
    case kHSB:
        // The two escaped bytes are the degree sign in UTF-8, the encoding of all text drawn here.
        return {{"H:", "S:", "B:", ""}, {"\xC2\xB0", "%", "%", ""}, 3};
    case kCMYK:
        return {{"C:", "M:", "Y:", "K:"}, {"%", "%", "%", "%"}, 4};
    case kLab:
        return {{"L:", "a:", "b:", ""}, {"", "", "", ""}, 3};
    case kGray:
        // Grey is labelled K because colourValues shows it as a percentage of black and not as
        // lightness.
        return {{"K:", "", "", ""}, {"%", "", "", ""}, 1};
    case kHSL:
        return {{"H:", "S:", "L:", ""}, {"\xC2\xB0", "%", "%", ""}, 3};
    case kXYZ:
        return {{"X:", "Y:", "Z:", ""}, {"", "", "", ""}, 3};
    // An unknown space has no columns, so CompositionElements returns no elements for it.
    default:
        return {{"", "", "", ""}, {"", "", "", ""}, 0};
    }
}

// The width template of a space's column.
const char* templateOf(short space, bool captions, bool floatForm, int column)
{
    // Columns are measured from fixed sample texts and not from the actual values, so they keep
    // their place when a colour changes. With captions the sample has no decimals even in float
    // form; CompositionElements adds that room itself.
    if (captions) {
        switch (space) {
        case kRGB:
        case kXYZ:
            return "X: 999";
        case kCMYK:
        case kLab:
            return "X: 199%";
        default:
            return "X: 999%";
        }
    }
    if (floatForm) {
        switch (space) {
        case kRGB:
        case kXYZ:
            return "999,9";
        case kCMYK:
            return "199,9%";
        case kLab:
            return "-199,9";
        default:
            return "999,9%";
        }
    }
    switch (space) {
    case kRGB:
    case kXYZ:
        return "999";
    case kCMYK:
        return "199%";
    case kLab:
        // Lightness needs no sign, while a and b can go down to -128.
        return column == 0 ? "199%" : "-128";
    default:
        return "999%";
    }
}

// The values of a colour in a composition space, float form (decimals) or
// 8-bit form (integers).
void colourValues(short space, const float* f, const unsigned char* b, bool floatForm, int precision,
                  std::string out[4])
{
    const auto fmt = [&](double v) { return floatForm ? formatDouble(v, precision) : formatInt(long(v)); };
    switch (space) {
    case kRGB:
    case kXYZ:
        // Float RGB runs from 0 to 1 and is shown on the 255 scale, so 0.5 gives 127.5. XYZ floats
        // are shown unscaled, and bytes of either space are printed as they are.
        for (int i = 0; i < 3; ++i)
            out[i] = floatForm ? fmt(space == kRGB ? f[i] * 255.0 : f[i]) : formatInt(b[i]);
        break;
    case kCMYK:
    // These components store 1 minus the ink, so they are inverted for display. Byte 0 shows 100
    // and byte 255 shows 0; byte 128 gives 49.8, which the added half rounds to 50.
    case kGray:
        for (int i = 0; i < (space == kCMYK ? 4 : 1); ++i)
            out[i] = floatForm ? fmt((1.0 - f[i]) * 100.0) : formatInt(long((255 - b[i]) * 100.0 / 255.0 + 0.5));
        break;
    case kLab:
        if (floatForm) {
            for (int i = 0; i < 3; ++i)
                out[i] = fmt(f[i]);
        } else {
            // Lab bytes hold lightness stretched to 0..255, and a and b shifted up by 128. The
            // bytes 128, 128, 0 therefore print as 50, 0 and -128.
            out[0] = formatInt(long(b[0] * 100.0 / 255.0 + 0.5));
            out[1] = formatInt(long(b[1]) - 128);
            out[2] = formatInt(long(b[2]) - 128);
        }
        break;
    default:
        break;
    }
}

void drawElement(NDrawer* drawer, const Element& e, long x, long y, long width, const std::string& separator,
                 bool withSeparator, int style)
{
    // The caption starts at the left edge of the column and the value ends at its right edge, so
    // digits line up whatever their number.
    if (!e.caption.empty()) {
        drawer->SetTextFont(drawer->GetTextFontName(), kCaptionStyle);
        drawer->DrawText(e.caption.c_str(), NPoint<long>{y, x}, 0);
    }
    // Must come after the caption and before the width is measured, because the caption may have
    // left another style set and width depends on style.
    drawer->SetTextFont(drawer->GetTextFontName(), style);
    if (e.hasValue && !e.value.empty()) {
        const long w = drawer->GetTextWidth(e.value.c_str());
        drawer->DrawText(e.value.c_str(), NPoint<long>{y, x + width - w}, 0);
    }
    // The separator begins where the column ends; layOut has already counted its width into the
    // next column's position.
    if (withSeparator && !separator.empty())
        drawer->DrawText(separator.c_str(), NPoint<long>{y, x + width}, 0);
}

// Lays the elements out: one row (arrangement 1) or one per line (2).
// hueNarrowing is taken off the first column in the vertical arrangement.
void layOut(NDrawer* drawer, const Rect& rect, const std::vector<Element>& elements, int arrangement,
            const std::string& separatorText, long hueNarrowing, int style)
{
    NDrawerFontInfo info;
    drawer->GetFontInfo(info);
    const long advance = long(info.ascent) + long(info.descent) + long(info.leading);
    // An empty separator still reserves the width of the default one, so columns in a row never
    // touch even when nothing is drawn between them.
    const long sepWidth = drawer->GetTextWidth(separatorText.empty() ? kSeparator : separatorText.c_str());
    long x = rect.left;
    const long y = rect.top;
    // Any arrangement other than 1 and 2 draws nothing.
    if (arrangement == 1) {
        for (size_t i = 0; i < elements.size(); ++i) {
            const bool last = i + 1 == elements.size();
            drawElement(drawer, elements[i], x, y, elements[i].width, separatorText, !last, style);
            x += elements[i].width + sepWidth;
        }
    } else if (arrangement == 2) {
        // Line i starts i line heights below the top. With ascent 9, descent 3 and leading 1 the
        // third line is 26 lower than the first.
        for (size_t i = 0; i < elements.size(); ++i) {
            // The hue ends in a degree sign and the lines below it in a percent sign. Moving the
            // first right edge by the difference in their widths puts the digits above each other.
            const long width = elements[i].width - (i == 0 ? hueNarrowing : 0);
            drawElement(drawer, elements[i], rect.left, y + long(i) * advance, width, std::string(), false, style);
        }
    }
}

} // namespace

// Builds the columns of the listing without drawing them, but does change the drawer's font and
// size, as the widths depend on both. The order matters: target conversion, choice of the space to
// show, formatting, measuring. colour takes precedence over bytes when both are given.
std::vector<ULayoutFilterColorDrawer::TCompositionElement> ULayoutFilterColorDrawer::CompositionElements(
    NDrawer* drawer, const float* colour, const unsigned char* bytes, short space, const char* profile,
    const TTarget& target, const TComposition& c, long* hueNarrowingOut)
{
    std::vector<Element> elements;
    // hueNarrowingOut is not written on this path, so a caller should set it beforehand, as
    // compose does.
    if (!drawer || (!colour && !bytes))
        return elements;
    const bool floatForm = colour != nullptr;
    // Four components are copied whatever the space is, so the caller's array must hold four even
    // for grey or RGB.
    float fc[4] = {0, 0, 0, 0};
    unsigned char bc[4] = {0, 0, 0, 0};
    if (colour)
        std::memcpy(fc, colour, sizeof fc);
    else
        std::memcpy(bc, bytes, sizeof bc);
    // Exactly one of f and b is non-null from here on, in step with floatForm.
    float* f = floatForm ? fc : nullptr;
    unsigned char* b = floatForm ? nullptr : bc;
    CLayoutTextItem::SetDrawFont(drawer, c.fontName ? c.fontName : "", c.fontNumber, c.fontStyle);
    drawer->SetTextSize(c.fontSize);
    profile = ULayoutFilterColorDrawer::ProfileOrNone(profile);
    // A colour already in the target's space is left alone only if preserve is set; otherwise it
    // is still converted, since the profiles may differ.
    if (target.space != -1 && (space != target.space || !target.preserve)) {
        if (floatForm)
            convertTo(f, space, profile, target);
        else
            convertTo(b, space, profile, target);
        // Space and profile must now describe the converted values, because later conversions
        // start from them.
        profile = ULayoutFilterColorDrawer::ProfileOrNone(target.profile);
        space = target.space;
    }
    // With no space chosen, inks are listed if they are switched on and both their levels and
    // names exist; otherwise the colour's current space is shown.
    short compSpace = c.space;
    if (compSpace == -1)
        compSpace = (c.inksOn && c.levels && c.inks) ? kInks : space;
    std::string values[4];
    double hsx[3] = {0, 0, 0};
    if (compSpace == kHSB || compSpace == kHSL) {
        // HSB and HSL are computed from RGB in separate copies, so f and b keep the colour in its
        // current space.
        float rf[4] = {f ? f[0] : 0, f ? f[1] : 0, f ? f[2] : 0, f ? f[3] : 0};
        unsigned char rb[4] = {0, 0, 0, 0};
        if (b)
            std::memcpy(rb, b, 4);
        double rgb[3];
        if (floatForm) {
            if (space != kRGB)
                convert(rf, space, kRGB, profile, nullptr);
            // Limits each component to 0..1, as hexcone needs, and cuts it to a 16-bit step: 0.5
            // becomes 32767 / 65535.
            for (int i = 0; i < 3; ++i)
                rgb[i] = double(long(std::clamp(double(rf[i]), 0.0, 1.0) * 65535.0)) / 65535.0;
        } else {
            if (space != kRGB)
                convert(rb, space, kRGB, profile, nullptr);
            for (int i = 0; i < 3; ++i)
                rgb[i] = rb[i] / 255.0;
        }
        hexcone(rgb, compSpace == kHSL, hsx);
        // Hue is shown in degrees, the other two in percent. In byte form the result is rounded to
        // a whole number, so 29.6 degrees prints as 30.
        const double scaled[3] = {hsx[0] * 360.0, hsx[1] * 100.0, hsx[2] * 100.0};
        for (int i = 0; i < 3; ++i)
            values[i] = floatForm ? formatDouble(scaled[i], c.precision) : formatInt(roundHalfAway(scaled[i]));
    } else if (compSpace >= 0) {
        // Converting in place is fine here, as the colour is only formatted afterwards.
        if (compSpace != space) {
            if (floatForm)
                convert(f, space, compSpace, profile, nullptr);
            else
                convert(b, space, compSpace, profile, nullptr);
        }
        colourValues(compSpace, f, b, floatForm, c.precision, values);
    }

    long hueNarrowing = 0;
    if (compSpace == kInks) {
        // Keeps the loops inside the ink arrays and the element limit; a negative count becomes 0
        // and lists nothing.
        const int count = std::clamp<int>(c.inks->count, 0, std::min(qelTypes::TRipInkColors::kMaxInks, kMaxElements));
        long width = 0;
        const char* tmpl = c.captions ? (c.percent ? ": 199,9%" : "': 255") : (c.percent ? "199,9%'" : "255");
        // A first pass finds the widest name plus sample number, because all ink columns share one
        // width and it has to be known before any element is stored.
        for (int i = 0; i < count; ++i) {
            const uint8_t level = c.levels->levels[i];
            if (c.compact && level == 0)
                continue;
            // A short name may fill its four characters without a terminator, so the length is
            // limited instead of relying on one.
            const std::string name(c.inks->shortNames[i], strnlen(c.inks->shortNames[i], 4));
            width = std::max(width, drawer->GetTextWidth((name + tmpl).c_str()));
        }
        for (int i = 0; i < count; ++i) {
            const uint8_t level = c.levels->levels[i];
            // compact acts differently by arrangement. In a row it lists every ink, and without it
            // only inks with a level; in the other arrangements it is compact that drops the zero
            // levels.
            const bool listed = c.arrangement == 1 ? (c.compact || level != 0) : (!c.compact || level != 0);
            if (!listed)
                continue;
            Element e;
            const std::string name(c.inks->shortNames[i], strnlen(c.inks->shortNames[i], 4));
            if (c.captions)
                e.caption = name + ":";
            // An ink listed at level 0 without compact shows its caption but no number.
            e.hasValue = level != 0 || c.compact;
            // Scales the level by the ink step and returns to 0..255 with a shift. With step 0,
            // level 255 gives 65280 >> 8 = 255; with step 55 it gives 51255 >> 8 = 200. Adding 255
            // is what lets full level reach the top value.
            const long scaled = (long(level) * (255 - c.inkStep) + 255) >> 8;
            // Percentages keep one decimal even for byte colours, so a scaled level of 128 reads
            // as 50.2 percent.
            if (c.percent)
                e.value = formatDouble(scaled * 100.0 / 255.0, floatForm ? c.precision : 1) + "%";
            else
                e.value = floatForm ? formatDouble(double(scaled), c.precision) : formatInt(scaled);
            e.width = width;
            elements.push_back(e);
        }
    } else if (compSpace >= 0) {
        const Captions caps = captionsOf(compSpace);
        for (int i = 0; i < caps.count; ++i) {
            Element e;
            if (c.captions)
                e.caption = caps.names[i];
            e.value = values[i] + caps.suffixes[i];
            e.width = drawer->GetTextWidth(templateOf(compSpace, c.captions, floatForm, i));
            // The caption samples lack decimals, so room for the comma and each digit is added:
            // precision 2 adds one comma and two nines.
            if (c.captions && floatForm && c.precision != 0)
                e.width += drawer->GetTextWidth(",") + c.precision * drawer->GetTextWidth("9");
            elements.push_back(e);
        }
        // Reported separately rather than taken off the width, because only the vertical
        // arrangement applies it.
        if (compSpace == kHSB || compSpace == kHSL)
            hueNarrowing = drawer->GetTextWidth("%") - drawer->GetTextWidth("\xC2\xB0");
    }
    if (hueNarrowingOut)
        *hueNarrowingOut = hueNarrowing;
    return elements;
}

namespace {

// The composition of a colour in either form.
void compose(NDrawer* drawer, const Rect& rect, const float* f, const unsigned char* b, short space,
             const char* profile, const ULayoutFilterColorDrawer::TTarget& target,
             const ULayoutFilterColorDrawer::TComposition& c)
{
    if (!drawer)
        return;
    // The text colour is set once for captions, values and separators; nothing later in the
    // drawing changes it.
    drawer->SetRGBColor(NRGBColor(c.textColour.red, c.textColour.green, c.textColour.blue));
    long hueNarrowing = 0;
    const std::vector<Element> elements =
        ULayoutFilterColorDrawer::CompositionElements(drawer, f, b, space, profile, target, c, &hueNarrowing);
    const std::string separator = c.separator ? c.separator : "";
    // Only the float form falls back to the default separator. In byte form an empty one stays
    // empty, and layOut just leaves the gap.
    const std::string drawnSeparator = f && separator.empty() ? std::string(kSeparator) : separator;
    layOut(drawer, rect, elements, c.arrangement, drawnSeparator, hueNarrowing, c.fontStyle);
}


} // namespace

const char* ULayoutFilterColorDrawer::ProfileOrNone(const char* name)
{
    // Turns null and names over 255 characters into an empty string, so the result can be passed
    // on without a null test. A name of exactly 255 characters is kept.
    return name && std::strlen(name) <= 255 ? name : "";
}

// Modes without a case of their own are treated as RGB, so there is always a usable space.
short ULayoutFilterColorDrawer::SpaceOfHostMode(int hostMode)
{
    switch (hostMode) {
    case 1:
        return kGray;
    case 4:
        return kCMYK;
    case 5:
        return kHSL;
    case 6:
        return kHSB;
    case 9:
        return kLab;
    default:
        return kRGB;
    }
}

// Decides whether a swatch needs a separating strip and where. Returns 0 for none, and then writes
// to none of the outputs; otherwise kGapTop or kGapLeft tells the caller which edge to move. Each
// output pointer may be null, which Filter1Color uses for the colour and its space.
int ULayoutFilterColorDrawer::Gap1Color(const qelTypes::VRect& rect, const unsigned char* colour, short space,
                                        long gapWidth, long gapHeight, int64_t gapDistance,
                                        unsigned char* gapColour, short* gapSpace, qelTypes::VRect* gapRect,
                                        const char* profile)
{
    // Two zero sizes switch the gap off, before any conversion is done.
    if (gapWidth == 0 && gapHeight == 0)
        return 0;
    unsigned char lab[4] = {colour[0], colour[1], colour[2], colour[3]};
    if (space != kLab)
        convert(lab, space, kLab, ProfileOrNone(profile), nullptr);
    const int64_t dl = int64_t(lab[0]) - sGapLastColor[0];
    const int64_t da = int64_t(lab[1]) - sGapLastColor[1];
    const int64_t db = int64_t(lab[2]) - sGapLastColor[2];
    // Squares are compared, so no root is needed. At a gap distance of 10, differences of 6, 0 and
    // 8 add up to 100 and give no gap, while 5, 0 and 8 give 89 and do.
    if (dl * dl + da * da + db * db >= gapDistance * gapDistance)
        return 0;
    // The strip contrasts with the colour: black from the middle of the lightness range upwards,
    // white below it.
    const unsigned char* chosen = lab[0] >= 128 ? blackGapRGBFilterColor : whiteGapRGBFilterColor;
    if (gapColour)
        std::memcpy(gapColour, chosen, 4);
    if (gapSpace)
        *gapSpace = kRGB;
    qelTypes::VRect strip{};
    int result = 0;
    // The height wins when both sizes are set, so there is only ever one strip. A rectangle with
    // top 10 and gap height 2 gets a strip from 10 to 12 across its full width.
    if (gapHeight != 0) {
        strip = {rect.top, rect.left, int32_t(rect.top + gapHeight), rect.right};
        result = kGapTop;
    } else {
        strip = {rect.top, rect.left, rect.bottom, int32_t(rect.left + gapWidth)};
        result = kGapLeft;
    }
    if (gapRect)
        *gapRect = strip;
    return result;
}

void ULayoutFilterColorDrawer::PaintRect(NDrawer* drawer, const NRect<long>& rect, const unsigned char* colour,
                                         short space, const char*)
{
    if (!drawer)
        return;
    // Converted in a copy, so the caller's colour survives; if the conversion fails nothing is
    // painted.
    unsigned char rgb[4] = {colour[0], colour[1], colour[2], colour[3]};
    if (space != kRGB && !convert(rgb, space, kRGB, nullptr, nullptr))
        return;
    // The drawer takes 16-bit components, so each byte moves to the upper half: 255 becomes 65280.
    drawer->SetRGBColor(NRGBColor(uint16_t(rgb[0] << 8), uint16_t(rgb[1] << 8), uint16_t(rgb[2] << 8)));
    drawer->FillRect(rect);
}

// Paints two colours in one rectangle, split along the diagonal from bottom left to top right.
void ULayoutFilterColorDrawer::PaintRect(NDrawer* drawer, const NRect<long>& rect, const unsigned char* colour,
                                         short space, const unsigned char* colour2, short space2,
                                         const char* profile, const char* profile2)
{
    if (!drawer)
        return;
    if (sPluginDrawing) {
        // The plug-in's drawing service converts and splits the two colours.
        const auto clamp16 = [](long v) { return int16_t(std::clamp<long>(v, INT16_MIN, INT16_MAX)); };
        // Rect has 16-bit sides. Limiting the values first keeps a far coordinate from wrapping
        // round: 40000 becomes 32767 and not a negative number.
        const Rect r{clamp16(rect.top), clamp16(rect.left), clamp16(rect.bottom), clamp16(rect.right)};
        CStDraw::PaintRect(colour, space, colour2, space2, r, 0, drawer->GetPortRef(), profile, profile2);
        return;
    }
    // The first colour covers the whole rectangle and the second is laid over its lower right
    // half. If the second cannot be converted, the first simply stays visible everywhere.
    PaintRect(drawer, rect, colour, space, profile);
    unsigned char rgb[4] = {colour2[0], colour2[1], colour2[2], colour2[3]};
    if (space2 != kRGB && !convert(rgb, space2, kRGB, nullptr, nullptr))
        return;
    drawer->SetRGBColor(NRGBColor(uint16_t(rgb[0] << 8), uint16_t(rgb[1] << 8), uint16_t(rgb[2] << 8)));
    const NPoint<long> triangle[3] = {{rect.top, rect.right}, {rect.bottom, rect.right}, {rect.bottom, rect.left}};
    drawer->FillPolygon(triangle, 3);
}

// Paints one swatch with optional gap strip, split view and centre mark. The order is fixed by
// overlap: strip, then the swatch beside it, then the mark on top.
void ULayoutFilterColorDrawer::Draw1Color(NDrawer* drawer, const Rect& rect, const unsigned char* colour,
                                          short space, long gapWidth, long gapHeight, int64_t gapDistance,
                                          bool innerMark, const char* profile, const TTarget& target,
                                          const TProof& proof)
{
    if (!drawer || !colour)
        return;
    profile = ProfileOrNone(profile);
    // item stays the original colour for the gap test, the first half and the mark; shown goes
    // through the target and proof steps for the second half.
    unsigned char item[4] = {colour[0], colour[1], colour[2], colour[3]};
    unsigned char shown[4] = {colour[0], colour[1], colour[2], colour[3]};
    short shownSpace = space;
    bool split = false;
    if (target.space != -1) {
        if (space != target.space || !target.preserve)
            convertTo(shown, space, profile, target);
        shownSpace = target.space;
        // The split is drawn whenever a target is set, even if preserve left both halves equal.
        split = true;
    }
    if (proof.show) {
        const char* from = shownSpace == space ? profile : ProfileOrNone(target.profile);
        // The proof result is in Lab whatever went in, which is why shownSpace changes with it.
        CStConvertColor::ConvertColor(shown, shownSpace, kLab, from, "Generic Lab Profile", proof.intent,
                                      proof.blackPoint, ProfileOrNone(proof.profile), proof.paperWhite ? 1 : 0,
                                      proof.blackInk ? 1 : 0, true, proof.gamutWarning ? 1 : 0, proof.gamutColour);
        shownSpace = kLab;
        split = true;
    }
    NRect<long> swatch = toNRect(rect);
    // Kept apart from swatch, because the mark is centred in the full rectangle even after the gap
    // has moved an edge.
    const NRect<long> whole = swatch;
    unsigned char gapColour[4];
    short gapSpace = kRGB;
    qelTypes::VRect gap{};
    const qelTypes::VRect vrect{rect.top, rect.left, rect.bottom, rect.right};
    const int gapResult =
        Gap1Color(vrect, item, space, gapWidth, gapHeight, gapDistance, gapColour, &gapSpace, &gap, profile);
    if (gapResult != 0) {
        PaintRect(drawer, NRect<long>{gap.top, gap.left, gap.bottom, gap.right}, gapColour, gapSpace, nullptr);
        // Only the edge of the strip that was painted moves: moving both
        // would leave a swatch without width.
        if (gapResult == kGapLeft)
            swatch.left = gap.right;
        else
            swatch.top = gap.bottom;
    }
    if (split)
        PaintRect(drawer, swatch, item, space, shown, shownSpace, profile, nullptr);
    else
        PaintRect(drawer, swatch, item, space, profile);
    if (innerMark) {
        // A quarter is taken off each side, so a 40 by 20 rectangle gets a mark of 20 by 10 in its
        // middle.
        const long dh = whole.Width() / 4, dv = whole.Height() / 4;
        // Each component is inverted in the colour's own space, and the mark is then painted as a
        // colour of that space.
        const unsigned char mark[4] = {uint8_t(255 - item[0]), uint8_t(255 - item[1]), uint8_t(255 - item[2]),
                                       uint8_t(255 - item[3])};
        PaintRect(drawer, NRect<long>{whole.top + dv, whole.left + dh, whole.bottom - dv, whole.right - dh}, mark,
                  space, nullptr);
    }
}

void ULayoutFilterColorDrawer::Draw1Composition(NDrawer* drawer, const Rect& rect, const float* colour,
                                                short space, const char* profile, const TTarget& target,
                                                const TComposition& composition)
{
    if (!colour)
        return;
    // The null stands for the byte form. compose passes both on, and CompositionElements tells the
    // forms apart by which pointer is set.
    compose(drawer, rect, colour, nullptr, space, profile, target, composition);
}

void ULayoutFilterColorDrawer::Draw1Composition(NDrawer* drawer, const Rect& rect, const unsigned char* colour,
                                                short space, const char* profile, const TTarget& target,
                                                const TComposition& composition)
{
    if (!colour)
        return;
    compose(drawer, rect, nullptr, colour, space, profile, target, composition);
}

void ULayoutFilterColorDrawer::Draw1CtrlPt(NDrawer* drawer, const Rect& rect, unsigned char point)
{
    if (!drawer || (point != 255 && point != 0))
        return;
    // The point value is inverted for display: 255 is painted black and 0 white, and values in
    // between paint nothing.
    const uint16_t v = point == 255 ? 0 : 65535;
    drawer->SetRGBColor(NRGBColor(v, v, v));
    drawer->FillRect(toNRect(rect));
}

void ULayoutFilterColorDrawer::Draw1Parts(NDrawer* drawer, const Rect& rect, const unsigned char* label,
                                          const char* fontName, int16_t fontNumber, int fontSize, int fontStyle,
                                          const RGBColor& textColour)
{
    if (!drawer || !label)
        return;
    drawer->SetRGBColor(NRGBColor(textColour.red, textColour.green, textColour.blue));
    CLayoutTextItem::SetDrawFont(drawer, fontName ? fontName : "", fontNumber, fontStyle);
    drawer->SetTextSize(fontSize);
    // The label starts with its length in the first byte and need not end in a zero, so it is
    // copied into a string that does before being drawn.
    const std::string text(reinterpret_cast<const char*>(label + 1), label[0]);
    drawer->DrawText(text.c_str(), NPoint<long>{rect.top, rect.left}, 0);
}

// Fills a rectangle of an image with one colour, in the image's own mode and depth. The colour
// becomes a single pixel that is spread over the clipped area. Null input, an unsupported depth or
// an empty area leaves the image as it was.
void ULayoutFilterColorDrawer::Filter1Color(qelTypes::TImageRect* destination, int hostMode,
                                            const qelTypes::VRect& rect, long originH, long originV,
                                            const float* colour, short space, long gapWidth, long gapHeight,
                                            int64_t gapDistance, const char* profile, const TTarget& target,
                                            const TTarget& destinationSettings)
{
    if (!destination || !colour)
        return;
    profile = ProfileOrNone(profile);
    qelTypes::VRect area = rect;
    unsigned char c8[4];
    // The byte copy serves only the gap test; the pixel is made from the floats to keep their
    // precision.
    UColor32::Color32ToColor(colour, c8, space);
    qelTypes::VRect gap{};
    // The gap is not painted here: the strip is cut from the area, so the image keeps what it had
    // there.
    const int gapResult = Gap1Color(area, c8, space, gapWidth, gapHeight, gapDistance, nullptr, nullptr, &gap, profile);
    if (gapResult == kGapLeft)
        area.left = gap.right;
    else if (gapResult == kGapTop)
        area.top = gap.bottom;

    float c[4] = {colour[0], colour[1], colour[2], colour[3]};
    short cSpace = space;
    const char* cProfile = profile;
    if (target.space != -1) {
        if (!(space == target.space && target.preserve))
            convertTo(c, space, profile, target);
        // Changed even when preserve skipped the conversion, since the colour then already is in
        // that space.
        cSpace = target.space;
        cProfile = ProfileOrNone(target.profile);
    }
    const short dSpace = SpaceOfHostMode(hostMode);
    // The second step brings the colour into the image's mode. It is left out only if the spaces
    // match and the destination asks to preserve.
    if (!(destinationSettings.preserve && cSpace == dSpace)) {
        TTarget to = destinationSettings;
        // The caller's settings supply the profile and intent, but the space must be the image's,
        // so it is overridden in a copy.
        to.space = dSpace;
        convertTo(c, cSpace, cProfile, to);
    }
    const int planes = dSpace == kGray ? 1 : dSpace == kCMYK ? 4 : 3;
    const int depth = destination->Depth();
    uint16_t pixel16[4] = {};
    // Both buffers are declared outside the branches because source.data points into one of them
    // until Fill has run.
    uint8_t pixel8[4] = {};
    void* pixel = nullptr;
    int bytes = 1;
    if (depth == 16) {
        if (sPluginDrawing)
            Encode16ForPlugin(c, dSpace, pixel16);
        else if (dSpace == kLab)
            qelCMM_ConvertLab2Lab(c, 25, pixel16, 29, 1);
        else
            UColor32::Color32ToColor16(c, pixel16, dSpace);
        pixel = pixel16;
        bytes = 2;
    } else if (depth == 8) {
        UColor32::Color32ToColor(c, pixel8, dSpace);
        pixel = pixel8;
    } else {
        return;
    }
    // Describes one pixel with its planes side by side. For 16-bit CMYK that is four planes of 2
    // bytes, so a pixel and a row both take 8 bytes and neighbouring planes lie 2 bytes apart.
    qelTypes::TImageRect source{};
    source.version = 3;
    source.depth = int16_t(depth);
    source.bounds = {0, 0, 1, 1};
    source.loPlane = 0;
    source.hiPlane = int16_t(planes - 1);
    source.colBytes = planes * bytes;
    source.rowBytes = planes * bytes;
    source.planeBytes = bytes;
    for (int i = 0; i < qelTypes::kMaxPlanes; ++i)
        source.planeMap[i] = int16_t(i);
    source.data = pixel;

    const qelTypes::VRect& b = destination->bounds;
    // The origin shifts the area into the image's coordinates. It is then cut to the bounds, so
    // the fill cannot write outside the image.
    qelTypes::VRect moved{int32_t(area.top + originV), int32_t(area.left + originH), int32_t(area.bottom + originV),
                          int32_t(area.right + originH)};
    moved.top = std::max(moved.top, b.top);
    moved.left = std::max(moved.left, b.left);
    moved.bottom = std::min(moved.bottom, b.bottom);
    moved.right = std::min(moved.right, b.right);
    if (moved.top >= moved.bottom || moved.left >= moved.right)
        return;
    // Fill gets the area relative to the top left of the image: with bounds starting at 100, a top
    // of 130 becomes 30.
    const qelTypes::VRect local{moved.top - b.top, moved.left - b.left, moved.bottom - b.top, moved.right - b.left};
    UCopyBits::Fill(source, *destination, qelTypes::VRect{0, 0, 1, 1}, local);
}

// Writes one pixel of 16-bit components for the plug-in host; words needs room for four, as CMYK
// fills them all.
void ULayoutFilterColorDrawer::Encode16ForPlugin(const float* colour, short space, uint16_t* words)
{
    switch (space) {
    case kRGB:
        qelCMM_ConvertPS(colour, qelCMM_RGBFloat, words, qelCMM_HostRGB16, 1);
        break;
    case kCMYK: {
        // The colour keeps 1 minus the ink; the framework's float CMYK is ink.
        const float ink[4] = {1 - colour[0], 1 - colour[1], 1 - colour[2], 1 - colour[3]};
        qelCMM_ConvertPS(ink, qelCMM_CMYKFloat, words, qelCMM_HostCMYK16, 1);
        break;
    }
    case kLab:
        qelCMM_ConvertPS(colour, qelCMM_LabFloat, words, qelCMM_HostLab16, 1);
        break;
    // Spaces without a host format here, such as grey, take the ordinary 16-bit encoding.
    default:
        UColor32::Color32ToColor16(colour, words, space);
        break;
    }
}
