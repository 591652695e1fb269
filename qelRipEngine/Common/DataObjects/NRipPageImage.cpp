// The page image: a white canvas in the output's space, size and resolution
// with the images of the page's objects pasted at their places, tagged with
// the output profile and the page's repeat record, then passed through the
// page's transformations.

#include "NErrorHandler.h"
#include "NRipImageTags.h"
#include "NRipJob.h"
#include "NRipJobLimits.h"
#include "NRipLeadingNumber.h"
#include "NRipObject.h"
#include "NRipPage.h"
#include "NRipTransformManager.h"
#include "NRipUtils.h"
#include "NUnitConvert.h"
#include "QelRipEngineExceptions.h"
#include "QelVImage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <strings.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// What the blend check learns over the page's objects, and the image each
// enabled object made for it, which the page then places (an object is
// asked for its image once a page).
struct TBlendState {
    int32_t canvasBands = 0;
    bool sequential = false;
    std::unordered_map<const NRipObject*, QelVImage> images;
};

int32_t rounded(double value)
{
    return static_cast<int32_t>(std::lround(value));
}

// The number a resolution starts with, read with a point for its decimals
// whatever the process's locale (a library may set the user's, where atof
// would read 144.5 as 144); 0 when it starts with none.
double resolutionOf(const NString& text)
{
    return RipNumberOf(text.Data(kUTF8));
}

// The page's length in points: a pixel length at its own resolution. Its
// number is read with a point for its decimals whatever the process's
// locale, as every other length is.
double toPoints(const NString& text, double resolution)
{
    if (NUnitConvert::seeUnits(text) == NUnitConvert::kPixel)
        return NUnitConvert::unit2unit(RipNumberOf(NUnitConvert::getValue(text.Data(kUTF8))), resolution,
                                       NUnitConvert::kPixel, NUnitConvert::kPoint);
    return NUnitConvert::unit2eps(text, NUnitConvert::kPoint);
}

// The white canvas of the output space; raises "Space not supported".
QelVImage whiteCanvas(int32_t space, int32_t channels, int32_t bits, int32_t width, int32_t height,
                      double xres, double yres)
{
    QelVImage maker;
    auto bandsOr = [&](int32_t fallback) { return channels != 0 ? channels : fallback; };
    switch (space) {
    case 0:
        return maker.qelWhite(0, width, height, bandsOr(1), xres, yres, bits);
    case 1:
        return maker.qelWhiteBW(width, height, bandsOr(1), xres, yres, bits);
    case 3:
        return maker.qelWhiteLab(width, height, NRipUtils::_labCanvasBands(channels, bits), xres, yres,
                                 bits == 8 ? 2 : 0, bits);
    case 4:
        return maker.qelWhiteCmyk(width, height, bandsOr(4), xres, yres, bits);
    case 6:
        return maker.qelWhiteRgb(width, height, bandsOr(3), xres, yres, bits);
    case 14:
    case 15:
    case 16:
    case 17:
        return maker.qelWhite(0, width, height, bandsOr(space - 9), xres, yres, bits);
    default:
        throw QelInvalidColorSpaceException("Space not supported", 0);
    }
}

// The bands of the white canvas of the output space (whiteCanvas).
int32_t canvasBands(int32_t space, int32_t channels)
{
    return channels != 0 ? channels : std::max(1, NRipJob::ChannelsBySpace(space));
}

// An object image of other channels than the page's cannot be pasted: the
// refusal names the object, its source and both counts.
[[noreturn]] void refuseChannels(NRipObject& object, const QelVImage& image, const QelVImage& canvas,
                                 const NString& pageId)
{
    const NString source = object.GetSourceUrl();
    throw QelInvalidColorSpaceException(
        "The object " + object.GetId().Data(kUTF8) +
            (source.Empty() ? std::string() : " (source " + source.Data(kUTF8) + ")") + " has " +
            std::to_string(image.Bands()) + " channels where the page" +
            (pageId.Empty() ? std::string() : " " + pageId.Data(kUTF8)) + " has " +
            std::to_string(canvas.Bands()),
        QelInvalidColorSpaceException::eCode);
}

