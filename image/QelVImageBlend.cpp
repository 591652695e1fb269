// The image object's alpha composition and the pastes built on it: qelBlend
// lays a top image over this one, normally, multiplied or screened, through
// qel_blend after splitting colour from alpha and bringing the top's colour
// into this image's space; the blended paste and the masked paste place
// images on a canvas.

#include "QelOperation.h"
#include "QelOperations.h"
#include "QelVImage.h"
#include "QelVImageFrame.h"

#include "qelTypes.h"

#include <algorithm>
#include <cstring>

namespace {

enum class Family { kNone, kGrey, kLab, kRgb, kCmyk, kInks };

Family familyOf(int interpretation)
{
    switch (interpretation) {
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16:
        return Family::kGrey;
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_LABQ:
    case VIPS_INTERPRETATION_LABS: return Family::kLab;
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_sRGB:
    case VIPS_INTERPRETATION_RGB16: return Family::kRgb;
    case VIPS_INTERPRETATION_CMYK: return Family::kCmyk;
    case VIPS_INTERPRETATION_MULTIBAND:
        return Family::kInks;
    default: return Family::kNone;
    }
}

struct Split {
    QelVImage colour;
    QelVImage alpha;
    bool hasAlpha = false;
};

// Colour and alpha of an image by its family: LabQ keeps its first 4 bands
// and has no alpha; grey carries the alpha in band 1, Lab and RGB in band 3,
// CMYK in band 4; fewer bands, and a multiband image, are all colour. An
// image laid on plates of inks (`plates` above 0) is colour on that many
// bands, and a band more is its alpha.
Split split(QelVImage image, int plates = 0)
{
    Split s;
    const int bands = image.Bands();
    const Family family = familyOf(image.Type());
    if (plates > 0) {
        s.colour = bands > plates ? image.extract_bands(0, plates) : image;
        if (bands == plates + 1) {
            s.alpha = image.extract_bands(plates, 1);
            s.hasAlpha = true;
        }
    } else if (family == Family::kLab && image.Coding() == VIPS_CODING_LABQ) {
        s.colour = bands >= 5 ? image.extract_bands(0, 4) : image;
    } else if (family == Family::kGrey && bands >= 2) {
        s.colour = image.extract_bands(0, 1);
        s.alpha = image.extract_bands(1, 1);
        s.hasAlpha = true;
    } else if ((family == Family::kLab || family == Family::kRgb) && bands >= 4) {
        s.colour = image.extract_bands(0, 3);
        s.alpha = image.extract_bands(3, 1);
        s.hasAlpha = true;
    } else if (family == Family::kCmyk && bands >= 5) {
        s.colour = image.extract_bands(0, 4);
        s.alpha = image.extract_bands(4, 1);
        s.hasAlpha = true;
    } else {
        s.colour = image;
    }
    return s;
}

// Lab colour into ProPhoto RGB for the composition, and back.
QelVImage labToWorking(QelVImage colour)
{
    char profile[] = "@ProPhotoRGB";
    char* profiles[] = {profile};
    int intents[] = {3}, spaces[] = {0};
    return colour.qelProfileCMM(profiles, intents, spaces, 1, 1, 0.0, 0);
}

QelVImage workingToLab(QelVImage colour)
{
    char profile[] = "@CIELAB";
    char* profiles[] = {profile};
    int intents[] = {3}, spaces[] = {2};
    return colour.qelProfileCMM(profiles, intents, spaces, 1, 1, 0.0, 0);
}

} // namespace

