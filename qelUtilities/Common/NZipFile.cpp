/*
 * Writes zip archives by letting minizip work on a pending temporary file instead of on the
 * archive itself. The constructor prepares that file and opens minizip over it, Add turns a path
 * into one or more entries that _addfile streams through a shared buffer, and Close finishes the
 * directory and commits or abandons the file. The first failure, from opening or from an Add, is
 * kept in _failure, and that one value decides at Close whether the old archive is replaced.
 */
#include "NZipFile.h"

#include "NErrorHandler.h"
#include "NException.h"
#include "QelSafeSave.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// minizip opens "the archive" through this: a stdio stream on a duplicate of
// the pending save's descriptor, so the save keeps its own.
voidpf ZCALLBACK openPending(voidpf opaque, const void*, int)
{
    // minizip closes the stream it is given, which closes only the duplicate; the save's
    // descriptor must still be open for Commit. Both share one file offset.
    auto* save = static_cast<qelfolders::PendingSave*>(opaque);
    const int fd = ::dup(save->fd());
    if (fd < 0)
        return nullptr;
    FILE* stream = ::fdopen(fd, "r+b");
    // Without a stream nobody else owns the duplicate, so it is closed here.
    if (!stream)
        ::close(fd);
    return stream;
}

// Copies the archive that mode 1 adds to into the temporary file.
bool copyInto(const std::string& source, int fd)
{
    std::ifstream in(source, std::ios::binary);
    if (!in)
        return false;
    char chunk[65536];
    // The last read usually comes up short and puts the stream in a failed state, so gcount, not
    // the state, tells what to write: 70000 bytes arrive as 65536 and then 4464.
    while (in) {
        in.read(chunk, sizeof chunk);
        const std::streamsize got = in.gcount();
        if (got > 0 && !qelfolders::WriteAll(fd, chunk, static_cast<size_t>(got)))
            return false;
    }
    // Tells the end of the file from a read error, which also ends the loop.
    return in.eof();
}

} // namespace

// A constructor has no result, so failures land in _failure with _handle left null; Add and Close
// then return that code.
NZipFile::NZipFile(const NString& archive, const NString& password, int32_t mode)
    : _password(password.Data(NString::kEncodingUTF8))
{
    try {
        _buffer = std::make_unique<unsigned char[]>(kCopyBufferSize);
        const std::string target = archive.Data(NString::kEncodingUTF8);
        _save = std::make_unique<qelfolders::PendingSave>(target);
        if (_save->error() != 0) {
            _failure = -1;
            return;
        }
        int append = APPEND_STATUS_CREATE;
        struct stat st {};
        // With mode 1, a missing or empty archive has nothing to add to and is started new.
        if (mode == 1 && ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            if (!copyInto(target, _save->fd())) {
                _failure = -1;
                return;
            }
            append = APPEND_STATUS_ADDINZIP;
        }
        // Only the opening is replaced. The default read, write, seek and close functions stay and
        // expect a FILE*, which is why openPending returns one; it ignores the path passed below.
        zlib_filefunc64_def io;
        fill_fopen64_filefunc(&io);
        io.zopen64_file = openPending;
        io.opaque = _save.get();
        _handle = zipOpen2_64(target.c_str(), append, nullptr, &io);
        if (!_handle)
            _failure = ZIP_PARAMERROR;
    } catch (const NException& e) {
        NErrorHandler::handle(e);
        _failure = -36;
    } catch (const std::exception& e) {
        NErrorHandler::handle(e);
        _failure = -36;
    }
}

NZipFile::~NZipFile()
{
    const int32_t result = Close();
    // A failure already held in _failure is not reported again; only one that arises while closing
    // is.
    if (result != 0 && result != _failure)
        NErrorHandler::handle(QelWriteFileException("Zip archive not written", std::to_string(result)));
}

int32_t NZipFile::Close()
{
    if (_closed)
        return _closeResult;
    _closed = true;
    int32_t result = _failure;
    // Runs even after a failure, to free the writer and its stream. It must precede Commit, since
    // it writes the central directory and flushes the buffered bytes.
    if (_handle) {
        const int closed = zipClose(_handle, nullptr);
        _handle = nullptr;
        if (result == 0 && closed != ZIP_OK)
            result = closed;
    }
    if (_save) {
        if (result == 0) {
            const int error = _save->Commit();
            if (error != 0)
                result = -1;
        } else {
            _save->Abandon();
        }
    }
    _buffer.reset();
    _closeResult = result;
    return result;
}

