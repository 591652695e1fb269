/*
 * Turns each child element into one set of hue, saturation and lightness parameters and runs the
 * list on the input inside a perceptual round trip through HSL. The settings come from the
 * refactored data, while the working colour management comes from the transformable object above
 * the parent manager, so both must be in place before a link. The work happens between _preLink
 * and _postLink, inside a guard that turns a failure into an empty image.
 */
#include "NRipHSLTransform.h"

#include "NErrorHandler.h"
#include "NRipLinkReport.h"
#include "NRipPerceptualRoundTrip.h"
#include "NRipTransformManager.h"
#include "NRipTransformable.h"
#include "QelInkOperations.h"

#include <vector>

using NRipPerceptualRoundTrip::ChildNumber;

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipHSLTransform, NRipTransform, "HueSaturation", nullptr)

QelVImage NRipHSLTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage result = NRipLinkReport::Run(
        [&]() -> QelVImage {
            NDataContainer* data = _getById(kRefactored);
            if (!data)
                throw -1;
            std::vector<hslTrnsParams> items;
            NDataContainerArray children;
            data->GetObjectsForKey(data->GetMainKey(), children);
            for (NDataContainer* child : children)
                items.push_back(
                    {ChildNumber(*child, "HueInc", 0), ChildNumber(*child, "SaturationInc", 0),
                     ChildNumber(*child, "LightnessInc", 0), ChildNumber(*child, "HueRangeLeftLow", -1),
                     ChildNumber(*child, "HueRangeLeftHi", -1), ChildNumber(*child, "HueRangeRightHi", -1),
                     ChildNumber(*child, "HueRangeRightLow", -1)});
            auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
            NRipBaseObject* owner = manager ? manager->GetParent() : nullptr;
            if (!owner || !owner->IsKindOf(NRipTransformable::GetThisClass()))
                return QelVImage();
            return NRipPerceptualRoundTrip::Run(input, NRipPerceptualRoundTrip::kHSL, owner->WorkingCMM(),
                                                [&](QelVImage hsl) { return hsl.qelHSL(items); });
        },
        NRipLinkReport::Marker::kDrop);
    _postLink(result);
    return result;
}
