#include "NUnzipFile.h"

#include "NErrorHandler.h"
#include "NException.h"
#include "NUnzipFileCipher.h"

#include <minizip/ioapi.h>
#include <minizip/unzip.h>
#include <utf8proc.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {

// Entry names may be 65535 bytes long; a shorter buffer would cut them and
// extract under another name.
constexpr size_t kNameCapacity = 65536;

unzFile handleOf(void* h)
{
    return static_cast<unzFile>(h);
}

void reportRefusal(const std::string& name, const std::string& why)
{
    NErrorHandler::handle(QelDataFormatException("Zip entry refused", name + " (" + why + ")"));
}

void reportNotWritten(const std::string& name, int error)
{
    NErrorHandler::handle(
        QelWriteFileException("Zip entry not written", name + " (" + std::strerror(error) + ")"));
}

// The text in a Unicode normal form, or false when it is no valid UTF-8.
bool normalised(const std::string& text, utf8proc_option_t options, std::string& out)
{
    utf8proc_uint8_t* mapped = nullptr;
    const utf8proc_ssize_t length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                                 static_cast<utf8proc_ssize_t>(text.size()), &mapped,
                                                 static_cast<utf8proc_option_t>(options | UTF8PROC_STABLE));
    if (length < 0)
        return false;
    out.assign(reinterpret_cast<const char*>(mapped), static_cast<size_t>(length));
    std::free(mapped);
    return true;
}

std::vector<std::string> split(const std::string& path)
{
    std::vector<std::string> parts;
    size_t begin = 0;
    while (true) {
        const size_t slash = path.find('/', begin);
        parts.push_back(path.substr(begin, slash == std::string::npos ? std::string::npos : slash - begin));
        if (slash == std::string::npos)
            return parts;
        begin = slash + 1;
    }
}

// Checks one entry's raw name: null when it is acceptable, with `path` its
// NFC form and `folder` whether it names a folder; otherwise what is wrong.
const char* refusal(const char* raw, size_t declaredLength, std::string& path, bool& folder)
{
    const std::string name(raw);
    if (name.size() != declaredLength)
        return "NUL in the name";
    if (name.empty())
        return "empty name";
    if (name.find('\\') != std::string::npos)
        return "backslash in the name";
    if (name.front() == '/')
        return "absolute name";
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return "drive letter";
    if (!normalised(name, UTF8PROC_COMPOSE, path))
        return "name is not UTF-8";
    folder = path.back() == '/';
    std::vector<std::string> parts = split(folder ? path.substr(0, path.size() - 1) : path);
    for (const std::string& part : parts) {
        if (part.empty())
            return "empty component";
        if (part == "." || part == "..")
            return "dot component";
        if (part.front() == '~')
            return "component beginning with ~";
    }
    return nullptr;
}

// The entry's Unix file type, when the archive was made on Unix and says one.
bool refusedKind(const unz_file_info64& info)
{
    if ((info.version >> 8) != 3)
        return false;
    const mode_t type = static_cast<mode_t>((info.external_fa >> 16) & S_IFMT);
    return type != 0 && type != S_IFREG && type != S_IFDIR;
}

// Adds the entry's declared unpacked size to `total`: false when that
// passes `cap`. `total` never passes the cap, so it cannot wrap.
bool withinCap(const unz_file_info64& info, uint64_t& total, uint64_t cap)
{
    if (total > cap || info.uncompressed_size > cap - total)
        return false;
    total += info.uncompressed_size;
    return true;
}

// The refusal of an archive whose unpacked bytes pass its cap, with the
// archive, the entry and the cap.
void reportOverCap(const std::string& archive, const std::string& name, uint64_t cap)
{
    reportRefusal(archive + ": " + name, "unpacked size over its cap of " + std::to_string(cap) + " bytes");
}

