#pragma once

// The process-wide abort tester: long operations ask DoTest whether the user
// wants to stop. A dialog derives from this class, replaces CustomTest and
// makes its object current with SetTemporaryTestAbort. With no current
// tester DoTest answers 0 (go on). Not owned; one saved level, as for the
// log (CStLogMessages).

#include "TCurrentObject.h"

class CStTestAbort {
public:
    // Does not make the object current.
    CStTestAbort();
    virtual ~CStTestAbort();

    // Non-zero: stop requested. The base answers 0.
    virtual int CustomTest();

    static int DoTest();
    static CStTestAbort* GetTestAbort() { return _slot.current; }
    static CStTestAbort* SetTemporaryTestAbort(CStTestAbort* tester);
    static CStTestAbort* RestoreTemporaryTestAbort();

private:
    static TCurrentObject<CStTestAbort> _slot;
};
