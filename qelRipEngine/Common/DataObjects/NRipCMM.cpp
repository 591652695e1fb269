/*
 * Wraps the C calls of the colour framework for the job elements and turns its status codes and
 * fixed buffers into plain values, with -1, false, null or an empty text for failure. LoadProfile
 * yields a bare handle that the caller has to close, for instance by giving it to a TProfile. The
 * queries on a profile go through number and text, which accept a null handle, and the search for
 * an installed profile hands its state to a callback through a void pointer.
 */
#include "NRipCMM.h"

#include "NException.h"
#include "NLog.h"
#include "NRipTicketFile.h"

#include <strings.h>

#include <cstring>
#include <string>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

struct TSearch {
    std::string fileName; // UTF-8
    std::string found;
};

// Called by the framework for each installed profile: 1 on the first file
// name that matches, which ends the walk.
int matchFileName(qelCMM_Profile, const char* path, void* data)
{
    auto* search = static_cast<TSearch*>(data);
    if (!path)
        return 0;
    const NPath candidate(std::string(path), kUTF8);
    // Only the last path component is compared, so "/a/Coated.icc" answers a search for
    // "coated.icc".
    if (strcasecmp(candidate.GetFileName().Data(kUTF8).c_str(), search->fileName.c_str()) != 0)
        return 0;
    search->found = path;
    return 1;
}

template <class T> bool number(qelCMM_Profile profile, int selector, T& value)
{
    // The size passed is that of T, so the type of the caller's variable tells the framework how
    // much it may write: 4 bytes for int32_t, 8 for uint64_t.
    return profile && qelCMM_GetProfileInformation(profile, selector, &value, sizeof value) == 0;
}

std::string text(qelCMM_Profile profile, int selector, size_t size)
{
    std::string buffer(size, '\0');
    if (!profile || qelCMM_GetProfileInformation(profile, selector, buffer.data(), size) != 0)
        return {};
    // Cuts at the first NUL, or keeps the whole buffer when there is none: 256 bytes that begin
    // with "sRGB" and a NUL come back as 4 characters.
    buffer.resize(strnlen(buffer.data(), size));
    return buffer;
}

} // namespace

qelCMM_Profile NRipCMM::LoadProfile(const NBaseObject* asker, const NPath& path)
{
    if (path.Empty())
        return nullptr;
    const NString utf8(path.Data(kUTF8), kUTF8);
    // Tested before Open, so a built-in name is not taken for a file to read; the framework gets
    // just its last path component.
    if (NRipTicketFile::BuiltInName(path.Data(kUTF8)))
        return qelCMM_LoadProfileFromFile(NString(path.GetFileName().Data(kUTF8), kUTF8).DataBOM().c_str());
    try {
        return NRipTicketFile::LoadProfile(*NRipTicketFile::Open(asker, path, utf8));
    } catch (const std::exception& exc) {
        // The callers go on without the profile, as without one that does
        // not open.
        NLog::Error("NRipCMM::LoadProfile: " + path.Data(kUTF8) + ": " +
                    (dynamic_cast<const NException*>(&exc) ? dynamic_cast<const NException&>(exc).message()
                                                           : std::string(exc.what())));
        return nullptr;
    }
}

int32_t NRipCMM::Channels(qelCMM_Profile profile)
{
    int32_t channels = -1;
    return number(profile, qelCMM_InfoChannels, channels) ? channels : -1;
}

int32_t NRipCMM::Space(qelCMM_Profile profile)
{
    int32_t space = -1;
    return number(profile, qelCMM_InfoSpace, space) ? space : -1;
}

bool NRipCMM::Bytes(qelCMM_Profile profile, const void*& bytes, uint64_t& size)
{
    uint64_t count = 0;
    const void* address = nullptr;
    if (!number(profile, qelCMM_InfoDataSize, count) || !number(profile, qelCMM_InfoDataAddress, address) ||
        !address || count == 0)
        return false;
    // Set only after both queries have succeeded, so on false the caller's variables keep their
    // values.
    bytes = address;
    size = count;
    return true;
}

NString NRipCMM::Description(qelCMM_Profile profile)
{
    return NString(text(profile, qelCMM_InfoDescription, 256), kUTF8);
}

NPath NRipCMM::FilePath(qelCMM_Profile profile)
{
    return NPath(text(profile, qelCMM_InfoPath, 1024), kUTF8);
}

NPath NRipCMM::FindInstalledProfile(const NString& fileName)
{
    TSearch search;
    search.fileName = fileName.Data(kUTF8);
    if (search.fileName.empty())
        return NPath();
    qelCMM_EnumerateProfiles(nullptr, kAllInstalled, matchFileName, &search);
    return search.found.empty() ? NPath() : NPath(search.found, kUTF8);
}

bool NRipCMM::ConvertToRGB8(qelCMM_Transform transform, const void* colour, int format, uint8_t rgb[3])
{
    // A local buffer, so that rgb stays untouched when the conversion fails; only its first three
    // bytes are handed over.
    uint8_t out[4] = {0, 0, 0, 0};
    if (!transform || !colour ||
        qelCMM_ConvertColors(transform, colour, format, out, qelCMM_RGB8, 1, nullptr) != 0)
        return false;
    std::memcpy(rgb, out, 3);
    return true;
}

qelCMM_Transform NRipCMM::ProfileTransform(qelCMM_Profile from, qelCMM_Profile to, int intent)
{
    if (!from || !to)
        return nullptr;
    const qelCMM_Profile profiles[2] = {from, to};
    const int intents[2] = {intent, intent};
    return qelCMM_CreateProfileColorTrans(profiles, intents, 2, 0, 0, nullptr);
}
