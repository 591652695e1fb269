// The preview pane's drawing and background update: update requests, the
// timers that render them through the filter container into the swap
// drawer, and the composition of background, picture, components, zoom band
// and frames.

#include "PreviewPane.h"

#include "CPILayerFilterCTNR.h"
#include "CPILayerFilterDrawerSwapGW.h"
#include "CPIPreviewADMSuites.h"
#include "CPIPreviewComponentCTNR.h"
#include "CStLogMessages.h"
#include "GlobalsADMItem.h"
#include "NLog.h"
#include "NDrawer.h"
#include "NOffscreen.h"
#include "qelADMBasic.h"
#include "UScale.h"
#include "qelADMDrawer.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <string>

namespace {

// The colour space number is the index of its row, so the order of rows carries meaning.
// UpdateLayerPreview checks for 0 to 5 before it indexes, and a new row needs that check widened.
// Space 2, for instance, gives mode 4 and mask 15.
struct TSpaceMode {
    int32_t mode;
    uint64_t mask;
};

// Filter container colour space to the request's mode and first channel mask.
constexpr TSpaceMode kSpaces[] = {{3, 7}, {6, 7}, {4, 15}, {9, 7}, {1, 1}, {5, 7}};

bool sameRect(const qelTypes::VRect& a, const qelTypes::VRect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

bool sameRect(const Rect& a, const Rect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

bool anyMask(const qelTypes::TChannelMap& m)
{
    return m.composite || m.transparency || m.groups[0] || m.groups[1] || m.groups[2] || m.extra || m.further;
}

// Copies a profile name into a field of `size` bytes when it fits with its
// terminator, else an empty text.
void copyProfile(char* field, size_t size, const char* name)
{
    const size_t n = strnlen(name, size);
    if (n >= size) {
        field[0] = 0;
        return;
    }
    std::memcpy(field, name, n);
    field[n] = 0;
}

ADMRect admRect(const Rect& r)
{
    return ADMRect{r.top, r.left, r.bottom, r.right};
}

void logFailure(const char* what)
{
    const std::string line = std::string("PreviewPane: an update step failed: ") + what;
    CStLogMessages::AddMessage(line.c_str(), true);
}

} // namespace

// Handed to CreateTimer as the abort callback. Only the pane's current timer is cleared:
// UpdateLayerPreview starts a timer only while _timer is null, so a stale one must not wipe its
// successor's handle.
void PreviewPane::_timerAbort(wxControl* item, wxTimer* timer, int32)
{
    qelADMItemSuite* suite = PaneItemSuite();
    auto* pane = suite ? static_cast<PreviewPane*>(suite->GetCustomData(item)) : nullptr;
    if (pane && pane->_timer == timer)
        pane->_timer = nullptr;
}

// Asks for a new rendering or repaints the one at hand. When UpdateLayerPreview answers true, a
// request is queued and the timer procedures draw the result themselves; on false the last
// rendering is composed straight into the given drawer.
void PreviewPane::Draw(IADMDrawer drawer)
{
    if (_initialising)
        Init();
    if (!Visible() || _busy || _drawing)
        return;
    // Held across the update because the full procedure can run inside it and ends by drawing and
    // updating the item; a Draw arriving meanwhile turns back at the test above.
    _drawing = true;
    if (!UpdateLayerPreview())
        DrawLayerPreview(drawer);
    _drawing = false;
}

// Turns the pane's present state into a request and sees that something will render it. There is
// one request slot: a newer request overwrites one still waiting, so quick scrolling renders the
// latest position and not each step on the way.
bool PreviewPane::UpdateLayerPreview()
{
    if (!_dirty && _last.rate == _rate && sameRect(_last.visible, _visible))
        return false;
    const auto started = std::chrono::system_clock::now();

    VRect source = _visible, destination = _visible;
    // Above 1:1 the request is made in layer pixels: the visible rectangle is brought back to
    // layer scale, limited to the layer and scaled up again. The destination can therefore differ
    // from _visible. At 1:1 and below both rectangles are _visible itself.
    if (_rate > 1) {
        UScale::UnscaleUpVRect(source, _rate);
        source.top = std::max(source.top, _layerRect.top);
        source.left = std::max(source.left, _layerRect.left);
        source.bottom = std::min(source.bottom, _layerRect.bottom);
        source.right = std::min(source.right, _layerRect.right);
        destination = source;
        UScale::ScaleVRect(destination, _rate);
        VRect from = _layerRect, to = _scaledLayer(_rate);
        _drawer->SetRate(&from, &to);
    } else {
        VRect from = _drawRect, to = _drawRect;
        _drawer->SetRate(&from, &to);
    }
    const Rect local = GetViewLocalRect();

    TRequest& r = _request;
    r.drawRect = _drawRect;
    r.drawScale = _drawScale;
    r.map = _layerMap;
    r.mode = _layerMode;
    const int16_t space = _filters->GetColorSpace();
    if (space != -1) {
        const bool known = space >= 0 && space <= 5;
        r.mode = known ? kSpaces[space].mode : -1;
        // A layer map that already selects channels in the right mode is kept. Otherwise a new one
        // is built from the table row, with the document's transparency only where the layer map
        // had some, unless it is forced to 1.
        if (!anyMask(_layerMap) || _layerMap.mode != r.mode) {
            TChannelMap m{};
            m.mode = -1;
            if (known) {
                m.mode = int16_t(kSpaces[space].mode);
                m.composite = kSpaces[space].mask;
            }
            m.transparency =
                _forceTransparency ? 1 : (_layerMap.transparency ? _documentMap.transparency : 0);
            r.map = m;
        }
    }
    char name[kProfileChars + 1] = {};
    if (_filters->GetColorProfileName(name, int(sizeof name), _viewID)) {
        name[sizeof name - 1] = 0;
        copyProfile(r.profile, sizeof r.profile, name);
    } else {
        copyProfile(r.profile, sizeof r.profile, _layerProfile);
    }
    r.source = source;
    r.destination = destination;
    r.localView = VRect{local.top, local.left, local.bottom, local.right};
    // Scrolling alone, at the same rate and with nothing dirty, leaves this 0. It has to be worked
    // out before _dirty is cleared below.
    r.full = (_last.rate != _rate || _dirty) ? 1 : 0;
    r.visible = _visible;
    r.rate = _rate;
    _requestPending = true;

    // A running timer finds the new request through _requestPending, so no second one is started.
    // An empty visible rectangle starts none either.
    if (!_timer && _visible.left < _visible.right && _visible.top < _visible.bottom) {
        if (_drawByTiles) {
            _timer = Suite().CreateTimer(GetItemRef(), _tileDelay ? _tileDelay : 1, 0,
                                         OffscreenFilterTileProc, _timerAbort);
        } else {
            if (_initialising)
                Init();
            // The first try is made at once, without a timer. A nonzero answer means the pane was
            // busy, the preparation failed or a newer request came in, and then a timer tries
            // again.
            if (OffscreenFilterFullProc(GetItemRef(), nullptr))
                _timer = Suite().CreateTimer(GetItemRef(), 0, 0, OffscreenFilterFullProc, _timerAbort);
        }
    }
    _dirty = false;

    const auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now() - started);
    // The request's time is for whoever profiles the pane, not the user.
    NLog::Debug("PreviewPane::UpdateLayerPreview " + std::to_string(int64_t(elapsed.count()) * 1000) + " ns");
    return true;
}

// Map, mode and profile come from the given request, the filter map from the document. Callers
// pass _last or their work copy, not _request, so a request arriving meanwhile cannot alter a
// rendering under way.
void PreviewPane::_drawingRecord(const TRequest& from, TPILayerDrawRecord& record)
{
    record.filters = _filters;
    record.view = _viewID;
    record.drawMap = from.map;
    record.mode = from.mode;
    copyProfile(record.profile, kProfileChars + 1, from.profile);
    record.filterMap = _documentMap;
}

// Makes the request the current rendering, which UpdateLayerPreview compares with. Call it only
// after DoPrepare has succeeded; taken earlier, a failed request would pass for a finished one.
void PreviewPane::_takeRendered(const TRequest& from)
{
    _last.visible = from.visible;
    _last.rate = from.rate;
    _last.map = from.map;
    _last.mode = from.mode;
    copyProfile(_last.profile, sizeof _last.profile, from.profile);
    // The rest of the request, so that drawing places the picture by the
    // rectangles it was rendered for.
    _last.source = from.source;
    _last.destination = from.destination;
    _last.localView = from.localView;
}

void PreviewPane::_drawNow()
{
    if (NDrawer* d = BeginDrawer()) {
        DrawLayerPreview(d);
        EndDrawer();
    }
}

// Renders one piece per tick, answering 1 to be called again and 0 to end the timer. A waiting
// request is taken first, so one that arrives in the middle of a walk restarts it with the new
// rectangles; later ticks work from _last.
unsigned char PreviewPane::OffscreenFilterTileProc(wxControl* item, wxTimer*)
{
    qelADMItemSuite* suite = PaneItemSuite();
    auto* pane = suite ? static_cast<PreviewPane*>(suite->GetCustomData(item)) : nullptr;
    if (!pane)
        return 0;
    if (pane->IsBusy())
        return 1;
    // Draw turns back while this is set, so each way out below has to clear it or the pane would
    // stop drawing.
    pane->_busy = true;
    try {
        if (pane->_requestPending) {
            // Worked on as a copy, so that the next request can be written to _request meanwhile.
            pane->_work = pane->_request;
            pane->_requestPending = false;
            TRequest& w = pane->_work;
            unsigned char changed = 0;
            if (pane->_filters->DoPrepare(w.source, w.drawRect, &w.map, w.mode, w.drawScale,
                                          &pane->_documentMap, 8, &changed, pane->_viewID) != 0) {
                // Kept for the next tick, so that a passing failure never
                // freezes the preview.
                pane->_requestPending = true;
                pane->_busy = false;
                return 1;
            }
            pane->_drawer->UpdateOffscreenInit(&w.source, &w.destination, &w.localView, w.full, nullptr);
            pane->_takeRendered(w);
        }
        TPILayerDrawRecord record{};
        pane->_drawingRecord(pane->_last, record);
        VRect source{}, destination{};
        unsigned char done = 0;
        const int16_t err = pane->_drawer->UpdateOffscreenNext(&source, &destination, &done, &record);
        // A piece that fails would fail again at every tick, and a timer
        // that never ends keeps the toolkit's event loop from ever running
        // dry: the walk ends with the failure logged, the picture as far as
        // it got, and the next request starts a walk of its own.
        if (err != 0)
            logFailure(("drawing a piece answered " + std::to_string(err)).c_str());
        if (done || err != 0) {
            pane->_timer = nullptr;
            pane->_busy = false;
            return 0;
        }
        pane->_drawNow();
    } catch (const std::exception& e) {
        logFailure(e.what());
    } catch (int16_t code) {
        logFailure(std::to_string(code).c_str());
    } catch (...) {
        logFailure("an unknown exception");
    }
    pane->_busy = false;
    return 1;
}

// Renders a whole request in one go. UpdateLayerPreview calls it directly with a null timer and,
// if that did not finish the job, from a real one; the timer argument is not used, so both ways
// work alike.
unsigned char PreviewPane::OffscreenFilterFullProc(wxControl* item, wxTimer*)
{
    qelADMItemSuite* suite = PaneItemSuite();
    auto* pane = suite ? static_cast<PreviewPane*>(suite->GetCustomData(item)) : nullptr;
    if (!pane)
        return 0;
    if (pane->IsBusy())
        return 1;
    pane->_busy = true;
    pane->_work = pane->_request;
    pane->_requestPending = false;
    TRequest& w = pane->_work;
    try {
        unsigned char changed = 0;
        if (pane->_filters->DoPrepare(w.source, w.drawRect, &w.map, w.mode, w.drawScale, &pane->_documentMap,
                                      8, &changed, pane->_viewID) != 0) {
            // Tried again at the next tick, as the tile procedure does.
            pane->_requestPending = true;
            pane->_busy = false;
            return 1;
        }
        TPILayerDrawRecord record{};
        pane->_drawingRecord(w, record);
        // Messages are not heard during the rendering, so none can change the pane halfway. The
        // catch blocks resume listening too, or an exception would leave the pane deaf to its
        // scroll bars and zoom field.
        pane->StopListening();
        pane->_drawer->UpdateOffscreen(&w.source, &w.destination, &w.localView, w.full, &record);
        pane->StartListening();
        pane->_takeRendered(w);
        pane->_drawNow();
    } catch (const std::exception& e) {
        pane->StartListening();
        logFailure(e.what());
    } catch (int16_t code) {
        pane->StartListening();
        logFailure(std::to_string(code).c_str());
    } catch (...) {
        pane->StartListening();
        logFailure("an unknown exception");
    }
    pane->_busy = false;
    if (!pane->_requestPending) {
        pane->_timer = nullptr;
        return 0;
    }
    return 1;
}

// Opens a drawer on the item's window and keeps window, port and drawer in members for EndDrawer.
// A non-null answer must be paired with one EndDrawer; on null there is nothing to draw into.
NDrawer* PreviewPane::BeginDrawer()
{
    qelADMDrawerSuite5 d;
    _windowRef = Suite().GetWindowRef(GetItemRef());
    _port = d.GetADMWindowPort(_windowRef);
    if (!_port)
        return nullptr;
    ADMRect bounds{};
    Suite().GetBoundsRect(GetItemRef(), &bounds);
    _portDrawer = d.Create(_port, bounds, 0);
    return _portDrawer;
}

// Undoes BeginDrawer in reverse: the drawer goes before the port it was made on. Nulling the
// members keeps a second call from releasing them twice.
void PreviewPane::EndDrawer()
{
    qelADMDrawerSuite5 d;
    if (_portDrawer)
        d.Destroy(_portDrawer);
    _portDrawer = nullptr;
    if (_port)
        d.ReleaseADMWindowPort(_windowRef, _port);
    _port = nullptr;
    if (GetItemRef())
        Suite().Update(GetItemRef());
}

void PreviewPane::DrawLayerPreview(NDrawer* target)
{
    qelADMDrawerSuite5 d;
    qelADMImageSuite2 images;
    const bool componentsDraw = _components && _components->HaveDrawer();
    // When components draw, everything is composed in _picture and copied to the target in one
    // step at the end. Otherwise `drawer` is the target itself.
    const bool buffered = componentsDraw && _picture;
    NDrawer* drawer = target;
    if (buffered) {
        drawer = images.BeginADMDrawer(_picture);
        d.Clear(drawer);
    }
    Rect b{};
    GetBounds(&b);
    const Rect view = GetViewLocalRect();
    const ADMRect frame{0, 0, int16(b.bottom - b.top), int16(b.right - b.left)};
    const Point p = GetPreviewLocalPos();
    const ADMRect image{p.v, p.h, int16(p.v + (_visible.bottom - _visible.top)),
                        int16(p.h + (_visible.right - _visible.left))};
    const ADMRect outline{int16(image.top - 1), int16(image.left - 1), int16(image.bottom + 1),
                          int16(image.right + 1)};

    ADMRect kept{};
    d.GetClipRect(drawer, &kept);
    d.SetClipRect(drawer, admRect(view));
    d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(17));
    d.FillRect(drawer, admRect(view));
    d.SetClipRect(drawer, image);
    // The last rendering may belong to an earlier scroll position, so it is placed by its own
    // destination. With p.h 10, a destination starting at 200 and _visible now starting at 230, x
    // is 10 + 200 - 230 = -20, and the clip hides what falls left of column 10.
    _drawer->DrawOffscreen(int16_t(p.h + _last.destination.left - _visible.left),
                           int16_t(p.v + _last.destination.top - _visible.top), drawer);
    // The clip must be lifted here: the outline drawn below lies one pixel outside the picture and
    // would be cut away.
    d.SetClipRect(drawer, kept);

