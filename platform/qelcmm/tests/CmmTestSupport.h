// Helpers of the framework's tests: owned handles and profiles made on the
// spot with Little CMS.
#pragma once

#include "qelCMM.h"

#include <lcms2.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace cmmtest {

// A profile handle closed when it goes.
class Profile {
public:
    explicit Profile(qelCMM_Profile h = nullptr) : _h(h) {}
    ~Profile() { qelCMM_CloseProfile(&_h); }
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;
    qelCMM_Profile get() const { return _h; }
    qelCMM_Profile* address() { return &_h; }
    explicit operator bool() const { return _h != nullptr; }

private:
    qelCMM_Profile _h;
};

class Transform {
public:
    explicit Transform(qelCMM_Transform t = nullptr, qelCMM_Cache cache = nullptr) : _t(t), _cache(cache) {}
    ~Transform() { qelCMM_CloseTransform(&_t, _cache); }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    qelCMM_Transform get() const { return _t; }
    explicit operator bool() const { return _t != nullptr; }

private:
    qelCMM_Transform _t;
    qelCMM_Cache _cache;
};

inline std::vector<uint8_t> Serialise(cmsHPROFILE h)
{
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(h, nullptr, &size);
    std::vector<uint8_t> bytes(size);
    cmsSaveProfileToMem(h, bytes.data(), &size);
    cmsCloseProfile(h);
    return bytes;
}

inline void Describe(cmsHPROFILE h, const char* description)
{
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(mlu, "en", "US", description);
    cmsWriteTag(h, cmsSigProfileDescriptionTag, mlu);
    cmsMLUfree(mlu);
}

// A pipeline of one CLUT stage with two grid points whose every entry is the
// given output.
inline cmsPipeline* ConstantPipeline(int inputs, const std::vector<uint16_t>& output)
{
    const int outputs = static_cast<int>(output.size());
    std::vector<uint16_t> table;
    for (int node = 0; node < (1 << inputs); ++node)
        table.insert(table.end(), output.begin(), output.end());
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, inputs, outputs);
    cmsPipelineInsertStage(lut, cmsAT_BEGIN,
                           cmsStageAllocCLut16bit(nullptr, 2, inputs, outputs, table.data()));
    return lut;
}

// An output profile of a device space whose tables all map to constants:
// B2A0, B2A1 and B2A2 to the three given device colours, A2B0 to mid gray.
inline std::vector<uint8_t> OutputProfile(cmsColorSpaceSignature space, const char* description,
                                          const std::vector<std::vector<uint16_t>>& perIntent)
{
    const int channels = static_cast<int>(cmsChannelsOf(space));
    cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
    // Version 2 tables may be a CLUT alone.
    cmsSetProfileVersion(h, 2.1);
    cmsSetDeviceClass(h, cmsSigOutputClass);
    cmsSetColorSpace(h, space);
    cmsSetPCS(h, cmsSigLabData);
    cmsWriteTag(h, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    Describe(h, description);
    cmsPipeline* a2b = ConstantPipeline(channels, {0x8080, 0x8080, 0x8080});
    cmsWriteTag(h, cmsSigAToB0Tag, a2b);
    cmsPipelineFree(a2b);
    const cmsTagSignature b2a[3] = {cmsSigBToA0Tag, cmsSigBToA1Tag, cmsSigBToA2Tag};
    for (int i = 0; i < 3; ++i) {
        cmsPipeline* lut = ConstantPipeline(3, perIntent[i]);
        cmsWriteTag(h, b2a[i], lut);
        cmsPipelineFree(lut);
    }
    return Serialise(h);
}

inline std::vector<uint8_t> RgbProfile(const wchar_t* description)
{
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE h = cmsCreateRGBProfile(cmsD50_xyY(), &primaries, curves);
    cmsFreeToneCurve(gamma);
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetWide(mlu, "en", "US", description);
    cmsWriteTag(h, cmsSigProfileDescriptionTag, mlu);
    cmsMLUfree(mlu);
    return Serialise(h);
}

// A test name from a case's description: letters and digits, the rest '_'.
inline std::string NameOf(const char* what)
{
    std::string name = what;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

inline double DeltaE00(const float a[3], const float b[3])
{
    const cmsCIELab la = {a[0], a[1], a[2]}, lb = {b[0], b[1], b[2]};
    return cmsCIE2000DeltaE(&la, &lb, 1, 1, 1);
}

inline std::string Info(qelCMM_Profile p, int selector)
{
    char text[512] = {};
    return qelCMM_GetProfileInformation(p, selector, text, sizeof text) == 0 ? std::string(text) : "<error>";
}

inline int32_t Int(qelCMM_Profile p, int selector)
{
    int32_t v = -999;
    qelCMM_GetProfileInformation(p, selector, &v, sizeof v);
    return v;
}

} // namespace cmmtest
