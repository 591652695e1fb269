/*
 * Draws shapes, text and images onto a cairo context, reached through a state record that also
 * holds colour, font, origin, clip and bounds. Stroked shapes and text set the current colour
 * themselves between a save and a restore, while the fills paint with the source the context has,
 * which SetRGBColor sets. Text goes from UTF-8 to code points, then to glyphs with advances in
 * font units, which the text size scales for _drawString. A clip lives in one extra saved cairo
 * state, so the clip methods and SetOrigin share bookkeeping. Images are painted from a snapshot
 * of the source offscreen.
 */
#include "NDrawer.h"

#include "NOffscreen.h"
#include "NString.h"
#include "QelFonts.h"
#include "QelUtf8.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kDefaultFont = "Arial Narrow";
constexpr const char* kFallbackFont = "Arial";

// The style bits are independent, so bold and italic together give both traits.
unsigned traitsOf(int style)
{
    unsigned traits = 0;
    if (style & NDrawer::kStyleBold)
        traits |= qeldrawing::kTraitBold;
    if (style & NDrawer::kStyleItalic)
        traits |= qeldrawing::kTraitItalic;
    if (style & NDrawer::kStyleCondensed)
        traits |= qeldrawing::kTraitCondensed;
    if (style & NDrawer::kStyleExtended)
        traits |= qeldrawing::kTraitExpanded;
    return traits;
}

// Font names are Mac Roman bytes; Fontconfig takes UTF-8.
qeldrawing::Font* openFont(const char* macRomanName, int style)
{
    NString name(macRomanName, 0);
    return qeldrawing::Font::Open(name.Data(4), traitsOf(style));
}

void copyName(char (&field)[256], const char* name)
{
    // Bounded: a longer name is cut at 255 bytes.
    std::snprintf(field, sizeof field, "%s", name ? name : "");
}

// Decides where DrawText may break a line. The no-break spaces 0xA0 and 0x202F count as well, so a
// line can also break there.
bool isWhitespaceOrNewline(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

void setRGB(cairo_t* cr, const NRGBColor& c)
{
    // Components run from 0 to 65535 and cairo wants 0 to 1: 65535 gives exactly 1.0.
    cairo_set_source_rgb(cr, c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0);
}

} // namespace

NDrawer::NDrawer(NOffscreen* offscreen, const _Opaque_OffscreenDrawer* state)
    : _offscreen(offscreen), _state(new _Opaque_OffscreenDrawer(*state))
{
    // The copied state shares the cairo context with the original, but the destructor deletes the
    // font cache, so each drawer needs a map of its own.
    _state->fontCache = new std::map<std::string, qeldrawing::Font*>();
    _selectDefaultFont();
}

NDrawer::NDrawer(void* context, long width, long height) : _state(new _Opaque_OffscreenDrawer())
{
    _state->context = static_cast<cairo_t*>(context);
    // Bounds and clip are kept as x, y, width and height, so the size goes into elements 2 and 3.
    _state->bounds[2] = _state->clip[2] = double(width);
    _state->bounds[3] = _state->clip[3] = double(height);
    _state->fontCache = new std::map<std::string, qeldrawing::Font*>();
    _selectDefaultFont();
}

NDrawer::~NDrawer()
{
    // The cache owns the fonts, and the state's font pointer only borrows one of them. The cairo
    // context is not released here.
    for (auto& entry : *_state->fontCache)
        delete entry.second;
    delete _state->fontCache;
    delete _state;
}

void NDrawer::_selectDefaultFont()
{
    SetTextFont(kDefaultFont, 0);
}

void* NDrawer::GetPortRef() const
{
    return _state->context;
}

void NDrawer::Clear()
{
    cairo_t* cr = _state->context;
    cairo_save(cr);
    // The clear operator sets the covered pixels to transparent whatever the source colour is; the
    // restore brings back the normal operator.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, _state->bounds[0], _state->bounds[1], _state->bounds[2], _state->bounds[3]);
    cairo_fill(cr);
    cairo_restore(cr);
}

void NDrawer::ClearRect(const NRect<long>& r)
{
    cairo_t* cr = _state->context;
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_new_path(cr);
    cairo_rectangle(cr, double(r.left), double(r.top), double(r.right - r.left), double(r.bottom - r.top));
    cairo_fill(cr);
    cairo_restore(cr);
}

