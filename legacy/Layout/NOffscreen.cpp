/*
 * Keeps one picture in two forms, a byte buffer and a cairo surface, and converts between them
 * only when one side is needed. While _surface is null the buffer holds the picture; once it
 * exists, drawing lands there and _memoryStale marks the buffer as behind. Calls come in pairs:
 * BeginDrawer with EndDrawer, and BeginBaseAddressAccess with EndBaseAddressAccess. Copies between
 * offscreens go through a snapshot of the source and a short-lived cairo context on the
 * destination.
 */
#include "NOffscreen.h"

#include "NDrawer.h"
#include "QelSurface.h"

#include <cairo.h>

#include <algorithm>

namespace {

// Cairo's own limit on an image surface's side.
constexpr long kMaxSide = 32767;

} // namespace

NOffscreen::NOffscreen(long width, long height, long mode)
{
    _create(width, height, 72.0, mode);
}

NOffscreen::NOffscreen(long width, long height, float resolution, long mode)
{
    _create(width, height, double(resolution), mode);
}

// The source's mode is not carried over: a copy of a mode 2 offscreen is a mode 0 one. The new
// memory is all zero, so painting over it leaves just the source's pixels.
NOffscreen::NOffscreen(const NOffscreen& source)
{
    _create(source._width, source._height, source._resolution, qeldrawing::kModeARGB);
    _copyOffscreen(source, *this, NPoint<long>{0, 0});
}

NOffscreen::NOffscreen(const NOffscreen& source, long width, long height)
{
    _create(width, height, source._resolution, qeldrawing::kModeARGB);
    // NRect takes top, left, bottom, right, so height comes before width here.
    _copyOffscreen(source, *this, NRect<long>{0, 0, height, width});
}

NOffscreen::~NOffscreen()
{
    // The drawer's state points at the context, and the context draws on the surface, so they go
    // in that order.
    delete _drawer;
    if (_context)
        cairo_destroy(_context);
    if (_surface)
        cairo_surface_destroy(_surface);
}

