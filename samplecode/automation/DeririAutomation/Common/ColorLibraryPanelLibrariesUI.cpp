// The colour library panel's open libraries: opening in place under a lock
// file, as a read-only copy or through an upgrade copy, creating, looking
// up, closing and laying out libraries.
#include "ColorLibraryPanelLibrariesUI.h"

#include "CLayout.h"
#include "CLayoutFillFromVDB.h"
#include "CProofingInfo.h"
#include "CStPrefColorSettings.h"
#include "CStProfileList.h"
#include "CStRipSettings.h"
#include "CVDBColorManagementInfo.h"
#include "CVDBMarked.h"
#include "ColorationsPrefKeys.h"
#include "NInkSchemeFolder.h"
#include "QelSafeSave.h"
#include "QelText.h"
#include "ULayoutFile.h"
#include "UVDBDataBase_v3.h"
#include "UVDBTable_v3.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shared by all panels of the process. When set, the test replaces the probing in _writable; when
// empty, the file system decides.
std::function<bool(const std::string&)> gWritableTest;
// The parent of the folders for read-only copies; the system's temporary folder serves while this
// is empty.
std::string gTemporaryFolder;

std::string utf8(const NPath& path)
{
    return NString::RemoveBOMEncoding(path.Data(NString::kEncodingUTF8));
}

// Draws 32 random hexadecimal digits, four bits each, with dashes that split them 8-4-4-4-12, so
// the text is 36 characters long.
std::string drawUserID()
{
    std::random_device source;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20)
            text += '-';
        text += kDigits[source() & 15];
    }
    return text;
}

// The number of 100-nanosecond intervals since 15 October 1582.
std::string timeNumber()
{
    // The distance from that day to the clock's 1970 epoch in the same steps, so one second adds
    // 10,000,000 to the sum.
    constexpr uint64_t kGregorianToUnix = 122192928000000000ull;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const uint64_t ticks = uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100);
    return std::to_string(ticks + kGregorianToUnix);
}

// Registered by _attachInfo as the database's way to free its colour information. CloseLibraryData
// empties the slot before deleting the object itself, so a call after that finds null and deletes
// nothing.
void destroyInfo(fbl::I_ForeignPlugin* slot)
{
    delete static_cast<CVDBColorManagementInfo*>(slot->get_Pointer());
    slot->put_Pointer(nullptr);
}

// The whole content of a file; nothing when it cannot be read.
std::optional<std::string> readAll(const std::string& path)
{
    // A symbolic link as the last part of the path is refused. _takeLock looks at errno after a
    // failed read, so nothing that changes errno may be added on the way out.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    std::string content;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        content.append(buffer, size_t(n));
    }
    ::close(fd);
    return content;
}

// Copies a file's bytes through the safe save (a temporary file beside the
// target renamed over it).
bool copyBytes(const std::string& from, const std::string& to)
{
    const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return false;
    // The descriptor must stay open until SaveFile returns, since the callback reads from it.
    // Returning false from the callback reports a failed read or write, and a read of 0 bytes is
    // the normal end.
    const int rc = qelfolders::SaveFile(to, [source](int fd) {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(source, buffer, sizeof buffer);
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            if (!qelfolders::WriteAll(fd, buffer, size_t(n)))
                return false;
        }
    });
    ::close(source);
    return rc == 0;
}

// Turns whatever was thrown into a result code. Handlers do not convert between integer types, so
// codes have to be thrown as int: a thrown int16_t would miss the int handler and come back as the
// fallback.
int16_t codeOf(std::exception_ptr error, int16_t otherwise)
{
    try {
        std::rethrow_exception(error);
    } catch (const fbl::xException& e) {
        return int16_t(e.get_ErrorCode());
    } catch (int code) {
        return int16_t(code);
    } catch (...) {
        return otherwise;
    }
}

// Brings a path to decomposed form for comparing, so that an e with acute accent matches whether
// it is stored as one character or as e plus a combining accent. Text that is not valid UTF-8 is
// compared byte by byte. Case is not folded.
std::u32string nfd(const NPath& path)
{
    const std::string text = utf8(path);
    const auto decoded = qeltext::decode(text, qeltext::Encoding::UTF8);
    if (!decoded)
        return std::u32string(text.begin(), text.end());
    return qeltext::normalize(*decoded, qeltext::NormalizationForm::D);
}

