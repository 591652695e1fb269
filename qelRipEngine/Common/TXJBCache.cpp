#include "TXJBCache.h"

#include "DataObjects/NRipErrorBoundary.h"
#include "NException.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Byte for byte: on a file system that tells letter cases apart, "a.xjb"
// and "A.xjb" are two containers with two folders.
bool samePath(const NPath& a, const NPath& b)
{
    return a.Data(NString::kEncodingUTF8) == b.Data(NString::kEncodingUTF8);
}

} // namespace

TXJBCache& TXJBCache::Process()
{
    static TXJBCache cache;
    return cache;
}

void TXJBCache::Push(const NPath& container, const NPath& folder, void*, void*, void*)
{
    std::lock_guard<std::mutex> hold(_lock);
    try {
        for (const auto& item : _items)
            if (samePath(item->container, container)) {
                ++item->useCount;
                return;
            }
        auto item = std::make_unique<TXJBItemsCache>(container, folder);
        item->useCount = 1;
        _items.push_back(std::move(item));
    } catch (const std::exception& exc) {
        HandleCaught(exc);
    }
}

void TXJBCache::Pop(const NPath& container)
{
    std::lock_guard<std::mutex> hold(_lock);
    for (const auto& item : _items)
        if (samePath(item->container, container)) {
            if (item->useCount > 0)
                --item->useCount;
            return;
        }
}

void TXJBCache::_remove(const NPath& folder)
{
    std::string path = folder.Data(NString::kEncodingUTF8);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    if (error || status.type() == std::filesystem::file_type::not_found)
        return;
    if (status.type() != std::filesystem::file_type::directory)
        throw QelRuntimeException("Container folder " + path + " is not a folder and is left", 0);
    std::filesystem::remove_all(path, error);
    if (error)
        throw QelRuntimeException("Container folder " + path + " cannot be removed: " + error.message(), 0);
}

int32_t TXJBCache::Flush(const NPath* container)
{
    std::lock_guard<std::mutex> hold(_lock);
    try {
        for (auto at = _items.begin(); at != _items.end();) {
            TXJBItemsCache& item = **at;
            if (container && !samePath(item.container, *container)) {
                ++at;
                continue;
            }
            if (item.useCount > 0) {
                // In use: the last Pop and a later flush take it.
                if (container)
                    return 0;
                ++at;
                continue;
            }
            if (!item.folder.Empty())
                _remove(item.folder);
            at = _items.erase(at);
            if (container)
                return 0;
        }
        return 0;
    } catch (const std::exception& exc) {
        HandleCaught(exc);
    }
    return -1;
}

int32_t TXJBCache::UseCount(const NPath& container) const
{
    std::lock_guard<std::mutex> hold(_lock);
    for (const auto& item : _items)
        if (samePath(item->container, container))
            return item->useCount;
    return -1;
}

size_t TXJBCache::Size() const
{
    std::lock_guard<std::mutex> hold(_lock);
    return _items.size();
}
