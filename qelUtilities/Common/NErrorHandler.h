#pragma once

#include "NBaseObject.h"
#include "NException.h"

#include <atomic>
#include <exception>

// Where code that catches an exception and cannot pass it on reports it.
// The static handle operations hand the exception to the installed handler;
// the class itself is the default handler, which writes one line to the
// standard error stream. A deliverable that wants errors elsewhere derives from
// it, overrides the exception operations and installs an instance with set,
// keeping the previous handler to restore it later.
//
// The slot and its lock are static, so each deliverable that compiles this
// class has its own. The lock is not re-entrant and is held while a handler
// runs: a handler must not call handle or set.
class NErrorHandler : public NBaseObject {
public:
    NErrorHandler();
    ~NErrorHandler() override;

    virtual void exception(const std::exception& exc);
    virtual void exception(const NException& exc);
    // For anything that is not a standard exception.
    virtual void exception();

    // Call the installed handler under the lock; whatever it throws is dropped.
    static void handle(const NException& exc);
    static void handle(const std::exception& exc);
    static void handle();

    // Installs pHandler, which the caller owns and keeps alive while it is
    // installed, and returns the previous handler. Null is refused with
    // Poco::NullPointerException and nothing changes.
    static NErrorHandler* set(NErrorHandler* pHandler);
    // The installed handler, read without the lock.
    static NErrorHandler* get();
    // The deliverable's default handler, made on the first call.
    static NErrorHandler* defaultHandler();
    // Installs a handler for the calling thread only, which wins over the
    // process-wide one while set (null clears it); returns the thread's
    // previous one. Lets two jobs on two threads report to their own owners.
    static NErrorHandler* setForThread(NErrorHandler* pHandler);

private:
    static NErrorHandler* current();
    // Runs call(handler) on the current handler under the lock, dropping what it throws.
    template <class Call> static void dispatch(Call call);

    // Atomic because get() reads it without the lock.
    static std::atomic<NErrorHandler*> _pHandler;
};
