#include "NMutex.h"

NMutex::NMutex() = default;

NMutex::~NMutex() = default;

void NMutex::Lock()
{
    _mutex.lock();
}

void NMutex::Lock(long milliseconds)
{
    _mutex.lock(milliseconds);
}

bool NMutex::TryLock()
{
    return _mutex.tryLock();
}

void NMutex::Unlock()
{
    _mutex.unlock();
}

NAutoMutexLock::NAutoMutexLock(NMutex* pMutex) : _pMutex(pMutex)
{
    if (_pMutex)
        _pMutex->Lock();
}

NAutoMutexLock::~NAutoMutexLock()
{
    if (!_pMutex)
        return;
    // A destructor may run while an exception unwinds the scope; a failing
    // unlock has nowhere to go but away.
    try {
        _pMutex->Unlock();
    } catch (...) {
        // A destructor (see above): an unlock that fails has nowhere to go.
    }
}
