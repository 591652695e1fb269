#include "NPath.h"

#include <Poco/Exception.h>
#include <Poco/Path.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include <algorithm>
#include <vector>

#include "QelFolders.h"
#include "QelUserTemp.h"
#include "QelVolumes.h"
#include "ULogFailure.h"

#ifdef __APPLE__
#include <Poco/File.h>
#endif

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

Poco::Path parsedGuess(const NString& text)
{
    return Poco::Path(text.Data(kUTF8), Poco::Path::PATH_GUESS);
}

// The questions' parse: false, with `path` untouched, for a text the guess
// style rejects, so that a question on a malformed path answers instead of
// raising (outside files carry such texts).
bool parsedQuietly(const NString& text, Poco::Path& path)
{
    try {
        path = parsedGuess(text);
        return true;
    } catch (const Poco::PathSyntaxException&) {
        return false;
    }
}

std::vector<std::string> folders(const Poco::Path& path)
{
    std::vector<std::string> list;
    for (int i = 0; i < path.depth(); ++i)
        list.push_back(path.directory(i));
    return list;
}

// A UTF-8 text brought into a tag (left in UTF-8 when it has no form there).
NString inTag(const std::string& utf8, int32_t encoding)
{
    NString text(utf8, kUTF8);
    text.Convert(encoding);
    return text;
}

NPath specialFolder(int16_t domain, uint32_t type, bool create)
{
    std::string found;
    if (qelfolders::FindFolder(domain, type, create, found) != 0)
        return NPath();
    // The platform hands out UTF-8; the mark makes the byte-string constructor tag it so.
    NPath folder(NString(found, kUTF8).DataBOM());
    folder.MakeDirectory();
    return folder;
}

} // namespace

NPath::NPath() = default;
NPath::NPath(int32_t encoding) : NString(encoding) {}
NPath::NPath(const std::string& bytes) : NString(bytes) {}
NPath::NPath(const std::string& bytes, int32_t encoding) : NString(bytes, encoding) {}
NPath::NPath(const char* text) : NString(text) {}
NPath::NPath(const char* text, int32_t encoding) : NString(text, encoding) {}
NPath::NPath(const unsigned char* pascal) : NString(pascal) {}
NPath::NPath(const unsigned char* pascal, int32_t encoding) : NString(pascal, encoding) {}
NPath::NPath(const NString& other) : NString(other) {}
NPath::NPath(const NPath& other) : NString(other) {}
NPath::NPath(NPath&& other) noexcept : NString(std::move(other)) {}

NPath::NPath(const NPath& base, const std::string& relative) : NPath(base, NPath(relative)) {}
NPath::NPath(const NPath& base, const std::string& relative, int32_t encoding)
    : NPath(base, NPath(relative, encoding))
{
}
NPath::NPath(const NPath& base, const char* relative) : NPath(base, NPath(relative)) {}
NPath::NPath(const NPath& base, const char* relative, int32_t encoding)
    : NPath(base, NPath(relative, encoding))
{
}
NPath::NPath(const NPath& base, const NPath& relative) : NString(base)
{
    MakeDirectory();
    Append(relative);
}

NPath::~NPath() = default;

NPath& NPath::operator=(const NPath& other)
{
    NString::operator=(other);
    return *this;
}

NPath& NPath::operator=(NPath&& other) noexcept
{
    NString::operator=(std::move(other));
    return *this;
}

// --- Parsing and storing ------------------------------------------------------

int NPath::_NStyle2PocoStyle(int32_t style)
{
    switch (style) {
    case kStyleUnix:
        return Poco::Path::PATH_UNIX;
    case kStyleWindows:
        return Poco::Path::PATH_WINDOWS;
    case kStyleVMS:
        return Poco::Path::PATH_VMS;
    case kStyleNative:
        return Poco::Path::PATH_NATIVE;
    default:
        return Poco::Path::PATH_GUESS;
    }
}