// The band of an object image's transparency when it follows its colour
// (grey, RGB, CMYK or Lab with alpha, in whatever space the page's
// conversion left it), else -1. Every page space lays such an image the same
// way: its colour over what lies under it by the coverage.
int32_t trailingTransparency(const QelVImage& image)
{
    int32_t alpha = NRipUtils::_getTransparencyIndex(image);
    // Packed Lab's colour is four bytes, whatever its tag.
    if (alpha != -1 && image.Coding() == VIPS_CODING_LABQ)
        alpha = 4;
    return alpha > 0 && alpha == image.Bands() - 1 ? alpha : -1;
}

// An image's colour bands on a page of `plates`: white plates (no ink)
// after them where the page has more, the last left out where it has fewer
// (the job has warned of those).
QelVImage platesOf(QelVImage colour, int32_t plates)
{
    if (colour.Bands() > plates)
        return colour.extract_bands(0, plates);
    if (colour.Bands() == plates)
        return colour;
    QelVImage white = QelVImage(colour).qelWhite(
        colour.Type(), colour.Xsize(), colour.Ysize(), plates - colour.Bands(), colour.Xres(), colour.Yres(),
        int(vips_format_sizeof(VipsBandFormat(colour.BandFmt())) * 8));
    return colour.bandjoin(white);
}

// The paste's mask of a transparency band: 0 where the image covers the page,
// 255 where it does not. The paste mixes by an 8-bit mask: a 16-bit coverage
// is brought to 8 bits first, not clipped to full where it is above 255; the
// band is one plain channel whatever the colour's space (a Lab image's
// coverage is no Lab).
QelVImage coverageMask(const QelVImage& band)
{
    const QelVImage plain = NRipImageTags::Retagged(band, VIPS_INTERPRETATION_B_W);
    // A LabS image's further bands are 16-bit samples held in signed ones.
    return NRipImageTags::Reformatted(plain, VipsBandFormat(plain.BandFmt()) == VIPS_FORMAT_SHORT
                                                 ? VIPS_FORMAT_USHORT
                                                 : VipsBandFormat(plain.BandFmt()))
        .qelBpc(8)
        .qelInvert(0, 1);
}

// The image's colour laid on the canvas by its transparency band `alpha`.
// Packed Lab, the 8-bit Lab page's and its images', is mixed as LabS, which
// holds each colour whole (the packed bytes are no amounts to mix), and
// packed again.
QelVImage laidByCoverage(const QelVImage& canvas, QelVImage image, int32_t alpha, int32_t x, int32_t y)
{
    if (image.Coding() == VIPS_CODING_LABQ) {
        image = image.qelLabQ2LabS();
        alpha = 3;
    }
    const bool packed = canvas.Coding() == VIPS_CODING_LABQ;
    QelVImage under = packed ? QelVImage(canvas).qelLabQ2LabS() : canvas;
    under = under.qelInsert(platesOf(image.extract_bands(0, alpha), under.Bands()), x, y, 0,
                            coverageMask(image.extract_band(alpha)));
    return packed ? under.qelLabS2LabQ() : under;
}

} // namespace

int NRipPage::_checkBlend(const NBaseObject* element, void* data)
{
    auto* state = static_cast<TBlendState*>(data);
    auto* object = dynamic_cast<NRipObject*>(const_cast<NBaseObject*>(element));
    if (!object || !object->IsEnabled())
        return 0;
    // A faded or blended object is laid over what the objects before it
    // drew: those are pasted first.
    if (object->GetAlpha() < 100 || object->GetBlendMode() != 0)
        state->sequential = true;
    QelVImage image = object->CreateImage(nullptr);
    if (image.isValid() && trailingTransparency(image) != -1)
        state->sequential = true;
    // Not through operator[], whose empty handle would open an image first.
    if (image.isValid())
        state->images.insert_or_assign(object, image);
    return 0;
}

void (*gPageComposingForTests)() = nullptr;
void (*gPageComposedForTests)(int width, int height) = nullptr;

QelVImage NRipPage::CreateImage(QelVTransform*)
{
    return _compose(true);
}

QelVImage NRipPage::CanvasImage()
{
    return _compose(false);
}