static void toRect(const double (&r)[4], NRect<long>& rect)
{
    // The casts cut toward zero, and the right and bottom edges are summed before the cut: x 0.5
    // with width 10.7 gives left 0 and right 11.
    rect.left = long(r[0]);
    rect.top = long(r[1]);
    rect.right = long(r[0] + r[2]);
    rect.bottom = long(r[1] + r[3]);
}

void NDrawer::GetBoundsRect(NRect<long>& rect) const
{
    toRect(_state->bounds, rect);
}

void NDrawer::Translate(double dx, double dy)
{
    // The vertical offset is negated: a positive dy moves later drawing up in cairo's downward
    // coordinates.
    cairo_translate(_state->context, dx, -dy);
}

void NDrawer::Scale(double sx, double sy)
{
    // A singular matrix would put the context into a lasting error state.
    if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy))
        return;
    cairo_scale(_state->context, sx, sy);
}

void NDrawer::Rotate(double angle)
{
    if (std::isfinite(angle))
        cairo_rotate(_state->context, angle);
}

void NDrawer::Rotate(double x, double y, double angle)
{
    // Moves the pivot to the origin, turns, and moves back. Both moves go through Translate, so y
    // counts upward here as well.
    Translate(x, y);
    Rotate(angle);
    Translate(-x, -y);
}

void NDrawer::GetTransform(NDrawerTransform& t) const
{
    cairo_matrix_t m;
    cairo_get_matrix(_state->context, &m);
    // The order is the one _drawString relies on: a and b come from the first matrix column, c and
    // d from the second, then the offset.
    t = {float(m.xx), float(m.yx), float(m.xy), float(m.yy), float(m.x0), float(m.y0)};
}

void NDrawer::SetTransform(const NDrawerTransform& transform)
{
    // Takes effect in _drawString only. The context's own matrix, which GetTransform reads, does
    // not change.
    _state->textTransform = transform;
}

void NDrawer::ResetTransform()
{
    _state->textTransform = NDrawerTransform();
}

void NDrawer::GetClipRect(NRect<long>& rect) const
{
    toRect(_state->clip, rect);
}

void NDrawer::SetClipRect(const NRect<long>& rect)
{
    cairo_t* cr = _state->context;
    if (_state->hasClip) {
        // Drops the state saved for the previous clip. A clip can only shrink within one cairo
        // state, so a larger one needs this step first.
        cairo_restore(cr);
        // The restore also takes back origin moves made since the clip was set. With the clip set
        // at h 10 and the origin now at 25, the context is moved by 15 again.
        cairo_translate(cr, double(_state->origin.h - _state->clipOrigin.h),
                        double(_state->origin.v - _state->clipOrigin.v));
        NRect<long> bounds;
        GetBoundsRect(bounds);
        // Asking for the full bounds ends clipping, and no state stays saved.
        if (rect.top == bounds.top && rect.left == bounds.left && rect.bottom == bounds.bottom &&
            rect.right == bounds.right) {
            std::memcpy(_state->clip, _state->bounds, sizeof _state->clip);
            _state->hasClip = false;
            return;
        }
    }
    _state->hasClip = true;
    // Remembered for the next call, which has to replay the origin moves made after this save.
    _state->clipOrigin = _state->origin;
    // The previous clip's state was restored above, so repeated calls never stack up more than one
    // saved state.
    cairo_save(cr);
    const double clip[4] = {double(rect.left), double(rect.top), double(rect.right - rect.left),
                            double(rect.bottom - rect.top)};
    cairo_rectangle(cr, clip[0], clip[1], clip[2], clip[3]);
    cairo_clip(cr);
    std::memcpy(_state->clip, clip, sizeof clip);
}