int32_t NPath::_PocoStyle2NStyle(int style)
{
    switch (style) {
    case Poco::Path::PATH_UNIX:
        return kStyleUnix;
    case Poco::Path::PATH_WINDOWS:
        return kStyleWindows;
    case Poco::Path::PATH_VMS:
        return kStyleVMS;
    case Poco::Path::PATH_NATIVE:
        return kStyleNative;
    default:
        return kStyleGuess;
    }
}

Poco::Path NPath::_parsed() const
{
    return parsedGuess(*this);
}

void NPath::_store(const Poco::Path& path, int32_t encoding)
{
    NString::operator=(inTag(path.toString(Poco::Path::PATH_GUESS), encoding));
}

NString NPath::_inOwnTag(const std::string& utf8) const
{
    return inTag(utf8, Encoding());
}

// --- Structural operations ----------------------------------------------------

NPath& NPath::MakeDirectory()
{
    Poco::Path p = _parsed();
    _store(p.makeDirectory(), Encoding());
    return *this;
}

NPath& NPath::MakeFile()
{
    Poco::Path p = _parsed();
    _store(p.makeFile(), Encoding());
    return *this;
}

NPath& NPath::MakeParent()
{
    Poco::Path p = _parsed();
    _store(p.makeParent(), Encoding());
    return *this;
}

NPath& NPath::MakeAbsolute()
{
    Poco::Path p = _parsed();
    _store(p.makeAbsolute(), Encoding());
    return *this;
}

NPath& NPath::MakeAbsolute(const NPath& base)
{
    Poco::Path p = _parsed();
    _store(p.makeAbsolute(base._parsed()), Encoding());
    return *this;
}

NPath& NPath::Append(const NString& text)
{
    Poco::Path p = _parsed();
    _store(p.append(parsedGuess(text)), std::max(Encoding(), text.Encoding()));
    return *this;
}

NPath& NPath::Resolve(const NString& text)
{
    Poco::Path p = _parsed();
    _store(p.resolve(parsedGuess(text)), Encoding());
    return *this;
}

void NPath::PopDirectory()
{
    Poco::Path p = _parsed();
    _store(p.popDirectory(), Encoding());
}

void NPath::PushDirectory(const NString& name)
{
    Poco::Path p = _parsed();
    _store(p.pushDirectory(name.Data(kUTF8)), Encoding());
}

void NPath::SetDevice(const NString& device)
{
    Poco::Path p = _parsed();
    _store(p.setDevice(device.Data(kUTF8)), Encoding());
}

void NPath::SetFileName(const NString& name)
{
    Poco::Path p = _parsed();
    _store(p.setFileName(name.Data(kUTF8)), std::max(Encoding(), name.Encoding()));
}

void NPath::SetBaseName(const NString& name)
{
    Poco::Path p = _parsed();
    _store(p.setBaseName(name.Data(kUTF8)), std::max(Encoding(), name.Encoding()));
}

void NPath::SetExtension(const NString& extension)
{
    Poco::Path p = _parsed();
    _store(p.setExtension(extension.Data(kUTF8)), Encoding());
}

NPath& NPath::Parse(const NString& text)
{
    Poco::Path p;
    _store(p.assign(text.Data(kUTF8), Poco::Path::PATH_UNIX), Encoding());
    return *this;
}

NPath& NPath::ParseDirectory(const NString& text)
{
    Poco::Path p;
    _store(p.parseDirectory(text.Data(kUTF8), Poco::Path::PATH_UNIX), Encoding());
    return *this;
}

// --- Questions ----------------------------------------------------------------
// A text the guess style rejects answers false, 0 or an empty text or path.

bool NPath::IsWellFormed() const
{
    Poco::Path p;
    return parsedQuietly(*this, p);
}

bool NPath::IsDirectory() const
{
    Poco::Path p;
    return parsedQuietly(*this, p) && p.isDirectory();
}

bool NPath::IsFile() const
{
    Poco::Path p;
    return parsedQuietly(*this, p) && p.isFile();
}

bool NPath::IsAbsolute() const
{
    Poco::Path p;
    return parsedQuietly(*this, p) && p.isAbsolute();
}

bool NPath::IsRelative() const
{
    Poco::Path p;
    return parsedQuietly(*this, p) && !p.isAbsolute();
}

