#pragma once

// The one error rule of the transforms and their manager: an exception of
// the family goes to the process-wide error handler, an image library error
// becomes a QelVipsException with the library's text, any other exception is
// reported as it is (an unknown one as such); the answer is then `failure`.
// The bare failure marker (the integer -1, thrown for a failure already
// reported or one without a message) gives `failure` too with kDropMarker;
// with kPassMarker it leaves, so that the manager stops the whole list.

#include "NErrorHandler.h"
#include "QelRipEngineExceptions.h"
#include "QelVImage.h"

#include <exception>
#include <string>

namespace riplink {

enum TMarker { kDropMarker, kPassMarker };

template <class Result, class Body> Result Guarded(TMarker marker, Result failure, Body body)
{
    try {
        return body();
    } catch (const NException& e) {
        NErrorHandler::handle(e);
    } catch (const vips::VError& e) {
        NErrorHandler::handle(QelVipsException(e.what(), QelVipsException::eCode));
    } catch (const std::exception& e) {
        NErrorHandler::handle(e);
    } catch (int) {
        if (marker == kPassMarker)
            throw;
    } catch (...) {
        NErrorHandler::handle();
    }
    return failure;
}

// Inside a catch block of a transform's own step (reading its settings,
// writing them back): what is being caught goes to the error handler by the
// rule above, except that a standard exception (std::bad_alloc among them)
// or one of no known kind is reported as the transform's exception `Failure`
// naming the step that failed, so that the report says what did not happen.
// The bare failure marker goes nowhere, as above.
template <class Failure> void ReportCaught(const char* step)
{
    try {
        throw;
    } catch (const NException& e) {
        NErrorHandler::handle(e);
    } catch (const vips::VError& e) {
        NErrorHandler::handle(QelVipsException(e.what(), QelVipsException::eCode));
    } catch (const std::exception& e) {
        NErrorHandler::handle(Failure(std::string(step) + ": " + e.what()));
    } catch (int) {
        // The marker: reported where it was thrown, or a failure without a message.
    } catch (...) {
        NErrorHandler::handle(Failure(std::string(step) + ": unknown exception"));
    }
}

// A link's form: the empty image, which Link reports as a failure.
template <class Body> QelVImage Guarded(TMarker marker, Body body)
{
    return Guarded<QelVImage>(marker, QelVImage(), body);
}

} // namespace riplink
