// The run's colour set-up: the host's working profiles and the document's
// embedded profile, which the reader, the coloration layer and the result
// colorations use.
#include "CVaricompRun.h"

#include "NString.h"
#include "PluginRunParts.h"

namespace {

constexpr int32_t kUTF8 = 4;

} // namespace

void CVaricompRun::SetWorkingProfiles(const std::string& rgb, const std::string& cmyk)
{
    qelrun::InstallWorkingProfiles(rgb, cmyk);
    mWorkingRGB = NString(rgb, kUTF8);
}

void CVaricompRun::ReadDocumentProfile()
{
    mHasProfile = qelrun::ReadDocumentProfile(*this, mProfile);
}