// An entry name with A to Z in lower case, as minizip compares names without
// regard to case.
std::string foldedAZ(std::string name)
{
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

// The folder below `fd` named `part`, made when missing and opened without
// following a link; `created` tells whether this call made it. -1 with errno
// set (ELOOP for a link).
int openFolder(int fd, const std::string& part, bool create, bool* created = nullptr)
{
    if (created)
        *created = false;
    if (create) {
        if (::mkdirat(fd, part.c_str(), 0777) == 0) {
            if (created)
                *created = true;
        } else if (errno != EEXIST) {
            return -1;
        }
    }
    const int child = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0) {
        struct stat st {};
        if (::fstatat(fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            errno = ELOOP;
    }
    return child;
}

// Reads the current entry's record and checks its name and kind: 0, or
// minizip's code, or kRefusedEntry (reported) for a refused name or kind.
// `path` is the checked relative path, `folder` true for a folder entry.
int32_t readEntry(void* handle, unz_file_info64& info, std::string& name, std::string& path, bool& folder)
{
    std::string raw(kNameCapacity, '\0');
    const int result = unzGetCurrentFileInfo64(handleOf(handle), &info, raw.data(), kNameCapacity - 1,
                                               nullptr, 0, nullptr, 0);
    if (result != UNZ_OK)
        return result;
    name = raw.c_str();
    if (const char* why = refusal(raw.c_str(), info.size_filename, path, folder)) {
        reportRefusal(name, why);
        return NUnzipFile::kRefusedEntry;
    }
    if (refusedKind(info)) {
        reportRefusal(name, "not a regular file or folder");
        return NUnzipFile::kRefusedEntry;
    }
    return 0;
}

// A name for a temporary file that nobody can predict.
std::string temporaryName()
{
    static std::atomic<uint64_t> counter{0};
    thread_local std::mt19937_64 random{std::random_device{}()};
    return ".unzip-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(random());
}

// Whether the file is a zip archive without entries: nothing but the end
// record of the central directory (22 bytes and its comment), as a writer
// leaves it for an empty folder. minizip takes the end record found at offset
// 0 for none found and will not open such an archive.
bool withoutEntries(const std::string& path)
{
    constexpr size_t kEndRecord = 22;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    unsigned char end[kEndRecord] = {};
    const bool read = std::fread(end, 1, kEndRecord, file) == kEndRecord;
    const bool atEnd = std::fseek(file, 0, SEEK_END) == 0;
    const long size = std::ftell(file);
    std::fclose(file);
    if (!read || !atEnd || size < 0)
        return false;
    const auto field = [&](size_t at, size_t bytes) {
        uint32_t value = 0;
        for (size_t i = bytes; i-- > 0;)
            value = (value << 8) | end[at + i];
        return value;
    };
    // Signature; this disk and the directory's disk, entries here and in
    // all, directory size and offset all 0; the comment fills the rest.
    return field(0, 4) == 0x06054b50u && field(4, 2) == 0 && field(6, 2) == 0 && field(8, 2) == 0 &&
           field(10, 2) == 0 && field(12, 4) == 0 && field(16, 4) == 0 &&
           static_cast<unsigned long>(size) == kEndRecord + field(20, 2);
}

// The plain bytes of the current entry. A plain entry is read by minizip,
// which inflates it and checks its CRC-32. minizip as Debian builds it has
// no decryption, so an enciphered entry is read raw (its header and
// enciphered bytes), deciphered here and, when deflated, inflated with zlib;
// its CRC-32 is checked here too. The entry is closed with the object.
class EntryData {
public:
    EntryData(unzFile handle, const unz_file_info64& info, const std::string& password)
        : _handle(handle), _info(info), _password(password)
    {
    }
    ~EntryData() { Close(); }
    EntryData(const EntryData&) = delete;
    EntryData& operator=(const EntryData&) = delete;

    // 0, or minizip's code; for an enciphered entry UNZ_CRCERROR when the
    // password is empty or wrong (its check byte differs), UNZ_BADZIPFILE
    // for a method other than stored or deflated or a cut header.
    int32_t Open()
    {
        if ((_info.flag & 1u) == 0) {
            const int result = unzOpenCurrentFile(_handle);
            _open = result == UNZ_OK;
            return result;
        }
        if (_info.compression_method != 0 && _info.compression_method != Z_DEFLATED)
            return UNZ_BADZIPFILE;
        if (_password.empty())
            return UNZ_CRCERROR;
        int method = 0, level = 0;
        int result = unzOpenCurrentFile2(_handle, &method, &level, 1);
        if (result != UNZ_OK)
            return result;
        _open = true;
        _cipher = std::make_unique<NUnzipFileCipher>(_password);
        unsigned char header[NUnzipFileCipher::kHeaderSize];
        if (unzReadCurrentFile(_handle, header, sizeof header) != static_cast<int>(sizeof header))
            return UNZ_BADZIPFILE;
        const unsigned char check =
            NUnzipFileCipher::CheckByte(static_cast<uint32_t>(_info.flag), static_cast<uint32_t>(_info.crc),
                                        static_cast<uint32_t>(_info.dosDate));
        if (!_cipher->OpenHeader(header, check))
            return UNZ_CRCERROR;
        if (_info.compression_method == Z_DEFLATED) {
            if (inflateInit2(&_stream, -MAX_WBITS) != Z_OK)
                return UNZ_INTERNALERROR;
            _inflating = true;
            _input.resize(65536);
        }
        return 0;
    }

    // Bytes read into `out` (0 at the end), or a negative code.
    int Read(unsigned char* out, unsigned size)
    {
        if (!_cipher)
            return unzReadCurrentFile(_handle, out, size);
        if (!_inflating) {
            const int got = unzReadCurrentFile(_handle, out, size);
            if (got > 0) {
                _cipher->Decipher(out, static_cast<size_t>(got));
                _crc = crc32(_crc, out, static_cast<uInt>(got));
            }
            return got;
        }
        _stream.next_out = out;
        _stream.avail_out = size;
        while (_stream.avail_out == size && !_ended) {
            if (_stream.avail_in == 0) {
                const int got =
                    unzReadCurrentFile(_handle, _input.data(), static_cast<unsigned>(_input.size()));
                if (got < 0)
                    return got;
                if (got == 0)
                    break; // cut short: the size and CRC checks fail it
                _cipher->Decipher(_input.data(), static_cast<size_t>(got));
                _stream.next_in = _input.data();
                _stream.avail_in = static_cast<uInt>(got);
            }
            const int inflated = inflate(&_stream, Z_NO_FLUSH);
            if (inflated == Z_STREAM_END)
                _ended = true;
            else if (inflated != Z_OK)
                return inflated == Z_BUF_ERROR ? Z_DATA_ERROR : inflated;
        }
        const unsigned produced = size - _stream.avail_out;
        _crc = crc32(_crc, out, produced);
        return static_cast<int>(produced);
    }

    // minizip's result of closing the entry; for an enciphered one
    // UNZ_CRCERROR when the bytes read do not have the entry's CRC-32.
    int32_t Close()
    {
        if (!_open)
            return 0;
        _open = false;
        if (_inflating) {
            inflateEnd(&_stream);
            _inflating = false;
        }
        const int result = unzCloseCurrentFile(_handle);
        if (result != UNZ_OK || !_cipher)
            return result;
        return _crc == static_cast<uLong>(_info.crc) ? 0 : UNZ_CRCERROR;
    }

private:
    unzFile _handle;
    const unz_file_info64& _info;
    const std::string& _password;
    bool _open = false;
    std::unique_ptr<NUnzipFileCipher> _cipher; // enciphered entries only
    z_stream _stream{};
    bool _inflating = false;
    bool _ended = false;
    std::vector<unsigned char> _input;
    uLong _crc = 0;
};

// Removes the file or (empty) folder at `parts` below `fd`, walking the
// folders on the way without following a link: what a failed extraction
// takes back is only ever what it made there.
void removeBelow(int fd, const std::vector<std::string>& parts, bool folder)
{
    if (parts.empty())
        return;
    int dir = ::dup(fd);
    for (size_t i = 0; dir >= 0 && i + 1 < parts.size(); ++i) {
        const int child = openFolder(dir, parts[i], false);
        ::close(dir);
        dir = child;
    }
    if (dir < 0)
        return;
    ::unlinkat(dir, parts.back().c_str(), folder ? AT_REMOVEDIR : 0);
    ::close(dir);
}

} // namespace

struct NUnzipFile::Made {
    // Below the destination, in the order they were made.
    std::vector<std::vector<std::string>> files;
    std::vector<std::vector<std::string>> folders;
    // The destination's own folders that were made, outermost first.
    std::vector<std::string> destination;

    // Files first, then folders from the last made, then the destination's
    // made folders from the innermost: a folder goes only once it is empty.
    void TakeBack(int fd)
    {
        if (fd >= 0) {
            for (auto file = files.rbegin(); file != files.rend(); ++file)
                removeBelow(fd, *file, false);
            for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
                removeBelow(fd, *folder, true);
        }
        for (auto folder = destination.rbegin(); folder != destination.rend(); ++folder)
            ::rmdir(folder->c_str());
    }
};

// minizip's stdio file functions, each read counted (ArchiveReads). The
// reader is handed `outer`, whose opaque pointer is this object.
struct NUnzipFile::CountingIo {
    zlib_filefunc64_def inner{};
    zlib_filefunc64_def outer{};
    uint64_t reads = 0;

    CountingIo()
    {
        fill_fopen64_filefunc(&inner);
        outer.zopen64_file = [](voidpf io, const void* file, int mode) {
            return self(io).inner.zopen64_file(self(io).inner.opaque, file, mode);
        };
        outer.zread_file = [](voidpf io, voidpf stream, void* buffer, uLong size) {
            ++self(io).reads;
            return self(io).inner.zread_file(self(io).inner.opaque, stream, buffer, size);
        };
        outer.zwrite_file = [](voidpf io, voidpf stream, const void* buffer, uLong size) {
            return self(io).inner.zwrite_file(self(io).inner.opaque, stream, buffer, size);
        };
        outer.ztell64_file = [](voidpf io, voidpf stream) {
            return self(io).inner.ztell64_file(self(io).inner.opaque, stream);
        };
        outer.zseek64_file = [](voidpf io, voidpf stream, ZPOS64_T offset, int origin) {
            return self(io).inner.zseek64_file(self(io).inner.opaque, stream, offset, origin);
        };
        outer.zclose_file = [](voidpf io, voidpf stream) {
            return self(io).inner.zclose_file(self(io).inner.opaque, stream);
        };
        outer.zerror_file = [](voidpf io, voidpf stream) {
            return self(io).inner.zerror_file(self(io).inner.opaque, stream);
        };
        outer.opaque = this;
    }
    static CountingIo& self(voidpf io) { return *static_cast<CountingIo*>(io); }
};

// Where each entry's record lies in the central directory, by its name with
// A to Z folded; the first of several entries of one folded name.
struct NUnzipFile::Index {
    std::unordered_map<std::string, unz64_file_pos> places;
};

NUnzipFile::NUnzipFile(const NString& archive, const NString& password, const std::string& shown)
    : _password(password.Data(NString::kEncodingUTF8))
{
    try {
        const std::string path = archive.Data(NString::kEncodingUTF8);
        struct stat st {};
        _archive = shown.empty() ? path : shown;
        const bool examined = ::stat(path.c_str(), &st) == 0;
        _archiveBytes = examined && st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
        _bufferSize = examined && st.st_blksize > 0 ? static_cast<size_t>(st.st_blksize) : kDefaultBufferSize;
        _buffer = std::make_unique<unsigned char[]>(_bufferSize);
        _io = std::make_unique<CountingIo>();
        _handle = unzOpen2_64(path.c_str(), &_io->outer);
        _withoutEntries = !_handle && withoutEntries(path);
    } catch (const NException& e) {
        NErrorHandler::handle(e);
    } catch (const std::exception& e) {
        NErrorHandler::handle(e);
    }
}

NUnzipFile::~NUnzipFile()
{
    if (_handle)
        unzClose(handleOf(_handle));
}

int32_t NUnzipFile::_info_currentfile(std::string& name)
{
    std::string raw(kNameCapacity, '\0');
    unz_file_info64 info{};
    const int result = unzGetCurrentFileInfo64(handleOf(_handle), &info, raw.data(), kNameCapacity - 1,
                                               nullptr, 0, nullptr, 0);
    if (result != UNZ_OK)
        return result;
    if (!_buffer)
        return -104;
    raw.resize(std::strlen(raw.c_str()));
    for (char& c : raw)
        if (c == '\\')
            c = '/';
    name = raw;
    return 0;
}

int32_t NUnzipFile::_content(std::vector<NString>& names)
{
    unz_global_info64 global{};
    int result = unzGetGlobalInfo64(handleOf(_handle), &global);
    if (result != UNZ_OK)
        return result;
    result = unzGoToFirstFile(handleOf(_handle));
    if (result != UNZ_OK)
        return global.number_entry == 0 ? 0 : result;
    while (true) {
        std::string name;
        if (_info_currentfile(name) != 0)
            return 0;
        names.emplace_back(name, NString::kEncodingUTF8);
        result = unzGoToNextFile(handleOf(_handle));
        if (result == UNZ_END_OF_LIST_OF_FILE)
            return 0;
        if (result != UNZ_OK)
            return result;
    }
}

int32_t NUnzipFile::Content(std::vector<NString>& names)
{
    try {
        if (_withoutEntries)
            return 0;
        if (!_handle)
            return UNZ_PARAMERROR;
        return _content(names);
    } catch (const NException& e) {
        NErrorHandler::handle(e);
    } catch (const std::exception& e) {
        NErrorHandler::handle(e);
    }
    return -36;
}

bool NUnzipFile::ExistFile(const NString& name)
{
    try {
        std::string wanted = name.Data(NString::kEncodingUTF8);
        for (char& c : wanted)
            if (c == '\\')
                c = '/';
        std::string wantedFolded, wantedNFD;
        if (!normalised(wanted, UTF8PROC_DECOMPOSE, wantedNFD) ||
            !normalised(wanted, static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_CASEFOLD),
                        wantedFolded))
            return false;
        std::vector<NString> entries;
        if (Content(entries) != 0)
            return false;
        const std::vector<std::string> wantedParts = split(wantedNFD);
        for (const NString& entry : entries) {
            std::string entryNFD, entryFolded;
            const std::string& bytes = entry.Data(NString::kEncodingUTF8);
            if (!normalised(bytes, UTF8PROC_DECOMPOSE, entryNFD) ||
                !normalised(bytes, static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_CASEFOLD),
                            entryFolded))
                continue;
            const std::vector<std::string> entryParts = split(entryNFD);
            // A name in a folder stands for the folder when an entry lies
            // deeper below it. A name without a folder is compared whole.
            if (wantedParts.size() > 1 && wantedParts.size() < entryParts.size()) {
                bool same = true;
                for (size_t i = 0; i + 1 < wantedParts.size(); ++i)
                    same = same && wantedParts[i] == entryParts[i];
                if (same)
                    return true;
            } else if (wantedFolded == entryFolded) {
                return true;
            }
        }
    } catch (const NException& e) {
        NErrorHandler::handle(e);
    } catch (const std::exception& e) {
        NErrorHandler::handle(e);
    }
    return false;
}