// The two built-in layouts that DefaultLayout chooses between. In this one the name line starts at
// 46, below the 40 high colour area, and ends at 57 within the body's 60.
constexpr const char kColorLayout[] =
    "<TITLE\tSTRING=\"Standard color\"><BODY\tWIDTH=\"140\"\tHEIGHT=\"60\"\t<FILTERCOLOR\t\tNAME=\"Color\"\t\t"
    "TOP=\"0\"\t\tLEFT=\"0\"\t\tWIDTH=\"140\"\t\tHEIGHT=\"40\"\t>\t<FIELD\t\tNAME=\"Name\"\t\tTOP=\"46\"\t\t"
    "LEFT=\"5\"\t\tWIDTH=\"130\"\t\tHEIGHT=\"11\"\t\tFONT_NAME=\"Geneva\"\t\tFONT_SIZE=\"9\"\t>>";
// The gradient is 175 wide in 7 columns, 25 for each, and both percentage lists carry seven
// entries to match.
constexpr const char kGradientLayout[] =
    "<TITLE\tSTRING=\"Standard gradient\"><BODY\tWIDTH=\"185\"\tHEIGHT=\"60\"\t<GRADIENT\t\tNAME=\"Gradient\"\t\t"
    "TOP=\"5\"\t\tLEFT=\"5\"\t\tWIDTH=\"175\"\t\tHEIGHT=\"40\"\t\tCOLUMNS=\"7\"\t\t"
    "PERCENTAGES=\"100,85,70,55,40,25,10\"\t\tLPARTS=\"100%,85%,70%,55%,40%,25%,10%\"\t>\t<FIELD\t\t"
    "NAME=\"Name\"\t\tTOP=\"48\"\t\tLEFT=\"5\"\t\tWIDTH=\"170\"\t\tHEIGHT=\"11\"\t\tFONT_NAME=\"Geneva\"\t\t"
    "FONT_SIZE=\"9\"\t>>";

} // namespace

// Drawn once per run and written into the lock files, so the locks of this run can be told from
// those of another.
static const std::string gUserID = drawUserID();
const std::string& sUUIDStr = gUserID;

void ColorLibraryPanelLibraries::SetWritableTest(std::function<bool(const std::string&)> test)
{
    gWritableTest = std::move(test);
}

void ColorLibraryPanelLibraries::SetTemporaryFolder(const std::string& folder)
{
    gTemporaryFolder = folder;
}

// The host is held by reference and is still used by the destructor, so it must outlive this
// object.
ColorLibraryPanelLibraries::ColorLibraryPanelLibraries(TColorLibraryPanelHost& host, CMemoryController* memory,
                                                       void* owner)
    : _host(host), _memory(memory), _owner(owner)
{
}

// Closes what is still open, which also removes lock files and read-only copies. Failures can only
// be logged here. The stored list is not written, so SaveLibraries has to be called before.
ColorLibraryPanelLibraries::~ColorLibraryPanelLibraries()
{
    for (CColorLibraryViewData* record : _libraries) {
        if (const int16_t code = CloseLibraryData(record))
            _host.Log("ColorLibrary close failed: " + std::to_string(code));
        delete record;
    }
}

// Null for an index out of range, including the -1 that IndexOf returns, so callers can pass an
// index on unchecked and test the result. Indexes are valid only until a library before them is
// closed.
CColorLibraryViewData* ColorLibraryPanelLibraries::At(int index) const
{
    return index >= 0 && index < Count() ? _libraries[size_t(index)] : nullptr;
}

// Compares addresses only and does not read the record.
int ColorLibraryPanelLibraries::IndexOf(const CColorLibraryViewData* record) const
{
    for (size_t i = 0; i < _libraries.size(); ++i)
        if (_libraries[i] == record)
            return int(i);
    return -1;
}

CColorLibraryViewData* ColorLibraryPanelLibraries::FindByID(uint32_t id) const
{
    for (CColorLibraryViewData* record : _libraries)
        if (record->libraryID == id)
            return record;
    return nullptr;
}