int32_t NPath::Depth() const
{
    Poco::Path p;
    return parsedQuietly(*this, p) ? p.depth() : 0;
}

// An index past Depth still raises: that is the caller's mistake, not the text's.
NString NPath::operator[](int32_t index) const
{
    Poco::Path p;
    return parsedQuietly(*this, p) ? _inOwnTag(p[index]) : _inOwnTag(std::string());
}

NString NPath::Directory(int32_t index) const
{
    Poco::Path p;
    return parsedQuietly(*this, p) ? _inOwnTag(p.directory(index)) : _inOwnTag(std::string());
}

NString NPath::GetDevice() const
{
    Poco::Path p;
    return _inOwnTag(parsedQuietly(*this, p) ? p.getDevice() : std::string());
}

NString NPath::GetFileName() const
{
    Poco::Path p;
    return _inOwnTag(parsedQuietly(*this, p) ? p.getFileName() : std::string());
}

NString NPath::GetBaseName() const
{
    Poco::Path p;
    return _inOwnTag(parsedQuietly(*this, p) ? p.getBaseName() : std::string());
}

NString NPath::GetExtension() const
{
    Poco::Path p;
    return _inOwnTag(parsedQuietly(*this, p) ? p.getExtension() : std::string());
}

std::string NPath::ToString(int32_t style) const
{
    Poco::Path p;
    return parsedQuietly(*this, p) ? _rendered(p, style) : std::string();
}

std::string NPath::_rendered(const Poco::Path& path, int32_t style) const
{
    return _inOwnTag(path.toString(static_cast<Poco::Path::Style>(_NStyle2PocoStyle(style)))).Data();
}

NPath NPath::Parent() const
{
    NPath result(Encoding());
    Poco::Path p;
    if (parsedQuietly(*this, p))
        result._store(p.parent(), Encoding());
    return result;
}

NPath NPath::Absolute() const
{
    NPath result(Encoding());
    Poco::Path p;
    if (parsedQuietly(*this, p))
        result._store(p.absolute(), Encoding());
    return result;
}

NPath NPath::Absolute(const NPath& base) const
{
    NPath result(Encoding());
    Poco::Path p, from;
    if (parsedQuietly(*this, p) && parsedQuietly(base, from))
        result._store(p.absolute(from), Encoding());
    return result;
}

// --- Other operations ---------------------------------------------------------

std::string NPath::ToString() const
{
    return Data();
}

// A change of the path: a text the guess style rejects raises here, as in
// the structural operations, rather than leaving an empty path.
void NPath::ConvertStyle(int32_t style)
{
    NString::Assign(_rendered(_parsed(), style), Encoding());
}

void NPath::Swap(NPath& other)
{
    NPath mine(std::move(*this));
    *this = std::move(other);
    other = std::move(mine);
}

bool NPath::operator==(const NPath& other) const
{
    return Compare(other) == 0;
}

namespace {

// Replaces each character that a file name cannot hold by '_'; whether any was.
// In UTF-8 every byte below 0x80 is a character of its own, so replacing
// bytes never touches a part of another character.
bool mendFileName(std::string& name)
{
    bool replaced = false;
    for (char& c : name) {
        switch (c) {
        case '!':
        case '"':
        case '*':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '\\':
        case '|':
            c = '_';
            replaced = true;
            break;
        default:
            break;
        }
    }
    return replaced;
}

} // namespace

bool NPath::ValidateFileName()
{
    std::string name = GetFileName().Data(kUTF8);
    const bool replaced = mendFileName(name);
    if (replaced)
        SetFileName(inTag(name, Encoding()));
    return !replaced;
}

NPath NPath::FileNameFromText(const NString& text)
{
    std::string name = text.Data(kUTF8);
    mendFileName(name);
    return NPath(inTag(name, text.Encoding()));
}

