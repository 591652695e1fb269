#include "CStDraw.h"

#include "CStConvertColor.h"

#include <cstring>

TTemporarySlot<CStDraw> CStDraw::sSlot;

namespace {

// A copy of the colour converted to RGB; false when the conversion fails.
bool toRGB(const unsigned char* colour, short colorType)
{
    unsigned char copy[4] = {0, 0, 0, 0};
    if (colour)
        std::memcpy(copy, colour, sizeof copy);
    return CStConvertColor::ConvertColor(copy, colorType, 0, nullptr, nullptr, -1, -1, nullptr, -1, -1, false, -1,
                                         nullptr);
}

} // namespace

CStDraw::CStDraw(bool makeCurrent)
{
    if (makeCurrent)
        sSlot.current = this;
}

CStDraw::~CStDraw() = default;

uint32_t CStDraw::GetClassID()
{
    return sSlot.current ? sSlot.current->CustomGetClassID() : 0;
}

bool CStDraw::CheckColor(const RGBColor& colour, const char* text)
{
    return sSlot.current && sSlot.current->CustomCheckColor(colour, text);
}

bool CStDraw::CheckColor(const unsigned char* colour, short colorType, const char* text)
{
    return sSlot.current && sSlot.current->CustomCheckColor(colour, colorType, text);
}

void CStDraw::PaintRect(const RGBColor& colour, const Rect& rect, void* port, const char* text)
{
    if (sSlot.current)
        sSlot.current->CustomPaintRect(colour, rect, port, text);
}

void CStDraw::PaintRect(const unsigned char* colour, short colorType, const Rect& rect, void* port,
                        const char* text)
{
    if (sSlot.current)
        sSlot.current->CustomPaintRect(colour, colorType, rect, port, text);
}

void CStDraw::PaintRect(const unsigned char* colour, short colorType, const unsigned char* colour2,
                        short colorType2, const Rect& rect, int split, void* port, const char* text,
                        const char* text2)
{
    if (sSlot.current)
        sSlot.current->CustomPaintRect(colour, colorType, colour2, colorType2, rect, split, port, text, text2);
}

void CStDraw::DisplayPixels(void* grafPort, int h, int v, void* pixels, const char* text)
{
    if (sSlot.current)
        sSlot.current->CustomDisplayPixels(grafPort, h, v, pixels, text);
}

void CStDraw::DisplayPixels(void* grafPort, const Rect& source, const Rect& destination, void* pixels,
                            const char* text)
{
    if (sSlot.current)
        sSlot.current->CustomDisplayPixels(grafPort, source, destination, pixels, text);
}

void CStDraw::DisplayPixels(const qelTypes::TImageRect& image, int h, int v, int mode, void* port,
                            const char* text)
{
    if (sSlot.current)
        sSlot.current->CustomDisplayPixels(image, h, v, mode, port, text);
}

void CStDraw::PaintTriangle(const RGBColor& colour, const Rect& rect, void* port, const char* text)
{
    if (sSlot.current)
        sSlot.current->CustomPaintTriangle(colour, rect, port, text);
}

void CStDraw::PaintTriangle(const unsigned char* colour, short colorType, const Rect& rect, void* port,
                            const char* text)
{
    if (sSlot.current)
        sSlot.current->CustomPaintTriangle(colour, colorType, rect, port, text);
}

CStDraw* CStDraw::SetTemporaryDraw(CStDraw* draw)
{
    return sSlot.Replace(draw);
}

CStDraw* CStDraw::RestoreTemporaryDraw()
{
    return sSlot.Restore();
}

uint32_t CStDraw::CustomGetClassID()
{
    return kClassID;
}

bool CStDraw::CustomCheckColor(const RGBColor&, const char*)
{
    return false;
}

bool CStDraw::CustomCheckColor(const unsigned char*, short, const char*)
{
    return false;
}

void CStDraw::CustomPaintRect(const RGBColor&, const Rect&, void*, const char*) {}

void CStDraw::CustomPaintRect(const unsigned char* colour, short colorType, const Rect&, void*, const char*)
{
    if (colorType != 0)
        toRGB(colour, colorType);
}

void CStDraw::CustomPaintRect(const unsigned char* colour, short colorType, const unsigned char* colour2,
                              short colorType2, const Rect&, int, void*, const char*, const char*)
{
    const bool first = colorType == 0 || toRGB(colour, colorType);
    if (first && colorType2 != 0)
        toRGB(colour2, colorType2);
}

void CStDraw::CustomDisplayPixels(void*, int, int, void*, const char*) {}

void CStDraw::CustomDisplayPixels(void*, const Rect&, const Rect&, void*, const char*) {}

void CStDraw::CustomDisplayPixels(const qelTypes::TImageRect&, int, int, int, void*, const char*) {}

void CStDraw::CustomPaintTriangle(const RGBColor&, const Rect&, void*, const char*) {}

void CStDraw::CustomPaintTriangle(const unsigned char*, short, const Rect&, void*, const char*) {}
