/*
 * Redraws the whole picture on every update: UPIGWorlds supplies an offscreen of the area's size,
 * the drawer clears it, fills it when a background is given and hands it to the subclass's
 * UpdateDraw, and DrawOffscreen later copies the result out. Failures come back as codes, so no
 * exception leaves either call.
 */
#include "CPIDrawerGW.h"

#include "UPIGWorlds.h"
#include "qelADMDrawer.h"

void CPIDrawerGW::InitDrawerGW()
{
    _offscreen = nullptr;
    _width = 0;
    _height = 0;
}

void CPIDrawerGW::DisposeDrawerGW()
{
    qelADMImageSuite2().Destroy(_offscreen);
    _offscreen = nullptr;
}

int16_t CPIDrawerGW::UpdateOffscreen(const VRect* rect, void* data, RGBColor* background, float resolution)
{
    try {
        const int64_t width = int64_t(rect->right) - rect->left, height = int64_t(rect->bottom) - rect->top;
        if (int16_t err = UPIGWorlds::UpdateGWorld(&_offscreen, width, height, resolution))
            return err;
        _width = width;
        _height = height;
        NDrawer* drawer = _offscreen->BeginDrawer();
        if (!drawer)
            return -108;
        // UpdateGWorld keeps a picture of unchanged size together with its old pixels, so these
        // have to go first.
        drawer->Clear();
        if (background) {
            drawer->SetRGBColor(NRGBColor(background->red, background->green, background->blue));
            // The fill is in picture coordinates: an area from 20 to 120 across is filled from 0
            // to 100.
            NRect<long> all;
            all.top = 0, all.left = 0, all.bottom = long(height), all.right = long(width);
            drawer->FillRect(all);
        }
        int16_t err = 0;
        try {
            err = UpdateDraw(rect, drawer, data);
        } catch (...) {
            _offscreen->EndDrawer(drawer);
            throw;
        }
        _offscreen->EndDrawer(drawer);
        return err;
    } catch (int16_t code) {
        return code;
    } catch (...) {
        return -108;
    }
}

int16_t CPIDrawerGW::DrawOffscreen(int16_t h, int16_t v, NDrawer* drawer)
{
    try {
        if (_offscreen)
            qelADMDrawerSuite5().DrawADMImage(drawer, _offscreen, ADMPoint{v, h});
        return 0;
    } catch (int16_t code) {
        return code;
    } catch (...) {
        return -108;
    }
}
