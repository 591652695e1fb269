// The profiles that colorations name, against the process-wide profile list
// and the user's colour-profile folder.
#include "UNColoration.h"

#include "CStProfileList.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorations.h"
#include "NFile.h"
#include "NGradient.h"
#include "NInkSetting.h"
#include "NPath.h"
#include "NProfile.h"
#include "NPromisedProfile.h"
#include "NProofing.h"
#include "TProfileDesc.h"
#include "ULogFailure.h"
#include "qelCMM.h"

#include <filesystem>
#include <string>

namespace {

constexpr int kUserDomain = qelCMM_DomainUser;

// The profiles folder of a domain; 0 or the framework's code.
int profilesFolder(int domain, std::string& folder)
{
    char buffer[512] = {};
    if (const int result = qelCMM_GetSystemProfilesFolder(buffer, sizeof buffer, domain))
        return result;
    folder = buffer;
    return 0;
}

bool known(const NString& name)
{
    TProfileDesc found;
    return CStProfileList::GetProfileItemByName(name.DataBOM(), found, true, CStProfileList::kAllLists);
}

bool hasProfileExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == "icc" || extension == "icm";
}

// The name a file standing in the way is moved to: " (checksum)" before the
// extension, and a further number while that name is taken.
std::filesystem::path asideName(const std::filesystem::path& target, uint32_t checksum)
{
    const std::string stem = target.stem().string();
    const std::string extension = target.extension().string();
    for (unsigned n = 1;; ++n) {
        std::string name = stem + " (" + std::to_string(checksum);
        if (n > 1)
            name += "-" + std::to_string(n);
        name += ")" + extension;
        const std::filesystem::path candidate = target.parent_path() / name;
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)))
            return candidate;
    }
}

bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code ec;
    const auto first = std::filesystem::weakly_canonical(a, ec);
    if (ec)
        return false;
    const auto second = std::filesystem::weakly_canonical(b, ec);
    return !ec && first == second;
}

// Closes the handle on every way out.
struct TOpenProfile {
    void* handle = nullptr;
    ~TOpenProfile() { qelCMM_CloseProfile(&handle); }
};

int32_t install(NProfile& embedded, void* handle, const std::string& folder)
{
    NProfile fromHandle(handle, embedded.Engine(), nullptr);
    const NString name = UNColoration::EmbeddedProfileFileName(embedded);
    NPath target;
    if (const int32_t result = NProfile::InstallProfileFullPath(NPath(name), target, kUserDomain))
        return result;
    const std::filesystem::path path(target.Data(NString::kEncodingUTF8));
    if (!sameFolder(path.parent_path(), folder))
        return NProfile::kErrBadFileName;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        const std::filesystem::path aside = asideName(path, embedded.ProfileChecksum());
        NFile(target).RenameTo(NString(aside.string(), NString::kEncodingUTF8));
    }
    return fromHandle.Install(NPath(name), kUserDomain);
}

} // namespace

NString UNColoration::EmbeddedProfileFileName(NProfile& profile)
{
    NPath alias;
    profile.ProfileDefaultAlias(alias);
    std::string name = alias.Data(NString::kEncodingUTF8);
    const size_t separator = name.find_last_of("/\\");
    if (separator != std::string::npos)
        name.erase(0, separator + 1);
    // A name of its extension alone would be a hidden file of no name.
    const bool extensionOnly = name.size() == 4 && name[0] == '.' && hasProfileExtension(name);
    if (name.empty() || name == "." || name == ".." || extensionOnly || name.find('\0') != std::string::npos)
        name = std::to_string(profile.ProfileChecksum());
    if (!hasProfileExtension(name))
        name += ".icc";
    return NString(name, NString::kEncodingUTF8);
}

int32_t UNColoration::InstallProfileFile(NProfile& profile, void* handle)
{
    if (!handle)
        return NProfile::kErrNoProfile;
    std::string folder;
    if (const int32_t status = profilesFolder(kUserDomain, folder))
        return status;
    return ::install(profile, handle, folder);
}

int32_t UNColoration::AddEmbeddedProfiles(NColorations* colorations, bool install)
{
    if (!colorations)
        return 0;
    int32_t status = 0;
    std::string folder;
    if (install)
        status = profilesFolder(kUserDomain, folder);
    for (NProfile* embedded : *colorations->EmbeddedProfilesAddr()) {
        if (!embedded)
            continue;
        TProfileDesc descriptor;
        if (CStProfileList::GetProfileItemByChecksum(embedded->ProfileChecksum(), descriptor, true,
                                                     CStProfileList::kAllLists))
            continue;
        TOpenProfile open{embedded->ProfileAddr(true)};
        if (!open.handle)
            continue;
        // The list keeps the bytes: a profile that is not installed can only
        // be opened from them.
        if (CStProfileList::GetProfileFromHandle(open.handle, descriptor, true))
            CStProfileList::AddProfileDescriptor(descriptor, false);
        else
            ULogFailure("embedded profile not described", NProfile::kErrNoProfile);
        if (install && status == 0)
            status = ::install(*embedded, open.handle, folder);
    }
    return status;
}

bool UNColoration::HaveEmbeddedProfile(NColoration* coloration)
{
    if (!coloration || coloration->InkSettingAddr()->IsEnable())
        return false;
    return !coloration->ProfileAddr()->IsInstalled();
}

bool UNColoration::SyncColorationProfiles(NColoration* coloration)
{
    if (!coloration)
        return true;
    bool all = true;
    for (NProfile* profile : {static_cast<NProfile*>(coloration->ProfileAddr()),
                              static_cast<NProfile*>(coloration->ProofingAddr())}) {
        NString name;
        profile->ProfileName(name);
        if (!name.Empty() && !known(name)) {
            profile->SetProfile(NString(), NPath());
            all = false;
        }
    }
    for (auto it = coloration->Begin(); it != coloration->End(); ++it) {
        auto* item = dynamic_cast<NColorationItem*>(*it);
        if (!item)
            continue;
        NString name;
        item->GradientAddr()->PromisedProfileAddr()->ProfileName(name);
        if (!name.Empty() && !known(name)) {
            item->GradientAddr()->Assign(static_cast<void*>(nullptr));
            all = false;
        }
    }
    return all;
}
