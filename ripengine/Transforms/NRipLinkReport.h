#pragma once

// How the image transforms' _link bodies report what goes wrong while they
// build an image: an exception of the family goes to the process-wide error
// handler, an image-library error becomes a QelVipsException with the
// library's text for the handler, and the result is then the empty image.
// The bare marker -1 (a failure already reported) is dropped only when the
// transform's rules say so; otherwise it leaves _link, so that the manager's
// run stops.

#include "NErrorHandler.h"
#include "QelRipEngineExceptions.h"
#include "QelVImage.h"

namespace NRipLinkReport {

// kDrop drops the marker, kPass lets it leave; kDropAll also reports any
// other exception to the handler instead of letting it leave.
enum class Marker { kDrop, kPass, kDropAll };

// `body` returns the result image; a failure leaves the empty image.
template <class Body> QelVImage Run(Body body, Marker marker)
{
    try {
        return body();
    } catch (const NException& e) {
        NErrorHandler::handle(e);
    } catch (const vips::VError& e) {
        NErrorHandler::handle(QelVipsException(e.what(), QelVipsException::eCode));
    } catch (int) {
        if (marker == Marker::kPass)
            throw;
    } catch (...) {
        if (marker != Marker::kDropAll)
            throw;
        NErrorHandler::handle();
    }
    return QelVImage();
}

} // namespace NRipLinkReport