void ColorLibraryPanelLibraries::_alertWithPath(long id, const NPath& path, bool macRoman)
{
    std::string text = _host.String(id);
    const std::string shown =
        macRoman ? NString::RemoveBOMEncoding(path.Data(NString::kEncodingMacRoman)) : utf8(path);
    // Only the first marker is replaced, and a text without one is shown without the path. With
    // "^0 is open" and /a/b.vdb the alert reads "/a/b.vdb is open".
    const size_t at = text.find("^0");
    if (at != std::string::npos)
        text.replace(at, 2, shown);
    _host.Alert(text);
}

NPath ColorLibraryPanelLibraries::UpgradeName(const NPath& path)
{
    std::string base = NString::RemoveBOMEncoding(path.GetBaseName().Data(NString::kEncodingUTF8));
    // The last version mark in the name is changed, wherever it stands: Inks_v3 becomes
    // Inks_v5.vdb, Inks_v3_old becomes Inks_v5_old.vdb, and plain Inks also becomes Inks_v5.vdb.
    // The folder stays the same.
    const size_t at = base.rfind("_v3");
    if (at == std::string::npos)
        base += "_v5";
    else
        base.replace(at, 3, "_v5");
    NPath proposed = path;
    proposed.SetFileName(NString(base + ".vdb", NString::kEncodingUTF8));
    return proposed;
}

// Gives the chosen path the library extension. It asks only when that changed the name and a file
// of the new name exists; a refusal returns nothing, which OpenLibraryData treats as a cancel.
std::optional<NPath> ColorLibraryPanelLibraries::ForcedVdbPath(TColorLibraryPanelHost& host,
                                                              const std::string& chosen)
{
    const NPath given(chosen);
    NPath path = given;
    path.SetExtension("vdb");
    // The user agreed to replace the file named in the dialog, not another
    // one the forced extension happens to name.
    if (utf8(path) != utf8(given) && ::access(utf8(path).c_str(), F_OK) == 0 &&
        !host.Question(host.String(kStrReplaceQuestion)))
        return std::nullopt;
    return path;
}

// Opening in place needs two things: a folder that accepts new files, since _takeLock makes one
// there, and a library file that can be written.
bool ColorLibraryPanelLibraries::_writable(const NPath& path) const
{
    const std::string file = utf8(path);
    if (gWritableTest)
        return gWritableTest(file);
    // The name comes from the clock, and O_EXCL makes the call fail rather than touch an existing
    // file. The probe is removed again before the answer is given.
    const std::string probe = utf8(path.Parent()) + "/" + timeNumber();
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return ::access(file.c_str(), W_OK) == 0;
}

// True lets the library open in place; false sends OpenLibraryData to a read-only copy. The lock
// path is filled only when the lock belongs to this run, and CloseLibraryData leaves lock files
// alone when it is empty.
bool ColorLibraryPanelLibraries::_takeLock(const NPath& path, NPath& lockPath)
{
    NPath lock = path;
    lock.SetExtension("usr");
    const std::string file = utf8(lock);
    // Two tries: a lock file that appears between the look and the making
    // is read like any other.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Looking and making are one step: with O_CREAT and O_EXCL only one of several programs
        // can create the file, and the others get EEXIST.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) {
            const bool written = qelfolders::WriteAll(fd, sUUIDStr.data(), sUUIDStr.size());
            ::close(fd);
            if (!written)
                _host.Log("OpenLibrary lock file not written '" + file + "'");
            lockPath = lock;
            return true;
        }
        if (errno != EEXIST) {
            // No lock can be made (a full disk, say): the library still
            // opens in place, but there is no lock of ours to remove.
            _host.Log("OpenLibrary lock file not made '" + file + "': " + std::strerror(errno));
            return true;
        }
        const std::optional<std::string> content = readAll(file);
        if (content && content->empty())
            return true; // an empty lock holds nobody; it is not ours to remove
        // The lock carries this run's own identifier, so it is taken over and removed again on
        // closing.
        if (content && *content == sUUIDStr) {
            lockPath = lock;
            return true;
        }
        // The errno is the one left by readAll: the file vanished between the failed creation and
        // the read.
        if (!content && errno == ENOENT)
            continue; // removed meanwhile: try to make it again
        _alertWithPath(kStrInUse, path, true);
        _host.Log("OpenLibrary as read only '" + utf8(path) +
                  "' used by ID: " + (content ? *content : std::string("(unreadable)")));
        return false;
    }
    // Reached when the lock file vanished on both tries. The library then opens as a copy, without
    // the alert that it is in use.
    return false;
}

