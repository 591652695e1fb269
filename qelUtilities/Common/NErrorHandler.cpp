#include "NErrorHandler.h"

#include <Poco/Bugcheck.h>
#include <Poco/Mutex.h>
#include <Poco/SingletonHolder.h>

#include <iostream>

namespace {

// The handler lock. Made on first use so that code running in another
// file's static initialiser can already report errors.
Poco::FastMutex& errMutex()
{
    static Poco::FastMutex _gErrMutex;
    return _gErrMutex;
}

// Makes the lock and installs the default handler when the deliverable is
// loaded, unless a handler was set even earlier.
const bool defaultInstalled = [] {
    errMutex();
    NErrorHandler::get();
    return true;
}();

// The calling thread's own handler, when one is set.
thread_local NErrorHandler* tThreadHandler = nullptr;

} // namespace

constinit std::atomic<NErrorHandler*> NErrorHandler::_pHandler{nullptr};

NErrorHandler::NErrorHandler() = default;

NErrorHandler::~NErrorHandler() = default;

void NErrorHandler::exception(const std::exception& exc)
{
    std::cerr << exc.what() << std::endl;
}

void NErrorHandler::exception(const NException& exc)
{
    std::cerr << exc.what() << ": " << exc.message() << std::endl;
}

void NErrorHandler::exception()
{
    std::cerr << "unknown exception" << std::endl;
}

template <class Call> void NErrorHandler::dispatch(Call call)
{
    Poco::FastMutex::ScopedLock lock(errMutex());
    try {
        call(*current());
    } catch (...) {
        // A report must never fail its caller.
    }
}

void NErrorHandler::handle(const NException& exc)
{
    dispatch([&](NErrorHandler& handler) { handler.exception(exc); });
}

void NErrorHandler::handle(const std::exception& exc)
{
    dispatch([&](NErrorHandler& handler) { handler.exception(exc); });
}

void NErrorHandler::handle()
{
    dispatch([](NErrorHandler& handler) { handler.exception(); });
}

NErrorHandler* NErrorHandler::set(NErrorHandler* pHandler)
{
    if (!pHandler)
        Poco::Bugcheck::nullPointer("pHandler", __FILE__, __LINE__);
    Poco::FastMutex::ScopedLock lock(errMutex());
    // The process-wide slot, never the thread's own handler.
    NErrorHandler* old = _pHandler.load();
    if (!old)
        old = defaultHandler();
    _pHandler = pHandler;
    return old;
}

NErrorHandler* NErrorHandler::get()
{
    return current();
}

NErrorHandler* NErrorHandler::defaultHandler()
{
    static Poco::SingletonHolder<NErrorHandler> holder;
    return holder.get();
}

NErrorHandler* NErrorHandler::setForThread(NErrorHandler* pHandler)
{
    NErrorHandler* old = tThreadHandler;
    tThreadHandler = pHandler;
    return old;
}

NErrorHandler* NErrorHandler::current()
{
    if (tThreadHandler)
        return tThreadHandler;
    // The slot is only empty before the load-time initialiser has run; the
    // default handler fills it then.
    NErrorHandler* handler = _pHandler.load();
    if (handler)
        return handler;
    NErrorHandler* fallback = defaultHandler();
    if (_pHandler.compare_exchange_strong(handler, fallback))
        return fallback;
    return handler;
}
