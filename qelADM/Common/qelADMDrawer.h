#pragma once

// qelADMDrawerSuite5 and qelADMImageSuite2: the host SDK's drawing and
// offscreen-image vocabulary over the drawer (NDrawer) and offscreen
// (NOffscreen) classes. A drawer handle is an NDrawer, an image handle an
// NOffscreen; each is owned by whoever created it, except an image's own
// drawer (BeginADMDrawer / EndADMDrawer). The host's 16-bit rectangles and
// points are widened to the drawer's records and truncated back; colours
// are 16-bit components one to one. Members without a counterpart exist
// and do nothing (getters answer 0, null or false and leave their out
// arguments alone). Pictures are the plug-in's png resources named by their
// decimal id, at 72 dots per inch or, with recolour style bit 4, at the main
// display's resolution; they are never recoloured.
//
// An image's pixels are read as they lie in memory: row v of GetPixel is
// memory row v, which holds the drawing's row height - 1 - v.

#include "qelADMExport.h"

#include "qelADMDrawing.h"

#include <IADM.h>
#include <qelsdk/SPPlugins.h>

typedef NDrawer* ADMDrawerRef;
typedef NOffscreen* ADMOffscreenRef;
typedef cairo_surface_t* ADMIconRef;

class QELADM_API qelADMDrawerSuite5 {
public:
    ADMDrawerRef Create(void* portRef, const ADMRect& bounds, ADMFont font, bool flag = false);
    void Destroy(ADMDrawerRef drawer);
    void* GetPortRef(ADMDrawerRef drawer);
    void Clear(ADMDrawerRef drawer);
    void GetBoundsRect(ADMDrawerRef drawer, ADMRect* rect);
    void GetClipRect(ADMDrawerRef drawer, ADMRect* rect);
    void SetClipRect(ADMDrawerRef drawer, const ADMRect& rect);
    void SubtractClipRect(ADMDrawerRef drawer, const ADMRect& rect);
    void GetOrigin(ADMDrawerRef drawer, ADMPoint* point);
    void SetOrigin(ADMDrawerRef drawer, const ADMPoint& point);
    void GetRGBColor(ADMDrawerRef drawer, ADMRGBColor* colour);
    void SetRGBColor(ADMDrawerRef drawer, const ADMRGBColor& colour);
    ADMColor GetADMColor(ADMDrawerRef) { return 254; }
    void SetADMColor(ADMDrawerRef drawer, ADMColor colour);
    int32 GetDrawMode(ADMDrawerRef) { return 0; }
    void SetDrawMode(ADMDrawerRef, int32) {}
    ADMFont GetFont(ADMDrawerRef) { return 0; }
    void SetFont(ADMDrawerRef drawer, ADMFont font);
    void SetFontSize(ADMDrawerRef drawer, float size);
    void SetFontName(ADMDrawerRef drawer, const char* name, float size);
    void GetTransform(ADMDrawerRef drawer, ADMRealMatrix* matrix);
    void SetTransform(ADMDrawerRef drawer, const ADMRealMatrix& matrix);
    void ResetTransform(ADMDrawerRef drawer);

    void DrawLine(ADMDrawerRef drawer, const ADMPoint& from, const ADMPoint& to, float lineWidth, int32 flags);
    void DrawPolygon(ADMDrawerRef drawer, const ADMPoint* points, int32 count, float lineWidth, int32 flags);
    void FillPolygon(ADMDrawerRef drawer, const ADMPoint* points, int32 count);
    void DrawCurve(ADMDrawerRef drawer, const ADMPoint* points, int32 count, float lineWidth, int32 flags);
    void DrawRect(ADMDrawerRef drawer, const ADMRect& rect, float lineWidth, int32 flags);
    void FillRect(ADMDrawerRef drawer, const ADMRect& rect);
    void ClearRect(ADMDrawerRef drawer, const ADMRect& rect);
    void DrawOval(ADMDrawerRef drawer, const ADMRect& rect, float lineWidth, int32 flags);
    void FillOval(ADMDrawerRef drawer, const ADMRect& rect);

    void DrawResPicture(ADMDrawerRef drawer, SPPluginRef plugin, int32 pictureID, const ADMPoint& point);
    void DrawRecoloredResPicture(ADMDrawerRef drawer, SPPluginRef plugin, int32 pictureID, const ADMPoint& point,
                                 ADMRecolorStyle style);
    void DrawResPictureCentered(ADMDrawerRef drawer, SPPluginRef plugin, int32 pictureID, const ADMRect& rect);
    void DrawRecoloredResPictureCentered(ADMDrawerRef drawer, SPPluginRef plugin, int32 pictureID,
                                         const ADMRect& rect, ADMRecolorStyle style);
    void DrawIcon(ADMDrawerRef drawer, ADMIconRef icon, const ADMPoint& point);
    void DrawRecoloredIcon(ADMDrawerRef drawer, ADMIconRef icon, const ADMPoint& point, ADMRecolorStyle)
    {
        DrawIcon(drawer, icon, point);
    }
    void DrawIconCentered(ADMDrawerRef drawer, ADMIconRef icon, const ADMRect& rect);
    void DrawRecoloredIconCentered(ADMDrawerRef drawer, ADMIconRef icon, const ADMRect& rect, ADMRecolorStyle)
    {
        DrawIconCentered(drawer, icon, rect);
    }
    void DrawADMImage(ADMDrawerRef drawer, ADMOffscreenRef image, const ADMPoint& point);
    void DrawADMImageCentered(ADMDrawerRef drawer, ADMOffscreenRef image, const ADMRect& rect);

