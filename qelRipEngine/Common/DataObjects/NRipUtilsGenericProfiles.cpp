// The generic RGB, Lab and grey profiles that the engine hands to colour
// transforms when a job names none. Each is made once with Little CMS in
// this user's private temporary folder and reused from there; an existing
// file is never rewritten. The file is saved whole beside its final name and
// renamed over it, so a reader never sees half a profile.

#include "NRipUtils.h"

#include "NErrorHandler.h"
#include "NFile.h"
#include "QelSafeSave.h"

#include <lcms2.h>

#include <string>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// Owns a Little CMS handle until the end of the scope.
struct TProfileHandle {
    cmsHPROFILE handle;
    ~TProfileHandle()
    {
        if (handle)
            cmsCloseProfile(handle);
    }
};

bool saveProfile(cmsHPROFILE profile, const NPath& path)
{
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(profile, nullptr, &size) || size == 0)
        return false;
    std::string bytes(size, '\0');
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
        return false;
    bytes.resize(size);
    return qelfolders::SaveFile(path.Data(kUTF8), bytes.data(), bytes.size()) == 0;
}

template <class Make> NPath genericProfile(const char* fileName, const char* description, Make make)
{
    const NPath path(NPath::Temp(), fileName);
    if (NFile(path).Exists())
        return path;
    TProfileHandle profile{make()};
    if (!profile.handle || !NRipUtils::_cmmSetDescriptionTag(profile.handle, description) ||
        !saveProfile(profile.handle, path))
        return NPath();
    return path;
}

} // namespace

bool NRipUtils::_cmmSetDescriptionTag(void* profile, const char* text)
{
    if (!profile || !text)
        return false;
    cmsMLU* mlu = cmsMLUalloc(cmsGetProfileContextID(profile), 1);
    if (!mlu)
        return false;
    const bool set = cmsMLUsetASCII(mlu, "en", "US", text);
    const bool written = set && cmsWriteTag(profile, cmsSigProfileDescriptionTag, mlu);
    cmsMLUfree(mlu);
    return set && written;
}

NPath NRipUtils::_createGenericRGBProfile()
{
    return genericProfile("Generic RGB profile.icc", "Generic RGB profile", [] { return cmsCreate_sRGBProfile(); });
}

NPath NRipUtils::_createGenericLabProfile()
{
    return genericProfile("Generic Lab profile.icc", "Generic Lab profile",
                          [] { return cmsCreateLab2Profile(cmsD50_xyY()); });
}

NPath NRipUtils::_createGenericBWProfile()
{
    // A grey profile needs a white point and a tone curve before any
    // transform can be made from it: D50 and gamma 2.2.
    return genericProfile("Generic BW profile.icc", "Generic B&W profile", []() -> cmsHPROFILE {
        cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
        if (!gamma)
            return nullptr;
        cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
        cmsFreeToneCurve(gamma);
        return profile;
    });
}