int32_t NPath::GetVolumeKind() const
{
    // The file system names files in UTF-8: a path in another tag is brought
    // there first, or a non-ASCII name would never be found.
    switch (qelfolders::ClassifyVolume(Data(kUTF8))) {
    case qelfolders::VolumeClass::Missing:
        return kVolumeNone;
    case qelfolders::VolumeClass::Native:
        return kVolumeNative;
    case qelfolders::VolumeClass::Smb:
        return kVolumeSMB;
    case qelfolders::VolumeClass::Afp:
        return kVolumeAFP;
    default:
        return kVolumeOther;
    }
}

NPath NPath::ParentOf(const NPath& other) const
{
    Poco::Path mine, tail;
    if (!parsedQuietly(*this, mine) || !parsedQuietly(other, tail))
        return NPath(Encoding());
    mine.setFileName("");
    tail.setFileName("");
    std::vector<std::string> a = folders(tail);
    std::vector<std::string> b = folders(mine);
    while (!a.empty() && !b.empty()) {
        if (b.back() == a.back() || a.back() == "..")
            mine.popDirectory();
        a.pop_back();
        b.pop_back();
    }
    NPath result(Encoding());
    result._store(mine, Encoding());
    return result;
}

NPath NPath::Relative(const NPath& base) const
{
    Poco::Path mine, from;
    if (!parsedQuietly(*this, mine) || !parsedQuietly(base, from))
        return NPath(Encoding());
    const std::string fileName = mine.getFileName();
    mine.setFileName("");
    from.setFileName("");
    if (mine.getDevice() != from.getDevice())
        return *this;
    const std::vector<std::string> s = folders(mine);
    const std::vector<std::string> b = folders(from);
    size_t common = 0;
    while (common < s.size() && common < b.size() && s[common] == b[common])
        ++common;
    std::string text;
    for (size_t i = common; i < b.size(); ++i)
        text += "../";
    for (size_t i = common; i < s.size(); ++i)
        text += s[i] + "/";
    text += fileName;
    return NPath(inTag(text, Encoding()));
}

// --- Static paths -------------------------------------------------------------

NPath NPath::Current()
{
    return NPath(Poco::Path::current(), kUTF8);
}

NPath NPath::Home()
{
    return NPath(Poco::Path::home(), kUTF8);
}

NPath NPath::Temp()
{
    // Files the system puts in the temporary folder (device links, job
    // files) must not be open to other users of a shared temporary folder,
    // so the answer is a folder of this user's own below it, checked on
    // every call (qelfolders::UserTemporaryFolder).
    static std::mutex lock;
    static std::string chosen;
    std::lock_guard<std::mutex> guard(lock);
    if (!chosen.empty() && qelfolders::IsPrivateFolder(chosen))
        return NPath(chosen + "/", kUTF8);
    std::string base = Poco::Path::temp();
    std::string why;
    const std::string own = qelfolders::UserTemporaryFolder(base, why);
    if (!own.empty()) {
        chosen = own;
        return NPath(chosen + "/", kUTF8);
    }
    ULogFailure("NPath::Temp: " + why, EEXIST);
    // A folder that does not exist: whatever is written there fails instead
    // of landing in a shared place.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return NPath(base + "/qel-" + std::to_string(geteuid()) + ".unavailable/", kUTF8);
}

NPath NPath::Null()
{
    return NPath(Poco::Path::null(), kUTF8);
}

char NPath::Separator()
{
    return '/';
}

char NPath::PathSeparator()
{
    return ':';
}

NPath NPath::Documents()
{
    return specialFolder(qelfolders::kUserDomain, qelfolders::kDocumentsFolderType, false);
}

NPath NPath::Desktop()
{
    return specialFolder(qelfolders::kUserDomain, qelfolders::kDesktopFolderType, false);
}

NPath NPath::Preferences()
{
    return specialFolder(qelfolders::kUserDomain, qelfolders::kPreferencesFolderType, false);
}

NPath NPath::Logs()
{
    return specialFolder(qelfolders::kUserDomain, qelfolders::kLogsFolderType, false);
}

NPath NPath::SystemFonts()
{
    return specialFolder(qelfolders::kSystemDomain, qelfolders::kFontsFolderType, false);
}