// Copies the library into a new private folder. The result is 0 or -20; after a failure the work
// path may already be set, and the caller must store it so that the folder gets removed.
int16_t ColorLibraryPanelLibraries::_readOnlyCopy(const NPath& path, NPath& workPath)
{
    std::string folder = gTemporaryFolder.empty() ? utf8(NPath::Temp()) : gTemporaryFolder;
    // Trailing slashes go so that the pattern has a single one, but a lone "/" is kept as the
    // root.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::string pattern = folder + "/cdbXXXXXX";
    // mkdtemp replaces the six X characters with a unique ending and makes the folder for this
    // user alone. It writes into the string, so the pattern cannot be constant.
    if (!::mkdtemp(pattern.data()))
        return -20;
    NPath copy(pattern + "/", NString::kEncodingUTF8);
    // The copy keeps the library's base name; the unique folder prevents clashes between copies of
    // equally named libraries.
    copy.SetFileName(NString(NString::RemoveBOMEncoding(path.GetBaseName().Data(NString::kEncodingUTF8)) + ".vdb",
                             NString::kEncodingUTF8));
    const std::string target = utf8(copy);
    workPath = copy; // closing removes the folder whatever happens next
    if (!copyBytes(utf8(path), target))
        return -20;
    if (::chmod(target.c_str(), 01411) != 0)
        return -20;
    return 0;
}

void ColorLibraryPanelLibraries::_attachInfo(CColorLibraryViewData& record)
{
    auto* info = new CVDBColorManagementInfo(_memory, static_cast<char*>(_owner), 0, nullptr, nullptr, nullptr,
                                             0, nullptr);
    // The function that frees the object is registered before the object is stored. From then on
    // the database's slot holds it, and the record's colorInfo is a second pointer to the same
    // object, not to be deleted separately.
    UVDBDataBase_v3::PrepareXtra(record.database, destroyInfo);
    UVDBDataBase_v3::SetXtra(record.database, info);
    record.colorInfo = info;
}

// Carries the library's stored ink setting over to its colour information. The enable flag is
// applied only together with a name: if the name is missing or empty, or no settings are
// available, both stay as they were.
void ColorLibraryPanelLibraries::_inkSetting(CColorLibraryViewData& record)
{
    const unsigned char enable = UVDBDataBase_v3::IsRipSettingsEnable(record.database);
    int length = 0;
    // The first call passes no buffer and only asks for the length; the second fills a buffer one
    // byte longer, whose zero ends the text. A length of 12 makes a buffer of 13.
    if (!UVDBDataBase_v3::HaveRipSettingsName(record.database) ||
        !UVDBDataBase_v3::GetRipSettingsName(record.database, nullptr, &length) || length <= 0)
        return;
    std::vector<char> name(size_t(length) + 1, 0);
    if (!UVDBDataBase_v3::GetRipSettingsName(record.database, name.data(), &length) || !name[0])
        return;
    if (!CStRipSettings::Settings())
        return;
    record.colorInfo->SetInkEnable(enable);
    record.colorInfo->SetInkSettingName(name.data());
}

