#include "NRipErrorBoundary.h"

#include "QelRipEngineExceptions.h"

#include <vips/vips.h>

bool HandleVipsError()
{
    const char* text = vips_error_buffer();
    if (!text || !*text)
        return false;
    NErrorHandler::handle(QelVipsException(text, QelVipsException::eCode));
    vips_error_clear();
    return true;
}
