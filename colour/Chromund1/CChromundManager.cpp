#include "CChromundManager.h"

#include "ChromundConfigs.h"
#include "QelFolders.h"
#include "ULogFailure.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

void copyInto(char* field, size_t room, const char* text)
{
    std::strncpy(field, text ? text : "", room - 1);
    field[room - 1] = 0;
}

// Makes the folder and its missing parents, the last ones private to the
// user; true when it is a folder of the user's that others cannot write.
bool privateFolder(const std::string& folder)
{
    for (size_t at = 1; at <= folder.size(); ++at)
        if (at == folder.size() || folder[at] == '/') {
            const std::string part = folder.substr(0, at);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 022) == 0;
}

} // namespace

CChromundManager::CChromundManager()
{
    try {
        Init();
    } catch (const std::exception& e) {
        ULogFailure("separation engine configuration not read", e);
    } catch (int32_t code) {
        ULogFailure("separation engine configuration not read", code);
    }
}

CChromundManager::~CChromundManager()
{
    _cache.reset();
    _filter.reset();
    _engine.reset();
}

std::string CChromundManager::DefaultCacheFolder()
{
    std::string folder;
    if (qelfolders::FindFolder(qelfolders::kLocalDomain, qelfolders::kApplicationSupportFolderType, false,
                               folder) != 0)
        return std::string();
    return folder + "/Quorvex Software/Chromund/Cache";
}

void CChromundManager::Init()
{
    _engine.reset();
    _cache.reset();
    _filter.reset();
    SetTemporaryFolder(DefaultCacheFolder().c_str());
    _flags = 0;
    _notify = nullptr;
    _user = 0;
    _baseConfig[0] = 0;
    _extraParams[0] = 0;
}

void CChromundManager::_dropFilter()
{
    _cache.reset();
    _filter.reset();
}

void CChromundManager::SetFilter(CChromundIF* filter)
{
    if (filter == _filter.get())
        return;
    _dropFilter();
    _filter.reset(filter);
}

void CChromundManager::SetDataContainer(CChromund* engine)
{
    if (engine != _engine.get())
        _engine.reset(engine);
}

