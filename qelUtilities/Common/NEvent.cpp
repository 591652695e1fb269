#include "NEvent.h"

NEvent::NEvent(bool initiallySet, bool autoReset)
    : _event(autoReset ? Poco::Event::EVENT_AUTORESET : Poco::Event::EVENT_MANUALRESET)
{
    if (initiallySet)
        _event.set();
    else
        _event.reset();
}

NEvent::~NEvent() = default;

void NEvent::Set()
{
    _event.set();
}

void NEvent::Reset()
{
    _event.reset();
}

void NEvent::Wait()
{
    _event.wait();
}

void NEvent::Wait(long milliseconds)
{
    _event.wait(milliseconds);
}

bool NEvent::TryWait(long milliseconds)
{
    return _event.tryWait(milliseconds);
}
