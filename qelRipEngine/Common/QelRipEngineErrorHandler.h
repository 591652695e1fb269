#pragma once

// The error handler the RIP engine installs while one of its exported calls
// runs: it turns an exception into a code and one line of text, hands both
// with the caller's user data to the caller's callback, keeps them as the last
// error and, with the log flag, writes the text to the current log as an
// ERROR record.
//
// Text rule: for an NException, the class's display name, ": ", the message
// of its nested exception (or its own when it nests none) and a line feed;
// the code is the nested exception's (or its own). Only one level of nesting
// is looked at. The foundation's own QelRuntimeException and NException,
// whose names ("Runtime exception", "NException") say nothing of a cause,
// give the message alone (their name when it is empty): their messages are
// the engine's sentences ("The output folder ... does not exist"). A
// standard exception gives -1 and its what() text; anything else -1 and
// "unknown exception" (neither with a line feed).
//
// A QelFailureReported (a wrapper's failure whose cause was reported before
// it) is written to the log with the log flag and nothing else: the caller
// heard the cause already, and the last code and text stay the cause's.
//
// Nothing escapes the exception operations: a callback that throws ends that
// report (the log step is skipped), with code and text already recorded.
//
// A handler made with the log flag makes a log of its own current; when it is
// destroyed it releases that log and, when that log is still current, puts
// back the log that was current before (unless that one was a handler's log
// that is gone by then).

#include "NErrorHandler.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>

class NLog;

// The caller's error callback: code, text (NUL-terminated) and user data; its
// result is ignored.
typedef int (*qelRE_ErrorHandlerCB)(int code, const char* text, void* userData);

class QelRipEngineErrorHandler : public NErrorHandler {
public:
    QelRipEngineErrorHandler();
    QelRipEngineErrorHandler(qelRE_ErrorHandlerCB callback, void* userData, bool log);
    ~QelRipEngineErrorHandler() override;
    QelRipEngineErrorHandler(const QelRipEngineErrorHandler&) = delete;
    QelRipEngineErrorHandler& operator=(const QelRipEngineErrorHandler&) = delete;

    void exception(const std::exception& exc) override;
    void exception(const NException& exc) override;
    void exception() override;

    // A warning: the callback gets it with the code kQelREWarning (qelRE.h),
    // the log flag writes it as a WARNING record; the last error stays.
    // Only the first kQelREShownWarnings of the handler's life are told; the
    // later ones are counted. Nothing escapes.
    void warning(const std::string& text);
    // Counts warnings that come beyond the shown ones without their texts
    // (the caller gave the handler as many as it shows first): they are
    // told in flushWarnings' count.
    void countWarnings(unsigned long long count);
    // Tells, as one warning, how many were counted and not told since the
    // last time: "<n> more warnings are not shown". Nothing when none.
    void flushWarnings();
    // The count line flushWarnings tells.
    static std::string MoreWarnings(unsigned long long count);
    // The text of a report of `exc`, as exception() records it, without its
    // line feed ("Out of range: Object rotation: -30 [from 0 to 360]").
    static std::string ReportText(const NException& exc);

    int32_t lastError() const { return _lastCode; }
    std::string lastErrorDescription() const { return _lastDescription; }

    // Overwritten in place by the call that changes a job's error callback.
    qelRE_ErrorHandlerCB callback = nullptr;
    void* userData = nullptr;
    // What every text reported or warned of passes through before it is
    // told or logged: the names of the job's files as its ticket names
    // them (NRipJob::NamedAsItsTicket). Set once the handler has a job and
    // cleared (null) before the job goes. The handler may be the process's
    // too, told from any thread: the names are set, cleared and used under
    // a lock of their own, so a job never goes while they name its files.
    void SetNames(std::function<std::string(const std::string&)> names);

private:
    // `text` through the names, when there are any.
    std::string _named(const std::string& text);
    void _tell(const std::string& text);
    // Warnings told and warnings counted since the last flush.
    unsigned long long _warnings = 0;
    unsigned long long _untold = 0;
    // Stores the three values and resets the last code (not the text); with
    // the log flag makes a new default log the process's current one.
    void _init(qelRE_ErrorHandlerCB cb, void* data, bool log);
    // Delivers the recorded code and text.
    void _exception();
    void _releaseLog();

    bool _log = false;
    int32_t _lastCode = 0;
    std::string _lastDescription;
    std::mutex _namesMutex;
    std::function<std::string(const std::string&)> _names;
    NLog* _ownLog = nullptr;          // the log _init made, owned
    NLog* _previousLog = nullptr;     // the log that was current before it
    bool _previousIsHandlers = false; // that log was another handler's
};
