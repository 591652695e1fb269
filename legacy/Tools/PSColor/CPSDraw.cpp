/*
 * Fills a four-byte-a-pixel buffer, or takes a caller's image record, and describes it to the
 * host's display routine in a pixel map. The Custom entry points bring their arguments into the
 * form the PS methods take: 16-bit colours become bytes, and a second colour is converted into the
 * first one's space. The PS paint methods size the buffer with _pixels, fill it and pass it on
 * through _display; the masked ones also need UpdateMaskBuffer to succeed before they read
 * GetMask. Both buffers are kept between calls, so an earlier painting can show through a later
 * triangle.
 */
#include "CPSDraw.h"

#include "CStConvertColor.h"
#include "NDrawer.h"
#include "NOffscreen.h"

#include <cstring>

CPSDraw::CPSDraw(DisplayPixelsProc displayPixels, CMemoryController* controller, void* userData, bool makeCurrent)
    : CStDraw(makeCurrent), _displayPixels(displayPixels), _controller(controller), _userData(userData)
{
}

CPSDraw::~CPSDraw() = default;

uint32_t CPSDraw::CustomGetClassID()
{
    return kClassID;
}

bool CPSDraw::CustomCheckColor(const RGBColor&, const char*)
{
    return false;
}

bool CPSDraw::CustomCheckColor(const unsigned char*, short, const char*)
{
    return false;
}

// Serves as the test for a paintable space too: the painters ask it before they touch the pixel
// buffer, so a space without a mode leaves the old pixels as they were.
int32_t CPSDraw::ImageModeOfSpace(short space)
{
    switch (space) {
    case 0:
        return 3; // RGB
    case 1:
        return 6; // HSB
    case 2:
        return 4; // CMYK
    case 3:
        return 9; // Lab
    case 4:
        return 1; // grayscale
    case 5:
        return 5; // HSL
    default:
        return -1;
    }
}

// Keeps the high byte of each 16-bit component, so 0x1234 becomes 0x12, and fills the fourth byte
// with 255.
void CPSDraw::_rgbBytes(const RGBColor& colour, unsigned char out[4])
{
    out[0] = uint8_t(colour.red >> 8);
    out[1] = uint8_t(colour.green >> 8);
    out[2] = uint8_t(colour.blue >> 8);
    out[3] = 255;
}

// An empty or inverted rectangle gives null before the sides are multiplied, as a negative side
// would turn into a huge unsigned number. A rectangle of 10 by 6 asks for 240 bytes. The pointer
// leads into the shared buffer, so don't keep it past the next sizing.
uint8_t* CPSDraw::_pixels(const Rect& rect)
{
    const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return nullptr;
    if (_pixelBuffer.SetSize(uint32_t(width) * uint32_t(height) * 4) != 0)
        return nullptr;
    return reinterpret_cast<uint8_t*>(_pixelBuffer.GetPtr());
}

// Expects _pixels to have been called for the same rectangle: the row stride comes from the
// rectangle's width, not from the buffer.
void CPSDraw::_display(const Rect& rect, short space, uint32_t options, void* context)
{
    const int32_t mode = ImageModeOfSpace(space);
    if (mode < 0 || !_displayPixels)
        return;
    const int32_t width = rect.right - rect.left;
    // Zeroing leaves the fields not set below at null, the masks among them, so the host gets an
    // unmasked map.
    PSPixelMap map{};
    map.version = 2;
    map.bounds = ::VRect{rect.top, rect.left, rect.bottom, rect.right};
    map.imageMode = mode;
    map.rowBytes = width * 4;
    map.colBytes = 4;
    map.planeBytes = 1;
    map.baseAddr = _pixelBuffer.GetPtr();
    map.colorManagementOptions = options;
    const ::VRect source = map.bounds;
    _displayPixels(&map, &source, rect.top, rect.left, context);
}

