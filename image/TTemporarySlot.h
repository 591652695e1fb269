#pragma once

// A class-wide slot of a current service with one level of temporary
// replacement: Replace keeps the current one as the saved one (a second
// Replace before Restore loses the first saved value), Restore makes the
// saved one current again and forgets it. Nothing is owned.

template <class T> struct TTemporarySlot {
    T* current = nullptr;
    T* saved = nullptr;

    T* Replace(T* next)
    {
        saved = current;
        current = next;
        return saved;
    }
    T* Restore()
    {
        T* back = saved;
        current = back;
        saved = nullptr;
        return back;
    }
};
