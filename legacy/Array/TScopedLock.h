#pragma once

// Keeps a lockable object (Lock, Unlock, IsLocked) locked while it lives:
// locked when made, unlocked in the destructor when it is still locked.
template <typename T> class TScopedLock {
public:
    explicit TScopedLock(T* object) : _object(object) { _object->Lock(); }
    ~TScopedLock()
    {
        if (_object->IsLocked())
            _object->Unlock();
    }
    TScopedLock(const TScopedLock&) = delete;
    TScopedLock& operator=(const TScopedLock&) = delete;

private:
    T* _object;
};
