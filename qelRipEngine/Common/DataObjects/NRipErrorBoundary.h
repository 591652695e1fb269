#pragma once

// The error boundary of the job elements' calls that answer with a code:
// HandledOr runs the step and gives its result; an NException or a standard
// exception the step throws goes to NErrorHandler, and the call answers
// `failed` instead. Anything else passes through. LoggedTeardown is the
// boundary of destructors: whatever the step raises is logged as an ERROR
// record of `where`, since an exception out of a destructor ends the process.
//
// A failed step is told once: TThreadReports counts what is reported on its
// thread while it lives, and RaiseFailure raises a wrapper's failure as a
// QelFailureReported (only logged) when the step it wraps reported its cause.

#include "NErrorHandler.h"
#include "NException.h"
#include "NLog.h"
#include "QelFailureReported.h"

#include <exception>
#include <string>

template <class Result, class Step> Result HandledOr(Result failed, Step&& step)
{
    try {
        return step();
    } catch (const NException& exc) {
        NErrorHandler::handle(exc);
        return failed;
    } catch (const std::exception& exc) {
        NErrorHandler::handle(exc);
        return failed;
    }
}

// Hands a caught exception to NErrorHandler as what it is: an NException
// keeps its class and code, any other standard exception its text.
inline void HandleCaught(const std::exception& exc)
{
    if (const auto* n = dynamic_cast<const NException*>(&exc))
        NErrorHandler::handle(*n);
    else
        NErrorHandler::handle(exc);
}

// Counts the reports made on this thread while it lives, each passed on to
// the handler that was current before it.
class TThreadReports : public NErrorHandler {
public:
    TThreadReports();
    ~TThreadReports() override;
    TThreadReports(const TThreadReports&) = delete;
    TThreadReports& operator=(const TThreadReports&) = delete;

    void exception(const std::exception& exc) override;
    void exception(const NException& exc) override;
    void exception() override;
    bool Any() const { return _reports > 0; }

private:
    NErrorHandler* _next;     // the handler current before it, thread's or process's
    NErrorHandler* _restored; // the thread's own before it, null for none
    int _reports = 0;
};

// Keeps the reports made on this thread while it lives and passes none on:
// for a check that judges values ahead of the step that will judge them
// again and report them itself.
class TCaughtReports : public NErrorHandler {
public:
    TCaughtReports();
    ~TCaughtReports() override;
    TCaughtReports(const TCaughtReports&) = delete;
    TCaughtReports& operator=(const TCaughtReports&) = delete;

    void exception(const std::exception& exc) override;
    void exception(const NException& exc) override;
    void exception() override;
    // The first report's text ("Out of range: Object rotation: -30 [...]"), empty for none.
    const std::string& First() const { return _first; }

private:
    void _keep(const std::string& text);
    NErrorHandler* _restored; // the thread's own before it, null for none
    std::string _first;
    bool _any = false;
};

// Raises `failure`, or its text as a QelFailureReported when `step` saw the
// cause reported.
template <class Failure> [[noreturn]] void RaiseFailure(const TThreadReports& step, const Failure& failure)
{
    if (step.Any())
        throw QelFailureReported(failure.message(), 0);
    throw failure;
}

// The same for QelRuntimeException `failure` (code 0).
[[noreturn]] void RaiseFailure(const TThreadReports& step, const std::string& failure);

template <class Step> void LoggedTeardown(const char* where, Step&& step) noexcept
{
    try {
        step();
    } catch (const std::exception& exc) {
        NLog::Error(std::string(where) + ": " + exc.what());
    } catch (...) {
        NLog::Error(std::string(where) + ": unknown exception");
    }
}

// What libvips raised, known by the text in its error buffer, handed to
// NErrorHandler as a QelVipsException with that text, the buffer cleared;
// false (nothing handed) when the buffer is empty (NRipErrorBoundary.cpp).
bool HandleVipsError();
