#pragma once

// The process-wide progress sink. Long operations report through the
// statics without knowing who shows the progress; a dialog derives from this
// class, replaces the Custom operations and makes its object current. With
// no current object the statics do nothing. The current object is not
// owned: whoever made an object current restores the previous one before
// destroying it. One saved level, as for the log (CStLogMessages).

#include "TCurrentObject.h"

#include <cstdint>

class CStProgress {
public:
    // With `makeCurrent` the new object becomes current (the previous one is
    // not saved).
    explicit CStProgress(bool makeCurrent = false);
    virtual ~CStProgress();

    // Length-prefixed texts; the base operations do nothing.
    virtual void CustomPromptProgress(const unsigned char* text);
    virtual void CustomInfoProgress(const unsigned char* text);
    virtual void CustomStartProgress();
    virtual void CustomStopProgress();
    virtual void CustomUpdateProgress(double done, double total);

    // A null text is passed on as the empty text.
    static void PromptProgress(const unsigned char* text);
    static void InfoProgress(const unsigned char* text);
    static void DoStartProgress();
    static void DoStopProgress();
    static void DoUpdateProgress(double done, double total);
    static void DoUpdateProgressL(int32_t done, int32_t total);

    static CStProgress* GetProgress() { return _slot.current; }
    static CStProgress* SetTemporaryProgress(CStProgress* progress);
    static CStProgress* RestoreTemporaryProgress();

private:
    static TCurrentObject<CStProgress> _slot;
};
