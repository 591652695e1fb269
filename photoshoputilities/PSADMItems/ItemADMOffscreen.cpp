/*
 * Draws in two steps, bringing the picture up to date in Update and copying it into the second
 * buffer in Draw, which falls back to the cached picture.
 */
#include "ItemADMOffscreen.h"

#include "UPIGWorlds.h"
#include "qelADMDrawer.h"

ItemADMOffscreen::~ItemADMOffscreen()
{
    qelADMImageSuite2 images;
    images.Destroy(_picture);
    images.Destroy(_image);
}

NOffscreen* ItemADMOffscreen::Update(int width, int height, float resolution)
{
    UPIGWorlds::UpdateGWorld(&_picture, width, height, resolution);
    return _picture;
}

void ItemADMOffscreen::Draw(IADMDrawer drawer, int x, int y, NOffscreen* picture)
{
    if (!picture)
        picture = _picture;
    if (!picture)
        return;
    if (UPIGWorlds::CopyGWorld(&_image, picture) != 0)
        return;
    // ADMPoint takes the vertical coordinate first, hence y before x.
    qelADMDrawerSuite5().DrawADMImage(drawer, _image, ADMPoint{int16_t(y), int16_t(x)});
}
