#include "NNotificationCenter.h"

#include <Poco/Exception.h>

#include <algorithm>
#include <mutex>

NIMPLEMENT_DYNAMIC(NNotificationCenter, NBaseObject)

NNotificationCenter* NNotificationCenter::_pCenter = &NNotificationCenter::defaultCenter();

NNotificationCenter::NNotificationCenter() = default;

NNotificationCenter::~NNotificationCenter()
{
    _observers.clear();
}

void NNotificationCenter::addObserver(NBaseObject* observer, NNotification* notification,
                                      NObserver::Handler handler)
{
    std::unique_ptr<NNotification> owned(notification);
    if (!owned)
        return;
    NAutoMutexLock lock(&_mutex);
    for (const auto& entry : _observers)
        if (!entry->dead && entry->observer->Matches(observer, owned->Name()))
            return;
    auto entry = std::make_shared<TEntry>();
    entry->observer = std::make_unique<NObserver>(observer, owned.release(), handler);
    _observers.push_back(std::move(entry));
}

void NNotificationCenter::removeObserver(NBaseObject* observer, const std::string& name)
{
    NAutoMutexLock lock(&_mutex);
    auto found = std::find_if(_observers.begin(), _observers.end(), [&](const std::shared_ptr<TEntry>& e) {
        return !e->dead && e->observer->Matches(observer, name);
    });
    if (found == _observers.end())
        return;
    if (_posting > 0)
        (*found)->dead = true; // a post in progress holds it; dropped when that ends
    else
        _observers.erase(found);
}

void NNotificationCenter::_compact()
{
    std::erase_if(_observers, [](const std::shared_ptr<TEntry>& e) { return e->dead; });
}

void NNotificationCenter::postNotification(NNotification* notification, void* payload)
{
    std::unique_ptr<NNotification> posted(notification);
    if (!posted)
        return;
    NAutoMutexLock lock(&_mutex);
    const std::vector<std::shared_ptr<TEntry>> snapshot = _observers;
    struct TPosting {
        NNotificationCenter& centre;
        explicit TPosting(NNotificationCenter& c) : centre(c) { ++centre._posting; }
        ~TPosting()
        {
            if (--centre._posting == 0)
                centre._compact();
        }
    } posting(*this);
    for (const auto& entry : snapshot) {
        if (entry->dead || entry->observer->Name() != posted->Name() || !_delivers(*entry->observer))
            continue;
        if (NObserver::Handler handler = entry->observer->GetHandler())
            handler(entry->observer->Observer(), payload);
    }
}

bool NNotificationCenter::_delivers(const NObserver&) const
{
    return true;
}

bool NNotificationCenter::hasObservers()
{
    NAutoMutexLock lock(&_mutex);
    return std::any_of(_observers.begin(), _observers.end(),
                       [](const std::shared_ptr<TEntry>& e) { return !e->dead; });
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