void CPSDraw::PSPaintRect(const unsigned char* colour, short space, const Rect* rect, uint32_t options,
                          void* context)
{
    if (!colour || !rect || ImageModeOfSpace(space) < 0)
        return;
    uint8_t* pixels = _pixels(*rect);
    if (!pixels)
        return;
    const size_t count = size_t(rect->right - rect->left) * size_t(rect->bottom - rect->top);
    // Four bytes are copied whatever the space, so even a gray colour must come with four readable
    // bytes.
    for (size_t i = 0; i < count; ++i)
        std::memcpy(pixels + i * 4, colour, 4);
    _display(*rect, space, options, context);
}

void CPSDraw::_paintMasked(const unsigned char* colour1, const unsigned char* colour2, short space,
                           const Rect* rect, uint32_t options, void* context)
{
    if (!colour1 || !rect || ImageModeOfSpace(space) < 0)
        return;
    uint8_t* pixels = _pixels(*rect);
    // Either failure leaves the display untouched. Past this point mask and pixels cover the same
    // width and height, which lets one index serve both.
    if (!pixels || UpdateMaskBuffer(rect) != 0)
        return;
    const uint8_t* mask = GetMask();
    const size_t count = size_t(rect->right - rect->left) * size_t(rect->bottom - rect->top);
    // Without a second colour the unset pixels are not written, yet the whole buffer is displayed.
    // A triangle painted after a split swatch of the same size therefore replaces the first colour
    // and leaves the second standing.
    for (size_t i = 0; i < count; ++i)
        if (mask[i])
            std::memcpy(pixels + i * 4, colour1, 4);
        else if (colour2)
            std::memcpy(pixels + i * 4, colour2, 4);
    _display(*rect, space, options, context);
}

void CPSDraw::PSPaintRect(const unsigned char* colour1, const unsigned char* colour2, short space, const Rect* rect,
                          int, uint32_t options, void* context)
{
    // A missing second colour paints nothing; without this test _paintMasked would treat the call
    // as a triangle.
    if (colour2)
        _paintMasked(colour1, colour2, space, rect, options, context);
}

void CPSDraw::PSPaintTriangle(const unsigned char* colour, short space, const Rect* rect, uint32_t options,
                              void* context, int)
{
    _paintMasked(colour, nullptr, space, rect, options, context);
}

void CPSDraw::PSDisplayPixels(const qelTypes::TImageRect* image, int mode, int row, int column, uint32_t options,
                              void* context)
{
    if (!image || !image->data || !_displayPixels)
        return;
    PSPixelMap map{};
    // Declared beside the map, not inside the branch that fills it, because the map points at it
    // during the host call.
    PSPixelMask mask{};
    map.version = 2;
    map.bounds = ::VRect{image->bounds.top, image->bounds.left, image->bounds.bottom, image->bounds.right};
    map.imageMode = mode;
    map.rowBytes = int32(image->rowBytes);
    map.colBytes = int32(image->colBytes);
    map.planeBytes = int32(image->planeBytes);
    map.baseAddr = image->data;
    if (image->masks) {
        // The record's mask descriptor: 0, data, row bytes, column bytes, 0.
        int64_t words[5];
        std::memcpy(words, image->masks, sizeof words);
        mask.maskData = reinterpret_cast<void*>(words[1]);
        mask.rowBytes = int32(words[2]);
        mask.colBytes = int32(words[3]);
        map.masks = &mask;
    }
    map.colorManagementOptions = options;
    const ::VRect source = map.bounds;
    _displayPixels(&map, &source, row, column, context);
}

