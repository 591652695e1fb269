/*
 * Builds Little CMS pipelines and turns profile handles into bytes. Pipelines are put together
 * from freshly allocated stages, whose ownership passes to the pipeline one by one; a failure
 * anywhere frees everything and yields null. Serialising consumes the handle and fixes the header
 * fields that would otherwise vary between runs.
 */
#include "CmmMaker.h"

#include <algorithm>

namespace qelcmm {

namespace {

void setText(cmsHPROFILE h, cmsTagSignature tag, const char* text)
{
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    if (!mlu)
        return;
    cmsMLUsetASCII(mlu, "en", "US", text);
    cmsWriteTag(h, tag, mlu);
    cmsMLUfree(mlu);
}

cmsStage* linearCurves(int channels)
{
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    // All channels can share one curve because the stage makes its own copies, which is also why
    // it is freed straight away.
    std::vector<cmsToneCurve*> curves(channels, linear);
    cmsStage* stage = linear ? cmsStageAllocToneCurves(nullptr, channels, curves.data()) : nullptr;
    if (linear)
        cmsFreeToneCurve(linear);
    return stage;
}

// A pipeline of the given stages; frees them all on failure.
cmsPipeline* pipelineOf(int inputs, int outputs, std::vector<cmsStage*> stages, bool ok)
{
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, inputs, outputs);
    ok = ok && lut;
    for (cmsStage*& stage : stages) {
        if (ok && stage && cmsPipelineInsertStage(lut, cmsAT_END, stage))
            stage = nullptr; // the pipeline owns it now
        else
            ok = false;
    }
    // Only stages that were never inserted remain here; the others go with the pipeline.
    for (cmsStage* stage : stages)
        if (stage)
            cmsStageFree(stage);
    if (!ok && lut) {
        cmsPipelineFree(lut);
        lut = nullptr;
    }
    return lut;
}

} // namespace

// Closes h whether or not saving works, so the caller must not use it afterwards. Failure gives an
// empty vector.
std::vector<uint8_t> UCmmMaker::Serialise(cmsHPROFILE h, const char* description)
{
    std::vector<uint8_t> bytes;
    if (!h)
        return bytes;
    if (description) {
        setText(h, cmsSigProfileDescriptionTag, description);
        setText(h, cmsSigCopyrightTag, "No copyright, use freely");
    }
    cmsUInt32Number size = 0;
    // The first call, without a buffer, only reports the size needed.
    if (cmsSaveProfileToMem(h, nullptr, &size) && size > 128) {
        bytes.resize(size);
        if (!cmsSaveProfileToMem(h, bytes.data(), &size))
            bytes.clear();
    }
    cmsCloseProfile(h);
    if (bytes.size() >= 100) {
        // 2024-01-01 00:00:00, six big-endian 16-bit numbers.
        static const uint8_t date[12] = {0x07, 0xE8, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};
        std::copy(std::begin(date), std::end(date), bytes.begin() + 24);
        // Bytes 84 to 99 hold the profile ID, a digest that the changed date would invalidate;
        // zero means none was computed.
        std::fill(bytes.begin() + 84, bytes.begin() + 100, 0);
    }
    return bytes;
}

cmsPipeline* UCmmMaker::SampledPipeline(int inputs, int outputs, int gridPoints, cmsSAMPLER16 sampler,
                                        void* cargo)
{
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, gridPoints, inputs, outputs, nullptr);
    // A sampler that returns 0 stops the sampling, and the result is then null. It is called once
    // per grid node: 3 inputs with 17 points make 4913 calls.
    const bool sampled = clut && cmsStageSampleCLut16bit(clut, sampler, cargo, 0);
    return pipelineOf(inputs, outputs, {linearCurves(inputs), clut, linearCurves(outputs)}, sampled);
}

cmsPipeline* UCmmMaker::IdentityPipeline(int channels)
{
    return pipelineOf(channels, channels, {linearCurves(channels)}, true);
}

} // namespace qelcmm
