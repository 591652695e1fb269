// Device links made from a caller's sampler.
#include "qelCMM.h"

#include "CmmApi.h"
#include "CmmMaker.h"

using namespace qelcmm;

namespace {

// Pairs the caller's callback with its own cargo, because sampling passes on a single pointer. It
// lives on the creating call's stack, so nothing may use it after that call returns.
struct TSamplerCargo {
    qelCMM_Sampler sampler;
    void* cargo;
};

// Reorders the arguments, cargo last here but second for the caller's sampler, and turns any
// non-zero answer into 1.
int sample(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    const auto* c = static_cast<const TSamplerCargo*>(cargo);
    return c->sampler(in, c->cargo, out) != 0;
}

// The multi-colourant space of an output space code.
cmsColorSpaceSignature outputSpace(int code)
{
    static const cmsColorSpaceSignature colourants[12] = {
        cmsSigMCH1Data, cmsSigMCH2Data, cmsSigMCH3Data, cmsSigMCH4Data, cmsSigMCH5Data, cmsSigMCH6Data,
        cmsSigMCH7Data, cmsSigMCH8Data, cmsSigMCH9Data, cmsSigMCHAData, cmsSigMCHBData, cmsSigMCHCData};
    // Codes 5 to 8 give MCH5 to MCH8, 13 to 16 give MCH9 to MCHC (13 picks index 8), and 17 to 20
    // give MCH1 to MCH4. Other codes give 0, which the caller refuses.
    if (code >= 5 && code <= 8)
        return colourants[code - 1];
    if (code >= 13 && code <= 16)
        return colourants[code - 5];
    if (code >= 17 && code <= 20)
        return colourants[code - 17];
    return cmsColorSpaceSignature(0);
}

} // namespace

extern "C" {

qelCMM_Profile qelCMM_CreateDeviceLinkProfile(int inSpace, int outSpace, int gridPoints,
                                              qelCMM_Sampler sampler, uint32_t, void* cargo)
{
    return GuardProfile([&]() -> qelCMM_Profile {
        const cmsColorSpaceSignature out = outputSpace(outSpace);
        // A grid needs two points to span an axis, and ICC tables store the count in one byte.
        if (inSpace != qelCMM_SpaceRGB || !out || !sampler || gridPoints < 2 || gridPoints > 255)
            return nullptr;
        const int channels = static_cast<int>(cmsChannelsOf(out));
        TSamplerCargo c = {sampler, cargo};
        cmsPipeline* table = UCmmMaker::SampledPipeline(3, channels, gridPoints, sample, &c);
        if (!table)
            return nullptr;
        cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
        bool ok = h != nullptr;
        if (ok) {
            cmsSetProfileVersion(h, 4.3);
            cmsSetDeviceClass(h, cmsSigLinkClass);
            cmsSetColorSpace(h, cmsSigRgbData);
            cmsSetPCS(h, out);
            ok = cmsWriteTag(h, cmsSigAToB0Tag, table);
        }
        // Writing the tag duplicates the pipeline, so this one is freed whether or not the write
        // worked.
        cmsPipelineFree(table);
        if (!ok) {
            if (h)
                cmsCloseProfile(h);
            return nullptr;
        }
        std::vector<uint8_t> bytes = UCmmMaker::Serialise(h, "Device link");
        return NCmmProfile::Create(std::move(bytes), std::string());
    });
}

} // extern "C"
