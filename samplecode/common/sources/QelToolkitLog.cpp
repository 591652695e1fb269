/*
 * Routes toolkit log records by level: lower numbers are more severe, so two comparisons split the
 * levels into three groups.
 */
#include "QelToolkitLog.h"

#include "NLog.h"

#include <cstdio>

void QelToolkitLog::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&)
{
    const std::string text = message.utf8_string();
    if (level <= wxLOG_Message) {
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
    } else if (level <= wxLOG_Info) {
        NLog::Information(text);
    } else {
        NLog::Debug(text);
    }
}
