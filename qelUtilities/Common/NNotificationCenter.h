#pragma once

// A list of observers, each registered for one notification name, and the
// synchronous delivery of a posted notification to the observers of its name
// (matched exactly), in the order they registered, on the posting thread.
//
// Rules:
// - One (observer, name) pair is registered once: a second registration
//   deletes its notification and keeps the handler registered first.
// - The centre takes ownership of every notification handed to addObserver
//   and postNotification; the payload is neither read nor freed.
// - A post delivers over a snapshot of the list taken when it starts, so a
//   handler may add observers (they are not called by that post) and remove
//   observers. A removal during a post marks the entry dead: it is never
//   called afterwards, and the list is compacted when the outermost post ends.
//   An observer is never called after removeObserver has returned.
// - One recursive mutex guards the list, so handlers may post on the same
//   thread; what a handler raises reaches the poster (the post still ends
//   its bookkeeping).
//
// A process-wide default centre is made on first use; the current centre
// (`get`) is the default one until `set` installs another.

#include "NBaseObject.h"
#include "NMutex.h"
#include "NNotification.h"
#include "NObserver.h"

#include <memory>
#include <string>
#include <vector>

class NNotificationCenter : public NBaseObject {
    NDECLARE_DYNAMIC(NNotificationCenter)
public:
    NNotificationCenter();
    ~NNotificationCenter() override;
    NNotificationCenter(const NNotificationCenter&) = delete;
    NNotificationCenter& operator=(const NNotificationCenter&) = delete;

    void addObserver(NBaseObject* observer, NNotification* notification, NObserver::Handler handler);
    // Removes the first registration of that observer for that name.
    void removeObserver(NBaseObject* observer, const std::string& name);
    virtual void postNotification(NNotification* notification, void* payload);
    virtual bool hasObservers();

    static NNotificationCenter& defaultCenter();
    // Raises Poco::NullPointerException ("pCenter") for null, changing nothing.
    static NNotificationCenter* set(NNotificationCenter* pCenter);
    static NNotificationCenter* get();

protected:
    // Whether a post on the calling thread reaches that observer of the
    // posted name; every one does here. Asked under the list's lock.
    virtual bool _delivers(const NObserver& observer) const;

private:
    struct TEntry {
        std::unique_ptr<NObserver> observer;
        bool dead = false;
    };
    void _compact();

    NMutex _mutex;
    std::vector<std::shared_ptr<TEntry>> _observers;
    int _posting = 0;
    static NNotificationCenter* _pCenter;
};
