/*
 * Filters on the colour mode before the helper is called, so for the listed modes `profile` stays
 * untouched; for the rest the helper's answer is returned unchanged.
 */
#include "RepeatDocumentProfile.h"

#include "PluginRunParts.h"

#include "qelsdk/SPTypes.h"

namespace rapportcommon {

bool ReadEmbeddedProfile(ResourcesHelperCaller& caller, uint32_t mode, TProfileDesc& profile)
{
    switch (mode) {
    case FourCC("GryX"):
    case FourCC("Gryc"):
    case FourCC("Grys"):
    case FourCC("Btmp"):
    case FourCC("HSBl"):
    case FourCC("HSLC"):
    case FourCC("Indl"):
    case FourCC("Mlth"):
        return false;
    default:
        return qelrun::ReadDocumentProfile(caller, profile);
    }
}

} // namespace rapportcommon
