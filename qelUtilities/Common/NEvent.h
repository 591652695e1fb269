#pragma once

#include "NBaseObject.h"

#include <Poco/Event.h>

// A flag that threads wait on and another thread sets. An auto-reset event
// lets exactly one waiter through per Set and is not set again afterwards; a
// manual event lets every waiter through until Reset. Failures of the system
// calls raise Poco::SystemException.
class NEvent : public NBaseObject {
public:
    NEvent(bool initiallySet, bool autoReset);
    ~NEvent() override;
    NEvent(const NEvent&) = delete;
    NEvent& operator=(const NEvent&) = delete;

    void Set();
    void Reset();
    // Waits as long as it takes.
    void Wait();
    // Waits at most `milliseconds`, then raises Poco::TimeoutException.
    void Wait(long milliseconds);
    // True when the event was set within `milliseconds`; a time-out gives false.
    bool TryWait(long milliseconds);

private:
    Poco::Event _event;
};
