/*
 * Inverts the input through libvips between _preLink and _postLink, on a copy of the handle, with
 * failures caught by the link guard.
 */
#include "NRipInvertTransform.h"

#include "NErrorHandler.h"
#include "NRipLinkReport.h"

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipInvertTransform, NRipTransform, "Invert", nullptr)

QelVImage NRipInvertTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage result =
        NRipLinkReport::Run([&] { return QelVImage(input).invert(); }, NRipLinkReport::Marker::kDrop);
    _postLink(result);
    return result;
}
