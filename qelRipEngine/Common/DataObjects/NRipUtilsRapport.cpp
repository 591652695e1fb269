// The repeat record of an image (its resources' 'VRap', the older 'Rapp',
// else its XMP description) and its channel map "photoshop-channel-map".

#include "NRipUtils.h"

#include "PSXMPRapport.h"
#include "QelVImage.h"
#include "URapportInfo.h"
#include "NRipImageController.h"
#include "WPSRsrcController.h"
#include "qelRapport.h"
#include "qelTypes.h"

#include <vips/vips.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The output rectangle of an XMP repeat is capped at this many pixels a side.
constexpr uint32_t kXMPLimit = 300000;

// The record of 'VRap' (or 'Rapp'), else the XMP description's; false when
// there is none.
bool ReadRapport(const QelVImage& image, qelTypes::TVRapportInfo& record)
{
    TImageController controller(image);
    if (!controller.handle)
        return false;
    // The getter takes the capacity and the record together, and any answer other than 0 moves on
    // to the XMP packet, so a resource record wins over the description when an image has both.
    unsigned long size = sizeof record;
    if (qel_RsrcCtrl_GetVRapResource(controller.handle, &size, &record) == 0) {
        URapportInfo::UpdateRapport(record, uint32_t(image.Xsize()), uint32_t(image.Ysize()));
        return true;
    }
    // A null buffer asks for the packet's length alone. An error or a length of 0 ends the search
    // with no repeat.
    unsigned long length = 0;
    if (qel_RsrcCtrl_GetXMP(controller.handle, &length, nullptr) != 0 || length == 0)
        return false;
    // One zeroed byte beyond the reported length keeps the packet terminated for a parser that
    // reads it as a C string; the length passed on leaves that byte out.
    std::vector<char> packet(length + 1, 0);
    if (qel_RsrcCtrl_GetXMP(controller.handle, &length, packet.data()) != 0)
        return false;
    return GetRapportInfoFromXMP(packet.data(), length, &record, uint32_t(image.Xsize()), uint32_t(image.Ysize()),
                                 kXMPLimit, true);
}

// Distance between two edges whatever their order: Span(250, 10) and Span(10, 250) both give 240,
// so a rectangle stored with swapped edges still yields a positive size.
int32_t Span(int32_t a, int32_t b)
{
    // The subtraction is done in 64 bits because two int32_t values can lie up to 4294967295
    // apart. Such a distance is cut to INT32_MAX instead of wrapping to a negative size.
    const int64_t d = int64_t(a) - int64_t(b);
    return int32_t(std::min<int64_t>(d < 0 ? -d : d, INT32_MAX));
}

} // namespace

// The reader that the other repeat getters end in. It answers 0 when a record was found and -1
// otherwise. Direction, fraction and offsets get defaults before anything can fail, but width and
// height are written only on success, so a caller that reads them after -1 must set them
// beforehand.
int32_t NRipUtils::_getRsrcRapportInfo(const QelVImage& image, int32_t& direction, int32_t& fractionHigh,
                                       int32_t& fractionLow, int32_t& offsetX, int32_t& offsetY, int32_t& width,
                                       int32_t& height)
{
    direction = 1;
    // A fraction of 1/1 keeps the denominator nonzero for a caller that divides without looking at
    // the result.
    fractionHigh = 1;
    fractionLow = 1;
    offsetX = 0;
    offsetY = 0;
    try {
        if (!HasPixelData(image))
            return -1;
        qelTypes::TVRapportInfo record{};
        if (!ReadRapport(image, record))
            return -1;
        direction = record.horizontal;
        fractionHigh = record.dropNumerator;
        fractionLow = record.dropDenominator;
        offsetX = record.offsetHorizontal;
        offsetY = record.offsetVertical;
        width = Span(record.finalRect.right, record.finalRect.left);
        height = Span(record.finalRect.bottom, record.finalRect.top);
        return 0;
    } catch (...) {
        // A controller or toolkit failure means no repeat; the defaults stand.
        return -1;
    }
}

