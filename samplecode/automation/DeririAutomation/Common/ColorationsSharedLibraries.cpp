// Refreshing the shared colour libraries from the server.
#include "ColorationsSharedLibraries.h"
#include "CColorationsRun.h"

#include "CStPrefFileXML.h"
#include "ColorationsGlobals.h"
#include "ColorationsLog.h"
#include "ColorationsPrefKeys.h"
#include "ColorationsServerActions.h"
#include "NException.h"
#include "NXML.h"
#include "PSFolders.h"
#include "QelSafeSave.h"
#include "qelADMBasic.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <unistd.h>
#include <vector>

// Keeps a local copy of the shared colour libraries in step with the server. A load can first
// compare the server's hash with the one stored beside the data, and downloads only when they
// differ or no stored hash can be read. A download is written to a temporary file next to the
// target folder, the folder is emptied, the file is renamed into it, the preference list is
// rewritten without shared entries, and the hash is saved last. That order matters: a stored hash
// stands for data already in place.
std::string sCLibsDataFile;

namespace {

namespace fs = std::filesystem;

// The UTF-8 byte-order mark. Texts that carry it go through plain() before they serve as a path,
// because its three bytes would otherwise become part of the name.
const std::string kMark = "\xEF\xBB\xBF";
constexpr int16_t kTimedOut = 28;

std::string plain(const std::string& text)
{
    return NString::RemoveBOMEncoding(text);
}

// Folder paths may end in a separator.
std::string trimmed(std::string path)
{
    // A lone "/" is kept. "/a/Libs/" becomes "/a/Libs", so that parent_path() gives "/a" and not
    // the folder itself.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The hash the file holds, or nothing when it does not load or its text is
// not a hexadecimal number.
bool storedHash(const std::string& file, uint32_t& hash)
{
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        return false;
    NXML xml;
    if (!xml.LoadFromFile(file, true))
        return false;
    std::string text = xml.GetMainValue();
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return false;
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    char* end = nullptr;
    // strtoull sets errno only on failure, so an older value has to be cleared for the test below
    // to mean anything.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 16);
    // The whole text must be consumed and fit 32 bits: "1A2B" gives 6699, "12G" stops at the G and
    // is refused, and "1FFFFFFFF" is one digit too large.
    if (errno != 0 || !end || *end != '\0' || value > 0xFFFFFFFFull)
        return false;
    hash = uint32_t(value);
    return true;
}

// Writes the bytes to a new private file in the folder; its path, or empty
// (errno set) when it could not be written whole.
std::string writeTemporary(const std::string& folder, const std::string& bytes)
{
    std::string pattern = (fs::path(folder) / ".SharedColorLibrariesData.XXXXXX").string();
    // mkstemp writes the chosen name over the X's, so it needs a modifiable buffer with a
    // terminating zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return std::string();
    const bool written = qelfolders::WriteAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    // Saved before close and unlink, which may overwrite the reason the write failed.
    const int saved = errno;
    // close can report a late write error, so the file counts as whole only when the write, fsync
    // and close all succeed; otherwise it is removed.
    if (close(fd) != 0 || !written) {
        unlink(name.data());
        errno = written ? errno : saved;
        return std::string();
    }
    return std::string(name.data());
}

struct TLibraryEntry {
    std::string filePath, layoutPath;
};

// The user's own entries of the library list, up to the first gap.
std::vector<TLibraryEntry> ownEntries()
{
    std::vector<TLibraryEntry> kept;
    for (unsigned n = 0; n < kSharedLibrariesListLimit; ++n) {
        TLibraryEntry entry;
        // The first index without a file path ends the list; a missing layout path does not, and
        // leaves that text empty.
        if (!CStPrefFileXML::GetString(colorationsprefs::LibraryEntryKey(kColorLibSubFilePathStr, n).c_str(),
                                       entry.filePath))
            break;
        CStPrefFileXML::GetString(colorationsprefs::LibraryEntryKey(kColorLibSubLayoutPathStr, n).c_str(),
                                  entry.layoutPath);
        // An entry that does not say is the user's: dropping it would lose
        // a library the server never gave.
        bool shared = false;
        CStPrefFileXML::GetBool(colorationsprefs::LibraryEntryKey(kColorLibSubSharedFlagStr, n).c_str(),
                                &shared);
        if (!shared)
            kept.push_back(entry);
    }
    return kept;
}

// Renumbers the kept entries from 0 without gaps, since ownEntries() stops at the first one. If
// entries 0 and 2 were the user's and 1 was shared, they come back as 0 and 1.
void writeEntries(const std::vector<TLibraryEntry>& kept)
{
    for (const char* field : {kColorLibSubFilePathStr, kColorLibSubLayoutPathStr, kColorLibSubSharedFlagStr})
        CStPrefFileXML::RemoveKey((std::string(kColorLibPrefStr) + "." + field).c_str());
    for (unsigned n = 0; n < kept.size(); ++n) {
        CStPrefFileXML::SetString(colorationsprefs::LibraryEntryKey(kColorLibSubFilePathStr, n).c_str(),
                                  kept[n].filePath);
        CStPrefFileXML::SetString(colorationsprefs::LibraryEntryKey(kColorLibSubLayoutPathStr, n).c_str(),
                                  kept[n].layoutPath);
        CStPrefFileXML::SetBool(colorationsprefs::LibraryEntryKey(kColorLibSubSharedFlagStr, n).c_str(),
                                false);
    }
}

} // namespace

// Leaves an empty, existing folder at the path, or returns -50 for a path it refuses and -36 when
// the file system fails. The folder must lie strictly below the root: with root "/u/Docs",
// "/u/Docs/Libs" is accepted, while "/u/Docs" itself is refused because its parent "/u" ends
// before the root does.
int16_t EmptySharedLibrariesFolder(const std::string& folderPath, const std::string& rootPath)
{
    const std::string folder = trimmed(folderPath), root = trimmed(rootPath);
    if (folder.empty() || root.empty())
        return -50;
    std::error_code error;
    const fs::path base = fs::weakly_canonical(fs::path(root), error);
    if (error)
        return -36;
    const fs::path target = fs::path(folder).lexically_normal();
    const fs::path parent = fs::weakly_canonical(target.parent_path(), error);
    if (error || !target.is_absolute() || target.filename().empty() || target.filename() == "." ||
        target.filename() == "..")
        return -50;
    // The parent resolved, the last step not: a link in the folder's place
    // is the link's to lose, never what it points to.
    const fs::path resolvedParent = parent.lexically_normal();
    // Compares whole path components, not characters, so "/u/Docs2" does not pass as being inside
    // "/u/Docs".
    auto [mismatch, unused] =
        std::mismatch(base.begin(), base.end(), resolvedParent.begin(), resolvedParent.end());
    (void)unused;
    if (mismatch != base.end())
        return -50;
    const fs::path place = resolvedParent / target.filename();
    // symlink_status looks at the link itself. A place that does not exist yet is no error here,
    // as it is created at the end.
    const fs::file_status status = fs::symlink_status(place, error);
    if (error && error != std::errc::no_such_file_or_directory)
        return -36;
    error.clear();
    if (fs::is_symlink(status) || (fs::exists(status) && !fs::is_directory(status))) {
        fs::remove(place, error);
        if (error)
            return -36;
    } else if (fs::is_directory(status)) {
        for (fs::directory_iterator it(place, error), end; !error && it != end; it.increment(error)) {
            // remove_all removes a link itself and does not follow links
            // inside folders.
            fs::remove_all(it->path(), error);
            if (error)
                return -36;
        }
        // Catches a failure to open the folder or to advance in it, both of which end the loop
        // without entering its body again.
        if (error)
            return -36;
    }
    fs::create_directories(place, error);
    return error ? int16_t(-36) : int16_t(0);
}

// A non-zero result is shown with its code and address, and the message is then ignored. With
// result 0 the server's own text is shown, and nothing appears when that is empty.
void CColorationsRun::_remoteConnectionMessages(int32_t result, const std::string& message,
                                                const std::string& address, void* parentWindow)
{
    std::string text;
    if (result != 0)
        text = String(result == kTimedOut ? 16945 : 16929) + " Err:" + std::to_string(result) + "\n\n" +
               plain(address);
    else if (!plain(message).empty())
        text = kMark + plain(message);
    if (!text.empty())
        qelADMBasicSuite4().MessageAlert(text.c_str(), static_cast<wxWindow*>(parentWindow));
}

// With check false the hash comparison is skipped and the libraries are always fetched. Returns 0
// both when nothing had to be done and when the server answered with an error text, which is only
// shown.
int16_t CColorationsRun::LoadSharedColorLibraries(bool check, void* parentWindow)
{
    const std::string folder = plain(sCLibsFolderFullPath);
    const std::string hashFile =
        folder.empty() ? std::string() : (fs::path(folder) / kSharedLibrariesHashFile).string();
    int16_t result = 0;
    bool download = true;
    if (check) {
        std::string url = sCLibsHashHTTP;
        std::string message;
        uint32_t hash = 0;
        // There is no coloration here, so field names in the address are replaced by nothing.
        result = DoColorationsServerUpdateParams(url, nullptr);
        if (result == 0)
            result =
                DoColorationsServerRemote(mPlugin, "HTTP...", url, hash, &message, mProgress, sHTTPTimeOut);
        _remoteConnectionMessages(result, message, url, parentWindow);
        if (result != 0)
            return result;
        // Zero is the starting value, so a reply that supplied no hash ends here and the local
        // copy stays.
        if (hash == 0)
            return 0;
        uint32_t stored = 0;
        download = !(storedHash(hashFile, stored) && stored == hash);
    }
    if (!download)
        return 0;

    std::string url = sCLibsDataHTTP;
    std::string message;
    NXML libraries;
    result = DoColorationsServerUpdateParams(url, nullptr);
    if (result == 0)
        result =
            DoColorationsServerRemote(mPlugin, "HTTP...", url, libraries, &message, mProgress, sHTTPTimeOut);
    // A server's error message comes with result 0 and no libraries: what
    // is kept stays.
    if (result == 0 && plain(message).empty() && libraries.Count() > 0)
        result = _keepSharedLibraries(libraries);
    // Called after the libraries are stored, so that a failure to keep them is reported as well as
    // a failed transfer.
    _remoteConnectionMessages(result, message, url, parentWindow);
    return result;
}

int16_t CColorationsRun::_keepSharedLibraries(NXML& libraries)
{
    // Stays empty on every failing return below; it is set again only once the data file is in
    // place.
    sCLibsDataFile.clear();
    const std::string folder = trimmed(plain(sCLibsFolderFullPath));
    const std::string root = plain(GetUserDocumentsFolderPath(mProductName, false));
    std::ostringstream bytes;
    // The document is turned into bytes before anything on disk is touched, so a failure here
    // leaves the old files alone.
    try {
        if (!libraries.SaveToStream(bytes, NXML::kXMLDeclaration))
            return -36;
    } catch (const std::exception& e) {
        NException logged(std::string("The shared colour libraries were not written: ") + e.what(), __LINE__,
                          __FILE__, -36);
        AddLogException(logged);
        return -36;
    }
    if (folder.empty())
        return -36;
    // The temporary file goes in the parent: inside the folder it would be deleted by the
    // emptying, and from the parent a rename normally stays on one file system, which rename
    // requires.
    const std::string parent = fs::path(folder).parent_path().string();
    const std::string temporary = writeTemporary(parent, bytes.str());
    if (temporary.empty()) {
        AddLogMessage(
            NString("The shared colour libraries were not saved: " + std::string(std::strerror(errno))));
        return -36;
    }
    const int16_t emptied = EmptySharedLibrariesFolder(folder, root);
    const std::string data = (fs::path(folder) / kSharedLibrariesDataFile).string();
    if (emptied != 0 || std::rename(temporary.c_str(), data.c_str()) != 0) {
        AddLogMessage(NString("The shared colour libraries folder was not replaced: " + folder));
        unlink(temporary.c_str());
        return -36;
    }
    sCLibsDataFile = kMark + data;
    // ownEntries() is evaluated before writeEntries() starts removing the keys it reads.
    writeEntries(ownEntries());
    if (libraries.Count() > 0 && libraries.GetMainKey() == "ColorLibraries") {
        std::string hash;
        if (libraries.GetMainAttributeByName("Hash", hash)) {
            const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Hash>" +
                                     NXML::xmlEncodeChars(hash) + "</Hash>\n";
            // A failure is logged but does not change the result. The emptying has already removed
            // the earlier hash file, so the next checked load finds no match and downloads again.
            if (const int code = qelfolders::SaveFile((fs::path(folder) / kSharedLibrariesHashFile).string(),
                                                      text.data(), text.size()))
                AddLogMessage(NString("The shared colour libraries' hash was not saved: " +
                                      std::string(std::strerror(code))));
        }
    }
    return 0;
}
