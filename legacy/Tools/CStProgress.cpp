/*
 * Passes progress reports from the static calls to the virtual operations of the current object,
 * and drops them when there is none. The shared slot holds that object and one saved one.
 */
#include "CStProgress.h"

TCurrentObject<CStProgress> CStProgress::_slot;

namespace {
// A length-prefixed text of length 0, so the Custom operations get a readable text even when the
// caller passes null.
const unsigned char kEmpty[1] = {0};
}

CStProgress::CStProgress(bool makeCurrent)
{
    if (makeCurrent)
        _slot.current = this;
}

// Destruction does not touch the slot, so a current object has to be replaced there first.
CStProgress::~CStProgress() = default;

void CStProgress::CustomPromptProgress(const unsigned char*) {}
void CStProgress::CustomInfoProgress(const unsigned char*) {}
void CStProgress::CustomStartProgress() {}
void CStProgress::CustomStopProgress() {}
void CStProgress::CustomUpdateProgress(double, double) {}

void CStProgress::PromptProgress(const unsigned char* text)
{
    if (_slot.current)
        _slot.current->CustomPromptProgress(text ? text : kEmpty);
}

void CStProgress::InfoProgress(const unsigned char* text)
{
    if (_slot.current)
        _slot.current->CustomInfoProgress(text ? text : kEmpty);
}

void CStProgress::DoStartProgress()
{
    if (_slot.current)
        _slot.current->CustomStartProgress();
}

void CStProgress::DoStopProgress()
{
    if (_slot.current)
        _slot.current->CustomStopProgress();
}

void CStProgress::DoUpdateProgress(double done, double total)
{
    if (_slot.current)
        _slot.current->CustomUpdateProgress(done, total);
}

void CStProgress::DoUpdateProgressL(int32_t done, int32_t total)
{
    // Both 32-bit counts are represented exactly as doubles, so 3 of 10 arrives as 3.0 and 10.0.
    DoUpdateProgress(static_cast<double>(done), static_cast<double>(total));
}

CStProgress* CStProgress::SetTemporaryProgress(CStProgress* progress)
{
    return _slot.SetTemporary(progress);
}

CStProgress* CStProgress::RestoreTemporaryProgress()
{
    return _slot.Restore();
}
