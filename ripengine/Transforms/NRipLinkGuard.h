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

// A link's form: the empty image, which Link reports as a failure.
template <class Body> QelVImage Guarded(TMarker marker, Body body)
{
    return Guarded<QelVImage>(marker, QelVImage(), body);
}

} // namespace riplink
