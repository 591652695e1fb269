#include "NThread.h"

#include <Poco/Exception.h>
#include <Poco/Thread.h>

NIMPLEMENT_DYNAMIC(NThread, NBaseObject)

NWorker::~NWorker() = default;

void NWorker::run()
{
    if (_function)
        _function(_data);
}

NThread::NThread() : _thread(new Poco::Thread) {}

NThread::~NThread()
{
    // Poco detaches a thread that is still running; its worker lives on in
    // the functor the thread holds.
    delete _thread;
}

Poco::Thread& NThread::_checked() const
{
    if (!_thread)
        throw -1;
    return *_thread;
}

// Joins a started thread that was not joined yet; Poco refuses to join one
// twice. A thread whose function has returned is joined at once.
void NThread::_join()
{
    if (!_joined) {
        _checked().join();
        _joined = true;
    }
}

void NThread::Start(NWorker::Function function)
{
    if (_checked().isRunning())
        throw Poco::SystemException("thread already running");
    _join();
    // A Poco thread runs once; a fresh one takes each further start.
    delete _thread;
    _thread = nullptr;
    _thread = new Poco::Thread;
    auto worker = std::make_shared<NWorker>(function, _data);
    _thread->startFunc([worker] { worker->run(); });
    _joined = false;
    _worker = std::move(worker);
}

void NThread::Wait()
{
    _join();
}

void NThread::Wait(long milliseconds)
{
    if (!_joined) {
        _checked().join(milliseconds);
        _joined = true;
    }
}

bool NThread::TryWait(long milliseconds)
{
    if (!_joined) {
        if (!_checked().tryJoin(milliseconds))
            return false;
        _joined = true;
    }
    return true;
}

bool NThread::IsRunning() const
{
    return _checked().isRunning();
}

void NThread::Sleep(long milliseconds)
{
    Poco::Thread::sleep(milliseconds);
}

void NThread::YieldCpu()
{
    Poco::Thread::yield();
}
