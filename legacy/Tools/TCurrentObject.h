#pragma once

// One process-wide current object with one saved level: what the log, the
// progress sink and the abort tester keep. Not owned. SetTemporary saves the
// current object (overwriting any saved one) and makes the given one
// current; Restore makes the saved object current and clears the saved slot,
// so a restore without a set leaves no current object.

template <class T> struct TCurrentObject {
    T* current = nullptr;
    T* saved = nullptr;

    // Answers the previous current object.
    T* SetTemporary(T* object)
    {
        saved = current;
        current = object;
        return saved;
    }
    // Answers the restored object.
    T* Restore()
    {
        T* restored = saved;
        current = saved;
        saved = nullptr;
        return restored;
    }
};
