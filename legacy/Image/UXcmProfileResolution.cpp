// Turning the profile a colorations file names (a file path, a name or both)
// into a profile the profile list knows, and the file name the writers store
// beside a known profile's name.

#include "NErrorHandler.h"
#include "NException.h"
#include "NPath.h"
#include "NString.h"
#include "CStProfileList.h"
#include "TProfileDesc.h"
#include "UXcmColoration.h"
#include "UXcmXMLSupport.h"

#include <cstdlib>

namespace {

constexpr uint64_t kEverySpace = CStProfileList::kAllLists;

// The callback's own path for the profile file; empty when it has none.
std::string callerPath(const std::string& path, UXcmColoration::TProfileResolverProc resolver, void* data)
{
    char* resolved = nullptr;
    // The same text is passed as both path arguments. An answer counts only if it is positive and
    // a text came back with it.
    const int answer = resolver(path.c_str(), path.c_str(), &resolved, data);
    std::string out;
    if (answer > 0 && resolved)
        out = resolved;
    // The callback allocates with the C library; the text is ours to free.
    std::free(resolved);
    return out;
}

// The descriptor is read into a local first, so the caller's one is unchanged when the file cannot
// be read. A profile that is read also joins the profile list.
bool readAndAdd(const std::string& path, const std::string& folder, TProfileDesc& out)
{
    TProfileDesc read;
    if (!CStProfileList::GetProfileFromFile(path.c_str(), read, folder.c_str()))
        return false;
    CStProfileList::AddProfileDescriptor(read, true);
    out = read;
    return true;
}

} // namespace

// Tries the callback's path, then the given path, then its file name, and last the profile name;
// the first hit wins. With path and name both empty it returns 0 and leaves the descriptor alone,
// so 0 does not prove that a profile was found.
int16_t UXcmColoration::ResolveProfileInfo(const NPath& path, const NString& name, TProfileDesc& descriptor,
                                           const NPath& folder, TProfileResolverProc resolver, void* data)
{
    if (path.Empty() && name.Empty())
        return 0;
    if (!path.Empty()) {
        const std::string text = path.DataBOM(NString::kEncodingUTF8);
        const std::string base = folder.Empty() ? std::string() : folder.DataBOM(NString::kEncodingUTF8);
        if (resolver) {
            const std::string resolved = callerPath(text, resolver, data);
            if (!resolved.empty()) {
                // A known profile is taken from the list before its file is read. If the
                // callback's path leads nowhere, the search goes on with the original path.
                if (CStProfileList::GetProfileItemByFullPath(resolved.c_str(), descriptor, "", false, kEverySpace))
                    return 0;
                if (readAndAdd(resolved, base, descriptor))
                    return 0;
            }
        }
        if (CStProfileList::GetProfileItemByFullPath(text.c_str(), descriptor, base.c_str(), false, kEverySpace))
            return 0;
        if (readAndAdd(text, base, descriptor))
            return 0;
        if (CStProfileList::GetProfileItemByFileName(text.c_str(), descriptor, true, kEverySpace))
            return 0;
    }
    if (!name.Empty() && CStProfileList::GetProfileItemByName(name.DataBOM().c_str(), descriptor, true, kEverySpace))
        return 0;
    // The error message shows the path if there was one, even when the name was tried as well.
    const NString& shown = path.Empty() ? name : path;
    NErrorHandler::handle(
        QelRuntimeException("Profile '" + shown.Data(NString::kEncodingUTF8) + "' not found"));
    return -43;
}

// The alias serves as the path and the name as the name. A hit gives the list's own name in Mac
// Roman. Without a hit the given name is kept, or the alias if there is no name, so the reference
// in the file is not lost.
std::string UXcmColoration::ResolvedProfileName(const std::string& name, const std::string& alias,
                                                const std::string& folder, TProfileResolverProc resolver,
                                                void* data)
{
    if (name.empty() && alias.empty())
        return name;
    TProfileDesc descriptor;
    const NPath folderPath = folder.empty() ? NPath() : NPath(folder);
    if (ResolveProfileInfo(NPath(alias), NString(name), descriptor, folderPath, resolver, data) == 0)
        return descriptor.name.Data(NString::kEncodingMacRoman);
    return name.empty() ? alias : name;
}

// An empty or unknown name gives an empty text, and WriteCommon then leaves out the Alias
// attribute.
std::string UXcmColoration::ProfileAlias(const std::string& name)
{
    TProfileDesc descriptor;
    if (name.empty() || !CStProfileList::GetProfileItemByName(name.c_str(), descriptor, true, kEverySpace))
        return std::string();
    return NPath(descriptor.path).GetFileName().Data(NString::kEncodingUTF8);
}
