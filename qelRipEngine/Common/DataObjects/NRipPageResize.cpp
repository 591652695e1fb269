// A page's resize: the new size goes on the page (and its repeat record),
// and each object moves and stretches by its own auto-resize words, so that
// the layout follows the new size proportionally or keeps fixed margins.
//
// Everything is checked before anything is written: the size texts (no
// unknown unit, no repeats), the page's previous size, each object's
// reference image. An object whose box is empty or whose fixed proportion
// is not a finite number ("1/0") is skipped with a report; the others
// resize. Lengths are points; resolutions pixels per inch.

#include "NErrorHandler.h"
#include "NRImage.h"
#include "NRipErrorBoundary.h"
#include "NRipLeadingNumber.h"
#include "NRipPage.h"
#include "NUnitConvert.h"
#include "QelRipEngineExceptions.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Resize works in two passes over the loaded state. The first measures each object against the
// page's previous size and stores finished texts in a TObjectChange; the second writes those texts
// and unrefactors the objects, the page and the repeat record. The previous size comes from the
// refactored page, so the page must have been refactored before a full resize. The helpers turn
// attribute texts into masks, proportions and points, and a text or source that cannot be used
// raises during the first pass, which Resize turns into -1.
constexpr int32_t kUTF8 = NString::kEncodingUTF8;

enum : uint32_t { kTop = 1, kLeft = 2, kBottom = 4, kRight = 8, kWidth = 16, kHeight = 32 };

// Strips spaces and tabs only; a blank text comes back empty, where the substr below would
// otherwise start at npos and throw.
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The words of a "|" list as bits of the resize mask; others are ignored.
uint32_t maskOf(const std::string& text)
{
    static const std::pair<const char*, uint32_t> kWords[] = {{"top", kTop},       {"left", kLeft},
                                                              {"bottom", kBottom}, {"right", kRight},
                                                              {"width", kWidth},   {"height", kHeight}};
    uint32_t mask = 0;
    size_t at = 0;
    // The bound includes the end of the text, so an empty text or one ending in a bar gives one
    // last empty word, which matches nothing. "top | Width" gives 1 + 16 = 17.
    while (at <= text.size()) {
        const size_t bar = text.find('|', at);
        const std::string word =
            trimmed(text.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
        for (const auto& [name, bit] : kWords)
            if (strcasecmp(word.c_str(), name) == 0)
                mask |= bit;
        if (bar == std::string::npos)
            break;
        at = bar + 1;
    }
    return mask;
}

// A missing attribute reads as an empty text, so callers treat absent and empty alike: no mask
// bits, a proportion of 0, an inside length of 0.
std::string text(NRipBaseObject& element, const char* key, int32_t index)
{
    NString value;
    return element.AttributeForKey(key, value, index) ? value.Data(kUTF8) : std::string();
}

NString pointsText(double value)
{
    NString number;
    number.InitWithDoubleFP(value);
    return NString(number.Data(kUTF8) + "pt", kUTF8);
}

// A size text's number and unit; an unknown unit or a text without a
// number raises before anything is written.
struct TLength {
    double number = 0;
    int32_t unit = NUnitConvert::kNoUnit;
};

TLength readLength(const NString& given)
{
    const std::string bytes = given.Data(kUTF8);
    TLength length;
    length.unit = NUnitConvert::seeUnits(bytes);
    const std::string value = NUnitConvert::getValue(bytes);
    // Read with a point for its decimals whatever the process's locale.
    const bool number = RipLeadingNumber(value, length.number);
    // The finite check matters because this number enters the page arithmetic directly for pixels
    // and percentages.
    if (length.unit == NUnitConvert::kUnknownUnit || value.empty() || !number ||
        !std::isfinite(length.number))
        throw QelInvalidUnitsException("Not a length: \"" + bytes + "\"", QelInvalidUnitsException::eCode);
    return length;
}

// The new size in points: pixels at the resolution, percent of the previous.
double newPoints(const NString& given, const TLength& length, double resolution, double previous)
{
    // 300 pixels at 150 per inch are 300 / 150 * 72 = 144 points; 50 percent of a previous 400
    // points is 200. Other units are converted from the text itself, not from the number already
    // read.
    if (length.unit == NUnitConvert::kPixel)
        return length.number / resolution * 72.0;
    if (length.unit == NUnitConvert::kPercent)
        return length.number / 100.0 * previous;
    return NUnitConvert::unit2eps(given, NUnitConvert::kNoUnit);
}

// An inside length in points against the reference image: pixels at its
// resolution, repeats in its size.
double insidePoints(const std::string& given, float resolution, double imageSize)
{
    // 0 stands for "not set": Resize neither scales nor writes an inside length of 0.
    if (given.empty())
        return 0;
    const int32_t unit = NUnitConvert::seeUnits(given);
    const double number = RipNumberOf(NUnitConvert::getValue(given));
    if (unit == NUnitConvert::kPixel)
        return number / resolution * 72.0;
    // Two repeats of an image 300 pixels wide at 150 per inch are 2 * 300 / 150 * 72 = 288 points.
    // With no source image the size is 0, and so is the result.
    if (unit == NUnitConvert::kRepeat)
        return number * imageSize / resolution * 72.0;
    return NUnitConvert::unit2eps(given, NUnitConvert::kNoUnit);
}

// What one object receives, computed before anything is written.
struct TObjectChange {
    // Borrowed from the page, which keeps ownership.
    NRipObject* object = nullptr;
    std::vector<std::pair<std::string, NString>> attributes;
    // Kept apart from the attributes because these go to the object's source size record, under
    // "h" and "v".
    std::vector<std::pair<std::string, NString>> sourceSize;
};

} // namespace