// Opens the file and hands over to the image form. When the open itself fails, that form never
// runs, so none of the seven outputs is written, not even the defaults. Exceptions other than
// vips::VError from opening the file reach the caller.
int32_t NRipUtils::_getRapportInfo(const NPath& path, int32_t& direction, int32_t& fractionHigh,
                                   int32_t& fractionLow, int32_t& offsetX, int32_t& offsetY, int32_t& width,
                                   int32_t& height)
{
    try {
        QelVImage image(path.Data(NString::kEncodingUTF8).c_str(), "r");
        return _getRsrcRapportInfo(image, direction, fractionHigh, fractionLow, offsetX, offsetY, width, height) ==
                       -1
                   ? -1
                   : 0;
    } catch (const vips::VError&) {
        // A file that does not open has no repeat.
        return -1;
    }
}

// Fills only the repeat's own fields of the record; the rest, rapportRect and the repeat counts
// among them, keep what the caller put there, so a fresh record should be zeroed first. After -1
// the record still receives the defaults: direction 1, fraction 1/1, offsets 0.
int32_t NRipUtils::_getRsrcRapportInfo(const QelVImage& image, qelTypes::TVRapportInfo& record)
{
    // Width and height must start at 0, since the call below leaves them alone on failure and the
    // tests further down take 0 as no size.
    int32_t direction = 0, high = 0, low = 0, x = 0, y = 0, width = 0, height = 0;
    const int32_t result = _getRsrcRapportInfo(image, direction, high, low, x, y, width, height);
    record.horizontal = uint8_t(direction);
    record.dropNumerator = high;
    record.dropDenominator = low;
    record.offsetHorizontal = x;
    record.offsetVertical = y;
    // The rectangle is moved to the origin and keeps only its size: a stored left of 100 and right
    // of 1000 come back as 0 and 900. A zero size leaves the caller's edges untouched.
    if (width != 0) {
        record.finalRect.left = 0;
        record.finalRect.right = width;
    }
    if (height != 0) {
        record.finalRect.top = 0;
        record.finalRect.bottom = height;
    }
    return result;
}

