#pragma once

// The guard of the transforms whose _link reports its own failures: the
// body's exceptions of the family go to the error handler, an image-library
// error as a QelVipsException with the library's text, other standard
// exceptions as they are; the bare -1 (a failure already reported, or one
// that ends the run without a message) is dropped. A failure answers the
// empty image, which Link reports as a failed step.

#include "NErrorHandler.h"
#include "NException.h"
#include "QelVImage.h"
#include "QelRipEngineExceptions.h"
#include "VError.h"

#include <exception>

namespace NRipTransformLink {

template <class Body> QelVImage Guarded(Body body)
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
    }
    return QelVImage();
}

} // namespace NRipTransformLink
