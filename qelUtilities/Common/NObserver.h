#pragma once

// One registration of a notification centre: the observing object (not
// owned; also the handler's first argument), the notification it registered
// with (owned: its name is the name observed) and the handler, called with
// (observer, payload); the handler's answer is ignored.

#include "NNotification.h"

#include <memory>

class NObserver {
public:
    using Handler = int (*)(void* observer, void* payload);

    NObserver(NBaseObject* observer, NNotification* notification, Handler handler)
        : _observer(observer), _notification(notification), _handler(handler)
    {
    }
    virtual ~NObserver();
    NObserver(const NObserver&) = delete;
    NObserver& operator=(const NObserver&) = delete;

    NBaseObject* Observer() const { return _observer; }
    const std::string& Name() const { return _notification->Name(); }
    // The object of the notification the observer registered with.
    NBaseObject* Sender() const { return _notification->Sender(); }
    Handler GetHandler() const { return _handler; }
    bool Matches(const NBaseObject* observer, const std::string& name) const
    {
        return _observer == observer && Name() == name;
    }

private:
    NBaseObject* _observer;
    std::unique_ptr<NNotification> _notification;
    Handler _handler;
};
