#pragma once

// The error rule of the transforms whose link catches its own failures: an
// exception of the family goes to the process-wide error handler, an image
// library error becomes a QelVipsException with the library's text, another
// standard exception is reported as it is; the result is then the empty
// image, which Link reports as a failure. With kDropMarker the bare failure
// marker (the integer -1) gives the empty image too; without it the marker
// leaves, so that the manager stops the whole list.

#include "NErrorHandler.h"
#include "QelRipEngineExceptions.h"
#include "QelVImage.h"

#include <exception>

namespace riplink {

enum TMarker { kDropMarker, kPassMarker };

template <class Body> QelVImage Guarded(TMarker marker, Body body)
{
    try {
        return body();
    } catch (const NException& e) {
        NErrorHandler::handle(e);
    } catch (const vips::VError& e) {
        NErrorHandler::handle(QelVipsException(e.what(), QelVipsException::eCode));
    } catch (int) {
        if (marker == kPassMarker)
            throw;
    } catch (const std::exception& e) {
        NErrorHandler::handle(e);
    }
    return QelVImage();
}

} // namespace riplink
