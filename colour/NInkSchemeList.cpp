#include "NInkSchemeList.h"

#include "NMutex.h"
#include "NPath.h"
#include "QelFolderWalk.h"
#include "USubstitutionRecord.h"
#include "ULogFailure.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// A list and its mutex.
class NInkSchemeList::TOwn {
public:
    NMutex mutex;
    std::vector<std::unique_ptr<NInkScheme>> schemes;
};

namespace {

using TSchemes = NInkSchemeList::TOwn;

// The list this thread works on instead of the process's, or null.
thread_local TSchemes* tThreadList = nullptr;

// The list of this thread's calls: its own, else the process-wide one, made
// on first use and destroyed when the library goes.
TSchemes& shared()
{
    if (tThreadList)
        return *tThreadList;
    static TSchemes schemes;
    return schemes;
}

// The most bytes an ink scheme file is read to: far more than any scheme.
constexpr uint64_t kMaxSchemeBytes = uint64_t(16) << 20;

void leaveOut(const std::string& path, const std::string& why)
{
    ULogFailure("ink scheme file left out " + path, std::runtime_error(why));
}

// The scheme in `file`, or null (logged) when its bytes cannot be read.
std::unique_ptr<NInkScheme> readScheme(const std::string& path, const qelfolders::TReadFile& file, int engine)
{
    std::string bytes;
    if (const int error = file.ReadAll(bytes, kMaxSchemeBytes)) {
        leaveOut(path, error == EFBIG ? "it holds more than " + std::to_string(kMaxSchemeBytes) + " bytes"
                                      : std::string(std::strerror(error)));
        return nullptr;
    }
    std::istringstream input(bytes);
    return std::make_unique<NInkScheme>(NPath(path, NString::kEncodingUTF8), input, engine);
}

NString inkText(const NInkColor& ink, const char* key)
{
    NString text;
    ink.AttributeForKey(key, text);
    return text;
}

// The UTF-8 bytes as stored, cut to the field at a character boundary,
// zero-terminated.
void putStored(char* field, size_t size, const NString& text)
{
    const std::string& bytes = text.Data();
    const size_t count = USubstitutionRecord::FittingBytes(bytes, size - 1, NString::kEncodingUTF8);
    std::memcpy(field, bytes.data(), count);
    field[count] = '\0';
}

} // namespace

NInkSchemeList::TOwn* NInkSchemeList::NewOwn()
{
    return new TOwn;
}

void NInkSchemeList::DeleteOwn(TOwn* own)
{
    delete own;
}

NInkSchemeList::TOwn* NInkSchemeList::SetThreadList(TOwn* own)
{
    TOwn* const previous = tThreadList;
    tThreadList = own;
    return previous;
}

int32_t NInkSchemeList::LoadFolder(const char* folder, int engine)
{
    if (!folder)
        return kErrFolder;
    try {
        Clear();
        TSchemes& list = shared();
        return WalkFolder(folder, engine, [&list](std::unique_ptr<NInkScheme> scheme) {
            if (!scheme->Valid())
                return;
            NAutoMutexLock lock(&list.mutex);
            list.schemes.push_back(std::move(scheme));
        });
    } catch (const std::exception& e) {
        ULogFailure("ink scheme folder not walked", e);
        return kErrFolder;
    }
}

int32_t NInkSchemeList::WalkFolder(const char* folder, int engine,
                                   const std::function<void(std::unique_ptr<NInkScheme> scheme)>& found)
{
    // Walked from descriptors, every file read through the one opened: a
    // link in the folder (one a ticket's writer put there towards someone's
    // home) is never followed, nor anything below it read. The links of the
    // folder's own path are resolved once, as a file's are.
    const std::string root =
        qelfolders::CanonicalPath(NPath(NString(folder)).Absolute().Data(NString::kEncodingUTF8));
    qelfolders::TFolderWalk walk;
    walk.wanted = [](const std::string& name) {
        return NPath(name, NString::kEncodingUTF8).GetExtension().CompareNoCase("xml") == 0;
    };
    walk.read = [&](const std::string& path, const qelfolders::TReadFile& file) {
        if (auto scheme = readScheme(path, file, engine))
            found(std::move(scheme));
    };
    walk.skipped = leaveOut;
    std::string reason;
    if (qelfolders::WalkFolderWithoutLinks(root, walk, reason) != 0) {
        ULogFailure("ink scheme folder not walked " + root, std::runtime_error(reason));
        return -1;
    }
    return 0;
}

NInkScheme* NInkSchemeList::CopyByName(const NString& name)
{
    TSchemes& list = shared();
    NAutoMutexLock lock(&list.mutex);
    for (const auto& scheme : list.schemes) {
        NString own;
        if (scheme->AttributeForKey("Name", own) && own.CompareNoCase(name) == 0)
            return new NInkScheme(*scheme);
    }
    return nullptr;
}

size_t NInkSchemeList::Size()
{
    TSchemes& list = shared();
    NAutoMutexLock lock(&list.mutex);
    return list.schemes.size();
}

void NInkSchemeList::Clear()
{
    TSchemes& list = shared();
    NAutoMutexLock lock(&list.mutex);
    list.schemes.clear();
}

void NInkSchemeList::Information(const NInkScheme& scheme, qelTypes::TRipInkColors& table)
{
    using T = qelTypes::TRipInkColors;
    table.count = 0;
    int space = 0;
    if (scheme.AttributeForKey("Space", &space))
        table.colorSpace = static_cast<uint16_t>(space);
    const unsigned inks = std::min<unsigned>(scheme.Size(), T::kMaxInks);
    for (unsigned i = 0; i < inks; ++i) {
        const NInkColor ink = scheme[i];
        const int n = table.count;
        int id = 0;
        if (ink.AttributeForKey("ID", &id))
            table.ids[n] = static_cast<uint8_t>(id & 0xFF);
        putStored(table.shortNames[n], T::kShortNameSize, inkText(ink, "ShortName"));
        putStored(table.longNames[n], T::kLongNameSize, inkText(ink, "LongName"));
        inkText(ink, "RGB").FilterColorValue(table.colors[n], 3);
        int position = 0;
        table.positions[n] =
            ink.AttributeForKey("ChromundPosition", &position) ? static_cast<uint8_t>(position & 0xFF) : T::kNoPosition;
        table.count = static_cast<int16_t>(n + 1);
    }
}
