/*
 * Builds texts from numbers and string words, writes them into dialog items and shortens those
 * that are too wide. The overloads on ItemTextTarget do the work, and those taking a suite and an
 * item wrap the two in an ADMItemTextTarget and pass on. Sizes start as pixels and are converted
 * before they become text. The crops run a loop of writing a candidate into the item, asking its
 * best size and cutting further, so the item itself is the measuring tool and visibly holds each
 * attempt.
 */
#include "ItemTextFormat.h"

#include "NString.h"
#include "UUnitConvert.h"
#include "qelADMBasic.h"

#include <cstring>
#include <vector>

namespace {

constexpr const char* kBOM = "\xEF\xBB\xBF";
// kPixelWord and kResolutionWord are also bases to which a unit number is added; the other three
// are used as they stand.
constexpr int kPixelWord = 17000;
constexpr int kRepeatsWord = 17006;
constexpr int kResolutionWord = 17010;
constexpr int kTrueWord = 17045;
constexpr int kFalseWord = 17046;

std::string withBOM(const std::string& text)
{
    return kBOM + text;
}

// Unit 6 gives 17006, the same string as kRepeatsWord.
std::string unitWord(ItemTextTarget& item, short unit)
{
    return item.String(kPixelWord + unit);
}

double inUnit(double pixels, double resolution, double repeat, short unit)
{
    return UUnitConvert::Convert(pixels, resolution, repeat, UUnitConvert::kPixels, unit);
}

// The text's characters as UTF-8 pieces, one a character.
using Characters = std::vector<std::string>;

// Splits by the lead byte of each UTF-8 sequence, so that a crop never cuts through a character:
// 0xC3 0xA9 becomes one piece of two bytes. Null text counts as empty.
Characters charactersOf(const char* text)
{
    NString s;
    s.Assign(text ? text : "");
    s.Convert(NString::kEncodingUTF8);
    const std::string& bytes = s.Data();
    Characters out;
    for (size_t i = 0; i < bytes.size();) {
        size_t n = 1;
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead >= 0xF0)
            n = 4;
        else if (lead >= 0xE0)
            n = 3;
        else if (lead >= 0xC0)
            n = 2;
        // A sequence broken off at the end of the text yields the bytes that are left. Since n
        // stays at least 1, the loop always moves on.
        n = std::min(n, bytes.size() - i);
        out.push_back(bytes.substr(i, n));
        i += n;
    }
    return out;
}

std::string join(const Characters& characters)
{
    std::string out;
    for (const std::string& c : characters)
        out += c;
    return out;
}

// The result is three pieces longer than the prefix, one for each dot, so sizes compared later
// include the ellipsis. The length must not exceed the text's.
Characters prefixWithEllipsis(const Characters& text, size_t length)
{
    Characters out(text.begin(), text.begin() + std::ptrdiff_t(length));
    for (int i = 0; i < 3; ++i)
        out.emplace_back(".");
    return out;
}

// Measures what the item holds now, so SetText must come first. A best width equal to the item's
// width still fits.
bool fits(ItemTextTarget& item)
{
    const ADMRect local = item.LocalRect();
    return local.right - local.left >= item.BestSize().h;
}

} // namespace

// ---- the item ----

void ADMItemTextTarget::SetText(const std::string& text)
{
    _suite.SetText(_item, text.c_str());
}

std::string ADMItemTextTarget::String(int id)
{
    char buffer[256] = {};
    qelADMBasicSuite4().GetIndexString(_suite.GetPluginRef(_item), id, 1, buffer, int32(sizeof buffer));
    // Ends the string even if the call filled the whole buffer.
    buffer[sizeof buffer - 1] = 0;
    // The word goes inside composite texts: without its own mark.
    return std::strncmp(buffer, kBOM, 3) == 0 ? buffer + 3 : buffer;
}

ADMPoint ADMItemTextTarget::BestSize()
{
    // Zeros give a defined answer should the suite write nothing.
    ADMPoint size{0, 0};
    _suite.GetBestSize(_item, &size);
    return size;
}

ADMRect ADMItemTextTarget::LocalRect()
{
    ADMRect r{0, 0, 0, 0};
    _suite.GetLocalRect(_item, &r);
    return r;
}

void ADMItemTextTarget::SetLocalRect(const ADMRect& rect)
{
    _suite.SetLocalRect(_item, rect);
}

ADMRect ADMItemTextTarget::BoundsRect()
{
    ADMRect r{0, 0, 0, 0};
    _suite.GetBoundsRect(_item, &r);
    return r;
}

void ADMItemTextTarget::SetBoundsRect(const ADMRect& rect)
{
    _suite.SetBoundsRect(_item, rect);
}

void ADMItemTextTarget::SetFont(ADMFont font)
{
    _suite.SetFont(_item, font);
}

