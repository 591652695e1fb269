// Output paths with options, the names of exported files and their move to
// the destination.

#include "NRipOutputFiles.h"

#include "NErrorHandler.h"
#include "NException.h"
#include "NFile.h"
#include "NLog.h"
#include "NRipJob.h"
#include "NRipOutput.h"
#include "QelCopyFile.h"
#include "QelDescriptor.h"
#include "QelReadFile.h"
#include "QelRipEngineExceptions.h"
#include "QelSafeSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <strings.h>

namespace ripexport {

namespace {

std::mutex gVolumeMutex;
std::function<bool(const std::string&, const std::string&)> gSameVolume;

bool is(const std::string& text, const char* word)
{
    return ::strcasecmp(text.c_str(), word) == 0;
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool sameVolume(const std::string& a, const std::string& b)
{
    {
        std::lock_guard<std::mutex> lock(gVolumeMutex);
        if (gSameVolume)
            return gSameVolume(a, b);
    }
    struct stat first {};
    struct stat second {};
    return ::stat(folderOf(a).c_str(), &first) == 0 && ::stat(folderOf(b).c_str(), &second) == 0 &&
           first.st_dev == second.st_dev;
}

void renameOrRaise(const std::string& from, const std::string& to)
{
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw QelRuntimeException(from + " cannot be moved to " + to + ": " + std::strerror(errno), 0);
}

// The permission bits the file at `target` ends with: those of the file it
// replaces, else those of a new file.
mode_t finalMode(const std::string& target)
{
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & 07777;
    return mode_t(OutputFileMode());
}

// Gives a file about to be renamed to `target` its final mode and puts its
// bytes on the disk, so the name never shows another mode or a file the
// disk does not hold yet.
void prepareForRename(const std::string& file, const std::string& target, mode_t mode)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const bool ready = fd >= 0 && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!ready)
        throw QelRuntimeException(file + " cannot be moved to " + target + ": " + std::strerror(error), 0);
}

// The n-th name of the free-name series of `path`: the path itself for 0,
// else "base-n.ext" beside it.
std::string numberedName(const std::string& path, int n)
{
    if (n == 0)
        return path;
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    const std::string base = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
    const std::string prefix = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    return prefix + base + "-" + std::to_string(n) + extension;
}

std::mutex gNamingMutex;
std::function<void(const std::string&)> gBeforeNaming;

// Gives `file` the first name of the free-name series of `destination` that
// is free when the file takes it: each name is taken in one step that
// refuses a taken one, so a file that appeared there meanwhile is passed
// over, never replaced.
// What a file held to its name says when the name is taken.
QelRuntimeException nameTaken(const std::string& destination)
{
    return QelRuntimeException("The output " + destination +
                                   " was taken while the job ran (a file or a link appeared under its name); "
                                   "it is kept, and the job's file is not written under another",
                               0);
}

// The name the file took.
std::string placeUnderFreeName(const std::string& file, const std::string& destination, bool onlyThisName)
{
    const auto taken = [&] { return nameTaken(destination); };
    for (int n = 0;; ++n) {
        const std::string candidate = numberedName(destination, n);
        if (exists(candidate) && onlyThisName)
            throw taken();
        if (exists(candidate))
            continue;
        {
            std::lock_guard<std::mutex> lock(gNamingMutex);
            if (gBeforeNaming)
                gBeforeNaming(candidate);
        }
        const int error = qelfolders::RenameNoReplace(file, candidate);
        if (error == 0) {
            if (n != 0)
                NLog::Warning("MoveExportFile: " + destination + " exists and is kept; written as " +
                              candidate);
            return candidate;
        }
        if (error != EEXIST)
            throw QelRuntimeException(file + " cannot be moved to " + candidate + ": " + std::strerror(error),
                                      0);
        if (onlyThisName)
            throw taken();
    }
}

std::string fileNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Copies the bytes of `from` (a work file of the job's) into the open file
// `to`; false with errno set.
bool copyInto(const std::string& from, int to)
{
    const qelfolders::TDescriptor in(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    return in.fd >= 0 && qelfolders::CopyAll(in.fd, to);
}

// The written file `file` into the folder of `destination`, opened once
// with no link followed: under a name of its own in that folder (the work
// file itself moved there by the folder's descriptor where both lie on one
// volume, a file made there taking its bytes otherwise) it takes its final
// mode and the disk, then the first free name of the destination's series
// (or its own name only) in a step that refuses a taken one. Whatever
// fails, that file goes and nothing else in the folder changes. The name
// the file took.
std::string deliverIntoFolder(const std::string& file, const std::string& destination, bool onlyThisName)
{
    const std::string folder = folderOf(destination);
    std::string reason;
    const qelfolders::TDescriptor at(qelfolders::OpenFolderWithoutLinks(folder, reason));
    if (at.fd < 0)
        throw QelRuntimeException("The output folder " + folder + " " + reason +
                                      " (it was replaced while the job ran); nothing of the job is written "
                                      "there",
                                  0);
    std::mt19937_64 random{std::random_device{}()};
    const auto ownName = [&] {
        return "." + fileNameOf(destination) + "." + std::to_string(random()) + ".tmp";
    };
    std::string own;
    int out = -1;
    // A page of gigabytes is not copied where it can move: the work file goes
    // in under its own name, and is opened there only as the file it was.
    bool moved = false;
    struct stat work {};
    if (::lstat(file.c_str(), &work) == 0 && S_ISREG(work.st_mode)) {
        for (int attempt = 0; attempt < 100 && !moved; ++attempt) {
            own = ownName();
            const int renamed = qelfolders::RenameNoReplaceAt(AT_FDCWD, file, at.fd, own);
            moved = renamed == 0;
            if (!moved && renamed != EEXIST)
                break; // another volume: copied below
        }
    }
    if (moved) {
        out = ::openat(at.fd, own.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat opened {};
        if (out >= 0 &&
            (::fstat(out, &opened) != 0 || opened.st_dev != work.st_dev || opened.st_ino != work.st_ino)) {
            // Someone else's file took the name meanwhile: it is not ours to
            // keep, nor to remove.
            ::close(out);
            throw QelRuntimeException("The file " + own + " of the output folder " + folder +
                                          " was replaced while the job delivered its output; nothing of the "
                                          "job is written there",
                                      0);
        }
    } else {
        for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
            own = ownName();
            out = ::openat(at.fd, own.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (out < 0 && errno != EEXIST)
                break;
        }
    }
    // (A moved file that cannot be opened again is no longer known to be
    // ours under its name, and stays.)
    if (out < 0)
        throw QelRuntimeException(
            "No file can be made in the output folder " + folder + ": " + std::strerror(errno), 0);
    const bool written =
        (moved || copyInto(file, out)) && ::fchmod(out, mode_t(OutputFileMode())) == 0 && ::fsync(out) == 0;
    const int error = errno;
    ::close(out);
    const auto giveUp = [&](const std::string& why) {
        // A moved work file goes back where it was, as a copied one stays.
        if (!moved || qelfolders::RenameNoReplaceAt(at.fd, own, AT_FDCWD, file) != 0)
            ::unlinkat(at.fd, own.c_str(), 0);
        throw QelRuntimeException(why, 0);
    };
    if (!written)
        giveUp(file + " cannot be moved to " + destination + ": " + std::strerror(error));
    for (int n = 0;; ++n) {
        const std::string candidate = numberedName(destination, n);
        {
            std::lock_guard<std::mutex> lock(gNamingMutex);
            if (gBeforeNaming)
                gBeforeNaming(candidate);
        }
        const int renamed = qelfolders::RenameNoReplaceAt(at.fd, own, at.fd, fileNameOf(candidate));
        if (renamed == 0) {
            if (n != 0)
                NLog::Warning("MoveExportFile: " + destination + " exists and is kept; written as " +
                              candidate);
            if (!moved)
                std::remove(file.c_str());
            return candidate;
        }
        if (renamed != EEXIST)
            giveUp(file + " cannot be moved to " + candidate + ": " + std::strerror(renamed));
        if (onlyThisName)
            giveUp(nameTaken(destination).message());
    }
}

// A new empty file with the extension "tmp" in the folder of `destination`;
// a folder that takes no new file (read-only, not a folder, gone) is named
// with the system's reason.
std::string tempFileBeside(const std::string& destination)
{
    const std::string folder = folderOf(destination);
    try {
        return NFile::TempFile(NPath(folder + "/", NString::kEncodingUTF8), NString("tmp"))
            .Data(NString::kEncodingUTF8);
    } catch (const QelRuntimeException&) {
        const int error = ::access(folder.c_str(), W_OK | X_OK) != 0 ? errno : 0;
        throw QelRuntimeException("No file can be made in the output folder " + folder +
                                      (error ? std::string(": ") + std::strerror(error) : std::string()),
                                  0);
    }
}

// The bytes of `from` written to `to` through a file beside it that replaces
// it whole (qelfolders::PendingSave): a replaced file keeps its mode, a new
// one gets a new file's.
void copyOver(const std::string& from, const std::string& to)
{
    std::string failed;
    if (qelfolders::CopyFile(from, to, qelfolders::kCopyData, &failed) != 0) {
        const int error = errno;
        throw QelRuntimeException(from + " cannot be copied to " + to + ": " + std::strerror(error), 0);
    }
}

} // namespace

void SplitOutputPath(const std::string& path, std::string& target, std::vector<std::string>& pieces)
{
    pieces.clear();
    const size_t slash = path.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::string name = path.substr(start);
    std::vector<std::string> all;
    size_t from = 0;
    for (size_t colon = name.find(':'); colon != std::string::npos; colon = name.find(':', from)) {
        all.push_back(name.substr(from, colon - from));
        from = colon + 1;
    }
    all.push_back(name.substr(from));
    if (all.size() < 2) {
        target = path;
        return;
    }
    target = path.substr(0, start) + all[0];
    pieces.assign(all.begin() + 1, all.end());
}

void ApplyEncodingOptions(NRipJob& job, const std::string& extension, const std::vector<std::string>& pieces)
{
    NRipDictionaryElement* options = job.OutputAddr()->EncodingOptionsAddr();
    auto set = [&](const char* key, const std::string& value) {
        options->SetValueForKey(key, NString(value.c_str(), NString::kEncodingUTF8), 1);
    };
    const bool tiff = is(extension, "tif") || is(extension, "tiff");
    const bool compressed = is(extension, "jpg") || is(extension, "jpeg") || is(extension, "png");
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        const size_t position = i + 1;
        if (compressed && position == 1) {
            set("CompressionValue", piece);
        } else if (tiff && position == 1) {
            set("CompressionType", piece);
        } else if (tiff && position == 2) {
            if (piece.find("tile") != std::string::npos) {
                const size_t comma = piece.find(',');
                int width = 0;
                int height = 0;
                if (comma != std::string::npos &&
                    std::sscanf(piece.c_str() + comma + 1, "%dx%d", &width, &height) == 2) {
                    set("TileWidth", std::to_string(width));
                    set("TileHeight", std::to_string(height));
                }
            } else if (piece.find("strip") != std::string::npos) {
                set("TileWidth", "0");
                set("TileHeight", "0");
            }
        } else if (tiff && position == 3) {
            set("ExtraParams", piece);
        }
    }
}

std::string FormatFileName(const std::string& base, int32_t page, int32_t pageCount, int32_t copy,
                           int32_t copies)
{
    if (pageCount >= 2 && copies >= 2)
        return base + "_p" + std::to_string(page + 1) + "_c" + std::to_string(copy + 1);
    if (pageCount >= 2)
        return base + "_p" + std::to_string(page + 1);
    if (copies < 2)
        return base + "_" + std::to_string(page + 1);
    return base + "_c" + std::to_string(copy + 1);
}

void NextPageAndCopy(int32_t& page, int32_t& copy, int32_t pageCount, int32_t copies, bool collate)
{
    if (copies < 2) {
        ++page;
    } else if (collate) {
        if (++page == pageCount) {
            page = 0;
            ++copy;
        }
    } else if (++copy == copies) {
        copy = 0;
        ++page;
    }
}

std::string SafeComponent(const std::string& title)
{
    if (title == "." || title == "..")
        throw QelRuntimeException("The page title \"" + title + "\" is not a file name", 0);
    std::string safe = title;
    for (char& c : safe) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f)
            c = '_';
    }
    return safe;
}

