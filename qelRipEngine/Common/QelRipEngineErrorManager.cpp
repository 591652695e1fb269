#include "QelRipEngineErrorManager.h"

#include <algorithm>

QelRipEngineErrorHandler* QelRipEngineErrorManager::Register(uint64_t key, qelRE_ErrorHandlerCB callback,
                                                             void* userData, bool log)
{
    auto handler = std::make_unique<QelRipEngineErrorHandler>(callback, userData, log);
    QelRipEngineErrorHandler* raw = handler.get();
    std::lock_guard<std::mutex> lock(_mutex);
    _handlers[key].push_back(std::move(handler));
    return raw;
}

QelRipEngineErrorHandler* QelRipEngineErrorManager::First(uint64_t key)
{
    std::lock_guard<std::mutex> lock(_mutex);
    auto found = _handlers.find(key);
    if (found == _handlers.end() || found->second.empty())
        return nullptr;
    return found->second.front().get();
}

bool QelRipEngineErrorManager::Remove(uint64_t key, QelRipEngineErrorHandler* handler)
{
    std::unique_ptr<QelRipEngineErrorHandler> removed;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto found = _handlers.find(key);
        if (found == _handlers.end())
            return false;
        auto& list = found->second;
        auto item = std::find_if(list.begin(), list.end(), [&](const auto& h) { return h.get() == handler; });
        if (item == list.end())
            return false;
        if (NErrorHandler::get() == handler)
            NErrorHandler::set(NErrorHandler::defaultHandler());
        removed = std::move(*item);
        list.erase(item);
        if (list.empty())
            _handlers.erase(found);
    }
    return true;
}

bool QelRipEngineErrorManager::RemoveFirst(uint64_t key)
{
    QelRipEngineErrorHandler* first = First(key);
    return first && Remove(key, first);
}

size_t QelRipEngineErrorManager::Count(uint64_t key)
{
    std::lock_guard<std::mutex> lock(_mutex);
    auto found = _handlers.find(key);
    return found == _handlers.end() ? 0 : found->second.size();
}
