// The job's own output conversion: a "ConvertProfile" element built from the
// output profile settings, given to a new profile conversion transform.
#include "NRipJob.h"

#include "NRipCMMConvertTransform.h"
#include "NRipUtils.h"

#include <memory>

namespace {

// The caller owns the transform returned. Null means either that no conversion is asked for or
// that the settings could not be made into one.
NRipTransform* conversionOf(NRipJob& job, const NString& space)
{
    // Either one is enough: a profile file without a space name, or a space name without a file.
    if (job.OutputProfileFilename().Empty() && space.Empty())
        return nullptr;
    std::unique_ptr<NDataContainer> element(NRipUtils::_createProfileData(
        job.OutputProfileEngine(), job.OutputProfileRead(), space, job.OutputProfileIntent(),
        job.OutputProfileBPC(), job.OutputProfileWPF(), job.OutputProfileBPF(), job.OutputProfileHIPC(),
        job.OutputProfileLOPC(), job.OutputProfileQuality(), job.OutputProfileGamutchk()));
    auto transform = std::make_unique<NRipCMMConvertTransform>();
    if (!element || transform->SetData(element.get()) != 0)
        return nullptr;
    return transform.release();
}

// A code without a case gives "", which conversionOf reads as no space, so without a profile file
// no conversion is made.
const char* spaceName(int32_t code)
{
    switch (code) {
    case 0:
        return "MULTICHANNEL";
    case 1:
        return "GRAY";
    case 3:
        return "LAB";
    case 4:
        return "CMYK";
    case 6:
        return "RGB";
    case 14:
        return "NCHA5";
    case 15:
        return "NCHA6";
    case 16:
        return "NCHA7";
    case 17:
        return "NCHA8";
    default:
        return "";
    }
}

} // namespace

NRipTransform* NRipJob::CheckOutputProfile()
{
    return conversionOf(*this, OutputProfileSpace());
}

NRipTransform* NRipJob::CheckOutputSpace(int32_t space)
{
    NString name = OutputProfileSpace();
    // The space named in the output settings wins; the page's code only fills a gap, so code 6
    // asks for "RGB" when no space is set.
    if (name.Empty())
        name = NString(spaceName(space), NString::kEncodingUTF8);
    return conversionOf(*this, name);
}
