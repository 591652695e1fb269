#include "NInkSchemeList.h"

#include "NFile.h"
#include "NMutex.h"
#include "NPath.h"
#include "USubstitutionRecord.h"
#include "ULogFailure.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The process-wide list and its mutex, made on first use and destroyed when
// the library goes.
struct TSchemes {
    NMutex mutex;
    std::vector<std::unique_ptr<NInkScheme>> schemes;
};

TSchemes& shared()
{
    static TSchemes schemes;
    return schemes;
}

struct TWalk {
    int engine;
};

int32_t readScheme(const NFile& entry, void* data)
{
    const int engine = static_cast<TWalk*>(data)->engine;
    TSchemes& list = shared();
    NAutoMutexLock lock(&list.mutex);
    try {
        const NPath& path = entry.Path();
        if (path.GetExtension().CompareNoCase("xml") != 0)
            return 0;
        auto scheme = std::make_unique<NInkScheme>(path, engine);
        if (scheme->Valid())
            list.schemes.push_back(std::move(scheme));
    } catch (const std::exception& e) {
        // A file that cannot be read leaves no entry and the walk goes on.
        ULogFailure(std::string("ink scheme file left out ") + entry.Path().Data(NString::kEncodingUTF8), e);
    }
    return 0;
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

int32_t NInkSchemeList::LoadFolder(const char* folder, int engine)
{
    if (!folder)
        return kErrFolder;
    try {
        Clear();
        TWalk walk{engine};
        NDirectoryIterator iterator(readScheme, false);
        return iterator.Iterate(NFile(folder), true, &walk, -1);
    } catch (...) {
        return kErrFolder;
    }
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
