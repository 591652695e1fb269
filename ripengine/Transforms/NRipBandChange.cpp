#include "NRipBandChange.h"

#include "NRipObject.h"
#include "NRipTicketFile.h"
#include "NRipTransform.h"
#include "NRipTransformManager.h"
#include "NRipUtils.h"
#include "QelLoadFile.h"

#include <cmath>
#include <memory>

namespace NRipBandChange {

namespace {

// The source of the ID with one band of it when "channel" names one, through
// the object's placement and fitted to the input's size.
QelVImage fittedSource(NRipTransform& transform, const QelVImage& input, const TRipBandTParams& params,
                       const std::function<void(const std::string&)>& raise)
{
    auto* manager = dynamic_cast<NRipTransformManager*>(transform.Parent());
    NRipBaseObject* owner = manager ? manager->GetParent() : nullptr;
    if (!owner || !owner->IsKindOf(NRipObject::GetThisClass()))
        throw -1;
    auto* object = static_cast<NRipObject*>(owner);
    const TMatriu product = object->GetLocalMatrix().matrix() * object->GetGlobalMatrix().matrix();
    const QelVTransform placement(product.a, product.b, product.c, product.d, product.tx, product.ty);

    NPath url;
    if (!manager->GetSourceURLbyID(params.sourceID, url))
        raise(
            NString::StringWithFormat("Invalid id %s", params.sourceID.Data(NString::kEncodingUTF8).c_str()));
    QelVImage source;
    // A source that gives no image of its own is still read through the
    // descriptor its file was opened with.
    if (manager->GetSourceImagebyURL(url, source) == 0 || !source.isValid())
        source = qelvips::LoadFile(NRipTicketFile::Open(&transform, url, params.sourceID));

    if (params.channel != -1 && params.channel < source.Bands() && source.Bands() != 1)
        source = source.extract_band(params.channel);
    if (!placement.qelIsIdentity()) {
        // The source is placed as the object is: a repeating object keeps
        // the whole placed extent, any other is clipped to its own bounds at
        // the output resolution, scaled as the page scales it.
        QelRect area{};
        if (object->GetRepeatMode() == 0) {
            int32_t top = 0, left = 0, width = 0, height = 0;
            object->GetBounds(&top, &left, &width, &height, object->OutputResolutionX(),
                              object->OutputResolutionY(), NRipBaseObject::kRefactored);
            double sx = 0, sy = 0;
            object->GetGlobalMatrix().qelIsScaled(&sx, &sy);
            area = QelRect{0, 0, std::trunc(width * sx), std::trunc(height * sy)};
        }
        source = source.qelAffine(placement, QelVImage::QelInterpolator(object->GetInterpolationMethod()), area);
    }
    if (source.Xsize() != input.Xsize() || source.Ysize() != input.Ysize()) {
        const double fx = double(input.Xsize()) / source.Xsize();
        const double fy = double(input.Ysize()) / source.Ysize();
        const QelRect area{0, 0, std::round(fx * source.Xsize()), std::round(fy * source.Ysize())};
        source = source.qelAffine(QelVTransform(fx, 0, 0, fy, 0, 0), QelVImage::QelInterpolator(0), area);
    }
    return QelVImage(input).bandjoin(source);
}

} // namespace

int32_t Read(NRipTransform& transform, TRipBandTParams& params)
{
    std::unique_ptr<NDataContainer> refactored(transform.GetData(NRipBaseObject::kRefactored));
    if (!refactored)
        return -1;
    params = TRipBandTParams{};
    NString number;
    if (transform.ValueForKey(transform.MainKey(), number, NRipBaseObject::kRefactored) && !number.Empty())
        params.number = number.IntValue();
    transform.AttributeForKey("SourceID", params.sourceID, NRipBaseObject::kRefactored);
    transform.AttributeForKey("channel", &params.channel, NRipBaseObject::kRefactored);
    transform.AttributeForKey("start", &params.start, NRipBaseObject::kRefactored);
    return 0;
}

int32_t BitsPerSample(const QelVImage& image)
{
    return int32_t(vips_format_sizeof_unsafe(VipsBandFormat(image.BandFmt())) * 8);
}

QelVImage Apply(NRipTransform& transform, const QelVImage& input, const TRipBandTParams& params,
                int32_t difference, const std::function<void(const std::string&)>& raise)
{
    const int32_t bands = input.Bands();
    QelVImage result;
    if (params.sourceID.Empty()) {
        if (difference >= 1) {
            QelVImage white =
                QelVImage(input).qelWhite(input.Type(), input.Xsize(), input.Ysize(), difference,
                                          input.Xres(), input.Yres(), BitsPerSample(input));
            result = QelVImage(input).bandjoin(white);
        } else {
            const int32_t removed = -difference;
            if (bands - removed <= 0)
                raise("Bands are equal or less to 0");
            if (params.start < 0) {
                result = QelVImage(input).extract_bands(0, bands - removed);
            } else {
                if (int64_t(params.start) + removed > bands)
                    raise("The channel extraction is out of range");
                result = QelVImage(input).extract_bands(params.start, removed);
            }
        }
    } else {
        result = fittedSource(transform, input, params, raise);
    }
    if (NRipUtils::_updateChannelMap(result) != 0)
        throw -1;
    return result;
}

} // namespace NRipBandChange
