#include "QelRipEngineErrorHandler.h"

#include <algorithm>

#include "NLog.h"
#include "QelFailureReported.h"
#include "qelRE.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <typeinfo>

namespace {

// The logs that handlers made and have not yet released: a handler puts back
// the log that was current before its own only when that one is still alive.
std::mutex& handlerLogsMutex()
{
    static std::mutex m;
    return m;
}
std::set<NLog*>& handlerLogs()
{
    static std::set<NLog*> logs;
    return logs;
}

// A callback or the log raised while a report was delivered: the report
// stops there and says so on the standard error stream, which cannot raise.
void reportIncomplete() noexcept
{
    std::fputs("qelRipEngine - error report incomplete: the callback or the log raised\n", stderr);
}

// The foundation's generic classes: their display names tell the caller
// nothing the message does not.
bool namesNoCause(const NException& exc)
{
    return typeid(exc) == typeid(QelRuntimeException) || typeid(exc) == typeid(NException);
}

} // namespace

std::string QelRipEngineErrorHandler::ReportText(const NException& exc)
{
    const NException* source = exc.nested() ? exc.nested() : &exc;
    return namesNoCause(exc) && !source->message().empty()
               ? source->message()
               : std::string(exc.what()) + ": " + source->message();
}

QelRipEngineErrorHandler::QelRipEngineErrorHandler() = default;

QelRipEngineErrorHandler::QelRipEngineErrorHandler(qelRE_ErrorHandlerCB cb, void* data, bool log)
{
    _init(cb, data, log);
}

QelRipEngineErrorHandler::~QelRipEngineErrorHandler()
{
    _releaseLog();
}

void QelRipEngineErrorHandler::_init(qelRE_ErrorHandlerCB cb, void* data, bool log)
{
    callback = cb;
    userData = data;
    _log = log;
    _lastCode = 0;
    if (!log)
        return;
    _releaseLog();
    auto* made = new NLog();
    std::lock_guard<std::mutex> lock(handlerLogsMutex());
    handlerLogs().insert(made);
    _ownLog = made;
    _previousLog = NLog::set(made);
    _previousIsHandlers = handlerLogs().count(_previousLog) != 0;
}

void QelRipEngineErrorHandler::_releaseLog()
{
    if (!_ownLog)
        return;
    {
        std::lock_guard<std::mutex> lock(handlerLogsMutex());
        handlerLogs().erase(_ownLog);
        const bool previousAlive =
            _previousLog && (!_previousIsHandlers || handlerLogs().count(_previousLog) != 0);
        if (NLog::get() == _ownLog && previousAlive)
            NLog::set(_previousLog);
    }
    // A log still current stops being current when it is destroyed.
    delete _ownLog;
    _ownLog = nullptr;
    _previousLog = nullptr;
    _previousIsHandlers = false;
}

void QelRipEngineErrorHandler::exception(const NException& exc)
{
    try {
        const NException* source = exc.nested() ? exc.nested() : &exc;
        if (dynamic_cast<const QelFailureReported*>(&exc)) {
            if (_log)
                NLog::Error(source->message());
            return;
        }
        _lastCode = source->code();
        _lastDescription = ReportText(exc) + "\n";
        _exception();
    } catch (...) {
        // A report must never raise into the code that reports; what was
        // recorded stays.
        reportIncomplete();
    }
}

void QelRipEngineErrorHandler::exception(const std::exception& exc)
{
    try {
        _lastCode = -1;
        _lastDescription = exc.what();
        _exception();
    } catch (...) {
        reportIncomplete();
    }
}

void QelRipEngineErrorHandler::exception()
{
    try {
        _lastCode = -1;
        _lastDescription = "unknown exception";
        _exception();
    } catch (...) {
        reportIncomplete();
    }
}

void QelRipEngineErrorHandler::warning(const std::string& text)
{
    // A ticket may hold a million misspelt elements: what is told of them
    // stays a page, and costs nothing per warning beyond the count.
    if (_warnings >= static_cast<unsigned long long>(kQelREShownWarnings)) {
        ++_untold;
        return;
    }
    ++_warnings;
    _tell(text);
}

void QelRipEngineErrorHandler::countWarnings(unsigned long long count)
{
    _untold += count;
}

void QelRipEngineErrorHandler::flushWarnings()
{
    if (_untold == 0)
        return;
    const unsigned long long count = _untold;
    _untold = 0;
    try {
        _tell(MoreWarnings(count));
    } catch (...) {
        reportIncomplete();
    }
}

std::string QelRipEngineErrorHandler::MoreWarnings(unsigned long long count)
{
    return std::to_string(count) + (count == 1 ? " more warning is" : " more warnings are") + " not shown";
}

void QelRipEngineErrorHandler::SetNames(std::function<std::string(const std::string&)> names)
{
    std::lock_guard<std::mutex> hold(_namesMutex);
    _names = std::move(names);
}

std::string QelRipEngineErrorHandler::_named(const std::string& text)
{
    std::lock_guard<std::mutex> hold(_namesMutex);
    return _names ? _names(text) : text;
}

void QelRipEngineErrorHandler::_tell(const std::string& given)
{
    try {
        const std::string text = _named(given);
        if (callback)
            callback(kQelREWarning, text.c_str(), userData);
        if (_log)
            NLog::Warning(text);
    } catch (...) {
        reportIncomplete();
    }
}

void QelRipEngineErrorHandler::_exception()
{
    _lastDescription = _named(_lastDescription);
    if (callback)
        callback(_lastCode, _lastDescription.c_str(), userData);
    if (_log)
        NLog::Error(_lastDescription);
}
