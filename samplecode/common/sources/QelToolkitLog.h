#pragma once

// The toolkit's log target of the plug-ins: what the toolkit logs at debug
// or trace level, and its status and verbose information, go to the
// deliverable's log (NLog), never to a terminal; errors, warnings and plain
// messages go to the standard error as one line each, never to a modal box
// inside the host.

#include <wx/log.h>

class QelToolkitLog : public wxLog {
protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override;
};