// Finds the profile for the library's colours: the one named in the library or, when there is none
// or the library is marked for the working profile, the preference for its colour space. A profile
// that cannot be found does not stop the opening.
void ColorLibraryPanelLibraries::_profile(CColorLibraryViewData& record)
{
    constexpr int kNameSize = 256;
    char name[kNameSize + 1] = {};
    int length = kNameSize;
    const bool working = UVDBDataBase_v3::IsWorkingProfile(record.database);
    if (!working && UVDBDataBase_v3::HaveEmbededNameProfile(record.database) &&
        UVDBDataBase_v3::GetEmbededNameProfile(record.database, name, &length)) {
        const std::string text = NString::RemoveBOMEncoding(name);
        if (text.empty())
            return;
        TProfileDesc found;
        // A named profile that is not installed is reported to the user, while a missing working
        // profile further down is passed over in silence.
        if (CStProfileList::GetProfileItemByName(text, found, true, CStProfileList::kAllLists))
            record.colorInfo->SetEmbedProfileInfo(found);
        else
            _alertWithPath(kStrNoProfile, record.libraryPath, true);
        return;
    }
    uint64_t mask = 0;
    NString working_name;
    // The search mask is not the colour space number: 0 searches with 1, 2 with 2 and 3 with 8.
    // Other colour spaces get no profile.
    switch (UVDBTable_v3::GetColorSpace(UVDBDataBase_v3::GetColorTable(record.database))) {
    case 0:
        mask = 1;
        CStPrefColorSettings::GetRGBWorkingProfile(working_name);
        break;
    case 2:
        mask = 2;
        CStPrefColorSettings::GetCMYKWorkingProfile(working_name);
        break;
    case 3:
        mask = 8;
        CStPrefColorSettings::GetLabWorkingProfile(working_name);
        break;
    default:
        return;
    }
    TProfileDesc found;
    const std::string wanted = NString::RemoveBOMEncoding(working_name.Data(NString::kEncodingUTF8));
    if (wanted.empty() || !CStProfileList::GetProfileItemByName(wanted, found, false, mask))
        return;
    record.colorInfo->SetEmbedProfileInfo(found);
    char field[kNameSize] = {};
    const std::string stored = found.name.DataBOM();
    // At most 255 bytes are copied into the zeroed field, so the last byte stays zero and a longer
    // name is cut. The working profile's name is then stored in the library itself.
    std::strncpy(field, stored.c_str(), sizeof field - 1);
    UVDBDataBase_v3::SetEmbededNameProfile(record.database, field, kNameSize);
}

// Opens or creates one library without touching the list. On success the caller gets a complete
// record; on failure the pointer stays empty, and locks, copies and the database are given back
// through CloseLibraryData. -128 means that the user cancelled or has already been told.
int16_t ColorLibraryPanelLibraries::OpenLibraryData(std::unique_ptr<CColorLibraryViewData>& out,
                                                    const NPath& given, bool create)
{
    out.reset();
    auto record = std::make_unique<CColorLibraryViewData>(_memory);
    int16_t code = 0;
    try {
        NPath path = given;
        NPath workPath, lockPath;
        if (create) {
            // The folder is made when missing, as a file reference with
            // creation would.
            std::error_code ignored;
            // An error here is left to the creation of the database, which cannot succeed without
            // the folder.
            std::filesystem::create_directories(utf8(path.Parent()), ignored);
            record->database = UVDBDataBase_v3::Create(utf8(path).c_str());
            workPath = path;
        } else {
            const unsigned version = UVDBDataBase_v3::GetVersion(utf8(path).c_str());
            // Versions up to 599 are refused, 600 to 623 go through an upgrade copy, and 624 and
            // later open as they are.
            if (version <= 599) {
                _alertWithPath(kStrTooOld, path, false);
                throw int(-128);
            }
            if (version <= 623) {
                std::string chosen = UpgradeName(path).DataBOM(NString::kEncodingUTF8);
                if (_host.PutFile(chosen) != 0)
                    throw int(-128);
                const std::optional<NPath> upgrade = ForcedVdbPath(_host, chosen);
                if (!upgrade)
                    throw int(-128);
                if (!copyBytes(utf8(path), utf8(*upgrade)))
                    throw int(-20);
                // From here on the upgrade copy is the library: the lock, the stored path and the
                // shown name all follow it.
                path = *upgrade;
            }
            // The order matters: in a folder that cannot be written no lock is tried, so the user
            // gets the copy without an alert about another user.
            if (!(_writable(path) && _takeLock(path, lockPath))) {
                record->workPath = NPath();
                code = _readOnlyCopy(path, workPath);
                // The paths go into the record before the code is tested, because the cleanup
                // reads them there to remove a partly made copy.
                record->workPath = workPath;
                record->libraryPath = path;
                if (code != 0)
                    throw int(code);
            } else {
                workPath = path;
            }
            record->workPath = workPath;
            // Stored before the database is opened, so that a failed opening still releases the
            // lock.
            record->lockPath = lockPath;
            record->libraryPath = path;
            record->database = UVDBDataBase_v3::Open(utf8(workPath).c_str());
        }
        if (!record->database)
            throw int(-108);
        record->openReference = record->database;
        record->isOpen = true;
        // The fill object is built on the marked object, so it is made second here and deleted
        // first in CloseLibraryData.
        record->marked = new CVDBMarked(record->database);
        record->layoutFill = new CLayoutFillFromVDB(record->marked);
        record->libraryPath = path;
        record->workPath = workPath;
        record->lockPath = lockPath;
        record->UpdateLibraryID();
        record->fileName = NPath(path.GetFileName());
        // Has to run before the next two calls, which write through the colorInfo pointer set
        // here.
        _attachInfo(*record);
        _inkSetting(*record);
        _profile(*record);
        // The two paths differ only for a read-only copy. The temporary lock is set after
        // _profile, which may still store a profile name in the database.
        if (!(utf8(record->workPath) == utf8(record->libraryPath)))
            UVDBDataBase_v3::SetPassword(record->database, kColorLibTempLockStr);
    } catch (...) {
        code = codeOf(std::current_exception(), -38);
        // The cleanup accepts a record filled only in part, whichever step failed. Its own error
        // is only logged, so the caller gets the cause of the failure.
        if (const int16_t closed = CloseLibraryData(record.get()))
            _host.Log("OpenLibrary close after failure: " + std::to_string(closed));
        return code;
    }
    out = std::move(record);
    return 0;
}

