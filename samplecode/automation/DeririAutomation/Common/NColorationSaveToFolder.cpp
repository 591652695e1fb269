/*
 * Saves one coloration by placing a copy of it, alone, in the held collection and writing that
 * collection out as XML. The folder and name are checked first, then the document is built wholly
 * in memory, so a failure up to that point leaves the disk's files alone. The bytes then go
 * through the safe-save helper, and the former file is dealt with last. The held collection is
 * reused and changed by each call.
 */
#include "NColorationSaveToFolder.h"

#include "ColorationsLog.h"
#include "NPath.h"
#include "NXML.h"
#include "QelSafeSave.h"
#include "ULogFailure.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// Read and write as the process's mask allows, never execute, never
// written by other users.
constexpr mode_t kNarrowed = S_IXUSR | S_IXGRP | S_IXOTH | S_IWOTH;

} // namespace

NColorationSaveToFolder::NColorationSaveToFolder(const NColorations& collection) : mCollection(collection) {}

std::string NColorationSaveToFolder::FileNameFor(const std::string& name)
{
    const std::string text = NString::RemoveBOMEncoding(name);
    if (text.empty())
        return {};
    // The rule of every file the plug-in names after a user's text: the
    // characters a file name cannot hold become "_" (NUL too), and leading
    // dots go, so that the file is neither hidden nor a way up.
    std::string file = NPath::FileNameFromText(NString(text, kUTF8)).GetFileName().Data(kUTF8);
    std::replace(file.begin(), file.end(), '\0', '_');
    // For a name of dots alone the search finds nothing and the whole text is erased, which the
    // next test refuses; "..Red" becomes "Red".
    file.erase(0, file.find_first_not_of('.'));
    if (file.empty() || file.find('/') != std::string::npos)
        return {};
    return file;
}

int16_t NColorationSaveToFolder::SaveFile(const std::string& folder, const std::string& fileName,
                                          const NColoration& coloration, int32_t saveFormat,
                                          const std::string& formerFile, unsigned long profileFlags,
                                          std::string* written)
{
    // Cleared first so that every early return leaves it empty.
    if (written)
        written->clear();
    const fs::path directory(NString::RemoveBOMEncoding(folder));
    std::error_code error;
    if (directory.empty())
        return kErrNoFolder;
    if (!fs::is_directory(directory, error))
        fs::create_directories(directory, error);
    // The folder is tested again instead of trusting the result of the creation, which is also
    // false when the folder already exists.
    if (!fs::is_directory(directory, error))
        return kErrNoFolder;
    const std::string name = FileNameFor(fileName);
    if (name.empty())
        return kErrName;

    // Drops whatever the collection held, so the file carries this coloration alone.
    mCollection.Clear();
    mCollection.PushBack(new NColoration(coloration), false);
    // The collection has been refilled by now, but no file is written and the former one stays.
    if (saveFormat >= 2)
        return 0;

    const std::string target = (directory / (name + ".XCM")).string();
    std::string bytes;
    try {
        NXML document = mCollection.Data(NColorations::kAll, profileFlags);
        std::ostringstream out;
        if (!document.SaveToStream(out, NXML::kPrettyPrint | NXML::kXMLDeclaration)) {
            AddLogSaveColoFile(NString(target, kUTF8), kErrWrite);
            return kErrWrite;
        }
        bytes = out.str();
    } catch (const std::exception& e) {
        ULogFailure("coloration not written: " + target, e);
        return kErrWrite;
    }
    const int code = qelfolders::SaveFile(target, [&](int fd) {
        // The mode is narrowed before any byte is written: 0777 becomes 0664. A failure here fails
        // the whole save.
        struct stat status {};
        if (fstat(fd, &status) != 0 || fchmod(fd, status.st_mode & 07777 & ~kNarrowed) != 0)
            return false;
        return qelfolders::WriteAll(fd, bytes.data(), bytes.size());
    });
    if (code != 0) {
        ULogFailure("coloration not saved: " + target + ": " + std::strerror(code), kErrWrite);
        AddLogSaveColoFile(NString(target, kUTF8), kErrWrite);
        return kErrWrite;
    }
    if (written)
        *written = target;

    const std::string former = NString::RemoveBOMEncoding(formerFile);
    // Compares the files themselves, not the path texts, so another spelling of the same path does
    // not delete the file just written.
    if (!former.empty() && !fs::equivalent(former, target, error)) {
        // The link itself is examined, not its goal, so a former path that is a symbolic link is
        // left in place.
        const fs::file_status status = fs::symlink_status(former, error);
        // A file that has already gone gives no error and is not logged. A failed removal is
        // logged, yet the save still counts as done.
        if (fs::is_regular_file(status) && !fs::remove(former, error) && error)
            ULogFailure("former coloration file not removed: " + former + ": " + error.message(), -36);
    }
    return 0;
}