void NDrawer::SubtractClipRect(const NRect<long>& r)
{
    cairo_t* cr = _state->context;
    if (!_state->hasClip) {
        // The clip lives in a state of its own, which the next SetClipRect
        // drops again.
        _state->hasClip = true;
        _state->clipOrigin = _state->origin;
        cairo_save(cr);
    }
    // What lies inside the clip's extent or the rectangle but not both, taken
    // within the clip: the clip without the rectangle.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // With extents 0 to 100 and a rectangle from 90 to 120, the even-odd rule keeps 0 to 90 and
    // also 100 to 120. The latter lies outside the present clip, and cairo_clip intersects with
    // that, so only 0 to 90 remains.
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    const cairo_fill_rule_t rule = cairo_get_fill_rule(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, x1, y1, x2 - x1, y2 - y1);
    cairo_rectangle(cr, double(r.left), double(r.top), double(r.right - r.left), double(r.bottom - r.top));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    // The fill rule is part of the drawing state and would otherwise change how later polygons are
    // filled.
    cairo_set_fill_rule(cr, rule);
}

void NDrawer::GetOrigin(NPoint<long>& point) const
{
    point = _state->origin;
}

void NDrawer::SetOrigin(const NPoint<long>& point)
{
    // The context is already moved by the old origin, so only the difference is applied: going
    // from h 10 to 30 moves it by 20.
    cairo_translate(_state->context, double(point.h - _state->origin.h), double(point.v - _state->origin.v));
    _state->origin = point;
}

void NDrawer::GetRGBColor(NRGBColor& color) const
{
    color = _state->color;
}

void NDrawer::SetRGBColor(const NRGBColor& color)
{
    setRGB(_state->context, color);
    // Kept beside cairo's source because strokes and text set their colour from this copy.
    _state->color = color;
}