QelVImage QelVImage::qelBlend(QelVImage top, int mode, double opacity, int x, int y)
{
    QelVImage result;
    const Family bottomFamily = familyOf(Type());
    if (bottomFamily == Family::kNone ||
        (bottomFamily != Family::kInks && familyOf(top.Type()) == Family::kNone))
        return result;
    Split bottom = split(*this);
    if (bottomFamily == Family::kLab)
        bottom.colour = labToWorking(bottom.colour);
    // Plates of inks have no profile to bring the top into: it is laid on
    // them plate by plate.
    const bool plates = bottomFamily == Family::kInks;
    Split upper = split(top, plates ? Bands() : 0);
    if (bottomFamily == Family::kLab)
        upper.colour = labToWorking(upper.colour);
    else if (!plates)
        upper.colour = upper.colour.qelImageCMM(*this, 2, 1, 0);
    // Normal (0), multiply (1) and screen (2) compose; other modes give the
    // placeholder.
    if (mode < 0 || mode > 2)
        return result;
    VipsImage* colour = nullptr;
    VipsImage* alpha = nullptr;
    const double weight = std::clamp(opacity, 0.0, 100.0) / 100.0;
    if (qel_blend(upper.colour.image(), upper.hasAlpha ? upper.alpha.image() : nullptr, bottom.colour.image(),
                  bottom.hasAlpha ? bottom.alpha.image() : nullptr, &colour, &alpha, weight, mode, x, y) ||
        !colour) {
        if (colour)
            g_object_unref(colour);
        if (alpha)
            g_object_unref(alpha);
        return result;
    }
    QelVImage composed;
    const int written = qelvips::WriteResult(colour, composed.image());
    if (written) {
        if (alpha)
            g_object_unref(alpha);
        return result;
    }
    composed.addref(upper.colour);
    composed.addref(bottom.colour);
    if (bottomFamily == Family::kLab)
        composed = workingToLab(composed);
    if (!alpha)
        return composed;
    QelVImage alphaImage;
    if (qelvips::WriteResult(alpha, alphaImage.image()))
        return result;
    const int colourBands = composed.Bands();
    QelVImage joined = composed.bandjoin(alphaImage);
    if (joined.BandFmt() != BandFmt() || joined.Bbits() != Bbits()) {
        QelVImage cast;
        VipsImage* converted = nullptr;
        if (vips_cast(joined.image(), &converted, VipsBandFormat(BandFmt()), nullptr) ||
            qelvips::WriteResult(converted, cast.image()))
            return result;
        cast.image()->Bbits = Bbits();
        cast.addref(joined);
        joined = cast;
    }
    qelTypes::TChannelMap map;
    std::memset(&map, 0, sizeof map);
    map.composite = (uint64_t(1) << colourBands) - 1;
    map.transparency = 1;
    vips_image_set_blob_copy(joined.image(), "photoshop-channel-map", &map, sizeof map);
    return joined;
}

QelVImage QelVImage::qelInsert(QelVImage other, int x, int y, int, QelVImage mask)
{
    const int width = std::max(Xsize(), x + other.Xsize()), height = std::max(Ysize(), y + other.Ysize());
    QelVImage canvas = *this;
    if (Xsize() < x + other.Xsize() || Ysize() < y + other.Ysize())
        canvas = qelWhite(other.Type(), width, height, Bands(), Xres(), Yres(), Bbits()).qelInsert(*this, 0, 0);
    QelVImage pasted = qelWhite(canvas.Type(), canvas.Xsize(), canvas.Ysize(), canvas.Bands(), canvas.Xres(),
                                canvas.Yres(), canvas.Bbits())
                           .qelInsert(other, x, y);
    QelVImage layer =
        qelWhiteBW(canvas.Xsize(), canvas.Ysize(), 1, mask.Xres(), mask.Yres(), mask.Bbits()).qelInsert(mask, x, y);
    // Where the mask layer is white the canvas shows, where it is black the
    // pasted image.
    return layer.blend(canvas, pasted);
}

QelVImage QelVImage::_pasteBlended(const char* name, int (*paste)(VipsImage*, VipsImage*, VipsImage*, int, int),
                                   const QelVImage& other, int x, int y, int mode, int opacity)
{
    // The backdrop is what lies under the image: the growing paste first
    // makes room for it in white, as its plain paste would paint there.
    QelVImage canvas = *this;
    if (paste == qel_insert &&
        (x < 0 || y < 0 || x + other.Xsize() > Xsize() || y + other.Ysize() > Ysize())) {
        const int left = std::min(x, 0), top = std::min(y, 0);
        const int width = std::max(Xsize(), x + other.Xsize()) - left;
        const int height = std::max(Ysize(), y + other.Ysize()) - top;
        canvas = qelWhite(Type(), width, height, Bands(), Xres(), Yres(), Bbits())
                     .qelInsertNoExpand(*this, -left, -top);
        x -= left;
        y -= top;
    }
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + other.Xsize(), canvas.Xsize()),
              y1 = std::min(y + other.Ysize(), canvas.Ysize());
    if (x1 <= x0 || y1 <= y0)
        return canvas;
    QelVImage upper = other;
    if (x0 != x || y0 != y || x1 - x0 != other.Xsize() || y1 - y0 != other.Ysize())
        upper = upper.extract_area(x0 - x, y0 - y, x1 - x0, y1 - y0);
    QelVImage blended =
        canvas.extract_area(x0, y0, x1 - x0, y1 - y0).qelBlend(upper, mode, double(opacity), 0, 0);
    QelVImage result = _run(name, [&](VipsImage* out) {
        return blended.isValid() ? qel_insert_noexpand(canvas.image(), blended.image(), out, x0, y0) : -1;
    });
    result.addref(canvas);
    result.addref(blended);
    return result;
}

QelVImage QelVImage::qelInsert(const QelVImage& other, int x, int y, int mode, int opacity)
{
    return _pasteBlended("qelInsert", qel_insert, other, x, y, mode, opacity);
}

QelVImage QelVImage::qelInsertNoExpand(const QelVImage& other, int x, int y, int mode, int opacity)
{
    return _pasteBlended("qelInsertNoExpand", qel_insert_noexpand, other, x, y, mode, opacity);
}
