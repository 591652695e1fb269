#include "NRipCMMConvertTransform.h"

#include "NErrorHandler.h"
#include "NRipConvertChain.h"
#include "NRipImageTags.h"
#include "NRipJob.h"
#include "NRipTransformManager.h"
#include "NRipTransformable.h"
#include "QelRipEngineExceptions.h"

#include <algorithm>
#include <strings.h>

namespace {

const QelArgumentNotValidException kInvalid(QelArgumentNotValidException::eCode);
const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);

const char* const kSpaceWords[] = {"RGB",   "CMYK",  "LAB",   "GRAY",  "MULTICHANNEL", "NCHA5",
                                   "NCHA6", "NCHA7", "NCHA8", "LAB32", nullptr};
const char* const kIntentWords[] = {"perceptual", "saturation", "relative", "absolute",
                                    "match",      "assign",     nullptr};
const char* const kCmmWords[] = {"adobe", "native", "lcms", nullptr};
const char* const kQualityWords[] = {"draft", "normal", "hq", nullptr};

// The key names "ConvertProfile", so only that element is checked: the
// children of "ConvertProfiles" are not.
const NRipValidationManager kTable[] = {
    {"ConvertProfile", "Filename", NRipValidator::kFlagCommon | NRipValidator::kFlagNotEmpty, NFile(),
     kInvalid},
    {"ConvertProfile", "Space", NRipValidator::kFlagCommon, kSpaceWords, kInvalid},
    {"ConvertProfile", "intent", NRipValidator::kFlagCommon, kIntentWords, kInvalid},
    {"ConvertProfile", "CMM", NRipValidator::kFlagCommon, kCmmWords, kInvalid},
    {"ConvertProfile", "blackPoint", NRipValidator::kFlagCommon, NRipTransform::kSwitchWords, kInvalid},
    {"ConvertProfile", "whiteProof", NRipValidator::kFlagCommon, NRipTransform::kSwitchWords, kInvalid},
    {"ConvertProfile", "blackProof", NRipValidator::kFlagCommon, NRipTransform::kSwitchWords, kInvalid},
    {"ConvertProfile", "hiResPreCalc", NRipValidator::kFlagCommon, NRipTransform::kSwitchWords, kInvalid},
    {"ConvertProfile", "loResPreCalc", NRipValidator::kFlagCommon, NRipTransform::kSwitchWords, kInvalid},
    {"ConvertProfile", "quality", NRipValidator::kFlagCommon, kQualityWords, kInvalid},
    {"ConvertProfile", "GamutCheck", NRipValidator::kFlagCommon, NRipTransform::kSwitchWords, kInvalid},
    {"ConvertProfile", "shadowOptimizer", NRipValidator::kFlagCommon, 0.0, 100.0, kRange},
    {},
};

// The ID of the element's "SourceID" resolved by the manager into its
// "Filename"; no "SourceID" leaves the element as it is.
void resolveSource(NRipTransformManager& manager, NDataContainer& element)
{
    std::string id;
    if (!element.GetMainAttributeByName("SourceID", id))
        return;
    NPath path;
    if (!manager.GetSourceURLbyID(NString(id, NString::kEncodingUTF8), path))
        throw NRipCMMConvertTransformException(NString::StringWithFormat("Invalid ID %s", id.c_str()));
    element.SetAttributeForKey(element.GetMainKey(), "Filename", path.Data(NString::kEncodingUTF8));
}

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipCMMConvertTransform, NRipTransform, "ConvertProfile", kTable)

int32_t NRipCMMConvertTransform::_setData(NDataContainer* container, NColorConversion& step)
{
    if (!container)
        return -1;
    try {
        step.Read(*container);
        return 0;
    } catch (const NException& e) {
        NErrorHandler::handle(e);
    }
    return -1;
}

int32_t NRipCMMConvertTransform::_params(NColorConversionList& steps)
{
    NDataContainer* data = _getById(kRefactored);
    if (!data)
        return -1;
    const std::string root = data->GetMainKey();
    if (strcasecmp(root.c_str(), kElementName) == 0) {
        auto step = std::make_unique<NColorConversion>();
        if (_setData(data, *step) == 0)
            steps.push_back(std::move(step));
        return 0;
    }
    if (strcasecmp(root.c_str(), kStepsElement) != 0)
        return -1;
    std::string cmm;
    data->GetMainAttributeByName("CMM", cmm);
    bool parentEngine = false;
    for (const char* name : {"adobe", "native", "lcms"})
        parentEngine = parentEngine || strcasecmp(name, cmm.c_str()) == 0;
    NDataContainerArray children;
    data->GetObjectsForKey(root, children);
    for (NDataContainer* child : children) {
        auto step = std::make_unique<NColorConversion>();
        if (parentEngine)
            step->engine = 0;
        if (_setData(child, *step) == 0)
            steps.push_back(std::move(step));
    }
    return 0;
}

QelVImage NRipCMMConvertTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage result;
    NColorConversionList steps;
    if (_params(steps) != 0)
        throw NRipCMMConvertTransformException("Invalid params");
    auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
    if (!manager)
        return result;
    NRipBaseObject* owner = manager->GetParent();
    if (!owner || !owner->IsKindOf(NRipTransformable::GetThisClass())) {
        _postLink(result);
        return result;
    }
    auto* job = static_cast<NRipJob*>(owner->ParentKindOf(NRipJob::GetThisClass()));
    const TRipConvertChain chain =
        TRipConvertChain::Build(steps, owner->WorkingCMM(), job ? job->Flags() : 0);
    result = chain.Apply(input, job ? job->OutputChannels() : 0);
    _postLink(result);
    return result;
}

int32_t NRipCMMConvertTransform::_refactor(uint64_t flags, NRipBasePtrArray* resolvers)
{
    if (NRipTransform::_refactor(flags, resolvers) != 0)
        return -1;
    auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
    if (!manager)
        return -1;
    NDataContainer* data = _getById(kRefactored);
    if (!data)
        return -1;
    const std::string root = data->GetMainKey();
    if (strcasecmp(root.c_str(), kStepsElement) == 0) {
        NDataContainerArray copies;
        data->GetObjectsForKey(root, copies);
        std::vector<std::string> names;
        for (NDataContainer* copy : copies) {
            resolveSource(*manager, *copy);
            if (std::find(names.begin(), names.end(), copy->GetMainKey()) == names.end())
                names.push_back(copy->GetMainKey());
        }
        // Every child is replaced by its copy: a child left in place beside
        // its copy would run its step twice.
        if (!names.empty())
            data->RemoveObjectForKey(root, names);
        if (!copies.empty())
            data->InsertObjectsIntoKey(root, copies);
        return 0;
    }
    if (strcasecmp(root.c_str(), kElementName) == 0) {
        resolveSource(*manager, *data);
        return 0;
    }
    return -1;
}