NPath NPath::UserFonts()
{
    return specialFolder(qelfolders::kUserDomain, qelfolders::kFontsFolderType, false);
}

NPath NPath::SharedDocuments()
{
    return specialFolder(qelfolders::kLocalDomain, qelfolders::kSharedUserDataFolderType, true);
}

NPath NPath::ApplicationSupport()
{
    return specialFolder(qelfolders::kLocalDomain, qelfolders::kApplicationSupportFolderType, false);
}

// --- Aliases, file references and URLs ----------------------------------------

#ifdef __APPLE__

namespace {

// Makes an empty file at the path when nothing is there.
void createWhenMissing(const std::string& utf8)
{
    Poco::File file(utf8);
    if (!file.exists())
        file.createFile();
}

} // namespace

CFURLRef qelResolveBookmark(CFURLRef url, CFURLBookmarkResolutionOptions options)
{
    CFURLRef target = nullptr;
    CFErrorRef error = nullptr;
    if (CFDataRef bookmark = CFURLCreateBookmarkDataFromFile(kCFAllocatorDefault, url, &error)) {
        Boolean stale = false;
        CFErrorRef resolveError = nullptr;
        target = CFURLCreateByResolvingBookmarkData(kCFAllocatorDefault, bookmark, options, nullptr, nullptr,
                                                    &stale, &resolveError);
        if (resolveError)
            CFRelease(resolveError);
        CFRelease(bookmark);
    }
    if (error)
        CFRelease(error);
    return target;
}

NPath::NPath(const FSRef& ref)
{
    UInt8 buffer[1024];
    if (FSRefMakePath(&ref, buffer, sizeof buffer) == noErr)
        NString::Assign(reinterpret_cast<const char*>(buffer), kUTF8);
}

NPath::NPath(CFURLRef url)
{
    if (!url)
        return;
    CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
    if (!path)
        return;
    if (const char* utf8 = CFStringGetCStringPtr(path, kCFStringEncodingUTF8))
        NString::Assign(utf8, kUTF8);
    CFRelease(path);
}

FSRef NPath::ToFSRef(bool create) const
{
    FSRef ref = {};
    try {
        const std::string utf8 = Data(kUTF8);
        if (create)
            createWhenMissing(utf8);
        FSPathMakeRef(reinterpret_cast<const UInt8*>(utf8.c_str()), &ref, nullptr);
    } catch (const std::exception& e) {
        ULogFailure("path reference not made", e);
    }
    return ref;
}

CFURLRef NPath::ToCFURLRef(bool create) const
{
    try {
        const std::string utf8 = Data(kUTF8);
        if (create)
            createWhenMissing(utf8);
        const std::string text = "file://" + utf8;
        CFStringRef string =
            CFStringCreateWithCString(kCFAllocatorDefault, text.c_str(), kCFStringEncodingUTF8);
        if (!string)
            return nullptr;
        CFURLRef url = CFURLCreateWithString(kCFAllocatorDefault, string, nullptr);
        CFRelease(string);
        return url;
    } catch (...) {
        return nullptr;
    }
}

NPath& NPath::ResolveAlias()
{
    NPath copy(*this);
    const bool wasFolder = copy.IsDirectory();
    if (!wasFolder)
        copy.MakeDirectory();
    const int32_t n = copy.Depth();
    if (n >= 2)
        while (copy.Depth() > 1)
            copy.PopDirectory();
    bool changed = false;
    for (int32_t i = 1;; ++i) {
        if (CFURLRef url = copy.ToCFURLRef(false)) {
            if (CFURLRef target = qelResolveBookmark(url, kCFURLBookmarkResolutionWithoutMountingMask)) {
                copy = NPath(target);
                changed = true;
                CFRelease(target);
            }
            CFRelease(url);
        }
        if (i >= n)
            break;
        copy.Append((*this)[i]);
    }
    if (wasFolder)
        copy.MakeDirectory();
    if (changed)
        *this = copy;
    return *this;
}

#else

NPath& NPath::ResolveAlias()
{
    // Linux has no Finder aliases; symbolic links are the file system's own
    // business and are followed by it.
    return *this;
}

#endif
