#include "NPocoTimer.h"
#include "ULogFailure.h"

#include <Poco/ThreadPool.h>

NIMPLEMENT_DYNAMIC(NPocoTimer, NBaseObject)

NPocoTimer::NPocoTimer() : _timer(0, 0) {}

NPocoTimer::NPocoTimer(long startInterval, long periodicInterval)
    : _timer(0, 0), _startInterval(startInterval), _periodicInterval(periodicInterval)
{
}

NPocoTimer::~NPocoTimer()
{
    Stop();
}

NPocoTimer& NPocoTimer::operator=(const NPocoTimer& other)
{
    if (this != &other) {
        _startInterval = other._startInterval;
        _periodicInterval = other._periodicInterval;
    }
    return *this;
}

void NPocoTimer::Start(Callback function, void* data)
{
    try {
        Stop();
        Poco::ThreadPool& pool = Poco::ThreadPool::defaultPool();
        if (pool.available() <= 0)
            pool.addCapacity(1);
        _function = function;
        _data = data;
        _timer.setStartInterval(_startInterval);
        _timer.setPeriodicInterval(_periodicInterval);
        _timer.start(Poco::TimerCallback<NPocoTimer>(*this, &NPocoTimer::_onTimer), pool);
    } catch (const std::exception& e) {
        // No thread or no timer: the timer simply does not run.
        ULogFailure("timer not started", e);
    }
}

void NPocoTimer::Stop()
{
    try {
        _timer.stop();
    } catch (const std::exception& e) {
        ULogFailure("timer not stopped", e);
    }
}

void NPocoTimer::_onTimer(Poco::Timer&)
{
    if (_function)
        _function(_data);
    _called.Set();
}
