// The profile half of the C interface.
#include "qelCMM.h"

#include "CmmApi.h"
#include "CmmBuiltins.h"
#include "CmmFolders.h"
#include "CmmIndex.h"
#include "CmmRegistry.h"
#include "CmmText.h"
#include "QelSafeSave.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace qelcmm;

namespace qelcmm {

// Directories, pipes and devices are turned away before the open. An empty file reads successfully
// as no bytes; it is NCmmProfile::Analyse that refuses it later.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    // No profile comes near this size; anything larger is not read.
    constexpr uintmax_t kLargest = 256u << 20;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) > kLargest || ec)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Makes a new profile on each call, even when the same file is already open, since Create does not
// look for equal bytes as FromBytes does. The path is kept as given here and is what
// qelCMM_InfoPath answers.
NCmmProfile* LoadPath(const std::string& utf8Path)
{
    std::vector<uint8_t> bytes;
    if (utf8Path.empty() || !ReadWholeFile(utf8Path, bytes))
        return nullptr;
    return NCmmProfile::Create(std::move(bytes), utf8Path);
}

// Tries up to three readings of the name: a built-in's key, then the two spellings of a file path.
// For plain ASCII both spellings are the same and one attempt is made.
NCmmProfile* LoadFile(const char* text)
{
    const std::string path = UCmmText::Decode(text);
    if (const int builtin = UCmmBuiltins::ByKey(path); builtin >= 0) {
        // UCmmBuiltins::Profile lends its pointer, so a reference is added for the caller to
        // close.
        NCmmProfile* p = UCmmBuiltins::Profile(builtin);
        if (p)
            p->Retain();
        return p;
    }
    // A path handed in without its mark whose bytes are valid UTF-8 is
    // tried as it is first: file names are UTF-8 here, and the Mac Roman
    // reading of such bytes names another file.
    if (text && path != text && UCmmText::IsUtf8(text))
        if (NCmmProfile* p = LoadPath(text))
            return p;
    // For the unmarked bytes "caf\xC3\xA9.icc" the attempt above looked for "café.icc"; this one
    // looks for the Mac Roman reading, "caf√©.icc".
    if (NCmmProfile* p = LoadPath(path))
        return p;
    // Bytes that are not UTF-8 are tried unchanged last, for a file whose name on disk holds just
    // those bytes. Valid UTF-8 was already tried above.
    if (text && path != text && !UCmmText::IsUtf8(text))
        return LoadPath(text);
    return nullptr;
}

} // namespace qelcmm

namespace {

NCmmProfile* retainedBuiltin(int index)
{
    NCmmProfile* p = UCmmBuiltins::Profile(index);
    if (p)
        p->Retain();
    return p;
}

// The built-in a "@key" names, unless the mask asks for installed files only.
NCmmProfile* builtinByKey(const std::string& utf8, uint32_t mask)
{
    if (mask & qelCMM_MaskInstalledOnly)
        return nullptr;
    const int builtin = UCmmBuiltins::ByKey(utf8);
    return builtin >= 0 ? retainedBuiltin(builtin) : nullptr;
}

// Being open does not make a profile installed, so that mask bit refuses it outright. Otherwise an
// open profile is judged by space and class flag, the same two values the index entries are judged
// by.
bool acceptsOpen(uint32_t mask, const NCmmProfile& p)
{
    if (mask & qelCMM_MaskInstalledOnly)
        return false;
    return UCmmMask::Accepts(mask, p.Facts().space, p.ClassFlag());
}

// Callers name T explicitly, since it fixes how many bytes the interface writes:
// qelCMM_InfoDataSize needs 8 and gives qelCMM_ParamErr for a buffer of 4. A larger buffer is
// accepted and its rest left alone. memcpy allows an unaligned buffer.
template <class T> int writeNumber(void* buffer, size_t size, T value)
{
    if (!buffer || size < sizeof(T))
        return qelCMM_ParamErr;
    std::memcpy(buffer, &value, sizeof(T));
    return qelCMM_NoErr;
}

int writeText(void* buffer, size_t size, const std::string& text)
{
    return UCmmText::CopyOut(text, buffer, size) ? qelCMM_NoErr : qelCMM_ParamErr;
}

} // namespace

