#pragma once

// TUnlockScope: locks an object (a status bitmap, a tile buffer) when asked
// and unlocks it when the scope ends, however it ends, if it is still
// locked. Null objects are ignored.

template <typename T> class TUnlockScope {
public:
    explicit TUnlockScope(T* object, bool lockNow = false) : _object(object)
    {
        if (_object && lockNow)
            _object->Lock();
    }
    ~TUnlockScope()
    {
        if (_object && _object->IsLocked())
            _object->Unlock();
    }
    TUnlockScope(const TUnlockScope&) = delete;
    TUnlockScope& operator=(const TUnlockScope&) = delete;

private:
    T* _object;
};
