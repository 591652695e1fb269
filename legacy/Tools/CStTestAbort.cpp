/*
 * Answers the abort question through the current tester in the shared slot, or with 0 when none is
 * set; the slot also keeps one saved tester.
 */
#include "CStTestAbort.h"

TCurrentObject<CStTestAbort> CStTestAbort::_slot;

CStTestAbort::CStTestAbort() = default;
CStTestAbort::~CStTestAbort() = default;

int CStTestAbort::CustomTest()
{
    return 0;
}

int CStTestAbort::DoTest()
{
    return _slot.current ? _slot.current->CustomTest() : 0;
}

CStTestAbort* CStTestAbort::SetTemporaryTestAbort(CStTestAbort* tester)
{
    return _slot.SetTemporary(tester);
}

CStTestAbort* CStTestAbort::RestoreTemporaryTestAbort()
{
    return _slot.Restore();
}
