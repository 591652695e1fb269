/*
 * Builds the path of the profile list and moves the list between that file and the
 * colour-management framework. A vendor without a preferences folder gives an empty path, and
 * reload and save both return at once on it, so callers need not test for it.
 */
#include "ProfileListFile.h"

#include "NFile.h"
#include "NPath.h"
#include "NString.h"
#include "PSFolders.h"
#include "qelCMM.h"

#include <cstdio>

namespace qelframe {

namespace {
constexpr int32_t kUTF8 = 4;
} // namespace

std::string ProfileListPath(const std::string& vendor)
{
    const std::string folder = GetPreferencesFolderPath(vendor);
    if (folder.empty())
        return {};
    NPath path{NString(folder)};
    path.Append(NString("TvexProfiles_8.5.xml"));
    return path.DataBOM(kUTF8);
}

void ReloadProfileList(const std::string& path, const char* tag)
{
    if (path.empty())
        return;
    if (NFile(path).Exists()) {
        if (const int code = qelCMM_LoadProfileListFromFile(path.c_str()))
            std::fprintf(stderr, "%s: the profile list did not load (%d)\n", tag, code);
    } else {
        // The folder is created first, so that the save has a place to write.
        NFile(NPath(NString(path)).Parent()).CreateFolders();
        SaveProfileList(path, tag);
    }
}

void SaveProfileList(const std::string& path, const char* tag)
{
    if (path.empty())
        return;
    if (const int code = qelCMM_SaveProfileListToFile(path.c_str()))
        std::fprintf(stderr, "%s: the profile list was not saved (%d)\n", tag, code);
}

} // namespace qelframe