// Adds an opened or new library at the end of the list, which holds kMaxLibraries at most, the
// same bound that LoadLibraries reads up to.
int16_t ColorLibraryPanelLibraries::_openLibrary(const NPath& path, int* index, bool create)
{
    if (_libraries.size() >= kMaxLibraries) {
        _host.Alert(_host.String(kStrTooMany));
        return -128;
    }
    try {
        std::unique_ptr<CColorLibraryViewData> record;
        if (const int16_t code = OpenLibraryData(record, path, create))
            return code;
        // The list holds plain pointers and owns the records from here; CloseLibrary or the
        // destructor deletes them.
        _libraries.push_back(record.release());
        const int at = Count() - 1;
        // Set before the layout is loaded. A nonzero result can therefore come with a valid index
        // and a library that stays open, which the caller may have to close.
        if (index)
            *index = at;
        return DefaultLayout(at);
    } catch (...) {
        return codeOf(std::current_exception(), -38);
    }
}

int16_t ColorLibraryPanelLibraries::OpenLibrary(const NPath& path, int* index)
{
    return _openLibrary(path, index, false);
}

int16_t ColorLibraryPanelLibraries::CreateLibrary(const NPath& path, int* index)
{
    return _openLibrary(path, index, true);
}

// Makes a new library where a file may already stand, without losing the old file if that fails:
// the old one is renamed aside, and removed only after the new library exists.
int16_t ColorLibraryPanelLibraries::ReplaceWithNewLibrary(const NPath& path, int* index)
{
    const std::string place = utf8(path);
    struct stat existing;
    // lstat does not follow links, so a link whose target is gone still counts as existing. With
    // nothing in the place this is a plain creation.
    if (::lstat(place.c_str(), &existing) != 0)
        return CreateLibrary(path, index);
    std::string aside = place + ".replaced-XXXXXX";
    // Makes an empty file with a unique name to reserve it; the rename below replaces that file.
    // Staying in the same folder keeps both names on one file system, which rename needs.
    const int fd = ::mkstemp(aside.data());
    if (fd < 0) {
        _host.Log("New library not made, no room beside " + place + ": " + std::strerror(errno));
        return kIOError;
    }
    ::close(fd);
    if (std::rename(place.c_str(), aside.c_str()) != 0) {
        _host.Log("New library not made, " + place + " cannot step aside: " + std::strerror(errno));
        std::remove(aside.c_str());
        return kIOError;
    }
    const int16_t code = CreateLibrary(path, index);
    if (code == 0) {
        if (std::remove(aside.c_str()) != 0)
            _host.Log("The replaced library stays at " + aside + ": " + std::strerror(errno));
    } else if (std::rename(aside.c_str(), place.c_str()) != 0) {
        _host.Log("The library to replace stays at " + aside + ": " + std::strerror(errno));
    }
    return code;
}

