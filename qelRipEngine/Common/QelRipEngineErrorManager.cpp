/*
 * Keeps lists of error handlers by key in registration order and ties them to the process-wide
 * NErrorHandler slot. Lookups hand out raw pointers while the lists, and _installed for the
 * current one, hold the ownership. A pointer from Register or First is therefore usable only until
 * that handler is removed.
 */
#include "QelRipEngineErrorManager.h"

#include <algorithm>
#include <utility>

QelRipEngineErrorHandler* QelRipEngineErrorManager::Register(uint64_t key, qelRE_ErrorHandlerCB callback,
                                                             void* userData, bool log)
{
    auto handler = std::make_shared<QelRipEngineErrorHandler>(callback, userData, log);
    // Taken before the move below, which leaves handler null.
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

QelRipEngineErrorHandler* QelRipEngineErrorManager::InstallFirst(uint64_t key)
{
    // Declared before the lock guard, so it is destroyed after it: a replaced handler's destructor
    // runs with the mutex free.
    std::shared_ptr<QelRipEngineErrorHandler> previous;
    std::lock_guard<std::mutex> lock(_mutex);
    auto found = _handlers.find(key);
    if (found == _handlers.end() || found->second.empty())
        return nullptr;
    const std::shared_ptr<QelRipEngineErrorHandler>& first = found->second.front();
    NErrorHandler::set(first.get());
    // The handler this one replaces may have been removed meanwhile: it goes
    // only now that it is no longer installed, after the lock is released.
    previous = std::exchange(_installed, first);
    return first.get();
}

bool QelRipEngineErrorManager::Remove(uint64_t key, QelRipEngineErrorHandler* handler)
{
    // Deleted once the lock is released.
    std::shared_ptr<QelRipEngineErrorHandler> removed, uninstalled;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto found = _handlers.find(key);
        if (found == _handlers.end())
            return false;
        auto& list = found->second;
        auto item = std::find_if(list.begin(), list.end(), [&](const auto& h) { return h.get() == handler; });
        if (item == list.end())
            return false;
        // Either test is enough, since a handler can also be current without having come through
        // InstallFirst.
        if (_installed.get() == handler || NErrorHandler::get() == handler) {
            NErrorHandler::set(NErrorHandler::defaultHandler());
            uninstalled = std::move(_installed);
        }
        // Moved out first, so the erase destroys only an empty pointer and the handler outlives
        // the lock. With A and B listed, removing A makes B first but does not install it.
        removed = std::move(*item);
        list.erase(item);
        if (list.empty())
            _handlers.erase(found);
    }
    return true;
}

bool QelRipEngineErrorManager::RemoveFirst(uint64_t key)
{
    // First has released the mutex by the time Remove locks it; std::mutex is not recursive, so
    // holding it across both calls would deadlock.
    QelRipEngineErrorHandler* first = First(key);
    return first && Remove(key, first);
}

size_t QelRipEngineErrorManager::Count(uint64_t key)
{
    std::lock_guard<std::mutex> lock(_mutex);
    auto found = _handlers.find(key);
    return found == _handlers.end() ? 0 : found->second.size();
}
