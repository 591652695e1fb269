#pragma once

// CPSDraw: the drawing service of a plug-in inside the host: colour swatches,
// split swatches, triangles and pixel rectangles are handed to the host's
// display-pixels routine as version-2 pixel maps of four bytes a pixel (one
// byte a component, planes one byte apart). Spaces are the host's colour
// services codes (0 RGB, 1 HSB, 2 CMYK, 3 Lab, 4 gray, 5 HSL; 6 XYZ has no
// image mode and paints nothing); the colour-management options of the
// pixel map tell the host how to show the pixels (0: as they are).
//
// The split mask is one byte a pixel of the rectangle: non-zero where a
// white rectangle drawn first stays white after a black triangle with the
// corners (0, 0), (width, 0), (width, height) of the drawer's plane, that
// is below the rectangle's diagonal from its top-left to its bottom-right
// corner. It is rebuilt only when the rectangle's size changes.
//
// Its class code is 'dPSh'. Not guarded: one thread at a time.

#include "CDummyBuffer.h"
#include "CMemoryController.h"
#include "CStDraw.h"
#include "qelTypes.h"

#include "qelsdk/PIUIHooks.h"

#include <cstdint>

class CPSDraw : public CStDraw {
public:
    using DisplayPixelsProc = SPErr (*)(const PSPixelMap* source, const VRect* srcRect, int32 dstRow, int32 dstCol,
                                        void* platformContext);
    static constexpr uint32_t kClassID = 0x64505368; // 'dPSh'

    CPSDraw(DisplayPixelsProc displayPixels, CMemoryController* controller, void* userData,
            bool makeCurrent = true);
    ~CPSDraw() override;

    uint32_t CustomGetClassID() override;
    bool CustomCheckColor(const RGBColor& colour, const char* text) override;
    bool CustomCheckColor(const unsigned char* colour, short colorType, const char* text) override;
    void CustomPaintRect(const RGBColor& colour, const Rect& rect, void* port, const char* text) override;
    void CustomPaintRect(const unsigned char* colour, short colorType, const Rect& rect, void* port,
                         const char* text) override;
    void CustomPaintRect(const unsigned char* colour, short colorType, const unsigned char* colour2,
                         short colorType2, const Rect& rect, int split, void* port, const char* text,
                         const char* text2) override;
    void CustomDisplayPixels(void* grafPort, int h, int v, void* pixels, const char* text) override;
    void CustomDisplayPixels(void* grafPort, const Rect& source, const Rect& destination, void* pixels,
                             const char* text) override;
    void CustomDisplayPixels(const qelTypes::TImageRect& image, int h, int v, int mode, void* port,
                             const char* text) override;
    void CustomPaintTriangle(const RGBColor& colour, const Rect& rect, void* port, const char* text) override;
    void CustomPaintTriangle(const unsigned char* colour, short colorType, const Rect& rect, void* port,
                             const char* text) override;

    // One colour over the rectangle.
    virtual void PSPaintRect(const unsigned char* colour, short space, const Rect* rect, uint32_t options,
                             void* context);
    // colour1 where the split mask is set, colour2 elsewhere, both of `space`.
    virtual void PSPaintRect(const unsigned char* colour1, const unsigned char* colour2, short space,
                             const Rect* rect, int split, uint32_t options, void* context);
    // The record's pixels at (row, column) of the context.
    virtual void PSDisplayPixels(const qelTypes::TImageRect* image, int mode, int row, int column, uint32_t options,
                                 void* context);
    // colour1 where the split mask is set; the other pixels keep what the
    // pixel buffer held.
    virtual void PSPaintTriangle(const unsigned char* colour, short space, const Rect* rect, uint32_t options,
                                 void* context, int split);
    // 0, or -108 when the mask cannot be made.
    virtual int16_t UpdateMaskBuffer(const Rect* rect);

    // The host image mode of a colour-services space, -1 for none.
    static int32_t ImageModeOfSpace(short space);
    // The mask of the last UpdateMaskBuffer: one byte a pixel, rows of the
    // rectangle's width, top row first.
    const uint8_t* GetMask();
    void* GetUserData() const { return _userData; }

protected:
    // Sizes the pixel buffer to the rectangle at four bytes a pixel: its
    // bytes, or null.
    uint8_t* _pixels(const Rect& rect);
    void _display(const Rect& rect, short space, uint32_t options, void* context);
    // colour1 where the split mask is set, colour2 (when given) elsewhere.
    void _paintMasked(const unsigned char* colour1, const unsigned char* colour2, short space, const Rect* rect,
                      uint32_t options, void* context);
    static void _rgbBytes(const RGBColor& colour, unsigned char out[4]);

private:
    DisplayPixelsProc _displayPixels;
    CMemoryController* _controller;
    void* _userData;
    CDummyBuffer _pixelBuffer;
    CDummyBuffer _maskBuffer;
    int32_t _maskWidth = -1;
    int32_t _maskHeight = -1;
};
