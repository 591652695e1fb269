#pragma once

// The system's small 2D drawing context: rectangles, ovals, lines,
// polygons, icons, offscreen images and text, with a current colour, font,
// clip and origin and a cache of the fonts it has opened (one entry per name
// and style, kept for the drawer's life; sizes are applied per call).
//
// One drawing unit is one pixel of an offscreen. x runs to the right and y
// downward from the drawing's top-left corner; an offscreen keeps the
// drawing's last row in its memory row 0. Strokes and text use the stored
// current colour and leave no lasting change in the context; fills use the
// context's fill colour, which SetRGBColor sets and a clip change may undo.
// Text is UTF-8; font names are Mac Roman text. Nothing here throws.

#include "NDrawerTypes.h"

#include <cstdint>
#include <map>
#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace qeldrawing {
class Font;
}
class NOffscreen;

// The drawer's state; an offscreen prepares it in BeginDrawer.
struct _Opaque_OffscreenDrawer {
    cairo_t* context = nullptr;      // not owned
    double bounds[4] = {0, 0, 0, 0}; // x, y, width, height
    double clip[4] = {0, 0, 0, 0};
    bool hasClip = false;
    NPoint<long> origin;
    NRGBColor color;
    qeldrawing::Font* font = nullptr; // borrowed from the cache
    char fontName[256] = {};
    int32_t style = 0;
    double textSize = 12.0;
    std::map<std::string, qeldrawing::Font*>* fontCache = nullptr; // owned
    // The matrix applied to text only (the surface library has no text
    // matrix of its own).
    NDrawerTransform textTransform;
    // The origin when the drawer's own clip was set: restoring the state
    // saved then re-applies the origin moves made since, so that the stored
    // origin and the drawing transform never part.
    NPoint<long> clipOrigin;
};

class NDrawer {
public:
    // Style bits that select font traits; other bits are ignored.
    static constexpr int kStyleBold = 1;
    static constexpr int kStyleItalic = 2;
    static constexpr int kStyleCondensed = 32;
    static constexpr int kStyleExtended = 64;
    // Stroke flags: bit 0 allows antialiasing, bit 1 closes a polygon.
    static constexpr int kAntialias = 1;
    static constexpr int kClosePath = 2;

    NDrawer(NOffscreen* offscreen, const _Opaque_OffscreenDrawer* state);
    // Over a cairo context of width x height units (not owned).
    NDrawer(void* context, long width, long height);
    virtual ~NDrawer();
    NDrawer(const NDrawer&) = delete;
    NDrawer& operator=(const NDrawer&) = delete;

    void* GetPortRef() const;
    NOffscreen* GetOffscreen() const { return _offscreen; }
    void Clear();
    // Clears the rectangle, within the clip, to transparent.
    void ClearRect(const NRect<long>& rect);
    void GetBoundsRect(NRect<long>& rect) const;

    void Translate(double dx, double dy);
    void Scale(double sx, double sy);
    void Rotate(double angle);
    void Rotate(double x, double y, double angle);
    void GetTransform(NDrawerTransform& transform) const;
    void SetTransform(const NDrawerTransform& transform);
    void ResetTransform();

    // The rectangle last set (the bounds without one): what SubtractClipRect
    // took out of it still counts.
    void GetClipRect(NRect<long>& rect) const;
    // Replaces the clip, including what was taken out of it.
    void SetClipRect(const NRect<long>& rect);
    // Takes the rectangle out of the clip: nothing is drawn there until the
    // next SetClipRect.
    void SubtractClipRect(const NRect<long>& rect);
    void GetOrigin(NPoint<long>& point) const;
    void SetOrigin(const NPoint<long>& point);
    void GetRGBColor(NRGBColor& color) const;
    void SetRGBColor(const NRGBColor& color);

    void DrawRect(const NRect<long>& rect, double lineWidth, int flags);
    void FillRect(const NRect<long>& rect);
    void DrawOval(const NRect<long>& rect, double lineWidth, int flags);
    void FillOval(const NRect<long>& rect);
    void DrawLine(const NPoint<long>& from, const NPoint<long>& to, double lineWidth, int flags);
    void DrawPolygon(const NPoint<long>* points, long count, double lineWidth, int flags);
    void FillPolygon(const NPoint<long>* points, long count);
    void DrawCurve(const NPoint<long>* points, long count, double lineWidth, int flags);
    // A cairo image surface whose first row is its top, at its own size.
    void DrawIcon(cairo_surface_t* image, const NPoint<long>& point);
    void DrawIcon(cairo_surface_t* image, const NRect<long>& rect);

    void SetTextFont(int fontNumber, int style);
    void SetTextFont(const char* name, int style);
    void SetTextSize(int size);
    double GetTextSize() const { return _state->textSize; }
    const char* GetTextFontName() const { return _state->fontName; }
    int GetTextStyle() const { return _state->style; }
    size_t CachedFonts() const { return _state->fontCache->size(); }
    bool IsFontCached(const char* key) const { return _state->fontCache->count(key) != 0; }
    void GetFontInfo(NDrawerFontInfo& info) const;
    long GetTextWidth(const char* text) const;
    void DrawText(const char* text, const NPoint<long>& point, int flags);
    void DrawText(const char* text, const NRect<long>& rect, int alignment, int flags);

    void DrawImage(const NOffscreen& source, const NPoint<long>& point);
    void DrawImage(const NOffscreen& source, const NRect<long>& rect);

    void* GetUserData() const { return _userData; }
    void SetUserData(void* data) { _userData = data; }

private:
    void _selectDefaultFont();
    double _width(const std::u32string& text) const;
    void _drawString(const std::u32string& text, double x, double y) const;
    void _drawImage(const NOffscreen& source, double x, double y, double width, double height);

    NOffscreen* _offscreen = nullptr;
    _Opaque_OffscreenDrawer* _state = nullptr;
    void* _userData = nullptr;
};