// Divides from left to right, so "1/2/2" goes 1, 0.5, 0.25. A zero divisor gives an infinity or a
// NaN rather than an exception, and Resize tests for that before it uses the proportion.
double NRipPage::_fraction2Proportion(const NString& given)
{
    const std::string whole = given.Data(kUTF8);
    if (trimmed(whole).empty())
        return 0;
    size_t at = 0;
    double result = 0;
    bool first = true;
    for (;;) {
        const size_t slash = whole.find('/', at);
        const double part = NString::DoubleValue(
            trimmed(whole.substr(at, slash == std::string::npos ? std::string::npos : slash - at)));
        result = first ? part : result / part;
        first = false;
        if (slash == std::string::npos)
            return result;
        at = slash + 1;
    }
}

int32_t NRipPage::Resize(const NString& width, const NString& height, unsigned long flags)
{
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        NString method;
        // A page that opts out answers 0 before the size texts are read, so even an unreadable
        // size is not reported for it.
        if (AttributeForKey("autoResizeMethod", method, kLoaded) &&
            method.CompareNoCase(NString("none")) == 0)
            return 0;
        const TLength newWidth = readLength(width);
        const TLength newHeight = readLength(height);
        const bool withRepeat = !_rapportInfo.Empty(kLoaded);
        // Only the record changes here, and it takes the texts as given. This comes before the
        // refusal of repeats units, so the record may receive them.
        if (withRepeat && flags == 0) {
            _rapportInfo.SetAttributeForKey("width", width, kLoaded);
            _rapportInfo.SetAttributeForKey("height", height, kLoaded);
            Unrefactor(0);
            _rapportInfo.Unrefactor(0);
            return 0;
        }
        if (newWidth.unit == NUnitConvert::kRepeat || newHeight.unit == NUnitConvert::kRepeat)
            throw QelRuntimeException("Repeats units are not allowed", 0);

        // The refactored page holds its size in points.
        NString before;
        const double w0 = AttributeForKey("width", before, kRefactored)
                              ? NUnitConvert::unit2eps(before, NUnitConvert::kNoUnit)
                              : 0;
        const double h0 = AttributeForKey("height", before, kRefactored)
                              ? NUnitConvert::unit2eps(before, NUnitConvert::kNoUnit)
                              : 0;
        // Written as a negation so that a NaN is refused too. Both sizes are divisors for every
        // object below.
        if (!(w0 > 0) || !(h0 > 0))
            throw QelRuntimeException("A page resize needs the page refactored with a size", 0);
        const double rx = OutputResolutionX();
        const double ry = OutputResolutionY();
        const double w1 = newPoints(width, newWidth, rx, w0);
        const double h1 = newPoints(height, newHeight, ry, h0);
        // Also catches a resolution of 0, which turns a pixel length into an infinity or a NaN.
        if (!std::isfinite(w1) || !std::isfinite(h1))
            throw QelInvalidUnitsException("Page size cannot be computed", QelInvalidUnitsException::eCode);
        // Positive when the page shrinks, negative when it grows; that is why the steps below
        // subtract their share.
        const double dx = w0 - w1;
        const double dy = h0 - h1;

        std::vector<NRipObject*> objects;
        if (ObjectsAddr(&objects, kLoaded) != 0)
            throw QelRuntimeException("The page's objects cannot be collected", 0);
        std::vector<TObjectChange> changes;
        for (NRipObject* object : objects) {
            if (!object)
                throw QelRuntimeException("A page object is missing", 0);
            const std::string id = text(*object, "Id", kLoaded);
            const uint32_t mask = maskOf(text(*object, "autoResizeMask", kLoaded));
            // Only top and left count in the position mask; they decide further down whether a
            // height or width is written.
            const uint32_t position = maskOf(text(*object, "autoPositionMask", kLoaded)) & (kTop | kLeft);
            double proportion[4];
            const char* const kProportions[] = {"autoResizePropLeft", "autoResizePropTop",
                                                "autoResizePropWidth", "autoResizePropHeight"};
            bool finite = true;
            for (int i = 0; i < 4; ++i) {
                proportion[i] = _fraction2Proportion(NString(text(*object, kProportions[i], kLoaded), kUTF8));
                finite = finite && std::isfinite(proportion[i]);
            }
            const auto& [propLeft, propTop, propWidth, propHeight] = proportion;
            double top = 0, left = 0, w = 0, h = 0;
            object->GetBounds(&top, &left, &w, &h, kLoaded);
            double rTop = 0, rLeft = 0, rW = 0, rH = 0;
            object->GetBounds(&rTop, &rLeft, &rW, &rH, kRefactored);
            // A 0 in the loaded bounds is taken as not given and filled from the refactored ones,
            // value by value.
            top = top == 0 ? rTop : top;
            left = left == 0 ? rLeft : left;
            w = w == 0 ? rW : w;
            h = h == 0 ? rH : h;
            if (!finite || w == 0 || h == 0) {
                // Nothing sound can be written: no "inf" or "nan" lengths.
                NErrorHandler::handle(QelInvalidObjectException(
                    "Resize: object " + id +
                        (finite ? " has no size" : " has a proportion that is not a number") +
                        "; it keeps its place",
                    QelInvalidObjectException::eCode));
                // Skips this object's change only; it is still unrefactored with the others at the
                // end.
                continue;
            }
            // Without a fixed proportion an edge moves by its relative place on the old page. When
            // the height goes from 400 to 600, dy is -200: an object 100 high at top 100 has
            // shares of 0.25 and 0.5, so "top" alone moves it to 150 and "bottom" alone to 200. A
            // fixed proportion replaces both shares.
            const double fTop = propTop != 0 ? propTop : top / h0;
            const double fBottom = propTop != 0 ? propTop : (top + h) / h0;
            double t = top;
            if (mask & kTop)
                t -= dy * fTop;
            if (mask & kBottom)
                t -= dy * fBottom;
            if (mask & (kTop | kBottom))
                top = t;
            // The old box is kept because the inside lengths are scaled later by new size over old
            // size.
            const double oldWidth = w;
            const double oldHeight = h;
            // With no fixed proportion the width scales with the page: 100 on a page going from
            // 400 to 200 loses 0.25 * 200 and becomes 50. A proportion of 1 gives the object the
            // whole change, so with its left edge unmoved the right margin stays as it was.
            if (mask & kWidth)
                w -= (propWidth != 0 ? propWidth : w / w0) * dx;
            if (mask & kHeight)
                h -= (propHeight != 0 ? propHeight : h / h0) * dy;
            if (mask & kLeft)
                left -= (propLeft != 0 ? propLeft : left / w0) * dx;

            TObjectChange change;
            change.object = object;
            NString present;
            // The width is held back only when the position mask names "left" and the loaded
            // object has no width of its own; writing one would fix a size that the object does
            // not state. Height follows the same rule with "top".
            if (!(position & kLeft) || object->AttributeForKey("width", present, kLoaded))
                change.attributes.emplace_back("width", pointsText(w));
            if (!(position & kTop) || object->AttributeForKey("height", present, kLoaded))
                change.attributes.emplace_back("height", pointsText(h));
            change.attributes.emplace_back("left", pointsText(left));
            change.attributes.emplace_back("top", pointsText(top));

            NString insideMethod;
            // An object's own "none" stops only the work on its inside lengths; its box has
            // already been moved and stretched. A missing method counts as enabled.
            const bool inside = !object->AttributeForKey("autoResizeMethod", insideMethod, kLoaded) ||
                                insideMethod.CompareNoCase(NString("none")) != 0;
            if (inside) {
                // The page's output resolution serves objects that name no source; a source image
                // found below replaces it.
                float resX = float(rx), resY = float(ry);
                double imageWidth = 0, imageHeight = 0;
                bool sourceKnown = true;
                const std::string sourceId = text(*object, "SourceID", kRefactored);
                if (!sourceId.empty()) {
                    NBaseObject* source = GetSourceObjectByID(NString(sourceId, kUTF8));
                    if (!source) {
                        // An unknown source leaves the inside lengths alone while the box change
                        // stands. A source that is found but yields no image refuses the whole
                        // resize instead.
                        sourceKnown = false;
                    } else {
                        auto* resource = dynamic_cast<NRImage*>(source);
                        QelVImage* image = resource ? resource->GetImage(nullptr) : nullptr;
                        if (!image)
                            throw QelNotValidIDException(SourceFailureText(sourceId, source),
                                                         QelNotValidIDException::eCode);
                        // The image holds its resolution in pixels per millimetre, hence the 25.4
                        // to reach pixels per inch.
                        resX = float(image->Xres() * 25.4);
                        resY = float(image->Yres() * 25.4);
                        imageWidth = image->Xsize();
                        imageHeight = image->Ysize();
                    }
                }
                if (sourceKnown) {
                    NRipSourceSize* size = object->SourceSizeAddr();
                    // A source size record that is not empty takes the place of "insideWidth" and
                    // "insideHeight", both for reading and for writing.
                    const bool useSize = !size->Empty(kLoaded);
                    const std::string insideW =
                        useSize ? text(*size, "h", kLoaded) : text(*object, "insideWidth", kLoaded);
                    const std::string insideH =
                        useSize ? text(*size, "v", kLoaded) : text(*object, "insideHeight", kLoaded);
                    double iw = insidePoints(insideW, resX, imageWidth);
                    double ih = insidePoints(insideH, resY, imageHeight);
                    // The inside length keeps its ratio to the box: a box going from 100 to 150
                    // takes an inside width of 80 to 120. Without the "width" word the length is
                    // not scaled, but it is still rewritten in points.
                    if ((mask & kWidth) && iw != 0)
                        iw = w / oldWidth * iw;
                    if ((mask & kHeight) && ih != 0)
                        ih = h / oldHeight * ih;
                    auto& into = useSize ? change.sourceSize : change.attributes;
                    if (iw != 0 && std::isfinite(iw))
                        into.emplace_back(useSize ? "h" : "insideWidth", pointsText(iw));
                    if (ih != 0 && std::isfinite(ih))
                        into.emplace_back(useSize ? "v" : "insideHeight", pointsText(ih));
                    // Set even when neither inside length was written.
                    change.attributes.emplace_back("insideFP", NString("true"));
                }
            }
            // Reached only by objects whose change is complete; nothing has been written to any
            // object yet.
            changes.push_back(std::move(change));
        }

        // Everything is known: now the page and its objects change. A
        // percentage is of the old size, which the page's own refactor
        // would not know: the page keeps it in points.
        SetAttributeForKey("width", newWidth.unit == NUnitConvert::kPercent ? pointsText(w1) : width,
                           kLoaded);
        SetAttributeForKey("height", newHeight.unit == NUnitConvert::kPercent ? pointsText(h1) : height,
                           kLoaded);
        if (withRepeat) {
            _rapportInfo.SetAttributeForKey("width", width, kLoaded);
            _rapportInfo.SetAttributeForKey("height", height, kLoaded);
        }
        for (TObjectChange& change : changes) {
            // Written to the loaded state, from which the next refactor starts.
            for (const auto& [key, value] : change.attributes)
                change.object->SetAttributeForKey(key, value, kLoaded);
            for (const auto& [key, value] : change.sourceSize)
                change.object->SourceSizeAddr()->SetAttributeForKey(key, value, kLoaded);
        }
        // The objects, the page and what holds it refactor again on their
        // next use; the other pages keep their refactored state.
        for (NRipObject* object : objects)
            object->Unrefactor(0);
        // Comes after the writes, so that no refactored copy made from the old values stays in
        // use.
        Unrefactor(0);
        _rapportInfo.Unrefactor(0);
        return 0;
    });
}
