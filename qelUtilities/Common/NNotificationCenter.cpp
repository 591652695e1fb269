#include "NNotificationCenter.h"

#include <Poco/Exception.h>

#include <algorithm>
#include <mutex>

NIMPLEMENT_DYNAMIC(NNotificationCenter, NBaseObject)

NNotificationCenter* NNotificationCenter::_pCenter = &NNotificationCenter::defaultCenter();

NNotificationCenter::NNotificationCenter() = default;

NNotificationCenter::~NNotificationCenter()
{
    _live.clear();
    _byName.clear();
}

void NNotificationCenter::addObserver(NBaseObject* observer, NNotification* notification,
                                      NObserver::Handler handler)
{
    std::unique_ptr<NNotification> owned(notification);
    if (!owned)
        return;
    NAutoMutexLock lock(&_mutex);
    const auto named = _byName.try_emplace(owned->Name()).first;
    TKey key(observer, &named->first);
    if (_live.count(key))
        return;
    auto entry = std::make_shared<TEntry>(observer, owned.release(), handler);
    named->second.entries.push_back(entry);
    _live.emplace(key, std::move(entry));
}

void NNotificationCenter::removeObserver(NBaseObject* observer, const std::string& name)
{
    NAutoMutexLock lock(&_mutex);
    const auto registered = _byName.find(name);
    if (registered == _byName.end())
        return;
    const auto found = _live.find(TKey(observer, &registered->first));
    if (found == _live.end())
        return;
    found->second->dead = true; // a post in progress may hold it: never called again
    _live.erase(found);
    TNamed& named = registered->second;
    named.dead++;
    if (_posting > 0)
        _withDead.insert(name);
    else if (named.dead * 2 >= named.entries.size())
        _compact(name); // at most as much work as the removals since the last compaction
}

void NNotificationCenter::_compact(const std::string& name)
{
    const auto found = _byName.find(name);
    if (found == _byName.end())
        return;
    std::erase_if(found->second.entries, [](const std::shared_ptr<TEntry>& e) { return e->dead; });
    found->second.dead = 0;
    if (found->second.entries.empty())
        _byName.erase(found);
}

void NNotificationCenter::_compactAll()
{
    for (const std::string& name : _withDead)
        _compact(name);
    _withDead.clear();
}

void NNotificationCenter::postNotification(NNotification* notification, void* payload)
{
    std::unique_ptr<NNotification> posted(notification);
    if (!posted)
        return;
    NAutoMutexLock lock(&_mutex);
    const auto named = _byName.find(posted->Name());
    if (named == _byName.end())
        return;
    const std::vector<std::shared_ptr<TEntry>> snapshot = named->second.entries;
    struct TPosting {
        NNotificationCenter& centre;
        explicit TPosting(NNotificationCenter& c) : centre(c) { ++centre._posting; }
        ~TPosting()
        {
            if (--centre._posting == 0)
                centre._compactAll();
        }
    } posting(*this);
    for (const auto& entry : snapshot) {
        if (entry->dead || !_delivers(entry->observer))
            continue;
        if (NObserver::Handler handler = entry->observer.GetHandler())
            handler(entry->observer.Observer(), payload);
    }
}

bool NNotificationCenter::_delivers(const NObserver&) const
{
    return true;
}

bool NNotificationCenter::hasObservers()
{
    NAutoMutexLock lock(&_mutex);
    return !_live.empty();
}

NNotificationCenter& NNotificationCenter::defaultCenter()
{
    // A function-local static is made once under the compiler's own lock.
    static NNotificationCenter centre;
    return centre;
}

NNotificationCenter* NNotificationCenter::set(NNotificationCenter* pCenter)
{
    if (!pCenter)
        throw Poco::NullPointerException("pCenter");
    NNotificationCenter* previous = get();
    _pCenter = pCenter;
    return previous;
}

NNotificationCenter* NNotificationCenter::get()
{
    return _pCenter ? _pCenter : &defaultCenter();
}