long CChromundManager::SetPreferences(const char* base, const char* extra, TNotifyFn notify, unsigned long user)
{
    if (!base)
        return -1;
    long result = 0;
    try {
        _dropFilter();
        _filter = std::make_unique<CChromundIF>();
        _engine = std::make_unique<CChromund>();
        _filter->SetContainer(_engine.get());

        const std::string path(base);
        const size_t slash = path.find_last_of('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        const size_t dot = name.find_last_of('.');
        if (dot == std::string::npos || dot + 1 == name.size()) {
            const std::string builtIn = dot == std::string::npos ? name : name.substr(0, dot);
            long length = 0;
            if (!GetCfgByName(builtIn.c_str(), &length, nullptr))
                throw -1L;
            std::vector<char> text(static_cast<size_t>(length) + 1, 0);
            if (!GetCfgByName(builtIn.c_str(), &length, text.data()))
                throw -1L;
            result = _engine->LoadFromStream(text.data(), static_cast<unsigned long>(length));
        } else {
            result = _engine->LoadFromFile(path);
        }
        if (result == 0 && extra)
            result = _engine->LoadFromStream(extra, std::strlen(extra));
        // Channel numbers the pixel filter cannot hold are refused here,
        // before any pixel is separated with them.
        if (result == 0)
            result = _engine->CheckChannels();
        if (result == 0) {
            _notify = notify;
            _user = user;
            if (_flags & 1)
                result = _prepareCache(base, extra);
        }
    } catch (long code) {
        result = code;
    } catch (...) {
        result = -1;
    }
    if (result != 0) {
        _dropFilter();
        _engine.reset();
    }
    return result;
}

long CChromundManager::_prepareCache(const char* base, const char* extra)
{
    const long channels = std::min<long>(_engine->GetChannels(), CChromund::kMaxChannels);
    if (channels <= 0 || _temporaryFolder.empty())
        return 0;
    const uint64_t size = uint64_t(channels) * CChromundCache::kEntries;
    const std::string file = _temporaryFolder + "/" + ChromundCacheFileName(base, extra);
    auto cache = std::make_unique<CChromundCache>();
    // A file of another size is no table of these settings: it is rebuilt.
    if (!cache->Load(file, size)) {
        unsigned long tableSize = 0;
        GenerateCacheData(&tableSize, nullptr);
        std::vector<uint8_t> table(tableSize);
        GenerateCacheData(&tableSize, table.data());
        cache->SetSize(size);
        if (long result = RGB8ToMultichannel(table.data(), cache->GetPtrData(),
                                             static_cast<uint32_t>(CChromundCache::kEntries)))
            return result;
        // Kept only in the user's own folder; a cache that cannot be saved
        // still serves this preparation.
        if (privateFolder(_temporaryFolder))
            cache->Save(file);
    }
    _cache = std::make_unique<CChromundCacheContainer>();
    _cache->SetEntrySize(static_cast<uint32_t>(channels));
    _cache->SetCache(cache.release());
    _filter->SetCacheContainer(_cache.get());
    return 0;
}

long CChromundManager::GetPreferences(char* base, char* extra, TNotifyFn, unsigned long) const
{
    if (base)
        std::strcpy(base, _baseConfig);
    if (extra)
        std::strcpy(extra, _extraParams);
    return 0;
}

long CChromundManager::RGB2Multichannel(uint8_t r, uint8_t g, uint8_t b, uint8_t* output)
{
    if (!output)
        return -1;
    const uint8_t rgb[3] = {r, g, b};
    return RGB8ToMultichannel(rgb, output, 1);
}

namespace {

// The checks both depths share around the filter's separation.
template <typename T, typename Separate>
long separateWith(CChromundIF* filter, const T* source, T* destination, uint32_t count, Separate separate)
{
    if (!source || !destination || !count)
        return -1;
    if (!filter)
        return 0;
    try {
        uint32_t processed = 0;
        return separate(*filter, processed);
    } catch (...) {
        return -108;
    }
}

} // namespace

long CChromundManager::RGB8ToMultichannel(const uint8_t* source, uint8_t* destination, uint32_t count)
{
    return separateWith(_filter.get(), source, destination, count, [&](CChromundIF& filter, uint32_t& processed) {
        return filter.RGBToMultichannel(source, destination, count, count, &processed, _notify, _user);
    });
}

long CChromundManager::RGB16ToMultichannel(const uint16_t* source, uint16_t* destination, uint32_t count)
{
    return separateWith(_filter.get(), source, destination, count, [&](CChromundIF& filter, uint32_t& processed) {
        return filter.RGB16ToMultichannel(source, destination, count, count, &processed, _notify, _user);
    });
}

void CChromundManager::SetTemporaryFolder(const char* folder)
{
    _temporaryFolder.assign(folder ? folder : "");
    if (_temporaryFolder.size() > 511)
        _temporaryFolder.resize(511);
}

bool CChromundManager::GetTemporaryFolder(char* output, long size) const
{
    if (!output || static_cast<long>(_temporaryFolder.size()) >= size)
        return false;
    std::memcpy(output, _temporaryFolder.c_str(), _temporaryFolder.size() + 1);
    return true;
}

long CChromundManager::GetChannels() const
{
    return _engine ? _engine->GetChannels() : 0;
}

bool CChromundManager::GetCacheFileName(const char* base, const char* extra, char* output, long size) const
{
    const std::string name = ChromundCacheFileName(base, extra);
    if (!output || static_cast<long>(name.size()) >= size)
        return false;
    std::memcpy(output, name.c_str(), name.size() + 1);
    return true;
}

bool CChromundManager::EnumCfgs(TEnumFn function, void* user) const
{
    if (!function)
        return false;
    for (size_t i = 0; i < kChromundConfigCount; ++i)
        function(ChromundConfigs()[i].name, user);
    return true;
}

bool CChromundManager::GetCfgByName(const char* name, long* length, char* output) const
{
    if (!name)
        return false;
    for (size_t i = 0; i < kChromundConfigCount; ++i) {
        const TChromundConfig& config = ChromundConfigs()[i];
        if (std::strcmp(config.name, name) != 0)
            continue;
        const long size = static_cast<long>(std::strlen(config.text));
        if (!output) {
            if (length)
                *length = size;
        } else if (length && *length >= size) {
            std::memcpy(output, config.text, static_cast<size_t>(size));
        }
        return true;
    }
    return false;
}

void CChromundManager::setBaseConfig(const char* text)
{
    copyInto(_baseConfig, sizeof _baseConfig, text);
}

void CChromundManager::setExtraParams(const char* text)
{
    copyInto(_extraParams, sizeof _extraParams, text);
}

void CChromundManager::getBaseConfig(char* buffer) const
{
    if (buffer && std::strlen(buffer) >= std::strlen(_baseConfig))
        std::strcpy(buffer, _baseConfig);
}

void CChromundManager::getExtraParams(char* buffer) const
{
    if (buffer && std::strlen(buffer) >= std::strlen(_extraParams))
        std::strcpy(buffer, _extraParams);
}

bool CChromundManager::GenerateCacheData(unsigned long* size, uint8_t* table) const
{
    if (!table) {
        if (size)
            *size = 50331648;
        return true;
    }
    ChromundCacheColours(table);
    return true;
}
