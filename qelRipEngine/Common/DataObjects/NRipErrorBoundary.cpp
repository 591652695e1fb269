/*
 * Puts scoped handlers in front of the current thread's error handler and moves libvips errors
 * into the same channel. Each constructor installs its object and keeps what was installed before,
 * which the destructor puts back. Nested scopes must therefore end in the reverse order of their
 * start.
 */
#include "NRipErrorBoundary.h"

#include "QelRipEngineErrorHandler.h"
#include "QelRipEngineExceptions.h"
#include "VError.h"

#include <vips/vips.h>

bool HandleVipsError()
{
    const std::string text = vips::TakeError();
    if (text.empty())
        return false;
    NErrorHandler::handle(QelVipsException(text, QelVipsException::eCode));
    return true;
}

// `_next` is declared before `_restored`, so it is read before this object is installed. In the
// other order it would point to the object itself and each report would call itself without end.
TThreadReports::TThreadReports() : _next(NErrorHandler::get()), _restored(NErrorHandler::setForThread(this))
{
}

TThreadReports::~TThreadReports()
{
    NErrorHandler::setForThread(_restored);
}

void TThreadReports::exception(const std::exception& exc)
{
    ++_reports;
    _next->exception(exc);
}

void TThreadReports::exception(const NException& exc)
{
    ++_reports;
    _next->exception(exc);
}

void TThreadReports::exception()
{
    ++_reports;
    _next->exception();
}

TCaughtReports::TCaughtReports() : _restored(NErrorHandler::setForThread(this)) {}

TCaughtReports::~TCaughtReports()
{
    NErrorHandler::setForThread(_restored);
}

void TCaughtReports::_keep(const std::string& text)
{
    // A flag is used because a first report may have an empty text, which must still keep later
    // ones out.
    if (!_any)
        _first = text;
    _any = true;
}

void TCaughtReports::exception(const std::exception& exc)
{
    _keep(exc.what());
}

void TCaughtReports::exception(const NException& exc)
{
    _keep(QelRipEngineErrorHandler::ReportText(exc));
}

void TCaughtReports::exception()
{
    _keep("an unknown exception");
}

void RaiseFailure(const TThreadReports& step, const std::string& failure)
{
    RaiseFailure(step, QelRuntimeException(failure, 0));
}