    if (componentsDraw) {
        // The view in the zoomed coordinates that _visible uses. With p.h 10 and _visible.left
        // 200, pane column 10 becomes 200, and a view starting at 0 starts at 190.
        const VRect zoomed{view.top + _visible.top - p.v, view.left + _visible.left - p.h,
                           view.bottom + _visible.top - p.v, view.right + _visible.left - p.h};
        // The components draw through the current preview calls.
        qelADMBasicSuite4 basic;
        CPIPreviewADMSuites calls(&basic, PaneItemSuite(), true);
        _components->Draw(&zoomed, _rate, _viewID, drawer, GetItemRef(), nullptr);
    }
    if (!sameRect(_zoomRect, _lastZoomRect))
        DrawZoomSelection(drawer);
    d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(14));
    d.DrawRect(drawer, frame, 1, 0);
    d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(11));
    d.DrawRect(drawer, outline, 1, 0);

    if (buffered) {
        images.EndADMDrawer(_picture);
        d.DrawADMImage(target, _picture, ADMPoint{0, 0});
    }
}

// Fills a 16 x 16 cell with diagonal stripes, black and white in turn, each covering 8 units of x
// + y: 0 to 8, 8 to 16, 16 to 24, 24 to 32. The stripes repeat every 16, so neighbouring cells
// join without a seam. The first argument is not used.
void PreviewPane::_drawZoomPattern(void*, void* context)
{
    auto* cr = static_cast<cairo_t*>(context);
    auto polygon = [cr](std::initializer_list<std::pair<double, double>> points, double grey) {
        bool first = true;
        for (const auto& [x, y] : points) {
            if (first)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
            first = false;
        }
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, grey, grey, grey, 1);
        cairo_fill(cr);
    };
    polygon({{0, 0}, {8, 0}, {0, 8}}, 0);
    polygon({{8, 0}, {16, 0}, {0, 16}, {0, 8}}, 1);
    polygon({{16, 0}, {16, 8}, {8, 16}, {0, 16}}, 0);
    polygon({{16, 8}, {16, 16}, {8, 16}}, 1);
}