// ---- numbers with their words ----

std::string FormatItemValue(double value, int decimals)
{
    char buffer[256] = {};
    // The value is narrowed to float, which holds about seven significant digits: 16777217 comes
    // out as 16777216.
    qelADMBasicSuite4().ValueToString(float(value), buffer, int32(sizeof buffer), 0, decimals, false);
    buffer[sizeof buffer - 1] = 0;
    return buffer;
}

void SetTextSizeUnits(ItemTextTarget& item, double pixels, double resolution, double repeat, short unit,
                      int decimals)
{
    item.SetText(withBOM(FormatItemValue(inUnit(pixels, resolution, repeat, unit), decimals) + " " +
                         unitWord(item, unit)));
}

void SetTextSizePixelesUnits(ItemTextTarget& item, double pixels, double resolution, double repeat,
                             short unit, int decimals)
{
    std::string text = FormatItemValue(pixels, 0) + " " + item.String(kPixelWord);
    // When the unit is pixels itself, the bracket would only repeat the first number, so it is
    // left out.
    if (unit != UUnitConvert::kPixels)
        text += " (" + FormatItemValue(inUnit(pixels, resolution, repeat, unit), decimals) + " " +
                unitWord(item, unit) + ")";
    item.SetText(withBOM(text));
}

void SetTextSizeUnitsRepeats(ItemTextTarget& item, double pixels, double resolution, double repeat,
                             short unit, int decimals, int repeatDecimals)
{
    std::string text =
        FormatItemValue(inUnit(pixels, resolution, repeat, unit), decimals) + " " + unitWord(item, unit);
    // The same rule for repeats: the bracket appears only beside another unit.
    if (unit != UUnitConvert::kRelative)
        text += " (" +
                FormatItemValue(inUnit(pixels, resolution, repeat, UUnitConvert::kRelative), repeatDecimals) +
                " " + item.String(kRepeatsWord) + ")";
    item.SetText(withBOM(text));
}

void SetTextResolutionUnits(ItemTextTarget& item, double resolution, short unit, int decimals)
{
    // The resolution passed in is per inch whatever the unit; the unit decides only the value and
    // word shown.
    const double value = UUnitConvert::ConvertResolution(resolution, UUnitConvert::kPerInch, unit);
    item.SetText(withBOM(FormatItemValue(value, decimals) + " " + item.String(kResolutionWord + unit)));
}

// The value is already a percentage and is not multiplied: 50 shows as "50 %".
void SetTextPrecentage(ItemTextTarget& item, double value, int decimals)
{
    item.SetText(FormatItemValue(value, decimals) + " %");
}

void SetTextBoolean(ItemTextTarget& item, bool value)
{
    item.SetText(item.String(value ? kTrueWord : kFalseWord));
}

// ---- group titles ----

void SetTextTitleGroupStyle(ItemTextTarget& item)
{
    item.SetFont(kADMBoldPaletteFont);
    // Asked after the font is set, because the bold text has its own size.
    const ADMPoint best = item.BestSize();
    ADMRect local = item.LocalRect();
    // One pixel wider than the best width: left 10 and best width 80 give right 91.
    local.right = int16(local.left + best.h + 1);
    local.bottom = int16(local.top + best.v);
    item.SetLocalRect(local);
}

void SetTextTitleGroupStyleWithSeparator(ItemTextTarget& title, ItemTextTarget& separator)
{
    SetTextTitleGroupStyle(title);
    ADMRect line = separator.BoundsRect();
    // The title's right edge is read after it was resized, so the line starts where the new title
    // ends. Only the left edge moves; the line's right end stays.
    line.left = title.BoundsRect().right;
    separator.SetBoundsRect(line);
}

// ---- crops ----

void SetTextMiddleCrop(ItemTextTarget& item, const char* text)
{
    // Works on characters, not bytes. The full text is shown first and stays if it fits.
    Characters current = charactersOf(text);
    item.SetText(withBOM(join(current)));
    if (fits(item))
        return;
    const long length = long(current.size());
    const long half = length / 2;
    for (long k = 0; k < length; ++k) {
        // The cut begins one character further left on each pass and its length grows by two. For
        // "abcdefghij" half is 5: pass 0 replaces positions 4 to 6 and gives "abcd...hij", pass 1
        // starts at 3, ends before 8 and gives "abc...ij".
        const long start = half - 1 - k;
        if (start < 0)
            return; // the cut reached the start of the text
        // The end is held to the current text, which may have become shorter than the cut reaches.
        const size_t end = std::min(current.size(), size_t(start + 3 + 2 * k));
        Characters next(current.begin(), current.begin() + start);
        for (int i = 0; i < 3; ++i)
            next.emplace_back(".");
        next.insert(next.end(), current.begin() + std::ptrdiff_t(end), current.end());
        // Equal length is allowed, since the first pass trades three characters for three dots. A
        // text of two characters would grow to "...", so it is left whole.
        if (next.size() > current.size() || next == current)
            return; // nothing left to cut
        current = std::move(next);
        item.SetText(withBOM(join(current)));
        if (fits(item))
            return;
    }
}