// Compares with the library's own path and not the work path, so a library opened as a read-only
// copy is still recognised by its original. Links are not resolved. The record is written only on
// a match.
bool ColorLibraryPanelLibraries::IsOpenLibrary(const NPath& path, CColorLibraryViewData** record) const
{
    const std::u32string wanted = nfd(path);
    for (CColorLibraryViewData* library : _libraries) {
        if (nfd(library->libraryPath) == wanted) {
            if (record)
                *record = library;
            return true;
        }
    }
    return false;
}

int16_t ColorLibraryPanelLibraries::CloseLibrary(int index)
{
    CColorLibraryViewData* record = At(index);
    if (!record)
        return -20002;
    // Taken out of the list first, so that nothing finds a half-closed record. Later libraries
    // move down by one: after closing index 1, the former index 2 is 1.
    _libraries.erase(_libraries.begin() + index);
    const int16_t code = CloseLibraryData(record);
    // Deleted even when closing reported an error, so the caller cannot try again with this
    // record.
    delete record;
    return code;
}

// Saves the colour settings, closes the database and removes the copy and the lock, but leaves the
// record itself to the caller. Null and partly filled records are accepted, and since the fields
// are cleared at the end, a second call finds nothing to do.
int16_t ColorLibraryPanelLibraries::CloseLibraryData(CColorLibraryViewData* record)
{
    if (!record)
        return 0;
    int16_t code = 0;
    delete record->layoutFill;
    record->layoutFill = nullptr;
    delete record->marked;
    record->marked = nullptr;
    // Saving has its own try block, so that a failure here does not keep the database from being
    // closed below. For a read-only copy the settings go into the copy, which is deleted
    // afterwards.
    try {
        if (record->isOpen && record->database && record->database->get_IsOpen()) {
            if (auto* info = static_cast<CVDBColorManagementInfo*>(UVDBDataBase_v3::GetXtra(record->database))) {
                constexpr int kNameSize = 256;
                char field[kNameSize] = {};
                // Without a named profile the name already stored in the library is left alone.
                if (TProfileDesc* profile = info->GetEmbededProfileDesc(); profile && !profile->name.Empty()) {
                    const std::string name = profile->name.DataBOM();
                    std::strncpy(field, name.c_str(), sizeof field - 1);
                    UVDBDataBase_v3::SetEmbededNameProfile(record->database, field, kNameSize);
                }
                const char* ink = info->GetInkSettingName();
                // The length includes the closing zero, so a name of 3 characters is passed as 4.
                UVDBDataBase_v3::SetRipSettingsName(record->database, ink, int(std::strlen(ink)) + 1);
                UVDBDataBase_v3::SetRipSettingsEnable(record->database, info->IsInkEnable());
            }
        }
    } catch (...) {
        code = codeOf(std::current_exception(), -108);
    }
    try {
        if (record->isOpen && record->database && record->database->get_IsOpen()) {
            if (void* info = UVDBDataBase_v3::GetXtra(record->database)) {
                // The slot is emptied before the object is deleted, because destroyInfo would
                // otherwise delete it a second time.
                record->database->get_ForeignPlugin()->put_Pointer(nullptr);
                delete static_cast<CVDBColorManagementInfo*>(info);
            }
            UVDBDataBase_v3::Close(record->database);
        }
    } catch (...) {
        // The first error counts; a failure in closing is returned only when saving went well.
        if (code == 0)
            code = codeOf(std::current_exception(), -108);
    }
    record->colorInfo = nullptr;
    record->openReference = nullptr;
    record->isOpen = false;
    delete record->layout;
    record->layout = nullptr;
    // The read-only copy and its private folder: only the copy's own name
    // is removed, never through a link; the folder only when empty.
    if (!record->workPath.Empty() && !(utf8(record->workPath) == utf8(record->libraryPath))) {
        const std::string copy = utf8(record->workPath);
        const std::string folder = utf8(record->workPath.Parent());
        struct stat st{};
        if (::lstat(copy.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            ::unlink(copy.c_str());
        // A folder that is already gone is no failure and is not logged.
        if (::rmdir(folder.c_str()) != 0 && errno != ENOENT)
            _host.Log("ColorLibrary copy folder not removed '" + folder + "': " + std::strerror(errno));
    }
    if (!record->lockPath.Empty()) {
        const std::string lock = utf8(record->lockPath);
        // Only a lock that still holds this run's identifier is removed.
        if (const std::optional<std::string> content = readAll(lock); content && *content == sUUIDStr)
            ::unlink(lock.c_str());
    }
    record->workPath = NPath();
    record->libraryPath = NPath();
    record->lockPath = NPath();
    record->libraryID = 0;
    return code;
}

// Puts the built-in layout into a library, the gradient one when its table has a Gradient field.
// It also creates the layout object that OpenLayout assigns into, so it has to run first;
// _openLibrary sees to that.
int16_t ColorLibraryPanelLibraries::DefaultLayout(int index)
{
    CColorLibraryViewData* record = At(index);
    if (!record)
        return -20002;
    try {
        bool gradient = false;
        if (record->isOpen)
            gradient = UVDBTable_v3::FindFieldByName(UVDBDataBase_v3::GetColorTable(record->database), "Gradient",
                                                     0) > 0; // fields count from 1
        const char* text = gradient ? kGradientLayout : kColorLayout;
        if (!record->layout)
            record->layout = new CLayout(_memory, nullptr);
        // The existing object is emptied and loaded again rather than replaced, so pointers to it
        // stay valid.
        record->layout->Empty();
        if (const int16_t code = record->layout->LoadFromStream(text, long(std::strlen(text) + 1), ""))
            return code;
        // The empty path marks the standard layout, and SaveLibraries then writes no layout entry.
        record->layoutPath = NPath();
        return 0;
    } catch (...) {
        return codeOf(std::current_exception(), -38);
    }
}

// Reads the file into a local layout first, so that an unreadable file, a wrong index or a layout
// that is too wide leaves the library's present layout in place.
int16_t ColorLibraryPanelLibraries::OpenLayout(const NPath& path, int index, int roomPerView)
{
    try {
        CLayout layout(_memory, nullptr);
        if (const int16_t code = ULayoutFile::ReadFile(_memory, &layout, utf8(path).c_str()))
            return code;
        CColorLibraryViewData* record = At(index);
        if (!record)
            return -20002;
        if (roomPerView > 0) {
            int single = 0;
            for (CColorLibraryViewData* library : _libraries)
                single = std::max(single, _host.MinWidthByLayout(library->layout));
            // All views share one width, so the widest minimum among the open libraries and the
            // new layout must fit: with minimums of 158 and 200, a room of 180 gives -500. A room
            // of 0 or less skips the check.
            if (roomPerView < std::max(single, _host.MinWidthByLayout(&layout)))
                return -500;
        }
        *record->layout = layout;
        record->layoutPath = path;
        return 0;
    } catch (...) {
        return codeOf(std::current_exception(), -38);
    }
}

void ColorLibraryPanelLibraries::UpdateProofingInfo(const CProofingInfo& proofing, int index)
{
    // -1 means all open libraries. With none open the range runs from 0 to -1 and the loop does
    // nothing; an index out of range is passed over because At returns null.
    const int first = index == -1 ? 0 : index, last = index == -1 ? Count() - 1 : index;
    for (int i = first; i <= last; ++i) {
        CColorLibraryViewData* record = At(i);
        if (!record || !record->database)
            continue;
        if (auto* info = static_cast<CVDBColorManagementInfo*>(UVDBDataBase_v3::GetXtra(record->database)))
            info->SetProofingInfo(proofing);
    }
}

// Reaches the libraries open at the time of the call; one opened later does not receive the text
// from here.
void ColorLibraryPanelLibraries::SetFindField(const char* text)
{
    for (CColorLibraryViewData* record : _libraries)
        CColorLibraryViewData::CopyFindText(record->fieldFind, text);
}
