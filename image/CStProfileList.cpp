#include "CStProfileList.h"

#include "CList.h"
#include "CNewDataController.h"
#include "NFile.h"
#include "NPath.h"
#include "ULogFailure.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <filesystem>
#include <system_error>

namespace {

// "/proc/self/fd/<n>", with or without the UTF-8 mark.
bool isDescriptorPath(const std::string& text)
{
    return NString::RemoveBOMEncoding(text).rfind("/proc/self/fd/", 0) == 0;
}

} // namespace

int CStProfileList::mRefCount = 0;
bool CStProfileList::mScanDone = false;
bool CStProfileList::mHideBuiltins = false;
CNewDataController* CStProfileList::mMemCTRL = nullptr;
CList* CStProfileList::mRGBProfileList = nullptr;
CList* CStProfileList::mCMYKProfileList = nullptr;
CList* CStProfileList::mGrayProfileList = nullptr;
CList* CStProfileList::mLabProfileList = nullptr;
CList* CStProfileList::mChromundProfileList = nullptr;

namespace {

constexpr int kListCount = 5;
constexpr uint32_t kEnumerateMask = 0x070000F9;

// Texts the framework hands out are UTF-8 without a mark.
NString fromFramework(const char* text)
{
    return NString(text, NString::kEncodingUTF8);
}

// Upper-case UTF-8 bytes: the form every comparison of this list uses.
std::string folded(const NString& text)
{
    NString copy(text.Data(NString::kEncodingUTF8), NString::kEncodingUTF8);
    copy.Uppercase();
    return copy.Data(NString::kEncodingUTF8);
}

std::string fileNamePart(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int classCode(uint32_t flag)
{
    switch (flag) {
    case 0x01000000: return 0;
    case 0x02000000: return 1;
    case 0x04000000: return 2;
    case 0x08000000: return 3;
    case 0x10000000: return 5;
    case 0x20000000: return 4;
    case 0x40000000: return 6;
    case 0x7F000000: return 255;
    default: return -1;
    }
}

TProfileDesc* entryAt(CList* list, int position)
{
    TProfileDesc* entry = nullptr;
    list->GetItem(position, &entry);
    return entry;
}

struct TBuiltinEntry {
    int list;
    const char* path;
    const char* name;
    int16_t space;
    uint8_t profileClass;
    uint32_t checksum;
};

const TBuiltinEntry kBuiltins[] = {
    {0, "@sRGB", "Generic sRGB Profile", 0, 1, 0x182EA552},
    {0, "@sRGB", "sRGB IEC61966-2.1", 0, 1, 0x182EA552},
    {0, "@ProPhotoRGB", "ProPhoto RGB", 0, 1, 0x2AA0333F},
    {1, "@EuroscaleCoated", "Generic CMYK Profile", 2, 4, 0x674A36C3},
    {1, "@EuroscaleCoated", "Euroscale Coated v2", 2, 4, 0x674A36C3},
    {2, "@GRAY", "Generic Gray Profile", 4, 1, 0x790FCBDE},
    {3, "@CIELAB", "Generic Lab Profile", 3, 4, 0xE5263EAF},
};

// A built-in profile of the framework, by its key or its checksum.
bool isBuiltin(const TProfileDesc& descriptor)
{
    if (descriptor.path.Data(NString::kEncodingUTF8).starts_with('@'))
        return true;
    for (const TBuiltinEntry& b : kBuiltins)
        if (descriptor.checksum == b.checksum)
            return true;
    return false;
}

void append(CList* list, const TProfileDesc& descriptor)
{
    TProfileDesc* copy = new TProfileDesc(descriptor);
    if (list->AddItems(&copy, 1) < 0)
        delete copy;
}

int enumerated(qelCMM_Profile profile, const char* path, void*)
{
    TProfileDesc descriptor;
    if (CStProfileList::DescribeProfile(profile, fromFramework(path ? path : ""), false, descriptor) == 0)
        CStProfileList::AddProfileDescriptor(descriptor, false);
    return 0;
}

} // namespace

CStProfileList::CStProfileList(bool scan)
{
    if (mRefCount == 0) {
        _seed();
        if (scan)
            FillAllProfileList();
    }
    ++mRefCount;
}

CStProfileList::~CStProfileList()
{
    if (--mRefCount == 0)
        _freeAll();
}

CList* CStProfileList::_listOf(int index)
{
    switch (index) {
    case 0: return mRGBProfileList;
    case 1: return mCMYKProfileList;
    case 2: return mGrayProfileList;
    case 3: return mLabProfileList;
    case 4: return mChromundProfileList;
    default: return nullptr;
    }
}

CList* CStProfileList::_listForSpace(int16_t space)
{
    switch (space) {
    case 0: return mRGBProfileList;
    case 2: return mCMYKProfileList;
    case 3: return mLabProfileList;
    case 4: return mGrayProfileList;
    default: return nullptr;
    }
}

void CStProfileList::_seed()
{
    if (!mMemCTRL)
        mMemCTRL = new CNewDataController();
    CList** lists[kListCount] = {&mRGBProfileList, &mCMYKProfileList, &mGrayProfileList, &mLabProfileList,
                                 &mChromundProfileList};
    for (int i = 0; i < kListCount; ++i) {
        if (*lists[i])
            continue;
        *lists[i] = new CList(mMemCTRL, sizeof(TProfileDesc*));
        for (const TBuiltinEntry& b : kBuiltins) {
            if (b.list != i)
                continue;
            TProfileDesc d;
            d.path = NString(b.path, NString::kEncodingUTF8);
            d.name = NString(b.name, NString::kEncodingUTF8);
            d.colorSpace = b.space;
            d.profileClass = b.profileClass;
            d.checksum = b.checksum;
            append(*lists[i], d);
        }
        if (i == 0) {
            qelCMM_Profile monitor = qelCMM_LoadMonitorProfile();
            char name[256] = {}, path[512] = {};
            if (monitor && qelCMM_GetProfileInformation(monitor, qelCMM_InfoDescription, name, sizeof name) == 0 &&
                qelCMM_GetProfileInformation(monitor, qelCMM_InfoPath, path, sizeof path) == 0) {
                TProfileDesc d;
                d.path = fromFramework(path);
                d.name = fromFramework(name);
                d.colorSpace = 0;
                d.profileClass = 1;
                d.checksum = qelCMM_ChecksumProfile(monitor);
                append(*lists[i], d);
            }
            qelCMM_CloseProfile(&monitor);
        }
    }
}

void CStProfileList::_freeAll()
{
    for (int i = 0; i < kListCount; ++i) {
        CList* list = _listOf(i);
        if (!list)
            continue;
        for (int p = 0; p < list->CountItems(); ++p)
            delete entryAt(list, p);
        delete list;
    }
    mRGBProfileList = mCMYKProfileList = mGrayProfileList = mLabProfileList = mChromundProfileList = nullptr;
    delete mMemCTRL;
    mMemCTRL = nullptr;
    mScanDone = false;
}

int CStProfileList::CountEntries(int index)
{
    CList* list = _listOf(index);
    return list ? list->CountItems() : 0;
}

bool CStProfileList::GetEntry(int index, int position, TProfileDesc& out)
{
    CList* list = _listOf(index);
    if (!list || position < 0 || position >= list->CountItems())
        return false;
    out = *entryAt(list, position);
    return true;
}

int CStProfileList::DescribeProfile(qelCMM_Profile profile, const NString& path, bool raw, TProfileDesc& out)
{
    static const int16_t kSpaces[] = {0, 4, 3, 0, 2};
    TProfileDesc d;
    int32_t index = 0;
    if (int err = qelCMM_GetProfileInformation(profile, qelCMM_InfoSpace, &index, sizeof index))
        return err;
    if (index < 0 || index > 4)
        return -1;
    d.colorSpace = kSpaces[index];
    char name[256] = {};
    if (int err = qelCMM_GetProfileInformation(profile, qelCMM_InfoDescription, name, sizeof name))
        return err;
    d.name = fromFramework(name);
    if (!path.Empty()) {
        d.path = path;
    } else {
        char reported[512] = {};
        if (qelCMM_GetProfileInformation(profile, qelCMM_InfoPath, reported, sizeof reported) == 0)
            d.path = fromFramework(reported);
    }
    uint32_t flag = 0;
    if (int err = qelCMM_GetProfileInformation(profile, qelCMM_InfoClass, &flag, sizeof flag))
        return err;
    const int code = classCode(flag);
    if (code < 0)
        return -1;
    d.profileClass = static_cast<uint8_t>(code);
    d.checksum = qelCMM_ChecksumProfile(profile);
    if (raw) {
        uint64_t size = 0;
        const void* address = nullptr;
        if (qelCMM_GetProfileInformation(profile, qelCMM_InfoDataSize, &size, sizeof size) == 0 &&
            qelCMM_GetProfileInformation(profile, qelCMM_InfoDataAddress, &address, sizeof address) == 0 &&
            address && size <= UINT32_MAX)
            d.TakeCopyOf(address, static_cast<uint32_t>(size));
    }
    out = d;
    return 0;
}

void CStProfileList::FillAllProfileList()
{
    if (mScanDone || !mRGBProfileList)
        return;
    qelCMM_EnumerateProfiles(nullptr, kEnumerateMask, enumerated, nullptr);
    NPath adobe(NPath::ApplicationSupport(), "Adobe/Color/");
    try {
        NFile(adobe.Data(NString::kEncodingUTF8), NString::kEncodingUTF8).CreateFolders();
    } catch (const std::exception& e) {
        ULogFailure("profile folder not made", e);
    }
    qelCMM_EnumerateProfiles(adobe.Data(NString::kEncodingUTF8).c_str(), kEnumerateMask, enumerated, nullptr);
    mScanDone = true;
}

bool CStProfileList::AddProfileDescriptor(TProfileDesc descriptor, bool printScheme)
{
    CList* list = printScheme ? mChromundProfileList : _listForSpace(descriptor.colorSpace);
    if (!list)
        return false;
    // A profile read through a descriptor's path is kept under the path of
    // the file the descriptor was opened for, never under that number.
    if (isDescriptorPath(descriptor.path.Data(NString::kEncodingUTF8))) {
        std::error_code error;
        const std::filesystem::path opened = std::filesystem::read_symlink(
            NString::RemoveBOMEncoding(descriptor.path.Data(NString::kEncodingUTF8)), error);
        if (error || opened.empty() || opened.native()[0] != '/')
            return false;
        descriptor.path = NString(opened.string(), NString::kEncodingUTF8);
    }
    for (int p = 0; p < list->CountItems(); ++p)
        if (entryAt(list, p)->checksum == descriptor.checksum)
            return false;
    // The list frees what its entries hold, so it keeps its own copy of any
    // bytes it did not make itself (the caller's memory, or a block shared
    // with another entry).
    if (descriptor.hasRawData && descriptor.rawData)
        descriptor.TakeCopyOf(descriptor.rawData, descriptor.rawSize);
    else
        descriptor.ClearRawData();
    append(list, descriptor);
    return true;
}

bool CStProfileList::_search(const std::string& key, int mode, TProfileDesc& out, uint64_t mask)
{
    if (mode < 0 || mode > 4)
        return false;
    const std::string upper = folded(NString(key));
    // A descriptor's path names whatever file the descriptor is when it is
    // opened, another job's perhaps: no entry answers for it.
    const bool byPath = (mode == kByFileName || mode == kByFullPath) && !isDescriptorPath(key);
    uint64_t wanted = 0;
    if (mode == kByChecksum) {
        char* end = nullptr;
        wanted = std::strtoull(NString(key).Data(NString::kEncodingUTF8).c_str(), &end, 10);
    }
    for (int i = 0; i < kListCount; ++i) {
        CList* list = _listOf(i);
        if (!(mask & (uint64_t(1) << i)) || !list)
            continue;
        for (int p = 0; p < list->CountItems(); ++p) {
            TProfileDesc* entry = entryAt(list, p);
            if (mHideBuiltins && isBuiltin(*entry))
                continue;
            bool match = false;
            switch (mode) {
            case kByName: match = folded(entry->name) == upper; break;
            case kByFileName:
                match = byPath && fileNamePart(folded(entry->path)) == upper;
                break;
            case kByFullPath:
                match = byPath && folded(entry->path) == upper;
                break;
            case kByNameWithData:
                if (folded(entry->name) != upper)
                    break;
                if (!entry->hasRawData) {
                    qelCMM_Profile h = qelCMM_LoadProfileFromFile(entry->path.DataBOM(NString::kEncodingUTF8).c_str());
                    uint64_t size = 0;
                    const void* address = nullptr;
                    if (h && qelCMM_GetProfileInformation(h, qelCMM_InfoDataSize, &size, sizeof size) == 0 &&
                        qelCMM_GetProfileInformation(h, qelCMM_InfoDataAddress, &address, sizeof address) == 0 &&
                        address && size <= UINT32_MAX)
                        entry->TakeCopyOf(address, static_cast<uint32_t>(size));
                    qelCMM_CloseProfile(&h);
                }
                match = entry->hasRawData;
                break;
            case kByChecksum: match = entry->checksum == wanted; break;
            }
            if (match) {
                out = *entry;
                return true;
            }
        }
    }
    if (mode > kByFullPath)
        return false;
    // Nothing listed: ask the framework, with the key exactly as given.
    const char* text = key.c_str();
    qelCMM_Profile h = qelCMM_LoadProfileFromName(text, 0);
    if (!h)
        h = qelCMM_LoadProfileFromFileName(text, 0);
    if (!h)
        h = qelCMM_LoadProfileFromFile(text);
    if (!h)
        return false;
    TProfileDesc found;
    const bool described = DescribeProfile(h, NString(), false, found) == 0;
    qelCMM_CloseProfile(&h);
    if (!described || (mHideBuiltins && isBuiltin(found)))
        return false;
    AddProfileDescriptor(found, false);
    out = found;
    return true;
}

bool CStProfileList::SeachProfileDescriptor(const std::string& key, int mode, TProfileDesc& out, uint64_t mask)
{
    return _search(key, mode, out, mask);
}

bool CStProfileList::_lookup(const std::string& key, int mode, TProfileDesc& out, bool rescan, uint64_t mask)
{
    if (_search(key, mode, out, mask))
        return true;
    if (mScanDone || !rescan)
        return false;
    FillAllProfileList();
    return _search(key, mode, out, mask);
}

bool CStProfileList::GetProfileItemByName(const char* name, TProfileDesc& out, bool rescan, uint64_t mask)
{
    return GetProfileItemByName(NString(name).DataBOM(), out, rescan, mask);
}

bool CStProfileList::GetProfileItemByName(const std::string& name, TProfileDesc& out, bool rescan, uint64_t mask)
{
    static const char* const kAliases[][2] = {{"@sRGB", "Generic sRGB Profile"},
                                              {"@EuroscaleCoated", "Generic CMYK Profile"},
                                              {"@GRAY", "Generic Gray Profile"}};
    const NString text(name);
    for (const auto& alias : kAliases)
        if (text.Compare(alias[0]) == 0)
            return _lookup(NString(alias[1]).DataBOM(), kByName, out, rescan, mask);
    return _lookup(name, kByName, out, rescan, mask);
}

bool CStProfileList::GetProfileItemByFileName(const char* fileName, TProfileDesc& out, bool rescan,
                                              uint64_t mask)
{
    return _lookup(NString(fileName).DataBOM(), kByFileName, out, rescan, mask);
}

namespace {

NString absoluteAgainst(const char* path, const char* baseFolder)
{
    const NString text(path);
    if (!baseFolder || !*baseFolder || text.Empty() || text[0] == '/' || text[0] == '@')
        return text;
    const NPath absolute = NPath(text).Absolute(NPath(baseFolder));
    return NString(absolute.Data(NString::kEncodingUTF8), NString::kEncodingUTF8);
}

} // namespace

bool CStProfileList::GetProfileItemByFullPath(const char* path, TProfileDesc& out, const char* baseFolder,
                                              bool rescan, uint64_t mask)
{
    const NString absolute = absoluteAgainst(path, baseFolder);
    if (_lookup(absolute.DataBOM(), kByFullPath, out, rescan, mask))
        return true;
    TProfileDesc fromFile;
    if (!GetProfileFromFile(absolute.DataBOM(NString::kEncodingUTF8).c_str(), fromFile))
        return false;
    out = fromFile;
    AddProfileDescriptor(fromFile, false);
    return true;
}

bool CStProfileList::GetProfileItemByChecksum(uint32_t checksum, TProfileDesc& out, bool rescan, uint64_t mask)
{
    return _lookup(std::to_string(checksum), kByChecksum, out, rescan, mask);
}

bool CStProfileList::GetProfileRawContentByName(const char* name, TProfileDesc& out, bool rescan, uint64_t mask)
{
    return _lookup(NString(name).DataBOM(), kByNameWithData, out, rescan, mask);
}

bool CStProfileList::GetProfileFromFile(const char* path, TProfileDesc& out)
{
    const NString text(path);
    qelCMM_Profile h = qelCMM_LoadProfileFromFile(text.DataBOM(NString::kEncodingUTF8).c_str());
    if (!h)
        return false;
    TProfileDesc d;
    const int err = DescribeProfile(h, text, false, d);
    qelCMM_CloseProfile(&h);
    if (err)
        return false;
    out = d;
    return true;
}

bool CStProfileList::GetProfileFromFile(const char* path, TProfileDesc& out, const char* baseFolder)
{
    const NString absolute = absoluteAgainst(path, baseFolder);
    return GetProfileFromFile(absolute.DataBOM(NString::kEncodingUTF8).c_str(), out);
}

bool CStProfileList::GetProfileFromHandle(qelCMM_Profile profile, TProfileDesc& out, bool raw)
{
    return profile && DescribeProfile(profile, NString(), raw, out) == 0;
}

bool CStProfileList::OpenProfileFromMem(const void* bytes, uint32_t size, TProfileDesc* out, qelCMM_Profile* handle)
{
    if (!bytes || !size || !out)
        return false;
    qelCMM_Profile h = qelCMM_LoadProfileFromBuffer(bytes, size);
    if (!h)
        return false;
    TProfileDesc d;
    if (DescribeProfile(h, NString(), false, d) != 0) {
        qelCMM_CloseProfile(&h);
        return false;
    }
    // The caller's bytes, not a copy: the descriptor does not keep them alive.
    d.rawData = bytes;
    d.rawSize = size;
    d.hasRawData = true;
    *out = d;
    if (handle)
        *handle = h;
    else
        qelCMM_CloseProfile(&h);
    return true;
}

bool CStProfileList::GetMonitorProfileName(char* buffer, size_t size)
{
    qelCMM_Profile h = qelCMM_LoadMonitorProfile();
    int err = -1;
    if (h) {
        char name[256] = {};
        err = qelCMM_GetProfileInformation(h, qelCMM_InfoDescription, name, sizeof name);
        if (err == 0 && buffer && size) {
            std::strncpy(buffer, name, size - 1);
            buffer[size - 1] = 0;
        }
        qelCMM_CloseProfile(&h);
    }
    if (err != 0) {
        std::printf("CStProfileList::GetMonitorProfileName error: %d\n", err);
        std::fflush(stdout);
        return false;
    }
    return true;
}

bool CStProfileList::GetMonitorProfilePath(char*, size_t)
{
    std::printf("CStProfileList::GetMonitorProfilePath error: %d\n", 1);
    std::fflush(stdout);
    return false;
}
