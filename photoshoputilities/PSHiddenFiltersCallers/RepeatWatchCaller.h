#pragma once

// The caller of the automatic rapport plug-in (the repeat watcher), which
// is told with 'Writ' and the rapport report under 'XRap' whether the
// automatic repeat of the current document is on. The watcher's reply is
// not read: a play that succeeds is a success. A play that fails gives -1
// and, when the reply carries a 'Msge' text, one line on the standard
// output: the message as it is, a carriage return, the event string and a
// line feed; no alert. -36 while another call of this class runs; a host
// error while the request is built is the result as it is.

#include "qelsdk/SPTypes.h"

#include <string>

class RepeatWatchCaller {
public:
    virtual ~RepeatWatchCaller() = default;

    static int CallRepeatWatch(uint32 command, const char* eventString, const char* text);

    static bool mBusy;
};

// "Tvex Qz Rapport Monitor", the event the watcher is played under.
std::string& VendorGetRepeatWatchUniqueString(std::string& text);