namespace {

// Saves the state, strokes the path already built with the current colour
// and the flags' antialiasing, and restores the state.
template <typename Path>
void stroke(cairo_t* cr, const NRGBColor& color, double lineWidth, int flags, Path path)
{
    cairo_save(cr);
    // Saving does not put the path aside, so leftovers of an earlier path must be dropped before
    // the new one is built.
    cairo_new_path(cr);
    path();
    cairo_set_line_width(cr, lineWidth);
    setRGB(cr, color);
    cairo_set_antialias(cr, (flags & NDrawer::kAntialias) ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Scales a unit circle to the rectangle. A width or height of 0 would make the matrix singular,
// which the callers rule out beforehand.
void ellipse(cairo_t* cr, const NRect<long>& r)
{
    const double w = double(r.right - r.left), h = double(r.bottom - r.top);
    cairo_save(cr);
    cairo_translate(cr, r.left + w / 2, r.top + h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // The path keeps its shape, but the matrix is normal again before stroking; otherwise the pen
    // would be stretched along with the circle.
    cairo_restore(cr);
}

} // namespace

void NDrawer::DrawRect(const NRect<long>& r, double lineWidth, int flags)
{
    stroke(_state->context, _state->color, lineWidth, flags, [&] {
        cairo_t* cr = _state->context;
        // Every side runs through the middle of its pixels, so that a line
        // of width 1 covers the rectangle's outermost columns and rows.
        const float w = float(lineWidth);
        const float left = float(r.left) + 0.5f;
        const float top = float(r.top) + 0.5f;
        // For left 0, right 20 and width 1 the sides run at 0.5 and 19.5 and cover the columns 0
        // and 19.
        const float right = float(r.right) - w + 0.5f;
        const float bottom = float(r.bottom) - w + 0.5f;
        cairo_move_to(cr, left, top);
        cairo_line_to(cr, right, top);
        cairo_line_to(cr, right, bottom);
        cairo_line_to(cr, left, bottom);
        cairo_close_path(cr);
    });
}

void NDrawer::FillRect(const NRect<long>& r)
{
    // Paints with the context's current source and antialiasing, unlike the stroked shapes, which
    // set both themselves.
    cairo_t* cr = _state->context;
    cairo_new_path(cr);
    cairo_rectangle(cr, double(r.left), double(r.top), double(r.right - r.left), double(r.bottom - r.top));
    cairo_fill(cr);
}

void NDrawer::DrawOval(const NRect<long>& r, double lineWidth, int flags)
{
    if (r.right == r.left || r.bottom == r.top)
        return;
    stroke(_state->context, _state->color, lineWidth, flags, [&] { ellipse(_state->context, r); });
}

void NDrawer::FillOval(const NRect<long>& r)
{
    if (r.right == r.left || r.bottom == r.top)
        return;
    cairo_t* cr = _state->context;
    cairo_new_path(cr);
    ellipse(cr, r);
    cairo_fill(cr);
}

void NDrawer::DrawLine(const NPoint<long>& from, const NPoint<long>& to, double lineWidth, int flags)
{
    // The points are used without the half-unit shift of DrawRect, so a line of width 1 lies half
    // on either side of its coordinate.
    stroke(_state->context, _state->color, lineWidth, flags, [&] {
        cairo_move_to(_state->context, double(from.h), double(from.v));
        cairo_line_to(_state->context, double(to.h), double(to.v));
    });
}

void NDrawer::DrawPolygon(const NPoint<long>* points, long count, double lineWidth, int flags)
{
    if (!points || count <= 0)
        return;
    stroke(_state->context, _state->color, lineWidth, flags, [&] {
        cairo_t* cr = _state->context;
        cairo_move_to(cr, double(points[0].h), double(points[0].v));
        for (long i = 1; i < count; ++i)
            cairo_line_to(cr, double(points[i].h), double(points[i].v));
        // Without the flag the outline stays open between the last point and the first;
        // FillPolygon closes it in every case.
        if (flags & kClosePath)
            cairo_close_path(cr);
    });
}

void NDrawer::FillPolygon(const NPoint<long>* points, long count)
{
    if (!points || count <= 0)
        return;
    cairo_t* cr = _state->context;
    cairo_new_path(cr);
    cairo_move_to(cr, double(points[0].h), double(points[0].v));
    for (long i = 1; i < count; ++i)
        cairo_line_to(cr, double(points[i].h), double(points[i].v));
    cairo_close_path(cr);
    cairo_fill(cr);
}

void NDrawer::DrawCurve(const NPoint<long>*, long, double, int) {}

void NDrawer::DrawIcon(cairo_surface_t* image, const NPoint<long>& point)
{
    // Width and height can be asked only of image surfaces, so other kinds are turned away.
    if (!image || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    cairo_t* cr = _state->context;
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    cairo_save(cr);
    cairo_set_source_surface(cr, image, double(point.h), double(point.v));
    cairo_rectangle(cr, double(point.h), double(point.v), w, h);
    cairo_fill(cr);
    // Brings back the colour source that later fills depend on.
    cairo_restore(cr);
}

void NDrawer::DrawIcon(cairo_surface_t* image, const NRect<long>& rect)
{
    DrawIcon(image, NPoint<long>{rect.top, rect.left});
}

void NDrawer::SetTextFont(int, int) {}

void NDrawer::SetTextFont(const char* name, int style)
{
    copyName(_state->fontName, name);
    _state->style = style;
    char key[300];
    // The key is built from the requested name before any fallback. A font that is not found is
    // therefore searched for once, and later requests find the fallback under the same key. Name
    // and style both count, as one name can give several fonts.
    std::snprintf(key, sizeof key, "%s-%d", _state->fontName, style);
    auto& cache = *_state->fontCache;
    auto found = cache.find(key);
    if (found != cache.end()) {
        _state->font = found->second;
        return;
    }
    qeldrawing::Font* font = openFont(_state->fontName, style);
    if (!font) {
        copyName(_state->fontName, kFallbackFont);
        font = openFont(kFallbackFont, style);
    }
    // May be null when the fallback fails too. Such a result is not cached, so the next request
    // tries again.
    _state->font = font;
    if (font)
        cache[key] = font;
}

void NDrawer::SetTextSize(int size)
{
    _state->textSize = double(size);
}

void NDrawer::GetFontInfo(NDrawerFontInfo& info) const
{
    info = NDrawerFontInfo();
    if (!_state->font)
        return;
    const qeldrawing::FontMetrics& m = _state->font->Metrics();
    // Metrics are in font units: an ascent of 1600 with 2000 units per em gives 8 at size 10.
    const double scale = _state->textSize / m.unitsPerEm;
    info.ascent = m.ascent * scale;
    // The font counts its descent downward as negative; here it becomes a positive height, so the
    // sum below adds up.
    info.descent = -m.descent * scale;
    info.leading = m.leading * scale;
    info.maxWidth = m.bboxRight * scale;
    info.capHeight = m.capHeight * scale;
    info.height = info.ascent + info.descent + info.leading;
}

double NDrawer::_width(const std::u32string& text) const
{
    if (!_state->font || text.empty())
        return 0;
    std::vector<uint32_t> glyphs;
    std::vector<double> advances;
    _state->font->Glyphs(text, glyphs, advances);
    double units = 0;
    for (double a : advances)
        units += a;
    // Advances of 500 and 600 units at 1000 units per em and size 10 give a width of 11.
    return units * _state->textSize / _state->font->Metrics().unitsPerEm;
}

long NDrawer::GetTextWidth(const char* text) const
{
    std::u32string chars;
    // Text that cannot be decoded measures 0, just as DrawText draws nothing for it.
    if (!text || !qeldrawing::DecodeUtf8(text, std::strlen(text), chars))
        return 0;
    return std::lround(_width(chars));
}

void NDrawer::_drawString(const std::u32string& text, double x, double y) const
{
    if (!_state->font || text.empty())
        return;
    const NDrawerTransform& t = _state->textTransform;
    const double size = _state->textSize;
    cairo_matrix_t fontMatrix;
    // The offset is left out here and added to the glyph positions instead, where it counts in
    // drawing units.
    cairo_matrix_init(&fontMatrix, t.a * size, t.b * size, t.c * size, t.d * size, 0, 0);
    // Inverting overwrites its argument, hence the copy. A singular matrix, for example from text
    // size 0, would put the context into an error state, so nothing is drawn.
    cairo_matrix_t probe = fontMatrix;
    if (cairo_matrix_invert(&probe) != CAIRO_STATUS_SUCCESS)
        return;

    std::vector<uint32_t> ids;
    std::vector<double> advances;
    _state->font->Glyphs(text, ids, advances);
    const double toUnits = size / _state->font->Metrics().unitsPerEm;
    std::vector<cairo_glyph_t> glyphs(ids.size());
    double pen = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        glyphs[i].index = ids[i];
        // The pen runs along the transformed baseline: with x 100, tx 5 and a 2, a pen of 10 puts
        // the glyph at 125.
        glyphs[i].x = x + t.tx + t.a * pen;
        glyphs[i].y = y + t.ty + t.b * pen;
        pen += advances[i] * toUnits;
    }

    cairo_t* cr = _state->context;
    cairo_save(cr);
    setRGB(cr, _state->color);
    cairo_set_font_face(cr, _state->font->CairoFace());
    cairo_set_font_matrix(cr, &fontMatrix);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    // Positions come from unhinted advances, the same ones _width adds up, so hinted metrics would
    // not match the measured widths.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    // The context keeps its own copy of the options, so they can be released at once.
    cairo_font_options_destroy(options);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
    cairo_restore(cr);
}

void NDrawer::DrawText(const char* text, const NPoint<long>& point, int)
{
    std::u32string chars;
    if (!text || !qeldrawing::DecodeUtf8(text, std::strlen(text), chars))
        return;
    NDrawerFontInfo info;
    GetFontInfo(info);
    const double x = double(int32_t(point.h));
    // The point names the top of the text, so the baseline lies a capital's height plus 1 below
    // it, cut to a whole unit: 10 + 8.6 + 1 = 19.6 gives 19.
    const double y = std::trunc(double(point.v) + info.capHeight + 1);
    _drawString(chars, x, y);
}

void NDrawer::DrawText(const char* text, const NRect<long>& rect, int alignment, int)
{
    std::u32string chars;
    if (!text || !qeldrawing::DecodeUtf8(text, std::strlen(text), chars))
        return;
    cairo_t* cr = _state->context;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, double(rect.left), double(rect.top), double(rect.right - rect.left),
                    double(rect.bottom - rect.top));
    // Lines below the rectangle are still laid out and drawn, but this clip hides them.
    cairo_clip(cr);

    NDrawerFontInfo info;
    GetFontInfo(info);
    const double advance = info.ascent + info.descent + info.leading;
    const double available = double(rect.right - rect.left);
    double baseline = double(rect.top) + 1 + info.capHeight;

    auto drawLine = [&](const std::u32string& line, double width) {
        double x = double(rect.left);
        // -1 sets the line to the right, 0 and -2 to the left, and other values centre it. A line
        // of 40 in a rectangle from 10 to 110 starts at 70, 10 or 40.
        if (alignment == -1)
            x = double(rect.right) - width;
        else if (alignment != 0 && alignment != -2)
            x = double(rect.left) + (available - width) * 0.5;
        _drawString(line, std::trunc(x), std::trunc(baseline));
        // Only a drawn line moves the baseline on.
        baseline += advance;
    };

    // Tokens: the words between whitespace-or-newline characters, and each
    // such character on its own.
    std::vector<std::u32string> tokens;
    size_t start = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (isWhitespaceOrNewline(chars[i])) {
            // Two separators in a row give an empty token between them, which has width 0 and
            // changes nothing below.
            tokens.push_back(chars.substr(start, i - start));
            tokens.push_back(chars.substr(i, 1));
            start = i + 1;
        }
    }
    tokens.push_back(chars.substr(start));

    std::u32string buffer;
    double used = 0;
    for (std::u32string token : tokens) {
        if (token == U"\t")
            token = U"    ";
        if (token == U"\n") {
            // A newline with no text waiting draws nothing and leaves the baseline alone, so
            // several newlines in a row act as one.
            if (used != 0) {
                drawLine(buffer, used);
                buffer.clear();
                used = 0;
            }
            continue;
        }
        const double w = _width(token);
        // Separators are measured like words. A space that no longer fits therefore starts the
        // next line.
        if (used + w <= available) {
            buffer += token;
            used += w;
        } else {
            if (used != 0) {
                drawLine(buffer, used);
                buffer.clear();
            }
            buffer = token;
            used = w;
        }
        // Reached only when the token alone is wider than the line; the buffer then holds just
        // this token.
        if (used > available && !token.empty()) {
            // Break the word by characters, each piece as wide as fits.
            std::vector<uint32_t> ids;
            std::vector<double> widths;
            _state->font->Glyphs(buffer, ids, widths);
            const double toUnits = _state->textSize / _state->font->Metrics().unitsPerEm;
            double piece = 0;
            size_t count = 0;
            size_t begin = 0;
            for (size_t i = 0; i < buffer.size(); ++i) {
                const double cw = widths[i] * toUnits;
                // Taking at least one character keeps the loop going when a single one is too
                // wide. Six characters of width 10 in a space of 25 give two drawn pieces of 20
                // and leave the last two characters in the buffer.
                if (piece + cw <= available || count == 0) {
                    piece += cw;
                    ++count;
                    continue;
                }
                drawLine(buffer.substr(begin, count), piece);
                used -= piece;
                begin += count;
                piece = cw;
                count = 1;
            }
            buffer.erase(0, begin);
            // The rest was not drawn yet and may be joined by the following tokens.
            used = piece;
        }
    }
    if (used != 0)
        drawLine(buffer, used);
    cairo_restore(cr);
}

void NDrawer::_drawImage(const NOffscreen& source, double x, double y, double width, double height)
{
    cairo_surface_t* snapshot = source.CreateSnapshot();
    if (!snapshot)
        return;
    const double sw = double(source.GetWidth()), sh = double(source.GetHeight());
    // An empty source would divide by zero below, and an empty target would make the matrix
    // singular.
    if (sw > 0 && sh > 0 && width > 0 && height > 0) {
        cairo_t* cr = _state->context;
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, x, y, width, height);
        cairo_clip(cr);
        cairo_translate(cr, x, y);
        // Maps source pixels to the target: 300 pixels drawn 144 units wide are scaled by 0.48.
        cairo_scale(cr, width / sw, height / sh);
        cairo_set_source_surface(cr, snapshot, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    // The snapshot is released on both paths, drawn or not.
    cairo_surface_destroy(snapshot);
}

void NDrawer::DrawImage(const NOffscreen& source, const NPoint<long>& point)
{
    const double r = source.GetResolution();
    if (r <= 0)
        return;
    // Gives the picture its natural size at 72 units per inch: 300 pixels at 150 per inch become
    // 300 * 72 / 150 = 144 units.
    _drawImage(source, double(point.h), double(point.v), source.GetWidth() * 72.0 / r,
               source.GetHeight() * 72.0 / r);
}

void NDrawer::DrawImage(const NOffscreen& source, const NRect<long>& rect)
{
    const double r = source.GetResolution();
    if (r <= 0)
        return;
    _drawImage(source, double(rect.left), double(rect.top), double(rect.right - rect.left) * 72.0 / r,
               double(rect.bottom - rect.top) * 72.0 / r);
}
