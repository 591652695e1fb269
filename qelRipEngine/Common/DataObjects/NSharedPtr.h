#pragma once

// A reference-counted owner of an object of the framework classes. Copies
// share one counter; the last copy to release deletes the object through its
// virtual destructor, then the counter. Only the count is locked (the
// counter's own recursive mutex), so copies of one pointer may be made and
// released on different threads; the pointer objects themselves and the
// object they own are not locked.

#include "NBaseObject.h"
#include "NMutex.h"

#include <cstdint>
#include <utility>

class NReferenceCounter {
public:
    NReferenceCounter() = default;
    NReferenceCounter(const NReferenceCounter&) = delete;
    NReferenceCounter& operator=(const NReferenceCounter&) = delete;

    // One more owner.
    void duplicate()
    {
        NAutoMutexLock lock(&_mutex);
        ++_count;
    }
    // One owner less; the count that remains.
    int32_t release()
    {
        NAutoMutexLock lock(&_mutex);
        return --_count;
    }
    int32_t count()
    {
        NAutoMutexLock lock(&_mutex);
        return _count;
    }

private:
    NMutex _mutex;
    int32_t _count = 1;
};

template <class T> class NSharedPtr : public NBaseObject {
public:
    // Takes over `object` (which may be null) with a count of 1.
    explicit NSharedPtr(T* object = nullptr) : _counter(new NReferenceCounter), _object(object) {}
    NSharedPtr(const NSharedPtr& other) : NBaseObject(other), _counter(other._counter), _object(other._object)
    {
        if (_counter)
            _counter->duplicate();
    }
    ~NSharedPtr() override { release(); }

    NSharedPtr& operator=(const NSharedPtr& other)
    {
        assign(other);
        return *this;
    }

    // Copy and swap: the old object goes with the copy when this pointer held
    // its last reference. Assigning a pointer to itself changes nothing.
    void assign(const NSharedPtr& other)
    {
        if (&other == this)
            return;
        NSharedPtr copy(other);
        std::swap(_counter, copy._counter);
        std::swap(_object, copy._object);
    }

    // Lets go of this pointer's reference; the last one deletes the object.
    void release()
    {
        if (_counter && _counter->release() == 0) {
            delete _object;
            delete _counter;
        }
        _counter = nullptr;
        _object = nullptr;
    }

    T* get() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }
    // The owners of the object, 0 after release.
    int32_t referenceCount() const { return _counter ? _counter->count() : 0; }

private:
    NReferenceCounter* _counter;
    T* _object;
};