std::string NoRoomFor(const std::string& folder, uint64_t bytes)
{
    struct statvfs volume {};
    if (::statvfs(folder.c_str(), &volume) == 0 && uint64_t(volume.f_bavail) * volume.f_frsize < bytes)
        return std::strerror(ENOSPC);
    std::string pattern = folder + "/.room-XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return {};
    ::unlink(pattern.c_str());
    std::string reason;
    const char byte = 0;
    if (bytes > 0 && ::pwrite(fd, &byte, 1, off_t(bytes - 1)) != 1) {
        const int error = errno;
        if (error == ENOSPC || error == EFBIG || error == EDQUOT)
            reason = std::strerror(error);
    }
    ::close(fd);
    return reason;
}

std::string FreeFileName(const std::string& path)
{
    for (int n = 0;; ++n) {
        const std::string candidate = numberedName(path, n);
        if (!exists(candidate))
            return candidate;
    }
}

uint32_t OutputFileMode()
{
    return qelfolders::NewFileMode();
}

int32_t MoveExportFile(const std::string& source, const std::string& destination, uint64_t flags,
                       std::string* taken)
{
    const bool keep = (flags & kNeverReplace) != 0;
    std::string movedAside; // the source, renamed beside the destination
    std::string copy;       // a copy of the source beside the destination
    try {
        std::string named = destination;
        const auto tell = [&] {
            if (taken)
                *taken = named;
            return 0;
        };
        if (keep && (flags & kNoLinkInFolder)) {
            named = deliverIntoFolder(source, destination, (flags & kOnlyThisName) != 0);
            return tell();
        }
        const bool same = sameVolume(source, destination);
        if (!same && !keep) {
            // The copy replaces the destination only once whole.
            copyOver(source, destination);
            std::remove(source.c_str());
            return tell();
        }
        std::string file = source;
        if (!same) {
            copy = tempFileBeside(destination);
            copyOver(source, copy);
            file = copy;
        } else if (!(flags & kStraightMove)) {
            movedAside = tempFileBeside(destination);
            renameOrRaise(source, movedAside);
            file = movedAside;
        }
        if (keep) {
            prepareForRename(file, destination, mode_t(OutputFileMode()));
            named = placeUnderFreeName(file, destination, (flags & kOnlyThisName) != 0);
        } else {
            prepareForRename(file, destination, finalMode(destination));
            // The rename replaces an existing destination whole, and is the
            // last step: until then the old file stays.
            renameOrRaise(file, destination);
        }
        movedAside.clear();
        copy.clear();
        if (!same)
            std::remove(source.c_str());
        return tell();
    } catch (const NException& exc) {
        // Logged too: a preview's move reports to no one.
        NLog::Error("MoveExportFile: " + exc.message());
        NErrorHandler::handle(exc);
    } catch (const std::exception& exc) {
        NLog::Error(std::string("MoveExportFile: ") + exc.what());
    }
    if (!copy.empty())
        std::remove(copy.c_str());
    // Never both gone: a source moved aside goes back.
    if (!movedAside.empty() && std::rename(movedAside.c_str(), source.c_str()) != 0)
        NLog::Error("MoveExportFile: " + movedAside + " not moved back to " + source + ": " +
                    std::strerror(errno));
    return -1;
}

void SetSameVolumeTest(std::function<bool(const std::string& a, const std::string& b)> test)
{
    std::lock_guard<std::mutex> lock(gVolumeMutex);
    gSameVolume = std::move(test);
}

void SetBeforeNamingTest(std::function<void(const std::string& name)> test)
{
    std::lock_guard<std::mutex> lock(gNamingMutex);
    gBeforeNaming = std::move(test);
}

} // namespace ripexport