namespace {

// Runs the full reader and picks one of its values. The slots follow its parameter order:
// direction, fraction high, fraction low, offset x, offset y, width, height. The result code is
// dropped, so an image without a repeat answers with the defaults.
template <class Pick> int32_t OneValue(const QelVImage& image, Pick pick)
{
    int32_t v[7] = {0, 0, 0, 0, 0, 0, 0};
    NRipUtils::_getRsrcRapportInfo(image, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    return pick(v);
}

} // namespace

// Gives 1 both for a stored direction of 1 and for an image without a repeat; a caller that must
// tell them apart needs the result of _getRsrcRapportInfo.
int32_t NRipUtils::_getRsrcRapportDirection(const QelVImage& image)
{
    return OneValue(image, [](const int32_t* v) { return v[0]; });
}

int32_t NRipUtils::_getRsrcRapportFractionHigh(const QelVImage& image)
{
    return OneValue(image, [](const int32_t* v) { return v[1]; });
}

int32_t NRipUtils::_getRsrcRapportFractionLow(const QelVImage& image)
{
    return OneValue(image, [](const int32_t* v) { return v[2]; });
}

// Each single getter reads and parses the record anew, so code that wants several values does
// better with one call of the full reader.
int32_t NRipUtils::_getRsrcRapportOffsetX(const QelVImage& image)
{
    return OneValue(image, [](const int32_t* v) { return v[3]; });
}

int32_t NRipUtils::_getRsrcRapportOffsetY(const QelVImage& image)
{
    return OneValue(image, [](const int32_t* v) { return v[4]; });
}

// Stores a new 'VRap' record built from the arguments and the image's size. It is not merged with
// an existing record. A width or height of 0 asks for a default of three image lengths on that
// side.
int32_t NRipUtils::_setRsrcRapportInfo(QelVImage& image, int32_t direction, int32_t fractionHigh,
                                       int32_t fractionLow, int32_t offsetX, int32_t offsetY, int32_t width,
                                       int32_t height)
{
    try {
        if (!HasPixelData(image))
            return -1;
        qelTypes::TVRapportInfo record;
        // The record is stored as raw bytes, so fields not set below must hold zeros and not
        // leftovers from the stack.
        std::memset(&record, 0, sizeof record);
        const int32_t w = image.Xsize(), h = image.Ysize();
        record.horizontal = direction != 0 ? 1 : 0;
        record.dropNumerator = fractionHigh;
        record.dropDenominator = fractionLow;
        record.offsetHorizontal = offsetX;
        record.offsetVertical = offsetY;
        // The rectangles list height before width, in the order top, left, bottom, right; this one
        // covers a single image.
        record.rapportRect = {0, 0, h, w};
        record.repeatsVertical = 3;
        record.repeatsHorizontal = 3;
        // Multiplied in 64 bits and capped: 1000 gives 3000, while 800000000 would give 2400000000
        // and becomes INT32_MAX.
        const auto triple = [](int32_t n) { return int32_t(std::min<int64_t>(3 * int64_t(n), INT32_MAX)); };
        // Each side falls back by itself, in step with the repeat counts of 3 above: for an image
        // of 1000 by 2000 with width 0 and height 5000, the rectangle is 3000 wide and 5000 high.
        record.finalRect = {0, 0, height != 0 ? height : triple(h), width != 0 ? width : triple(w)};
        TImageController controller(image);
        if (!controller.handle)
            return -1;
        // A store that fails is reported: the image keeps no repeat then.
        return qel_RsrcCtrl_SetVRapResource(controller.handle, sizeof record, &record) == 0 ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

namespace {

// _getRsrcChannelMap reads the same metadata under this name written out as a literal, so a change
// of name has to reach both places.
constexpr const char* kChannelMap = "photoshop-channel-map";

// The image's channel map, or false.
bool ChannelMap(const QelVImage& image, qelTypes::TChannelMap& map)
{
    const void* data = nullptr;
    size_t length = 0;
    // The type is asked first because fetching a missing field would leave a message in the vips
    // error buffer. The blob still belongs to the image, hence the copy below.
    if (!vips_image_get_typeof(image.image(), kChannelMap) ||
        vips_image_get_blob(image.image(), kChannelMap, &data, &length) || !data)
        return false;
    // Stored maps may differ in length from the struct. A shorter one leaves the remaining fields
    // at zero and a longer one is cut, so neither read nor write runs past its end.
    std::memset(&map, 0, sizeof map);
    std::memcpy(&map, data, std::min(length, sizeof map));
    return true;
}

} // namespace

// Looks up the mode, the mask and the number of colour bands for a vips interpretation. The mask
// has one low bit per colour band, so 4 colours give 15. For an unlisted interpretation it returns
// false and leaves the outputs alone, so callers set their own defaults first.
bool NRipUtils::_channelMapColours(int32_t interpretation, int16_t& mode, uint64_t& colourMask, int32_t& colours)
{
    switch (interpretation) {
    case VIPS_INTERPRETATION_MULTIBAND:
        mode = 7, colourMask = 0, colours = 0;
        return true;
    case VIPS_INTERPRETATION_B_W:
        mode = 1, colourMask = 1, colours = 1;
        return true;
    case VIPS_INTERPRETATION_LAB:
        mode = 9, colourMask = 7, colours = 3;
        return true;
    case VIPS_INTERPRETATION_CMYK:
        mode = 4, colourMask = 15, colours = 4;
        return true;
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_sRGB:
        mode = 3, colourMask = 7, colours = 3;
        return true;
    default:
        return false;
    }
}

// Recomputes the mode, composite and extra masks from the image's present bands and
// interpretation, keeping the transparency entry and other fields of an existing map. Without a
// map it starts from zeros, which means no transparency.
int32_t NRipUtils::_updateChannelMap(QelVImage& image)
{
    if (!HasPixelData(image))
        return -1;
    qelTypes::TChannelMap map;
    if (!ChannelMap(image, map))
        std::memset(&map, 0, sizeof map);
    // These values stand when the interpretation is not in the table; the image then counts as
    // having no colour bands.
    int16_t mode = 7;
    uint64_t colourMask = 0;
    int32_t colours = 0;
    _channelMapColours(image.Type(), mode, colourMask, colours);
    map.mode = mode;
    map.composite = colourMask;
    // Bands left after colour and transparency: a CMYK image of 7 bands with transparency has 7 -
    // 4 - 1 = 2, which gives the mask 3. The count can be negative when the map claims
    // transparency that the bands do not hold, and then no bit is set.
    const int32_t spots = image.Bands() - colours - (map.transparency != 0 ? 1 : 0);
    // A mask holds 64 bands; more spot bands than that set every bit.
    map.extra = spots <= 0 ? 0 : spots >= 64 ? ~uint64_t(0) : (uint64_t(1) << spots) - 1;
    vips_image_set_blob_copy(image.image(), kChannelMap, &map, sizeof map);
    return 0;
}

// Zero-based index of the transparency band, or -1 when the map is missing or names no
// transparency. Outside multiband images the band follows the colours, so it equals their number:
// 3 after RGB, 1 after grey.
int32_t NRipUtils::_getTransparencyIndex(const QelVImage& image)
{
    qelTypes::TChannelMap map;
    if (!HasPixelData(image) || !ChannelMap(image, map) || map.transparency == 0)
        return -1;
    switch (image.Type()) {
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_LABS:
    case VIPS_INTERPRETATION_sRGB:
    case VIPS_INTERPRETATION_RGB16:
        return 3;
    case VIPS_INTERPRETATION_CMYK:
    case VIPS_INTERPRETATION_LABQ:
        return 4;
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16:
        return 1;
    case VIPS_INTERPRETATION_MULTIBAND:
        // Inks have no colour bands to follow: their transparency comes last
        // (colour converted to N inks keeps its source's alpha so).
        return image.Bands() >= 2 ? image.Bands() - 1 : -1;
    default:
        return -1;
    }
}

// Nothing is caught here: a file that does not open throws vips::VError, where the path form of
// _getRapportInfo answers -1.
int32_t NRipUtils::_getTransparencyIndex(const NPath& path)
{
    QelVImage image(path.Data(NString::kEncodingUTF8).c_str(), "r");
    return _getTransparencyIndex(image);
}

// Number of bands the colour space itself takes, without transparency or spot bands. A multiband
// image has no such split, so all its bands count. 0 means no pixel data or an interpretation not
// listed.
int32_t NRipUtils::_getBandsBySpace(const QelVImage& image)
{
    if (!HasPixelData(image))
        return 0;
    switch (image.Type()) {
    case VIPS_INTERPRETATION_MULTIBAND:
        return image.Bands();
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16:
        return 1;
    case VIPS_INTERPRETATION_XYZ:
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_LCH:
    case VIPS_INTERPRETATION_LABS:
    case VIPS_INTERPRETATION_sRGB:
    case VIPS_INTERPRETATION_RGB16:
        return 3;
    case VIPS_INTERPRETATION_LAB:
        // In the packed LABQ coding a Lab pixel takes four bytes, which vips presents as four
        // bands.
        return image.Coding() == VIPS_CODING_LABQ ? 4 : 3;
    case VIPS_INTERPRETATION_CMYK:
    case VIPS_INTERPRETATION_LABQ:
        return 4;
    default:
        return 0;
    }
}
