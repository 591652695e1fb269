#include "NRImageTIFF.h"

NIMPLEMENT_DYNAMIC_NOFACTORY(NRImageTIFF, NRImage)

NRImageTIFF::~NRImageTIFF() = default;

bool NRImageTIFF::IsPyramid()
{
    return false;
}

int32_t NRImageTIFF::GetPyramid(double, double)
{
    return -1;
}
