// The job's own colour-engine steps, made from the output's settings: the
// Chromund separation, the Chromund library conversion and the RIP colour
// module.
#include "NRipJob.h"

#include "NRipCMMTransform.h"
#include "NRipChromundCMMTransform.h"
#include "NRipChromundTransform.h"
#include "NRipUtils.h"
#include "NXML.h"

#include <cstdlib>
#include <memory>

namespace {

// Takes ownership of `made` and deletes it on return, whatever the outcome, so a transform's
// SetData must not keep the pointer. A null `made` or a nonzero SetData gives null; otherwise the
// new transform is the caller's to delete.
template <class Transform> NRipTransform* madeFrom(NDataContainer* made)
{
    std::unique_ptr<NDataContainer> element(made);
    auto transform = std::make_unique<Transform>();
    if (!element || transform->SetData(element.get()) != 0)
        return nullptr;
    return transform.release();
}

} // namespace

NRipTransform* NRipJob::CheckChromund()
{
    const NString configuration = _text("Chromund.BaseConfig", "", true);
    if (configuration.Empty())
        return nullptr;
    // Only an empty base configuration means no step; empty extra parameters are passed on as they
    // are.
    return madeFrom<NRipChromundTransform>(
        NRipUtils::_createChromundData(configuration, _text("Chromund.ExtraParams", "", true)));
}

NRipTransform* NRipJob::CheckChromundCMM()
{
    const NString settings = _text("ChromundCMM.ChromundCMMSettings", "", true);
    if (settings.Empty())
        return nullptr;
    return madeFrom<NRipChromundCMMTransform>(
        NRipUtils::_createChromundCMMData(settings, _text("ChromundCMM.ChromundCMMVariables", "", true)));
}

NRipTransform* NRipJob::CheckOutputCMMEngine()
{
    // The engine's text is tested only for presence; the transform's settings come from the RipCMM
    // element fetched below.
    if (_text("RipCMM.engine", "", true).Empty())
        return nullptr;
    const std::string flags = _text("RipCMM.flags", "", true).Data(NString::kEncodingUTF8);
    // Bit 0 of the decimal flags turns the step off: "3" gives null, "2" goes on. Text with no
    // leading number reads as 0 and goes on too.
    if (!flags.empty() && (std::strtoull(flags.c_str(), nullptr, 10) & 1) != 0)
        return nullptr;
    // The output's saved copy is the caller's.
    std::unique_ptr<NDataContainer> output(_output.GetData(kRefactored));
    if (!output)
        return nullptr;
    auto element = std::make_unique<NXML>();
    if (!output->GetObjectForKey(output->GetMainKey() + ".RipCMM", *element, -1))
        return nullptr;
    return madeFrom<NRipCMMTransform>(element.release());
}