void NOffscreen::_create(long width, long height, double resolution, long mode)
{
    const int bpp = qeldrawing::BytesPerPixel(mode);
    if (bpp == 0 || width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
        throw -1;
    _mode = mode;
    _width = width;
    _height = height;
    // In mode 0 a width of 10 gives 40 bytes a row and 32 bits a pixel.
    _bytesPerRow = width * bpp;
    _bitsPerPixel = bpp * 8;
    _resolution = resolution;
    // The product is taken in size_t because the largest mode 0 picture, 32767 x 32767 x 4 bytes,
    // exceeds a 32-bit long.
    _memory.assign(size_t(_bytesPerRow) * size_t(height), 0);
}

void NOffscreen::_syncFromSurface() const
{
    // While a drawer is out, any drawing since the last look may be there.
    if (_surface && (_memoryStale || _drawer)) {
        qeldrawing::SurfaceToMemory(_surface, const_cast<uint8_t*>(_memory.data()), _width, _height, _mode);
        _memoryStale = false;
    }
}

cairo_surface_t* NOffscreen::_ensureSurface()
{
    if (!_surface) {
        _surface = qeldrawing::SurfaceFromMemory(_memory.data(), _width, _height, _mode);
        _memoryStale = false;
    }
    return _surface;
}

void NOffscreen::_dropSurface()
{
    if (_surface) {
        // The surface may hold the only copy of recent drawing, so it is written back before it is
        // destroyed.
        _syncFromSurface();
        cairo_surface_destroy(_surface);
        _surface = nullptr;
    }
}

void* NOffscreen::BeginBaseAddressAccess()
{
    ++_accessCount;
    _syncFromSurface();
    return _memory.data();
}

void NOffscreen::EndBaseAddressAccess()
{
    --_accessCount;
    if (!_surface)
        return;
    if (!_drawer) {
        // The caller may have written: the next drawing starts from the memory.
        _dropSurface();
        return;
    }
    // What the caller wrote goes into the surface that is being drawn.
    cairo_surface_t* fresh = qeldrawing::SurfaceFromMemory(_memory.data(), _width, _height, _mode);
    if (fresh) {
        cairo_surface_flush(_surface);
        const int stride = cairo_image_surface_get_stride(_surface);
        std::copy_n(cairo_image_surface_get_data(fresh), size_t(stride) * size_t(_height),
                    cairo_image_surface_get_data(_surface));
        cairo_surface_mark_dirty(_surface);
        cairo_surface_destroy(fresh);
    }
}

NDrawer* NOffscreen::BeginDrawer()
{
    // Nested calls share one drawer; only the first builds it, with white as the colour and the
    // whole picture as bounds.
    if (++_drawerCount == 1) {
        if (!_ensureSurface()) {
            // Drawing goes nowhere rather than failing (an empty surface).
            _surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
        }
        _context = cairo_create(_surface);
        _Opaque_OffscreenDrawer state;
        state.context = _context;
        state.bounds[2] = state.clip[2] = double(_width);
        state.bounds[3] = state.clip[3] = double(_height);
        state.color = NRGBColor(65535, 65535, 65535);
        _drawer = new NDrawer(this, &state);
    }
    return _drawer;
}

void NOffscreen::EndDrawer(NDrawer* drawer)
{
    // A call without a matching BeginDrawer is ignored, and all but the last of nested calls only
    // lower the count.
    if (_drawerCount <= 0)
        return;
    if (--_drawerCount > 0)
        return;
    // The drawer handed out is the only one there is.
    (void)drawer;
    delete _drawer;
    _drawer = nullptr;
    cairo_destroy(_context);
    _context = nullptr;
    if (cairo_image_surface_get_width(_surface) != _width || cairo_image_surface_get_height(_surface) != _height) {
        // The empty stand-in of a surface cairo could not make keeps nothing.
        cairo_surface_destroy(_surface);
        _surface = nullptr;
        return;
    }
    // The surface keeps the drawing; the memory follows when it is accessed.
    _memoryStale = true;
}

cairo_surface_t* NOffscreen::CreateSnapshot() const
{
    if (!_surface)
        return qeldrawing::SurfaceFromMemory(_memory.data(), _width, _height, _mode);
    cairo_surface_flush(_surface);
    cairo_surface_t* copy = cairo_image_surface_create(cairo_image_surface_get_format(_surface),
                                                       cairo_image_surface_get_width(_surface),
                                                       cairo_image_surface_get_height(_surface));
    // Cairo reports failure through an error surface, not a null pointer, so the status is what
    // must be checked.
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    cairo_surface_flush(copy);
    const uint8_t* from = cairo_image_surface_get_data(_surface);
    uint8_t* to = cairo_image_surface_get_data(copy);
    if (from && to)
        std::copy_n(from, size_t(cairo_image_surface_get_stride(_surface)) * size_t(cairo_image_surface_get_height(_surface)), to);
    cairo_surface_mark_dirty(copy);
    return copy;
}

void NOffscreen::_paint(const NOffscreen& source, double x, double y, double width, double height)
{
    if (source._width <= 0 || source._height <= 0 || width <= 0 || height <= 0)
        return;
    // The snapshot is taken before the target is touched, so an offscreen can be painted onto
    // itself.
    cairo_surface_t* snapshot = source.CreateSnapshot();
    if (!snapshot)
        return;
    if (cairo_surface_t* target = _ensureSurface()) {
        cairo_t* cr = cairo_create(target);
        // The clip is set before the translation and scaling, so it is in destination pixels. A
        // source 100 wide painted at width 50 is then scaled by 0.5. The context is separate from
        // the drawer's, so the drawer's clip and transform do not apply.
        cairo_rectangle(cr, x, y, width, height);
        cairo_clip(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, width / double(source._width), height / double(source._height));
        cairo_set_source_surface(cr, snapshot, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        _memoryStale = true;
    }
    cairo_surface_destroy(snapshot);
}

void _copyOffscreen(const NOffscreen& source, NOffscreen& destination, const NPoint<long>& point)
{
    destination._paint(source, double(point.h), double(point.v), double(source._width),
                       double(source._height));
}

void _copyOffscreen(const NOffscreen& source, NOffscreen& destination, const NRect<long>& rect)
{
    // A rectangle that is empty or has its edges swapped gives a size of zero or less, and _paint
    // then draws nothing.
    destination._paint(source, double(rect.left), double(rect.top), double(rect.right - rect.left),
                       double(rect.bottom - rect.top));
}
