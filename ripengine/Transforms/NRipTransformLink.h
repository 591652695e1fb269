#pragma once

// The guard of the transform operations: the body's exceptions of the family
// go to the error handler, an image-library error as a QelVipsException with
// the library's text, other standard exceptions as they are, anything else
// as an unknown exception; the bare -1 (a failure already reported, or one
// that ends the run without a message) is dropped. The link form, for the
// transforms whose _link reports its own failures, answers the empty image,
// which Link reports as a failed step.

#include "NErrorHandler.h"
#include "NException.h"
#include "QelRipEngineExceptions.h"
#include "QelVImage.h"
#include "VError.h"

#include <exception>

namespace NRipTransformLink {

// Runs `body`; what it throws is reported as above and answers `failure`.
template <class Result, class Body> Result Guarded(Body body, Result failure)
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
        // The bare marker: the failure was reported where it was thrown.
    } catch (...) {
        NErrorHandler::handle();
    }
    return failure;
}

// The link form: the empty image on failure.
template <class Body> QelVImage Guarded(Body body)
{
    return Guarded<QelVImage>(body, QelVImage());
}

} // namespace NRipTransformLink
