#pragma once

// The drawing service the host program provides to layout fillers and
// colour items: painting colour swatches, triangles and pixels into the
// host's views. The class functions forward to the current service (none:
// they do nothing and answer false or 0). SetTemporaryDraw replaces the
// current service for a while and RestoreTemporaryDraw brings the saved one
// back; one level only. The slots own nothing: an owner keeps its service
// alive while it is current and replaces it before destroying it.
//
// The base service's class code is 'dStd'; it checks no colour and draws
// nothing (a colour of another type is converted to RGB first, which
// checks that the conversion works). Colour types are the host's colour
// spaces (0 RGB ... 6 XYZ); colours are 8-bit, four bytes. Ports are the
// host's opaque drawing ports.

#include "TTemporarySlot.h"
#include "qelTypes.h"

#include <cstdint>

class CStDraw {
public:
    explicit CStDraw(bool makeCurrent);
    CStDraw(const CStDraw&) = delete;
    CStDraw& operator=(const CStDraw&) = delete;
    virtual ~CStDraw();

    static uint32_t GetClassID();
    static bool CheckColor(const RGBColor& colour, const char* text);
    static bool CheckColor(const unsigned char* colour, short colorType, const char* text);
    static void PaintRect(const RGBColor& colour, const Rect& rect, void* port, const char* text);
    static void PaintRect(const unsigned char* colour, short colorType, const Rect& rect, void* port,
                          const char* text);
    static void PaintRect(const unsigned char* colour, short colorType, const unsigned char* colour2,
                          short colorType2, const Rect& rect, int split, void* port, const char* text,
                          const char* text2);
    static void DisplayPixels(void* grafPort, int h, int v, void* pixels, const char* text);
    static void DisplayPixels(void* grafPort, const Rect& source, const Rect& destination, void* pixels,
                              const char* text);
    static void DisplayPixels(const qelTypes::TImageRect& image, int h, int v, int mode, void* port,
                              const char* text);
    static void PaintTriangle(const RGBColor& colour, const Rect& rect, void* port, const char* text);
    static void PaintTriangle(const unsigned char* colour, short colorType, const Rect& rect, void* port,
                              const char* text);

    // Makes draw current and returns the service it replaced (kept as the
    // saved one).
    static CStDraw* SetTemporaryDraw(CStDraw* draw);
    // Makes the saved service current again, forgets it and returns it.
    static CStDraw* RestoreTemporaryDraw();
    static CStDraw* Current() { return sSlot.current; }

    virtual uint32_t CustomGetClassID();
    virtual bool CustomCheckColor(const RGBColor& colour, const char* text);
    virtual bool CustomCheckColor(const unsigned char* colour, short colorType, const char* text);
    virtual void CustomPaintRect(const RGBColor& colour, const Rect& rect, void* port, const char* text);
    virtual void CustomPaintRect(const unsigned char* colour, short colorType, const Rect& rect, void* port,
                                 const char* text);
    virtual void CustomPaintRect(const unsigned char* colour, short colorType, const unsigned char* colour2,
                                 short colorType2, const Rect& rect, int split, void* port, const char* text,
                                 const char* text2);
    virtual void CustomDisplayPixels(void* grafPort, int h, int v, void* pixels, const char* text);
    virtual void CustomDisplayPixels(void* grafPort, const Rect& source, const Rect& destination, void* pixels,
                                     const char* text);
    virtual void CustomDisplayPixels(const qelTypes::TImageRect& image, int h, int v, int mode, void* port,
                                     const char* text);
    virtual void CustomPaintTriangle(const RGBColor& colour, const Rect& rect, void* port, const char* text);
    virtual void CustomPaintTriangle(const unsigned char* colour, short colorType, const Rect& rect, void* port,
                                     const char* text);

    static constexpr uint32_t kClassID = 0x64537464; // 'dStd'

private:
    static TTemporarySlot<CStDraw> sSlot;
};
