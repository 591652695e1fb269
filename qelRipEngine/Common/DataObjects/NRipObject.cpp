#include "NRipObject.h"

#include "NRipJob.h"
#include "NUnitConvert.h"
#include "QelVImage.h"

#include <strings.h>

NIMPLEMENT_DYNAMIC_NOFACTORY(NRipObject, NRipTransformable)

NRipObject::~NRipObject() = default;

std::string NRipObject::_text(const char* attribute)
{
    NString value;
    if (!AttributeForKey(attribute, value, kRefactored))
        return std::string();
    return value.Data(NString::kEncodingUTF8);
}

double NRipObject::_length(const char* attribute)
{
    const std::string text = _text(attribute);
    if (text.empty())
        return 0;
    return NUnitConvert::unit2eps(text, NUnitConvert::kPoint);
}

NString NRipObject::GetSourceId()
{
    NString value;
    AttributeForKey("SourceID", value, kRefactored);
    return value;
}

NString NRipObject::GetSourceUrl()
{
    // The file of the source the object names, as the job resolves it.
    auto* job = static_cast<NRipJob*>(ParentKindOf(NRipJob::GetThisClass()));
    NPath path;
    if (job && job->GetSourceURLbyID(GetSourceId(), path))
        return path;
    return NString();
}

bool NRipObject::GetRepeatMode()
{
    return strcasecmp(_text("repeat").c_str(), "rapport") == 0;
}

int32_t NRipObject::GetScaleMode()
{
    const std::string text = _text("scale");
    if (strcasecmp(text.c_str(), "after") == 0)
        return kScaleAfter;
    if (strcasecmp(text.c_str(), "before") == 0)
        return kScaleBefore;
    if (strcasecmp(text.c_str(), "clip") == 0)
        return kScaleClip;
    return kScaleDefault;
}

int32_t NRipObject::InterpolationMethod(const std::string& name)
{
    static const char* const kNames[] = {"default", "nearest", "bilinear", "bicubic"};
    for (int32_t i = 0; i < 4; ++i)
        if (strcasecmp(name.c_str(), kNames[i]) == 0)
            return i;
    return 0;
}

int32_t NRipObject::GetInterpolationMethod()
{
    return InterpolationMethod(_text("interpolationMethod"));
}

int32_t NRipObject::GetRotation()
{
    int32_t rotation = 0;
    if (!AttributeForKey("rotation", &rotation, kRefactored))
        return 0;
    return rotation;
}

bool NRipObject::GetFullRapport()
{
    return _isTrueWord(NString(_text("fullRapport"), NString::kEncodingUTF8));
}

double NRipObject::GetInsideLeft()
{
    return _length("insideLeft");
}

double NRipObject::GetInsideTop()
{
    return _length("insideTop");
}

double NRipObject::GetInsideWidth()
{
    return _length("insideWidth");
}

double NRipObject::GetInsideHeight()
{
    return _length("insideHeight");
}

QelVTransform NRipObject::ComputeMatrix(const QelVImage&)
{
    return QelVTransform();
}
