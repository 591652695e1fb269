#pragma once

#include "NBaseObject.h"

#include <Poco/Mutex.h>

// A lock that the thread holding it may take again; it is released when that
// thread has unlocked it as many times as it locked it. Failures of the
// system calls raise Poco::SystemException.
class NMutex : public NBaseObject {
public:
    NMutex();
    ~NMutex() override;
    NMutex(const NMutex&) = delete;
    NMutex& operator=(const NMutex&) = delete;

    // Waits as long as it takes.
    void Lock();
    // Waits at most `milliseconds`, then raises Poco::TimeoutException.
    void Lock(long milliseconds);
    // Takes the lock only when that needs no wait: true when it was taken.
    bool TryLock();
    // Releases one level of the lock held by the calling thread.
    void Unlock();

private:
    Poco::Mutex _mutex;
};

// Holds an NMutex for the lifetime of a scope. It belongs to the thread whose
// scope it lives in, since the mutex must be unlocked by the thread that locked it.
class NAutoMutexLock {
public:
    // Locks `pMutex`; a null mutex is held as none.
    explicit NAutoMutexLock(NMutex* pMutex);
    virtual ~NAutoMutexLock();
    NAutoMutexLock(const NAutoMutexLock&) = delete;
    NAutoMutexLock& operator=(const NAutoMutexLock&) = delete;

private:
    NMutex* _pMutex;
};
