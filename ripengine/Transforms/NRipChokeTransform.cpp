/*
 * Builds a ChokeOptions record from the element's refactored attributes and hands it to the image
 * engine's qelChoke. _preLink and _postLink bracket the run, and the work between them happens in
 * the lambda that NRipLinkReport::Run is given. Both band lists go through ReadBandList and the
 * two word attributes through OneOf. Missing refactored data or an unreadable band list ends the
 * lambda with a thrown -1.
 */
#include "NRipChokeTransform.h"

#include "NErrorHandler.h"
#include "NRipLayoutServices.h"
#include "NRipLinkReport.h"
#include "NUnitConvert.h"
#include "QelInkOperations.h"

#include <cstring>
#include <memory>
#include <strings.h>

namespace {

constexpr int kBandFlags = 56;

// Sets the flag of every band the list names; false for a number outside
// 0..55 or an item that is not a whole number.
bool ReadBandList(const NString& text, unsigned char (&flags)[kBandFlags])
{
    std::vector<int32_t> bands;
    try {
        bands = text.FilterIntValues();
    } catch (const std::exception&) {
        return false;
    }
    for (const int32_t band : bands) {
        if (band < 0 || band >= kBandFlags)
            return false;
        // Flags of numbers read before a bad one stay set, so a caller must drop the array when
        // false comes back. A number listed twice just sets its flag again.
        flags[band] = 1;
    }
    return true;
}

bool OneOf(const std::string& text, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        if (strcasecmp(text.c_str(), word) == 0)
            return true;
    return false;
}

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipChokeTransform, NRipTransform, "Choke", nullptr)

QelVImage NRipChokeTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage result = NRipLinkReport::Run(
        [&] {
            if (!_getById(kRefactored))
                throw -1;
            QelVImage source(input);
            ChokeOptions o;
            std::memset(&o, 0, sizeof o);
            // Has to follow the memset, because 0 is a valid band number and could not mean that
            // no band was given.
            o.bandAlpha = -1;
            int32_t number = 0;
            if (AttributeForKey("bandAlpha", &number, kRefactored))
                o.bandAlpha = number;
            number = 0;
            if (AttributeForKey("thresholdPercentage", &number, kRefactored))
                o.thresholdPercentage = unsigned(number);

            // vips keeps resolution in pixels per millimetre, so 25.4 turns it into pixels per
            // inch: about 11.81 becomes 300.
            const double xppi = source.Xres() * 25.4, yppi = source.Yres() * 25.4;
            // Declared outside the loop so that its text carries over: with only left "2mm" and
            // top "1mm", right becomes 2 mm and bottom 1 mm.
            NString side;
            int* const distances[] = {&o.left, &o.right, &o.top, &o.bottom};
            const char* const names[] = {"left", "right", "top", "bottom"};
            for (int i = 0; i < 4; ++i) {
                AttributeForKey(names[i], side, kRefactored);
                const bool across = i < 2;
                *distances[i] = side.Empty()
                                    ? 0
                                    : NUnitConvert::unit2pix(side, across ? source.Xsize() : source.Ysize(),
                                                             across ? xppi : yppi);
            }

            NString list;
            // An absent list is no error: the test stops there and the flags keep the zeros of the
            // memset.
            if (AttributeForKey("bandsToInspect", list, kRefactored) && !ReadBandList(list, o.bandsToInspect))
                throw -1;
            if (AttributeForKey("band", list, kRefactored) && !ReadBandList(list, o.bandsToChoke))
                throw -1;
            NString word;
            if (AttributeForKey("shape", word, kRefactored)) {
                const std::string text = word.Data(NString::kEncodingUTF8);
                // Any word outside this list gives 0, the rectangle.
                o.shape = OneOf(text, {"circle", "oval", "ellipse"}) ? 1 : 0;
            }
            if (AttributeForKey("smoothness", word, kRefactored)) {
                const std::string text = word.Data(NString::kEncodingUTF8);
                o.smoothness = OneOf(text, {"linear", "yes", "true"}) ? 1 : 0;
            }
            QelVImage out = source.qelChoke(o);
            // The operation reads its input lazily without holding it.
            NRipLayoutServices::KeepWith(out, std::make_shared<QelVImage>(source));
            return out;
        },
        NRipLinkReport::Marker::kPass);
    _postLink(result);
    return result;
}
