#pragma once

// The process-wide log: one current CLogMessages (not owned) and one saved
// one. Library code logs through the statics unconditionally; with no
// current log they do nothing and answer 0. A caller installs a log of its
// own for an operation with SetTemporaryLogMessages and puts the previous one
// back with RestoreTemporaryLogMessages; only one level is kept (a second
// set overwrites the saved log), and a restore without a set leaves no log.

#include "CLogMessages.h"
#include "TCurrentObject.h"

class CStLogMessages {
public:
    CStLogMessages() = delete;

    static int16_t Start(const std::string* path, bool newFile);
    static int16_t Stop(std::string* path);
    static int16_t AddMessage(const char* text, bool lineEnd);
    static int16_t AddMessage(const unsigned char* text, bool lineEnd);

    static CLogMessages* GetLogMessages() { return _slot.current; }
    // Makes the log current (the plug-in's own, at reload); nothing is saved.
    static void SetLogMessages(CLogMessages* log) { _slot.current = log; }
    // Saves the current log, makes `log` current and answers the previous one.
    static CLogMessages* SetTemporaryLogMessages(CLogMessages* log);
    // Makes the saved log current, clears the saved one and answers it.
    static CLogMessages* RestoreTemporaryLogMessages();

private:
    static TCurrentObject<CLogMessages> _slot;
};
