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
// - Registrations are kept by name, with an index of the live (observer,
//   name) pairs: adding or removing one costs the same however many are
//   registered (a job of many objects registers several each), and a post
//   walks only the observers of its name.
//
// A process-wide default centre is made on first use; the current centre
// (`get`) is the default one until `set` installs another.

#include "NBaseObject.h"
#include "NMutex.h"
#include "NNotification.h"
#include "NObserver.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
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
    // The registration itself is held in its entry: a job registers several
    // for each of its many objects.
    struct TEntry {
        TEntry(NBaseObject* o, NNotification* n, NObserver::Handler h) : observer(o, n, h) {}
        NObserver observer;
        bool dead = false;
    };
    // The registrations of one name in the order they were made, the dead
    // among them included until the list is compacted.
    struct TNamed {
        std::vector<std::shared_ptr<TEntry>> entries;
        size_t dead = 0;
    };
    // An observer and the name it observes, as the key of that name in
    // _byName (which stays while a live registration has it), so that a
    // registration keeps no copy of its name.
    using TKey = std::pair<const NBaseObject*, const std::string*>;
    struct TKeyHash {
        size_t operator()(const TKey& key) const
        {
            return std::hash<const void*>()(key.first) ^ (std::hash<const void*>()(key.second) * 31u);
        }
    };
    // Drops the dead entries of the name's list (the name too once it has
    // none); only while no post runs.
    void _compact(const std::string& name);
    void _compactAll();

    NMutex _mutex;
    std::unordered_map<std::string, TNamed> _byName;
    std::unordered_map<TKey, std::shared_ptr<TEntry>, TKeyHash> _live;
    // The names with dead entries left by removals during posts.
    std::unordered_set<std::string> _withDead;
    int _posting = 0;
    static NNotificationCenter* _pCenter;
};