    int32 GetTextWidth(ADMDrawerRef drawer, const char* text);
    void GetFontInfo(ADMDrawerRef drawer, ADMFontInfo* info);
    void DrawText(ADMDrawerRef drawer, const char* text, const ADMPoint& point);
    void DrawTextA(ADMDrawerRef drawer, const char* text, const ADMPoint& point) { DrawText(drawer, text, point); }
    void DrawTextLeft(ADMDrawerRef drawer, const char* text, const ADMRect& rect);
    void DrawTextCentered(ADMDrawerRef drawer, const char* text, const ADMRect& rect);
    void DrawTextRight(ADMDrawerRef drawer, const char* text, const ADMRect& rect);
    void DrawTextInABox(ADMDrawerRef drawer, const ADMRect& rect, const char* text);

    // A drawing context for the native view outside its paint; null for
    // a null view.
    void* GetADMWindowPort(void* view);
    void ReleaseADMWindowPort(void* view, void* portRef);

    // Members without a counterpart.
    void IntersectClipRect(ADMDrawerRef, const ADMRect&) {}
    void UnionClipRect(ADMDrawerRef, const ADMRect&) {}
    void SetClipPolygon(ADMDrawerRef, const ADMPoint*, int32) {}
    void IntersectClipPolygon(ADMDrawerRef, const ADMPoint*, int32) {}
    void UnionClipPolygon(ADMDrawerRef, const ADMPoint*, int32) {}
    void SubtractClipPolygon(ADMDrawerRef, const ADMPoint*, int32) {}
    void DrawSunkenRect(ADMDrawerRef, const ADMRect&) {}
    void DrawRaisedRect(ADMDrawerRef, const ADMRect&) {}
    void InvertRect(ADMDrawerRef, const ADMRect&) {}
    void* GetAGMPort(ADMDrawerRef) { return nullptr; }
    void DrawAGMImage(ADMDrawerRef, void*, const ADMRealMatrix&, int32) {}
    void GetResPictureBounds(ADMDrawerRef, SPPluginRef, int32, ADMRect*) {}
    int32 GetTextWidthW(ADMDrawerRef, const uint16*) { return 0; }
    void DrawTextW(ADMDrawerRef, const uint16*, const ADMPoint&) {}
    void DrawTextLeftW(ADMDrawerRef, const uint16*, const ADMRect&) {}
    void DrawTextCenteredW(ADMDrawerRef, const uint16*, const ADMRect&) {}
    void DrawTextRightW(ADMDrawerRef, const uint16*, const ADMRect&) {}
    void DrawTextInABoxW(ADMDrawerRef, const ADMRect&, const uint16*) {}
    void DrawUpArrow(ADMDrawerRef, const ADMRect&) {}
    void DrawDownArrow(ADMDrawerRef, const ADMRect&) {}
    void DrawLeftArrow(ADMDrawerRef, const ADMRect&) {}
    void DrawRightArrow(ADMDrawerRef, const ADMRect&) {}
    void GetThisFontInfo(ADMDrawerRef, ADMFont, ADMFontInfo*) {}
    void GetUpdateRect(ADMDrawerRef, ADMRect*) {}
    int32 GetTextRectHeight(ADMDrawerRef, int32, const char*) { return 0; }
    int32 GetTextRectHeightW(ADMDrawerRef, int32, const uint16*) { return 0; }

private:
    void _drawPicture(ADMDrawerRef drawer, SPPluginRef plugin, int32 pictureID, const NRect<long>* rect,
                      const NPoint<long>* point, ADMRecolorStyle style);
};

class QELADM_API qelADMImageSuite2 {
public:
    // Options 0 and 1: 32 bits with alpha; 2: 24 bits; any other value is
    // refused (null). Resolution in dots per inch, 72 unless given.
    ADMOffscreenRef Create(int32 width, int32 height, int32 options);
    ADMOffscreenRef Create(int32 width, int32 height, float resolution, int32 options);
    ADMOffscreenRef CreateBitmap(int32 width, int32 height, int32 options) { return Create(width, height, options); }
    ADMOffscreenRef CreateOffscreen(int32 width, int32 height, int32 options)
    {
        return Create(width, height, options);
    }
    ADMOffscreenRef CreateOffscreen(int32 width, int32 height, float resolution, int32 options)
    {
        return Create(width, height, resolution, options);
    }
    void Destroy(ADMOffscreenRef image);
    int32 GetWidth(ADMOffscreenRef image) { return static_cast<int32>(image->GetWidth()); }
    int32 GetHeight(ADMOffscreenRef image) { return static_cast<int32>(image->GetHeight()); }
    int32 GetByteWidth(ADMOffscreenRef image) { return static_cast<int32>(image->GetByteWidth()); }
    int32 GetBitsPerPixel(ADMOffscreenRef image) { return static_cast<int32>(image->GetBitsPerPixel()); }
    float GetResolution(ADMOffscreenRef image) { return image->GetResolution(); }
    void* BeginBaseAddressAccess(ADMOffscreenRef image) { return image->BeginBaseAddressAccess(); }
    void EndBaseAddressAccess(ADMOffscreenRef image) { image->EndBaseAddressAccess(); }
    ADMDrawerRef BeginADMDrawer(ADMOffscreenRef image) { return image->BeginDrawer(); }
    void EndADMDrawer(ADMOffscreenRef image) { image->EndDrawer(image->CurrentDrawer()); }
    // 0, -1 outside the image, -2 for a pixel layout it does not read.
    int32 GetPixel(ADMOffscreenRef image, const ADMPoint& point, ADMRGBColor* colour);
    int32 SetPixel(ADMOffscreenRef, const ADMPoint&, const ADMRGBColor&) { return -1; }
    void BeginAGMImageAccess(ADMOffscreenRef) {}
    void EndAGMImageAccess(ADMOffscreenRef) {}
};
