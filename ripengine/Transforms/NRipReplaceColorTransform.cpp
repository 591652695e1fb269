/*
 * Builds a list of colour adjustments from the element's children and applies it to the image in
 * Lab. TargetOf supplies each target colour and ChildNumber the four amounts; the list is complete
 * before the round trip starts, and the engine receives it in one call. What the runner returns,
 * including the empty image of a failure, goes through _postLink.
 */
#include "NRipReplaceColorTransform.h"

#include "NErrorHandler.h"
#include "NRipLinkReport.h"
#include "NRipPerceptualRoundTrip.h"
#include "NRipTransformManager.h"
#include "NRipTransformable.h"
#include "QelInkOperations.h"
#include "qelCMM.h"

#include <vector>

namespace {

// The colour of one adjustment in Lab: "LAB32" as it is, else "RGB" through
// XYZ to Lab D50, else black.
void TargetOf(NDataContainer& child, double (&lab)[3])
{
    std::string text;
    float values[3] = {0, 0, 0};
    if (child.GetMainAttributeByName("LAB32", text)) {
        NString(text, NString::kEncodingUTF8).FilterColorValue(values, 3);
    } else if (child.GetMainAttributeByName("RGB", text)) {
        unsigned char rgb[3] = {0, 0, 0};
        NString(text, NString::kEncodingUTF8).FilterColorValue(rgb, 3);
        float x = 0, y = 0, z = 0;
        // The conversion is given components from 0 to 1, so 255 becomes 1 and 51 becomes 0.2.
        qelCMM_ConvertRgb2XYZ(&x, &y, &z, rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f);
        qelCMM_ConvertXYZ2Lab_D50(&values[0], &values[1], &values[2], x, y, z);
    }
    for (int i = 0; i < 3; ++i)
        lab[i] = values[i];
}

} // namespace

using NRipPerceptualRoundTrip::ChildNumber;

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipReplaceColorTransform, NRipTransform, "ReplaceColor", nullptr)

QelVImage NRipReplaceColorTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage result = NRipLinkReport::Run(
        [&] {
            NDataContainer* data = _getById(kRefactored);
            if (!data)
                throw -1;
            std::vector<replaceTrnsParams> items;
            NDataContainerArray children;
            data->GetObjectsForKey(data->GetMainKey(), children);
            for (NDataContainer* child : children) {
                // Missing numbers count as 0. The values are matched to the fields of
                // replaceTrnsParams by position, so their sequence must not change.
                replaceTrnsParams item{ChildNumber(*child, "HueInc", 0),
                                       ChildNumber(*child, "SaturationInc", 0),
                                       ChildNumber(*child, "LightnessInc", 0),
                                       ChildNumber(*child, "Fuzziness", 0),
                                       {0, 0, 0}};
                TargetOf(*child, item.TargetLab);
                items.push_back(item);
            }
            auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
            NRipBaseObject* owner = manager ? manager->GetParent() : nullptr;
            // The owner is checked before the conversion because it supplies the colour engine
            // through WorkingCMM.
            if (!owner || !owner->IsKindOf(NRipTransformable::GetThisClass()))
                throw -1;
            // Run calls the lambda before returning, so it can refer to the local list.
            return NRipPerceptualRoundTrip::Run(input, NRipPerceptualRoundTrip::kLab, owner->WorkingCMM(),
                                                [&](QelVImage lab) { return lab.qelReplaceColor(items); });
        },
        NRipLinkReport::Marker::kDrop);
    _postLink(result);
    return result;
}