// Strokes the band's outline in stripes. A rectangle without width and height, as after a mouse
// press, draws nothing but is still recorded as the last one.
void PreviewPane::DrawZoomSelection(NDrawer* drawer)
{
    const Rect z = _zoomRect;
    if (z.top != z.bottom || z.left != z.right) {
        auto* cr = static_cast<cairo_t*>(drawer->GetPortRef());
        if (cr) {
            cairo_save(cr);
            // The 16 x 16 cell, repeated without distortion.
            cairo_surface_t* cell = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
            cairo_t* cc = cairo_create(cell);
            cairo_set_antialias(cc, CAIRO_ANTIALIAS_NONE);
            _drawZoomPattern(nullptr, cc);
            cairo_destroy(cc);
            cairo_pattern_t* pattern = cairo_pattern_create_for_surface(cell);
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
            cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
            // The pattern lies in the drawer's coordinates, not the band's, so the stripes stay in
            // place while the band grows.
            cairo_set_source(cr, pattern);
            // cairo_save does not cover the current path, so leftovers of earlier drawing are
            // dropped here; they would be stroked as well.
            cairo_new_path(cr);
            cairo_move_to(cr, z.left, z.top + 1);
            cairo_line_to(cr, z.right - 1, z.top + 1);
            cairo_line_to(cr, z.right - 1, z.bottom);
            cairo_line_to(cr, z.left, z.bottom);
            cairo_close_path(cr);
            cairo_set_line_width(cr, 1);
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            cairo_stroke(cr);
            cairo_pattern_destroy(pattern);
            cairo_surface_destroy(cell);
            cairo_restore(cr);
        }
    }
    _lastZoomRect = _zoomRect;
}
