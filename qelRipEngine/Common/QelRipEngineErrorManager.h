#pragma once

// The engine's register of error handlers: each job handle registers one
// under the process id, and a classification of a ticket one under a key of
// its own. The first handler still held under a key is the one that key
// reports through; a handle's own handler is made current on its thread
// while one of its calls runs, so two jobs never report to each other.
// Thread-safe; the manager owns the handlers. The process-wide handler is
// installed only through InstallFirst, which looks up and installs under the
// register's lock and keeps the handler alive while it stays installed: a
// Remove on another thread can never leave a deleted handler current.

#include "QelRipEngineErrorHandler.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class QelRipEngineErrorManager {
public:
    // A new handler appended under the key; the manager owns it.
    QelRipEngineErrorHandler* Register(uint64_t key, qelRE_ErrorHandlerCB callback, void* userData, bool log);
    // The first handler under the key, or null.
    QelRipEngineErrorHandler* First(uint64_t key);
    // Makes the first handler under the key the process-wide handler, in one
    // step with the look-up; returns it, or null (nothing changes) when the
    // key holds none.
    QelRipEngineErrorHandler* InstallFirst(uint64_t key);
    // Deletes that handler; false when the key does not hold it. A handler
    // that is the process-wide current one is replaced by the foundation's
    // default handler first, so the current handler is never a deleted one.
    bool Remove(uint64_t key, QelRipEngineErrorHandler* handler);
    // Deletes the first handler under the key, as Remove does; false when
    // the key holds none.
    bool RemoveFirst(uint64_t key);
    // The number of handlers under the key.
    size_t Count(uint64_t key);

private:
    std::mutex _mutex;
    std::map<uint64_t, std::vector<std::shared_ptr<QelRipEngineErrorHandler>>> _handlers;
    // The handler InstallFirst made process-wide, held until another takes
    // its place or it is removed.
    std::shared_ptr<QelRipEngineErrorHandler> _installed;
};