// Shortens whichever part is longer at the moment, and the second when both are equal; the
// separator is never cut. Each crop is made afresh from the given text, so dots do not pile up.
void SetTextRightCrop(ItemTextTarget& item, const char* first, const char* separator, const char* second)
{
    const Characters givenA = charactersOf(first);
    const Characters givenB = charactersOf(second);
    const std::string middle = join(charactersOf(separator));
    Characters a = givenA, b = givenB;
    // Captures by reference, so each call shows a and b as they are then.
    auto show = [&] { item.SetText(withBOM(join(a) + middle + join(b))); };
    show();
    if (fits(item))
        return;
    // The next prefix of each given text: its length - 4, - 5, ...
    long nextA = long(givenA.size()) - 4, nextB = long(givenB.size()) - 4;
    // Each step uses up one prefix length of one part, so this bound is enough.
    const size_t steps = givenA.size() + givenB.size();
    for (size_t step = 0; step < steps; ++step) {
        // Parts of 10 and 6 characters: the first goes to 6 + 3 = 9, then 8, 7 and 6. Now they are
        // equal, so the second becomes 2 + 3 = 5.
        if (b.size() < a.size()) {
            // A part given with four characters or fewer is never cut. Reaching such a part ends
            // the crop, even if the other could still shrink.
            if (nextA <= 0)
                return; // the prefix would be empty
            a = prefixWithEllipsis(givenA, size_t(nextA--));
        } else {
            if (nextB <= 0)
                return;
            b = prefixWithEllipsis(givenB, size_t(nextB--));
        }
        show();
        if (fits(item))
            return;
    }
}

// ---- over dialog-manager items ----

void SetTextSizeUnits(qelADMItemSuite& suite, IADMItem item, double pixels, double resolution, double repeat,
                      short unit, int decimals)
{
    // The wrapper lives only for this call and refers to the caller's suite. Its type selects the
    // ItemTextTarget overload, so the function does not call itself; the functions below work the
    // same way.
    ADMItemTextTarget target(suite, item);
    SetTextSizeUnits(target, pixels, resolution, repeat, unit, decimals);
}

void SetTextSizePixelesUnits(qelADMItemSuite& suite, IADMItem item, double pixels, double resolution,
                             double repeat, short unit, int decimals)
{
    ADMItemTextTarget target(suite, item);
    SetTextSizePixelesUnits(target, pixels, resolution, repeat, unit, decimals);
}

void SetTextSizeUnitsRepeats(qelADMItemSuite& suite, IADMItem item, double pixels, double resolution,
                             double repeat, short unit, int decimals, int repeatDecimals)
{
    ADMItemTextTarget target(suite, item);
    SetTextSizeUnitsRepeats(target, pixels, resolution, repeat, unit, decimals, repeatDecimals);
}

void SetTextResolutionUnits(qelADMItemSuite& suite, IADMItem item, double resolution, short unit,
                            int decimals)
{
    ADMItemTextTarget target(suite, item);
    SetTextResolutionUnits(target, resolution, unit, decimals);
}

void SetTextPrecentage(qelADMItemSuite& suite, IADMItem item, double value, int decimals)
{
    ADMItemTextTarget target(suite, item);
    SetTextPrecentage(target, value, decimals);
}

void SetTextBoolean(qelADMItemSuite& suite, IADMItem item, bool value)
{
    ADMItemTextTarget target(suite, item);
    SetTextBoolean(target, value);
}

void SetTextTitleGroupStyle(qelADMItemSuite& suite, IADMItem item)
{
    ADMItemTextTarget target(suite, item);
    SetTextTitleGroupStyle(target);
}

void SetTextTitleGroupStyleWithSeparator(qelADMItemSuite& suite, IADMItem title, IADMItem separator)
{
    // Two wrappers on one suite, because the title's new edge has to reach the separator.
    ADMItemTextTarget titleTarget(suite, title), separatorTarget(suite, separator);
    SetTextTitleGroupStyleWithSeparator(titleTarget, separatorTarget);
}

void SetTextMiddleCrop(qelADMItemSuite& suite, IADMItem item, const char* text)
{
    ADMItemTextTarget target(suite, item);
    SetTextMiddleCrop(target, text);
}

// A null part counts as empty: with first and separator null, only the second text is shown and
// cut.
void SetTextRightCrop(qelADMItemSuite& suite, IADMItem item, const char* first, const char* separator,
                      const char* second)
{
    ADMItemTextTarget target(suite, item);
    SetTextRightCrop(target, first, separator, second);
}