int32_t NZipFile::Add(const NString& path, int32_t level)
{
    int32_t result = 0;
    try {
        if (!_handle)
            result = _failure ? _failure : ZIP_PARAMERROR;
        else {
            std::string text = path.Data(NString::kEncodingUTF8);
            // The trailing slash alone selects the folder walk; the file system is not asked.
            const bool folder = !text.empty() && text.back() == '/';
            fs::path absolute = fs::absolute(fs::path(text));
            if (folder) {
                // The folder's entries begin with its own name.
                const fs::path root = absolute.parent_path(); // ".../Job/" -> ".../Job"
                const fs::path container = root.parent_path();
                // The walk finishes before the first entry is written. Links to regular files are
                // included, but linked folders are not entered.
                std::vector<std::string> files;
                for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
                    if (entry.is_regular_file())
                        files.push_back(entry.path().string());
                _listed(files);
                for (const std::string& file : files) {
                    result =
                        _addfile(file, fs::path(file).lexically_relative(container).generic_string(), level);
                    if (result != 0)
                        break;
                }
            } else {
                result = _addfile(absolute.string(), absolute.filename().string(), level);
            }
        }
    } catch (const NException& e) {
        NErrorHandler::handle(e);
        result = -36;
    } catch (const std::exception& e) {
        NErrorHandler::handle(e);
        result = -36;
    }
    // Later Adds may still return 0, yet the first failure stays and makes Close abandon the whole
    // archive.
    if (result != 0 && _failure == 0)
        _failure = result;
    return result;
}

void NZipFile::_listed(const std::vector<std::string>&) {}

int32_t NZipFile::_filetime(const std::string& file, void* zipDate)
{
    auto* date = static_cast<tm_zip*>(zipDate);
    struct stat st {};
    int32_t result = 0;
    time_t when = 0;
    if (::stat(file.c_str(), &st) == 0)
        when = st.st_mtime;
    else
        result = -1;
    struct tm local {};
    localtime_r(&when, &local);
    date->tm_sec = static_cast<uInt>(local.tm_sec);
    date->tm_min = static_cast<uInt>(local.tm_min);
    date->tm_hour = static_cast<uInt>(local.tm_hour);
    date->tm_mday = static_cast<uInt>(local.tm_mday);
    date->tm_mon = static_cast<uInt>(local.tm_mon);
    // tm counts years from 1900 (124 becomes 2024); the month stays zero-based, as minizip takes
    // it.
    date->tm_year = static_cast<uInt>(local.tm_year + 1900);
    return result;
}

int32_t NZipFile::_addfile(const std::string& file, const std::string& entryName, int32_t level)
{
    if (!_buffer)
        return -104;
    zip_fileinfo info{};
    // The result can be ignored: a file that is gone fails at fopen next.
    _filetime(file, &info.tmz_date);
    FILE* in = std::fopen(file.c_str(), "rb");
    if (!in)
        return -1;
    struct stat st {};
    // Sizes from 4294967295 bytes on do not fit the classic 32-bit fields, so the entry needs the
    // zip64 form, chosen before any data is written.
    const bool large = ::fstat(::fileno(in), &st) == 0 && static_cast<uint64_t>(st.st_size) >= 0xFFFFFFFFull;
    const int method = level == 0 ? 0 : Z_DEFLATED;
    if (zipOpenNewFileInZip4_64(_handle, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                level, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                1u << 11, large ? 1 : 0) != ZIP_OK) {
        std::fclose(in);
        return -1;
    }
    bool failed = false;
    while (!failed) {
        const size_t got = std::fread(_buffer.get(), 1, kCopyBufferSize, in);
        if (got > 0 && zipWriteInFileInZip(_handle, _buffer.get(), static_cast<unsigned>(got)) != ZIP_OK)
            failed = true;
        // A short read means end or error. 40000 bytes take reads of 16384, 16384 and 7232;
        // exactly 16384 take a second, empty read.
        if (got < kCopyBufferSize) {
            if (std::ferror(in))
                failed = true;
            break;
        }
    }
    std::fclose(in);
    // The entry is closed even after a failed copy, so that the writer can open another, but the
    // copy's failure decides the result.
    const int closed = zipCloseFileInZip(_handle);
    return failed ? -1 : closed;
}
