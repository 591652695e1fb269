#include "NRImage.h"

NIMPLEMENT_DYNAMIC_NOFACTORY(NRImage, NRipBaseObject)

NRImage::~NRImage() = default;

QelVImage* NRImage::GetImage(NRipBasePtrArray*)
{
    return _image.get();
}

void NRImage::SetImage(const QelVImage& image)
{
    _image = std::make_unique<QelVImage>(image);
}
