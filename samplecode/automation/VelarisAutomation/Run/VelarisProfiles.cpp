// The run's colour set-up: the host's working profiles and the document's
// embedded profile, which the reader, the coloration layer and the result
// colorations use.
#include "CVelarisRun.h"

#include "CStPrefColorSettings.h"
#include "CStProfileList.h"
#include "NString.h"
#include "QelVips.h"

#include <qelsdk/PIUSuites.h>

namespace {

// Packs four characters into a code, first character highest: "RdIC" gives 0x52644943. The uint8_t
// casts keep a negative char from setting the higher bits.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

constexpr int32_t kUTF8 = 4;

} // namespace

void CVelarisRun::SetWorkingProfiles(const std::string& rgb, const std::string& cmyk)
{
    CStPrefColorSettings::SetRGBWorkingProfile(NString(rgb, kUTF8));
    CStPrefColorSettings::SetCMYKWorkingProfile(NString(cmyk, kUTF8));
    CStPrefColorSettings::SetLabWorkingProfile(NString("Generic Lab Profile", kUTF8));
    QelVips::InitWorkingProfiles(rgb.c_str(), nullptr, cmyk.c_str(), nullptr, nullptr, 0);
}

void CVelarisRun::ReadDocumentProfile()
{
    // Cleared before the host call, so a failure or a document without a profile leaves no earlier
    // profile behind and ProfileName returns an empty string.
    mProfile = TProfileDesc();
    mHasProfile = false;
    Handle icc = nullptr;
    const int16_t code = CallRdWrICC(K("RdIC"), &icc, true);
    const PSHandleSuite2* handles = sPSHandle.get();
    // No handle with code 0 is a normal result: the run goes on without a profile.
    if (!icc || !handles) {
        if (code != 0)
            throw int32_t(code);
        return;
    }
    // The handle is released whatever comes of it.
    struct TDispose {
        const PSHandleSuite2* suite;
        Handle handle;
        ~TDispose() { suite->Dispose(handle); }
    } dispose{handles, icc};
    // Tested only after the guard exists, so this throw still disposes the handle.
    if (code != 0)
        throw int32_t(code);
    const uint32_t size = uint32_t(handles->GetSize(icc));
    const Ptr bytes = handles->Lock(icc, false);
    TProfileDesc described;
    if (bytes && CStProfileList::OpenProfileFromMem(bytes, size, &described)) {
        // Done while the handle is locked, because bytes points into it. If the profile can't be
        // opened, mHasProfile stays false and nothing is thrown.
        described.TakeCopyOf(bytes, size);
        mProfile = described;
        CStProfileList::AddProfileDescriptor(mProfile, false);
        mHasProfile = true;
    }
    handles->Unlock(icc);
}
