#include "NRipErrorBoundary.h"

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

void RaiseFailure(const TThreadReports& step, const std::string& failure)
{
    RaiseFailure(step, QelRuntimeException(failure, 0));
}