int NUnzipFile::_open_destination(const std::string& folder, std::vector<std::string>& made)
{
    // The folders of the path that are missing now, outermost first.
    std::vector<std::string> missing;
    std::error_code error;
    for (std::filesystem::path at(folder); !at.empty(); at = at.parent_path()) {
        if (std::filesystem::symlink_status(at, error).type() != std::filesystem::file_type::not_found)
            break;
        missing.insert(missing.begin(), at.string());
        if (at == at.parent_path())
            break;
    }
    std::filesystem::create_directories(folder, error);
    for (const std::string& path : missing)
        if (std::filesystem::is_directory(path, error))
            made.push_back(path);
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

uint64_t NUnzipFile::_cap() const
{
    const double allowance =
        _limits.maxRatio * static_cast<double>(_archiveBytes) + static_cast<double>(_limits.floorBytes);
    if (!(allowance < static_cast<double>(_limits.maxTotalBytes)))
        return _limits.maxTotalBytes;
    return static_cast<uint64_t>(allowance);
}

int32_t NUnzipFile::_check_current(uint64_t& total, std::string& name)
{
    unz_file_info64 info{};
    std::string path;
    bool folder = false;
    if (const int32_t result = readEntry(_handle, info, name, path, folder))
        return result;
    if (!withinCap(info, total, _cap())) {
        reportOverCap(_archive, name, _cap());
        return kLimitExceeded;
    }
    return 0;
}

int32_t NUnzipFile::_build_index()
{
    if (_index)
        return 0;
    unz_global_info64 global{};
    int result = unzGetGlobalInfo64(handleOf(_handle), &global);
    if (result != UNZ_OK)
        return result;
    if (global.number_entry > _limits.maxEntries) {
        reportRefusal("", "entry count over its cap");
        return kLimitExceeded;
    }
    auto index = std::make_unique<Index>();
    // The end record's count is the archive's word: room is made for no more
    // than a modest table ahead of the walk.
    index->places.reserve(static_cast<size_t>(std::min<uint64_t>(global.number_entry, 65536)));
    std::string raw(kNameCapacity, '\0');
    uint64_t total = 0, count = 0;
    result = global.number_entry == 0 ? UNZ_END_OF_LIST_OF_FILE : unzGoToFirstFile(handleOf(_handle));
    while (result == UNZ_OK) {
        unz_file_info64 info{};
        result = unzGetCurrentFileInfo64(handleOf(_handle), &info, raw.data(), kNameCapacity - 1, nullptr, 0,
                                         nullptr, 0);
        if (result != UNZ_OK)
            return result;
        const std::string name = raw.c_str();
        // The directory may hold more records than its end record says.
        if (++count > _limits.maxEntries) {
            reportRefusal("", "entry count over its cap");
            return kLimitExceeded;
        }
        if (!withinCap(info, total, _cap())) {
            reportOverCap(_archive, name, _cap());
            return kLimitExceeded;
        }
        unz64_file_pos place{};
        result = unzGetFilePos64(handleOf(_handle), &place);
        if (result != UNZ_OK)
            return result;
        index->places.emplace(foldedAZ(name), place);
        result = unzGoToNextFile(handleOf(_handle));
    }
    if (result != UNZ_END_OF_LIST_OF_FILE)
        return result;
    _index = std::move(index);
    return 0;
}

int32_t NUnzipFile::_check_all()
{
    unz_global_info64 global{};
    int result = unzGetGlobalInfo64(handleOf(_handle), &global);
    if (result != UNZ_OK)
        return result;
    if (global.number_entry > _limits.maxEntries) {
        reportRefusal("", "entry count over its cap");
        return kLimitExceeded;
    }
    if (global.number_entry == 0)
        return 0;
    result = unzGoToFirstFile(handleOf(_handle));
    uint64_t total = 0;
    while (result == UNZ_OK) {
        std::string name;
        if (const int32_t checked = _check_current(total, name))
            return checked;
        result = unzGoToNextFile(handleOf(_handle));
    }
    return result == UNZ_END_OF_LIST_OF_FILE ? 0 : result;
}

int32_t NUnzipFile::_extract_currentfile(int folderFd, bool withoutPath, bool overwrite, uint64_t& written,
                                         Made& made)
{
    if (!_buffer)
        return -104;
    unz_file_info64 info{};
    std::string name;
    std::string path;
    bool folder = false;
    int result = readEntry(_handle, info, name, path, folder);
    if (result != 0)
        return result;
    std::vector<std::string> parts = split(folder ? path.substr(0, path.size() - 1) : path);
    if (folder && withoutPath)
        return 0;
    const std::string leaf = parts.back();
    if (withoutPath)
        parts.assign(1, leaf);
    // The data is opened before anything is made, so that an entry that
    // cannot be read (an enciphered one with a wrong password) leaves neither
    // folder nor file.
    EntryData data(handleOf(_handle), info, _password);
    if (!folder) {
        result = data.Open();
        if (result != 0)
            return result;
    }

    // Walk (and make) the folders from the destination, never through a link.
    int dir = ::dup(folderFd);
    if (dir < 0) {
        reportNotWritten(name, errno);
        return -1;
    }
    const size_t folders = folder ? parts.size() : parts.size() - 1;
    for (size_t i = 0; i < folders; ++i) {
        bool created = false;
        const int child = openFolder(dir, parts[i], true, &created);
        const int error = errno;
        if (created)
            made.folders.emplace_back(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        ::close(dir);
        if (child < 0) {
            if (error == ELOOP) {
                reportRefusal(name, "a folder on its way is a link");
                return kRefusedEntry;
            }
            reportNotWritten(name, error);
            return -1;
        }
        dir = child;
    }
    if (folder) {
        ::close(dir);
        return 0;
    }

    struct stat existing {};
    if (!overwrite && ::fstatat(dir, leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        ::close(dir);
        return 0;
    }
    std::string temporary;
    int out = -1;
    for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
        temporary = temporaryName();
        out = ::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (out < 0 && errno != EEXIST)
            break;
    }
    if (out < 0) {
        reportNotWritten(name, errno);
        ::close(dir);
        return -1;
    }
    const auto giveUp = [&](int32_t code) {
        ::close(out);
        ::unlinkat(dir, temporary.c_str(), 0);
        data.Close();
        ::close(dir);
        return code;
    };
    uint64_t entryBytes = 0;
    while (true) {
        const int got = data.Read(_buffer.get(), static_cast<unsigned>(_bufferSize));
        if (got < 0)
            return giveUp(got);
        if (got == 0)
            break;
        entryBytes += static_cast<uint64_t>(got);
        written += static_cast<uint64_t>(got);
        if (entryBytes > info.uncompressed_size) {
            reportRefusal(name, "more data than declared");
            return giveUp(kLimitExceeded);
        }
        // The bytes written, not the sizes declared, are what the cap holds.
        if (written > _cap()) {
            reportOverCap(_archive, name, _cap());
            return giveUp(kLimitExceeded);
        }
        const unsigned char* at = _buffer.get();
        size_t left = static_cast<size_t>(got);
        while (left > 0) {
            const ssize_t put = ::write(out, at, left);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                reportNotWritten(name, put < 0 ? errno : ENOSPC);
                return giveUp(-1);
            }
            at += put;
            left -= static_cast<size_t>(put);
        }
    }
    // minizip checks the CRC only once the declared size has been read, so a
    // stream that ends early (or a wrong password's garbage that inflates to
    // a few bytes) would pass as whole.
    if (entryBytes != info.uncompressed_size)
        return giveUp(UNZ_CRCERROR);
    result = data.Close();
    if (result != UNZ_OK) {
        ::close(out);
        ::unlinkat(dir, temporary.c_str(), 0);
        ::close(dir);
        return result;
    }
    // The entry's date, taken as local time.
    struct tm date {};
    date.tm_sec = static_cast<int>(info.tmu_date.tm_sec);
    date.tm_min = static_cast<int>(info.tmu_date.tm_min);
    date.tm_hour = static_cast<int>(info.tmu_date.tm_hour);
    date.tm_mday = static_cast<int>(info.tmu_date.tm_mday);
    date.tm_mon = static_cast<int>(info.tmu_date.tm_mon);
    const int year = static_cast<int>(info.tmu_date.tm_year);
    date.tm_year = year > 1900 ? year - 1900 : year;
    date.tm_isdst = -1;
    const time_t when = std::mktime(&date);
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ::futimens(out, times);
    if (::close(out) != 0) {
        reportNotWritten(name, errno);
        ::unlinkat(dir, temporary.c_str(), 0);
        ::close(dir);
        return -1;
    }
    const bool replacing = ::fstatat(dir, leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (::renameat(dir, temporary.c_str(), dir, leaf.c_str()) != 0) {
        reportNotWritten(name, errno);
        ::unlinkat(dir, temporary.c_str(), 0);
        ::close(dir);
        return -1;
    }
    if (!replacing)
        made.files.push_back(parts);
    ::close(dir);
    return 0;
}

int32_t NUnzipFile::_extract(int folderFd, bool withoutPath, bool overwrite, Made& made)
{
    unz_global_info64 global{};
    int result = unzGetGlobalInfo64(handleOf(_handle), &global);
    if (result != UNZ_OK)
        return result;
    if (global.number_entry == 0)
        return 0;
    result = unzGoToFirstFile(handleOf(_handle));
    if (result != UNZ_OK)
        return result;
    uint64_t written = 0;
    while (true) {
        if (const int32_t one = _extract_currentfile(folderFd, withoutPath, overwrite, written, made))
            return one;
        result = unzGoToNextFile(handleOf(_handle));
        if (result == UNZ_END_OF_LIST_OF_FILE)
            return 0;
        if (result != UNZ_OK)
            return result;
    }
}

template <class Step> int32_t NUnzipFile::_into_destination(const NString& folder, Step step)
{
    int fd = -1;
    int32_t result = -36;
    Made made;
    try {
        if (!_handle && !_withoutEntries)
            return UNZ_PARAMERROR;
        if (!_buffer)
            return -104;
        fd = _open_destination(folder.Data(NString::kEncodingUTF8), made.destination);
        if (fd < 0) {
            const int error = errno;
            reportNotWritten(folder.Data(NString::kEncodingUTF8), error);
            result = -1;
        } else {
            result = step(fd, made);
        }
    } catch (const NException& e) {
        NErrorHandler::handle(e);
        result = -36;
    } catch (const std::exception& e) {
        NErrorHandler::handle(e);
        result = -36;
    }
    if (result != 0)
        made.TakeBack(fd);
    if (fd >= 0)
        ::close(fd);
    return result;
}

int32_t NUnzipFile::Extract(const NString& folder, bool overwrite)
{
    return _into_destination(folder, [&](int fd, Made& made) {
        if (_withoutEntries)
            return 0;
        int32_t result = _check_all();
        if (result == 0)
            result = _extract(fd, false, overwrite, made);
        return result;
    });
}

int32_t NUnzipFile::ExtractOne(const NString& entryName, const NString& folder, bool overwrite,
                               bool withoutPath)
{
    return _into_destination(folder, [&](int fd, Made& made) -> int32_t {
        if (_withoutEntries)
            return 2;
        if (const int32_t checked = _build_index())
            return checked;
        const auto found = _index->places.find(foldedAZ(entryName.Data(NString::kEncodingUTF8)));
        if (found == _index->places.end())
            return 2;
        unz64_file_pos place = found->second;
        int32_t result = unzGoToFilePos64(handleOf(_handle), &place);
        if (result != UNZ_OK)
            return result;
        uint64_t total = 0;
        std::string name;
        result = _check_current(total, name);
        if (result == 0)
            result = _extract_currentfile(fd, withoutPath, overwrite, _lazyWritten, made);
        return result;
    });
}

uint64_t NUnzipFile::ArchiveReads() const
{
    return _io ? _io->reads : 0;
}