int16_t CPSDraw::UpdateMaskBuffer(const Rect* rect)
{
    if (!rect)
        return -108;
    const int32_t width = rect->right - rect->left, height = rect->bottom - rect->top;
    if (width <= 0 || height <= 0)
        return -108;
    // The position plays no part: rectangles of 10 by 6 at (10, 20) and at (0, 0) share one mask.
    if (width == _maskWidth && height == _maskHeight)
        return 0;
    // Forgets the old size before the buffer changes. If a later step fails, the next call
    // rebuilds the mask instead of taking an unfinished one as current.
    _maskWidth = _maskHeight = -1;
    if (_maskBuffer.SetSize(uint32_t(width) * uint32_t(height)) != 0)
        return -108;
    try {
        NOffscreen offscreen(width, height, 0);
        NDrawer* drawer = offscreen.BeginDrawer();
        if (!drawer)
            return -108;
        drawer->SetRGBColor(NRGBColor(0xFFFF, 0xFFFF, 0xFFFF));
        drawer->FillRect(NRect<long>{0, 0, height, width});
        drawer->SetRGBColor(NRGBColor(0, 0, 0));
        // Points are given row first, then column: top left, top right, bottom right.
        const NPoint<long> corners[3] = {{0, 0}, {0, width}, {height, width}};
        drawer->FillPolygon(corners, 3);
        offscreen.EndDrawer(drawer);
        // Offscreen rows lie bottom-up; each pixel is alpha, red, green, blue.
        const auto* memory = static_cast<const uint8_t*>(offscreen.BeginBaseAddressAccess());
        auto* mask = reinterpret_cast<uint8_t*>(_maskBuffer.GetPtr());
        for (int32_t y = 0; y < height; ++y) {
            // With a height of 6, mask row 0 is read from offscreen row 5, which puts the top row
            // first.
            const uint8_t* row = memory + size_t(height - 1 - y) * size_t(offscreen.GetByteWidth());
            // Only white and black were drawn, so one component tells them apart; the offset 1
            // steps over alpha to red.
            for (int32_t x = 0; x < width; ++x)
                mask[size_t(y) * size_t(width) + size_t(x)] = row[size_t(x) * 4 + 1];
        }
        offscreen.EndBaseAddressAccess();
    } catch (...) {
        return -108;
    }
    _maskWidth = width;
    _maskHeight = height;
    return 0;
}

const uint8_t* CPSDraw::GetMask()
{
    return reinterpret_cast<const uint8_t*>(_maskBuffer.GetPtr());
}

void CPSDraw::CustomPaintRect(const RGBColor& colour, const Rect& rect, void* port, const char*)
{
    unsigned char bytes[4];
    _rgbBytes(colour, bytes);
    PSPaintRect(bytes, 0, &rect, 0, port);
}

void CPSDraw::CustomPaintRect(const unsigned char* colour, short colorType, const Rect& rect, void* port,
                              const char*)
{
    PSPaintRect(colour, colorType, &rect, 0, port);
}

void CPSDraw::CustomPaintRect(const unsigned char* colour, short colorType, const unsigned char* colour2,
                              short colorType2, const Rect& rect, int split, void* port, const char*, const char*)
{
    if (!colour || !colour2)
        return;
    // The conversion writes in place and the caller's colour is const, hence the copy. A gray
    // second colour beside an RGB first one goes from space 4 to 0, and then both fit one pixel
    // map. If the conversion fails, nothing is painted.
    unsigned char second[4];
    std::memcpy(second, colour2, 4);
    if (!CStConvertColor::ConvertColor(second, colorType2, colorType, nullptr, nullptr, -1, -1, nullptr, -1, -1,
                                       false, -1, nullptr))
        return;
    PSPaintRect(colour, second, colorType, &rect, split, 0, port);
}

void CPSDraw::CustomDisplayPixels(void*, int, int, void*, const char*) {}

void CPSDraw::CustomDisplayPixels(void*, const Rect&, const Rect&, void*, const char*) {}

void CPSDraw::CustomDisplayPixels(const qelTypes::TImageRect& image, int h, int v, int mode, void* port,
                                  const char*)
{
    // The order turns round here, v being the row and h the column: h 40 and v 30 show the image
    // at row 30, column 40.
    PSDisplayPixels(&image, mode, v, h, 0, port);
}

void CPSDraw::CustomPaintTriangle(const RGBColor& colour, const Rect& rect, void* port, const char*)
{
    unsigned char bytes[4];
    _rgbBytes(colour, bytes);
    PSPaintTriangle(bytes, 0, &rect, 0, port, 0);
}

void CPSDraw::CustomPaintTriangle(const unsigned char* colour, short colorType, const Rect& rect, void* port,
                                  const char*)
{
    PSPaintTriangle(colour, colorType, &rect, 0, port, 0);
}