QelVImage NRipPage::_compose(bool withObjects)
{
    try {
        NRipTransformManager* manager = GetTransformationManager(kRefactored);
        auto* layout = dynamic_cast<NRipBaseObject*>(Parent());
        if (!manager || !layout)
            return QelVImage();
        NString width, height, rx, ry, units;
        AttributeForKey("width", width, kRefactored);
        AttributeForKey("height", height, kRefactored);
        if (!layout->AttributeForKey("ResolutionX", rx, kRefactored) &&
            !layout->AttributeForKey("ResolutionX", rx, kLoaded))
            return QelVImage();
        if (!layout->AttributeForKey("ResolutionY", ry, kRefactored) &&
            !layout->AttributeForKey("ResolutionY", ry, kLoaded))
            return QelVImage();
        double resX = resolutionOf(rx);
        double resY = resolutionOf(ry);
        if (!layout->AttributeForKey("ResolutionUnits", units, kRefactored))
            layout->AttributeForKey("ResolutionUnits", units, kLoaded);
        if (::strcasecmp(units.Data(kUTF8).c_str(), "pixel/cm") == 0) {
            resX *= 2.54;
            resY *= 2.54;
        }
        if (!(resX > 0) || !(resY > 0))
            return QelVImage();
        const int32_t space = OutputSpace();
        const int32_t channels = OutputChannels();
        const int32_t bits = OutputBPC() > 7 ? OutputBPC() : 8;
        double w = toPoints(width, resX);
        double h = toPoints(height, resY);
        const QelVTransform pageMatrix = GetTransformation();
        if (!pageMatrix.qelIsIdentity())
            pageMatrix.qelTransPt(&w, &h);
        // Refused before anything is made: a page beyond the engine's caps
        // would otherwise render for hours, or fail deep in the image engine.
        NString id;
        AttributeForKey("Id", id, kRefactored);
        const auto* job = dynamic_cast<const NRipJob*>(ParentKindOf(NRipJob::GetThisClass()));
        CheckPageSize("The page" + (id.Empty() ? std::string() : " " + id.Data(kUTF8)) + " (" +
                          width.Data(kUTF8) + " x " + height.Data(kUTF8) + ")",
                      w / 72.0 * resX, h / 72.0 * resY, canvasBands(space, channels), bits / 8,
                      job ? job->Limits() : DefaultRipJobLimits());
        const int32_t canvasW = std::max(1, rounded(w / 72.0 * resX));
        const int32_t canvasH = std::max(1, rounded(h / 72.0 * resY));
        QelVImage canvas = whiteCanvas(space, channels, bits, canvasW, canvasH,
                                       static_cast<float>(resX / 25.4), static_cast<float>(resY / 25.4));
        const NString profile =
            job ? const_cast<NRipJob*>(job)->OutputProfileRead() : OutputProfileFilename();
        if (!profile.Empty())
            canvas = canvas.qelAssignCMM(profile.Data(kUTF8).c_str(), 0);

        std::vector<NRipObject*> objects;
        if (withObjects && ObjectsAddr(&objects, kRefactored) != 0)
            return QelVImage();
        if (withObjects) {
            // What the last composition made holds every source's chain (the
            // preview comes after the export): it goes before anything is
            // made anew, so that two compositions are never held at once.
            for (NRipObject* object : objects)
                if (object)
                    object->DisposeImage();
            _disposeImage();
            if (gPageComposingForTests)
                gPageComposingForTests();
        }
        TBlendState state;
        state.canvasBands = canvas.Bands();
        if (objects.size() >= 2)
            for (NRipObject* object : objects)
                if (object) {
                    NRipJob::StopIfAborted(this, "compose");
                    _checkBlend(object, &state);
                }
        const bool batch = objects.size() >= 2 && !state.sequential;
        std::vector<QelVImage> images;
        std::vector<int> xs, ys;

        for (NRipObject* object : objects) {
            NRipJob::StopIfAborted(this, "compose");
            if (!object)
                return QelVImage();
            if (!object->IsEnabled())
                continue;
            const auto made = state.images.find(object);
            QelVImage image = made != state.images.end() ? made->second : object->CreateImage(nullptr);
            if (!image.isValid())
                return QelVImage();
            double top = 0, left = 0, boxW = 0, boxH = 0;
            object->GetBounds(&top, &left, &boxW, &boxH, kRefactored);
            const bool rapport =
                object->GetRepeatMode() == 1 && object->GetScaleMode() != NRipObject::kScaleClip;
            if (!rapport) {
                const QelVTransform matrix = object->GetGlobalMatrix();
                if (!matrix.qelIsIdentity()) {
                    double sx = 1, sy = 1;
                    matrix.qelIsScaled(&sx, &sy);
                    if (sx != 0)
                        boxW *= sx;
                    if (sy != 0)
                        boxH *= sy;
                }
                const int32_t pw =
                    std::min(rounded(boxW / 72.0 * object->OutputResolutionX()), image.Xsize());
                const int32_t ph =
                    std::min(rounded(boxH / 72.0 * object->OutputResolutionY()), image.Ysize());
                // An image turned by an angle other than a right one is the
                // bounds of the turned image, about whose centre it turned:
                // the object's frame shows its middle.
                const bool turned = object->GetRotation() % 90 != 0;
                if (pw > 0 && ph > 0 && (image.Xsize() > pw || image.Ysize() > ph))
                    image = image.extract_area(turned ? (image.Xsize() - pw) / 2 : 0,
                                               turned ? (image.Ysize() - ph) / 2 : 0, pw, ph);
            }
            double x = left, y = top;
            if (!pageMatrix.qelIsIdentity())
                pageMatrix.qelTransPt(&x, &y);
            const int32_t px = rounded(x / 72.0 * resX);
            const int32_t py = rounded(y / 72.0 * resY);
            const int32_t x0 = std::max(px, 0), y0 = std::max(py, 0);
            const int32_t x1 = std::min(px + image.Xsize(), canvasW),
                          y1 = std::min(py + image.Ysize(), canvasH);
            if (x1 <= x0 || y1 <= y0)
                continue;
            if (x0 != px || y0 != py || x1 != px + image.Xsize() || y1 != py + image.Ysize())
                image = image.extract_area(x0 - px, y0 - py, x1 - x0, y1 - y0);
            if (batch) {
                if (image.Bands() != canvas.Bands())
                    refuseChannels(*object, image, canvas, id);
                images.push_back(image);
                xs.push_back(x0);
                ys.push_back(y0);
                continue;
            }
            const int32_t mode = object->GetBlendMode();
            const int32_t alpha = trailingTransparency(image);
            if (object->GetAlpha() != 100 || mode != 0) {
                // Blended with what the page holds under it, in its place;
                // the blend takes an alpha after the page's channels.
                if (image.Bands() != canvas.Bands() &&
                    (image.Bands() != canvas.Bands() + 1 ||
                     NRipUtils::_getTransparencyIndex(image) != canvas.Bands()))
                    refuseChannels(*object, image, canvas, id);
                canvas = canvas.qelInsertNoExpand(image, x0, y0, mode, static_cast<int>(object->GetAlpha()));
            } else if (alpha == -1 && image.Bands() == canvas.Bands()) {
                canvas = canvas.qelInsert(image, x0, y0);
            } else {
                if (alpha == -1)
                    refuseChannels(*object, image, canvas, id);
                canvas = laidByCoverage(canvas, image, alpha, x0, y0);
            }
        }
        if (batch && !images.empty())
            canvas =
                canvas.qelInsertMany(images.data(), xs.data(), ys.data(), static_cast<int>(images.size()));
        NString direction, high, low, rw, rh;
        if (GetRapportInfo(direction, high, low, rw, rh))
            NRipUtils::_setRsrcRapportInfo(canvas, std::atoi(direction.Data(kUTF8).c_str()),
                                           std::atoi(high.Data(kUTF8).c_str()),
                                           std::atoi(low.Data(kUTF8).c_str()), 0, 0, 0, 0);
        QelVImage output;
        if (manager->Apply(canvas, output, nullptr) != 0)
            return QelVImage();
        if (withObjects) {
            _cacheImage(output);
            if (gPageComposedForTests && output.isValid())
                gPageComposedForTests(output.Xsize(), output.Ysize());
        }
        return output;
    } catch (const vips::VError& exc) {
        NErrorHandler::handle(QelVipsException(exc.what(), QelVipsException::eCode));
    } catch (const NException& exc) {
        NErrorHandler::handle(exc);
    } catch (...) {
        NErrorHandler::handle();
    }
    return QelVImage();
}
