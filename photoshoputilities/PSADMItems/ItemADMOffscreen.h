#pragma once

// ItemADMOffscreen: the picture cache of a pane that draws through a bitmap:
// a picture kept while its width, height and resolution stay the same, and
// the dialog-manager image it is copied into for drawing. Both are owned.

#include "ADMHandles.h"

class NOffscreen;

class ItemADMOffscreen {
public:
    ItemADMOffscreen() = default;
    virtual ~ItemADMOffscreen();
    ItemADMOffscreen(const ItemADMOffscreen&) = delete;
    ItemADMOffscreen& operator=(const ItemADMOffscreen&) = delete;

    // The cached picture of that size and resolution, made anew when the
    // cached one differs; null when none can be made.
    virtual NOffscreen* Update(int width, int height, float resolution);
    // The picture (the cached one for null) copied into the image and drawn
    // with its top-left at (x, y); nothing without a picture or when the
    // copy fails.
    virtual void Draw(IADMDrawer drawer, int x, int y, NOffscreen* picture);

private:
    NOffscreen* _picture = nullptr;
    NOffscreen* _image = nullptr;
};
