/*
 * Picks a colour profile for a document and copies its raw bytes into the document's icc field. A
 * profile loaded by name is kept only when its colour space matches the mode; otherwise the
 * framework's working profile takes over. With neither, icc stays as it was.
 */
#include "EmbeddedProfile.h"

#include "qelCMM.h"

#include <cstdint>

namespace qelhost {

namespace {

// The colour space of a mode, which is also its working-profile slot, or -1.
int workingSlot(ImageMode mode)
{
    switch (mode) {
    case ImageMode::RGB:
        return qelCMM_SpaceRGB;
    case ImageMode::Gray:
        return qelCMM_SpaceGray;
    case ImageMode::Lab:
        return qelCMM_SpaceLab;
    case ImageMode::CMYK:
        return qelCMM_SpaceCMYK;
    default:
        return -1;
    }
}

} // namespace

void EmbedWorkingProfile(Document& doc)
{
    const int slot = workingSlot(doc.mode);
    if (slot < 0)
        return;
    qelCMM_Profile profile =
        doc.profileName.empty() ? nullptr : qelCMM_LoadProfileFromName(doc.profileName.c_str(), 0);
    if (profile) {
        int32_t space = -1;
        // A profile of another colour space cannot describe the document.
        if (qelCMM_GetProfileInformation(profile, qelCMM_InfoSpace, &space, sizeof(space)) != 0 ||
            space != slot)
            qelCMM_CloseProfile(&profile);
    }
    // Reached with an empty name, a name that loads nothing, or a profile turned down above; the
    // last case relies on the close having cleared the pointer.
    if (!profile)
        profile = qelCMM_GetWorkingProfile(slot);
    if (!profile)
        return;
    uint64_t size = 0;
    const void* bytes = nullptr;
    if (qelCMM_GetProfileInformation(profile, qelCMM_InfoDataSize, &size, sizeof(size)) == 0 &&
        qelCMM_GetProfileInformation(profile, qelCMM_InfoDataAddress, &bytes, sizeof(bytes)) == 0 && bytes &&
        size > 0)
        doc.icc.assign(static_cast<const char*>(bytes), size_t(size));
    qelCMM_CloseProfile(&profile);
}

} // namespace qelhost