extern "C" {

qelCMM_Profile qelCMM_LoadProfileFromFile(const char* path)
{
    return GuardProfile([&]() -> qelCMM_Profile {
        // The gate is taken once as a copy, so a judge that changes the thread's gate while it
        // runs does not affect this load.
        const qelCMM_ThreadProfileGate gate = ThreadProfileGate();
        if (!gate.judge)
            return LoadFile(path);
        const std::string decoded = UCmmText::Decode(path);
        // A built-in's key names no file, so it is answered without asking the judge.
        if (const int builtin = UCmmBuiltins::ByKey(decoded); builtin >= 0)
            return retainedBuiltin(builtin);
        // The judge's profile is a handle it was handed out as; the
        // framework hands out its own reference.
        const bool marked = path && std::strncmp(path, "\xEF\xBB\xBF", 3) == 0;
        // The judge gets a single spelling and no second try, unlike LoadFile: unmarked valid
        // UTF-8 as it stands, anything else as decoded.
        const std::string utf8 = path && !marked && UCmmText::IsUtf8(path) ? std::string(path) : decoded;
        qelCMM_Profile judged = gate.judge(utf8.c_str(), gate.user);
        NCmmProfile* profile = NCmmProfile::FromHandle(judged);
        // Retained before the close below, which may drop the last reference and delete the
        // profile. A null answer from the judge passes through both steps and is returned as null.
        if (profile)
            profile->Retain();
        qelCMM_CloseProfile(&judged);
        return profile;
    });
}

qelCMM_Profile qelCMM_LoadProfileFromFileName(const char* fileName, uint32_t mask)
{
    return GuardProfile([&]() -> qelCMM_Profile {
        const std::string name = UCmmText::Decode(fileName);
        if (NCmmProfile* builtin = builtinByKey(name, mask))
            return builtin;
        // Folders in the name are dropped and the rest is folded, so a full path finds an
        // installed file of that name in another folder too. An empty key is refused below, before
        // the index is searched.
        const std::string key = UCmmText::FoldKey(UCmmText::FileName(name));
        if (key.empty())
            return nullptr;
        const std::string path =
            NCmmProfileIndex::Instance().Find(mask, [&](const TIndexEntry& e) { return e.FileKey() == key; });
        return path.empty() ? nullptr : LoadPath(path);
    });
}

qelCMM_Profile qelCMM_LoadProfileFromName(const char* description, uint32_t mask)
{
    return GuardProfile([&]() -> qelCMM_Profile {
        const std::string text = UCmmText::Decode(description);
        if (NCmmProfile* builtin = builtinByKey(text, mask))
            return builtin;
        const std::string key = UCmmText::FoldKey(text);
        if (key.empty())
            return nullptr;
        // The order decides which of several profiles with one description wins: a built-in, then
        // an open profile, then an installed file. With the installed-only bit set, just the index
        // is searched.
        if (!(mask & qelCMM_MaskInstalledOnly)) {
            if (const int builtin = UCmmBuiltins::ByName(key); builtin >= 0)
                return retainedBuiltin(builtin);
            // FindOpen already returns a reference of its own, so nothing is retained here, unlike
            // for a built-in.
            if (NCmmProfile* p = NCmmRegistry::Instance().FindOpen([&](const NCmmProfile& open) {
                    return acceptsOpen(mask, open) && open.NameKey() == key;
                }))
                return p;
        }
        const std::string path =
            NCmmProfileIndex::Instance().Find(mask, [&](const TIndexEntry& e) { return e.NameKey() == key; });
        return path.empty() ? nullptr : LoadPath(path);
    });
}

qelCMM_Profile qelCMM_LoadProfileFromBuffer(const void* bytes, size_t size)
{
    return qelCMM_LoadProfileFromBufferWithName(bytes, size, nullptr);
}

qelCMM_Profile qelCMM_LoadProfileFromBufferWithName(const void* bytes, size_t size, const char* name)
{
    return GuardProfile([&]() -> qelCMM_Profile {
        if (!bytes || size == 0)
            return nullptr;
        // The name becomes the profile's path. Equal bytes under another name therefore give a
        // separate handle, though the bytes are held once.
        return NCmmProfile::FromBytes(static_cast<const uint8_t*>(bytes), size, UCmmText::Decode(name));
    });
}

qelCMM_Profile qelCMM_LoadProfileFromChecksum(uint32_t checksum, uint32_t mask)
{
    return GuardProfile([&]() -> qelCMM_Profile {
        if (!(mask & qelCMM_MaskInstalledOnly)) {
            // A copy of a built-in carries the built-in's checksum, so an open copy can answer
            // here before the built-in itself.
            if (NCmmProfile* p = NCmmRegistry::Instance().FindOpen(
                    checksum, [&](const NCmmProfile& open) { return acceptsOpen(mask, open); }))
                return p;
            for (int i = 0; i < UCmmBuiltins::kCount; ++i)
                if (UCmmBuiltins::Info(i).checksum == checksum)
                    return retainedBuiltin(i);
        }
        // The index compares the checksum stored in its entry; the file is read when LoadPath
        // opens the match. A file that is gone by then gives null.
        const std::string path = NCmmProfileIndex::Instance().Find(
            mask, [&](const TIndexEntry& e) { return e.checksum == checksum; });
        return path.empty() ? nullptr : LoadPath(path);
    });
}

qelCMM_Profile qelCMM_LoadStandardProfile(int index)
{
    return GuardProfile([&]() -> qelCMM_Profile {
        const int builtin = UCmmBuiltins::ByStandardIndex(index);
        return builtin >= 0 ? retainedBuiltin(builtin) : nullptr;
    });
}

int qelCMM_GetStandardProfileIndex(qelCMM_Profile profile)
{
    const NCmmProfile* p = NCmmProfile::FromHandle(profile);
    // A copy of a built-in answers the same index as the built-in, because BuiltinIndex covers
    // both.
    return p && p->BuiltinIndex() >= 0 ? UCmmBuiltins::Info(p->BuiltinIndex()).standardIndex : -1;
}

qelCMM_Profile qelCMM_GetWorkingProfile(int space)
{
    return GuardProfile([&]() -> qelCMM_Profile { return NCmmRegistry::Instance().Working(space); });
}

int qelCMM_SetWorkingProfile(qelCMM_Profile profile, int space)
{
    return Guard<int>(qelCMM_Failed, [&] {
        NCmmProfile* p = NCmmProfile::FromHandle(profile);
        // A null handle is passed on to the registry as null, while a non-null one that is not a
        // profile fails here. Without this test the second would be taken for the first.
        if (profile && !p)
            return int(qelCMM_Failed);
        return NCmmRegistry::Instance().SetWorking(p, space) ? int(qelCMM_NoErr) : int(qelCMM_ParamErr);
    });
}

qelCMM_Profile qelCMM_RetainProfile(qelCMM_Profile profile)
{
    NCmmProfile* p = NCmmProfile::FromHandle(profile);
    if (p)
        p->Retain();
    // This path does not go through GuardProfile, so it reports the handle to UCmmHandles itself;
    // qelCMM_CloseProfile reports it back.
    return UCmmHandles::HandedOut(p);
}

// Gives the same handle with one more reference, not a second object. Both the original and the
// duplicate have to be closed.
qelCMM_Profile qelCMM_DuplicateProfile(qelCMM_Profile profile)
{
    return qelCMM_RetainProfile(profile);
}

// Clears the caller's variable, even when it held no profile, so closing the same variable twice
// releases once. Other copies of the handle are not cleared.
void qelCMM_CloseProfile(qelCMM_Profile* profile)
{
    if (!profile)
        return;
    if (NCmmProfile* p = NCmmProfile::FromHandle(*profile)) {
        p->Release();
        UCmmHandles::GivenBack();
    }
    *profile = nullptr;
}

// Returns the handle it was given without adding a reference for the caller, so the result must
// not be closed a second time.
qelCMM_Profile qelCMM_LockProfile(qelCMM_Profile profile, int lock)
{
    Guard<int>(0, [&] {
        if (NCmmProfile* p = NCmmProfile::FromHandle(profile))
            NCmmRegistry::Instance().Keep(p, lock != 0);
        return 0;
    });
    return profile;
}

// Like the lookup by checksum but without a mask, and the index of installed files is not
// searched. The null test accepts any open profile with that checksum.
qelCMM_Profile qelCMM_GetProfileFromCache(uint32_t checksum)
{
    return GuardProfile([&]() -> qelCMM_Profile {
        if (NCmmProfile* p = NCmmRegistry::Instance().FindOpen(checksum, nullptr))
            return p;
        for (int i = 0; i < UCmmBuiltins::kCount; ++i)
            if (UCmmBuiltins::Info(i).checksum == checksum)
                return retainedBuiltin(i);
        return nullptr;
    });
}

int qelCMM_GetProfileInformation(qelCMM_Profile profile, int selector, void* buffer, size_t size)
{
    const NCmmProfile* p = NCmmProfile::FromHandle(profile);
    if (!p)
        return qelCMM_Failed;
    if (NCmmProfile::InformationFails()) {
        // What a failure part-way through an answer leaves: a buffer written over.
        if (buffer)
            std::memset(buffer, 0xA5, size);
        return qelCMM_Failed;
    }
    return Guard<int>(qelCMM_Failed, [&]() -> int {
        const TProfileFacts& f = p->Facts();
        switch (selector) {
        case qelCMM_InfoChannels:
            return writeNumber<int32_t>(buffer, size, f.channels);
        case qelCMM_InfoSpace:
            return writeNumber<int32_t>(buffer, size, f.space);
        case qelCMM_InfoDataSize:
            return writeNumber<uint64_t>(buffer, size, p->Bytes().size());
        case qelCMM_InfoDataAddress:
            // The address points into the profile's own buffer and is not a copy. It holds as long
            // as some profile sharing those bytes is open, and the caller must not free it.
            return writeNumber<const void*>(buffer, size, p->Bytes().data());
        case qelCMM_InfoVersion:
            return writeNumber<uint32_t>(buffer, size, f.version);
        case qelCMM_InfoPCS:
            return writeNumber<int32_t>(buffer, size, f.pcs);
        case qelCMM_InfoWhitePoint:
        case qelCMM_InfoBlackPoint: {
            // The three floats need 12 bytes. The size is tested first, so that a call bound to
            // fail does not start the black point detection.
            if (!buffer || size < 3 * sizeof(float))
                return qelCMM_ParamErr;
            float xyz[3];
            if (selector == qelCMM_InfoWhitePoint)
                std::memcpy(xyz, f.white, sizeof xyz);
            else
                p->BlackPoint(xyz);
            std::memcpy(buffer, xyz, sizeof xyz);
            return qelCMM_NoErr;
        }
        case qelCMM_InfoDescription:
            return writeText(buffer, size, p->Description());
        case qelCMM_InfoClass:
            return writeNumber<uint32_t>(buffer, size, p->ClassFlag());
        case qelCMM_InfoPath:
            return writeText(buffer, size, p->Path());
        case qelCMM_InfoCopyright:
            return writeText(buffer, size, f.copyright);
        default:
            return qelCMM_ParamErr;
        }
    });
}

uint32_t qelCMM_ChecksumProfile(qelCMM_Profile profile)
{
    const NCmmProfile* p = NCmmProfile::FromHandle(profile);
    return p ? p->Checksum() : 0;
}

// Compares checksums, not bytes or paths, so a built-in and its copy are equal. Two handles that
// are both no profile also count as equal, and one against a real profile as different.
int qelCMM_CompareProfiles(qelCMM_Profile a, qelCMM_Profile b)
{
    const NCmmProfile* pa = NCmmProfile::FromHandle(a);
    const NCmmProfile* pb = NCmmProfile::FromHandle(b);
    if (!pa || !pb)
        return pa == pb ? 0 : 1;
    return pa->Checksum() == pb->Checksum() ? 0 : 1;
}

int qelCMM_SaveProfileToFile(qelCMM_Profile profile, const char* path)
{
    const NCmmProfile* p = NCmmProfile::FromHandle(profile);
    if (!p || !path)
        return qelCMM_Failed;
    return Guard<int>(qelCMM_Failed, [&]() -> int {
        // Saved through a temporary file, so a failed write keeps the old file.
        // A path without its mark whose bytes are valid UTF-8 is tried as it
        // is first, as a load tries it: file names are UTF-8 here, and the
        // folder of its Mac Roman reading is another one, most likely none.
        const std::string decoded = UCmmText::Decode(path);
        const bool marked = std::strncmp(path, "\xEF\xBB\xBF", 3) == 0;
        // Starts as ENOENT so that the decoded path is tried when the first attempt is skipped.
        int error = ENOENT;
        if (!marked && decoded != path && UCmmText::IsUtf8(path))
            error = qelfolders::SaveFile(path, p->Bytes().data(), p->Bytes().size());
        // The second spelling is tried just when the first one's folder was missing. Another
        // error, such as a full disk, is final, and success leaves 0 here.
        if (error == ENOENT || error == ENOTDIR)
            error = qelfolders::SaveFile(decoded, p->Bytes().data(), p->Bytes().size());
        if (error == ENOENT || error == EACCES || error == ENOTDIR)
            return qelCMM_NotFound;
        return error ? qelCMM_Failed : qelCMM_NoErr;
    });
}

qelCMM_Profile qelCMM_LoadMonitorProfile(void)
{
    // An unset and an empty variable both mean no monitor profile. The value goes through
    // LoadFile, so a built-in's key works as well as a path.
    return GuardProfile([]() -> qelCMM_Profile {
        const char* monitor = std::getenv("QEL_MONITOR_PROFILE");
        return monitor && *monitor ? LoadFile(monitor) : nullptr;
    });
}

int qelCMM_EnumerateProfiles(const char* folder, uint32_t mask, qelCMM_EnumerateCallback callback, void* data)
{
    if (!callback)
        return qelCMM_ParamErr;
    return Guard<int>(qelCMM_Failed, [&]() -> int {
        std::vector<std::string> paths;
        auto accepts = [&](const TIndexEntry& e) {
            return UCmmMask::Accepts(mask & 0x7FFFFFFFu, e.space, e.classFlag);
        };
        // Without a folder the entries of the index are used. A given folder is listed and its
        // files read directly, whether the index knows them or not.
        if (!folder) {
            for (const TIndexEntry& e : NCmmProfileIndex::Instance().Entries())
                if (accepts(e))
                    paths.push_back(e.path);
        } else {
            for (const auto& [path, stamp] : NCmmProfileIndex::List({UCmmText::Decode(folder)}))
                if (auto e = NCmmProfileIndex::Read(path); e && accepts(*e))
                    paths.push_back(e->path);
        }
        int visited = 0;
        // The accepted paths were gathered beforehand, so a callback that changes the index does
        // not disturb this loop.
        for (const std::string& path : paths) {
            NCmmProfile* p = LoadPath(path);
            if (!p)
                continue;
            // Counted before the callback, so the profile that stops the walk is included: with
            // three files and a stop at the second, the result is 2. Files that no longer load are
            // not counted.
            ++visited;
            const int answer = callback(p, path.c_str(), data);
            // The callback is lent the profile. To keep it longer it has to take its own reference
            // with qelCMM_RetainProfile.
            p->Release();
            if (answer != 0)
                break;
        }
        return visited;
    });
}

int qelCMM_GetSystemProfilesFolder(char* buffer, size_t size, int domain)
{
    return Guard<int>(qelCMM_Failed, [&]() -> int {
        const std::string folder = UCmmFolders::Domain(domain);
        if (folder.empty())
            return qelCMM_NotFound;
        // The terminator needs a byte too: a path of 20 bytes takes a buffer of 21. This is tested
        // before the folder is created, so a refused call leaves the disk unchanged.
        if (!buffer || size <= folder.size())
            return qelCMM_ParamErr;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec)
            return qelCMM_Failed;
        std::memcpy(buffer, folder.c_str(), folder.size() + 1);
        return qelCMM_NoErr;
    });
}

} // extern "C"
