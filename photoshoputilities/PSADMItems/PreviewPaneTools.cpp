// The preview pane's mouse tools, zoom keys, contextual menu and the
// messages it hears.

#include "PreviewPane.h"

#include "CPIPreviewADMSuites.h"
#include "CPIPreviewComponentCTNR.h"
#include "UScale.h"
#include "qelADMBasic.h"

#include <wx/menu.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int32 kButtonDown = 2;
constexpr int32 kDrag = 1;
constexpr int32 kButtonUp = -2;
constexpr int32 kSpaceAction = 9;
constexpr ADMModifiers kButtonHeld = 4;
constexpr ADMModifiers kCommand = 64;
constexpr ADMModifiers kOption = 128;
constexpr ADMModifiers kControl = 256;
constexpr ADMModifiers kSpace = 512;
constexpr ADMModifiers kDoubleClick = 2048;
constexpr uint16_t kMinusKey = 236;
constexpr uint16_t kPlusKey = 237;

bool sameRect(const Rect& a, const Rect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Entry 1 of the plug-in's string resource.
std::string resourceText(SPPluginRef plugin, int id)
{
    char buffer[256] = {};
    qelADMBasicSuite4::GetIndexString(plugin, id, 1, buffer, sizeof buffer);
    buffer[sizeof buffer - 1] = 0;
    return buffer;
}

// Drops a UTF-8 byte order mark, three bytes, from the front so that it does not end up in a menu
// entry; other text comes back unchanged.
std::string withoutMark(const std::string& text)
{
    return text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
}

} // namespace

void PreviewPane::Notify(IADMNotifier notifier)
{
    ItemADMPane::Notify(notifier);
}

IASPoint PreviewPane::GlobalMousePoint()
{
    qelADMTrackerSuite t;
    IASPoint p{};
    t.GetPoint(nullptr, &p);
    return p;
}

qelADMBasicSuite4& PreviewPane::CursorSuite()
{
    static qelADMBasicSuite4 suite;
    return suite;
}

// The zoom tools switch to the limit cursor when the rate can go no further. With no tool, the
// arrow is set only if no component has chosen a cursor, since it would replace that one at once.
void PreviewPane::_setCursor(Tool tool, bool componentCursor)
{
    qelADMBasicSuite4& basic = CursorSuite();
    IADMItem item = GetItemRef();
    SPPluginRef plugin = Suite().GetPluginRef(item);
    switch (tool) {
    case Tool::Hand:
        basic.SetCursor(item, plugin, "Cursor_Hand", "png", 8, 8);
        break;
    case Tool::ZoomIn:
        basic.SetCursor(item, plugin, UScale::IsZoomInMax(_rate) ? "Cursor_ZoomLimit" : "Cursor_ZoomIn",
                        "png", 6, 6);
        break;
    case Tool::ZoomOut:
        basic.SetCursor(item, plugin, UScale::IsZoomOutMax(_rate) ? "Cursor_ZoomLimit" : "Cursor_ZoomOut",
                        "png", 6, 6);
        break;
    case Tool::None:
        if (!componentCursor)
            basic.SetCursor(item, plugin, "Photoshop Cursor Arrow", nullptr, 0, 0);
        break;
    }
}

// Offers the event in a fixed order: to the contextual menu, to the components, and last to the
// pane's own tools, which need the space key. Whoever takes it ends the search. While the pane is
// busy only the base class gets it, so the mouse cannot change rate or position under a rendering.
bool PreviewPane::Track(IADMTracker tracker)
{
    qelADMTrackerSuite t;
    if (IsBusy())
        return ItemADMPane::Track(tracker);
    const int32 action = t.GetAction(tracker);
    const ADMModifiers modifiers = t.GetModifiers(tracker);
    // Remembers the pane last pressed; ObeyCommand goes by it to decide whose zoom keys these are.
    if (modifiers & kButtonHeld)
        sTarget = this;
    Rect bounds{};
    GetBounds(&bounds);
    ADMPoint at{};
    t.GetPoint(tracker, &at);
    if (action == kButtonUp && (modifiers & kControl)) {
        // The tracker's point is relative to the pane. Adding the corner of its bounds gives the
        // dialog coordinates in which the menu is placed.
        DoContextualMenu(IASPoint{int16(at.v + bounds.top), int16(at.h + bounds.left)});
        return ItemADMPane::Track(tracker);
    }
    unsigned char componentCursor = 0;
    if (_components && _components->HaveTracker()) {
        // The components read the event's point, action and keys, and set
        // their cursors, through the current preview calls.
        qelADMBasicSuite4 basic;
        CPIPreviewADMSuites calls(&basic, PaneItemSuite(), true);
        const Rect local = GetViewLocalRect();
        const Point pos = GetPreviewLocalPos();
        // The same shift as in DrawLayerPreview, so that components are hit where they were drawn.
        const VRect view{local.top + _visible.top - pos.v, local.left + _visible.left - pos.h,
                         local.bottom + _visible.top - pos.v, local.right + _visible.left - pos.h};
        unsigned char keepGoing = 1;
        if (_components->Track(&view, _rate, _viewID, &keepGoing, &componentCursor, tracker, GetItemRef(),
                               nullptr)) {
            // The event now belongs to a component, so a band begun earlier is given up by
            // emptying both rectangles. The comparison has to come first, as they are equal
            // afterwards.
            if (!sameRect(_zoomRect, _lastZoomRect))
                Suite().Invalidate(GetItemRef());
            _zoomRect = _lastZoomRect = Rect{};
            return ItemADMPane::Track(tracker);
        }
    }
    Tool tool = Tool::None;
    // Space alone gives the hand, with command zoom in, with option zoom out; option wins when
    // both are held.
    if (action == kSpaceAction || (modifiers & kSpace))
        tool = (modifiers & kOption) ? Tool::ZoomOut : (modifiers & kCommand) ? Tool::ZoomIn : Tool::Hand;
    _setCursor(tool, componentCursor != 0);
    if (tool == Tool::None)
        return ItemADMPane::Track(tracker);
    if (modifiers & kDoubleClick)
        return false;
    const Point point{at.v, at.h};
    const IASPoint screen = GlobalMousePoint();
    switch (action) {
    case kButtonDown:
        _anchor = _lastPoint = point;
        _lastGlobal = screen;
        _zoomRect = Rect{point.v, point.h, point.v, point.h};
        _lastZoomRect = _zoomRect;
        break;
    case kDrag:
        if (tool == Tool::Hand) {
            // The view moves against the mouse: going from screen column 100 to 95 gives 5, which
            // moves _visible right and the picture left by 5. _lastGlobal advances only when
            // DoHand accepts the move, so a refused distance counts towards the next drag.
            if (DoHand(int16_t(_lastGlobal.h - screen.h), int16_t(_lastGlobal.v - screen.v))) {
                _lastGlobal = screen;
                _anchor = point;
            }
        } else if (tool == Tool::ZoomIn && !UScale::IsZoomInMax(_rate) &&
                   (point.h != _lastPoint.h || point.v != _lastPoint.v)) {
            _lastZoomRect = _zoomRect;
            const Rect view = GetViewLocalRect();
            // The band can be pulled in any direction from the anchor: from row 50, column 80 to
            // row 20, column 30 gives top 20, left 30, bottom 50, right 80.
            Rect z{std::min(_anchor.v, point.v), std::min(_anchor.h, point.h), std::max(_anchor.v, point.v),
                   std::max(_anchor.h, point.h)};
            // A band wholly outside the view is emptied, because limiting it as below would put
            // its left edge beyond its right one, or its top below its bottom.
            if (z.top > view.bottom || z.left > view.right || z.right < view.left || z.bottom < view.top) {
                z = Rect{};
            } else {
                z.top = std::max(z.top, view.top);
                z.left = std::max(z.left, view.left);
                z.bottom = std::min(z.bottom, view.bottom);
                z.right = std::min(z.right, view.right);
            }
            _zoomRect = z;
            _lastPoint = point;
            if (!sameRect(_zoomRect, _lastZoomRect))
                Suite().Invalidate(GetItemRef());
        }
        break;
    case kButtonUp: {
        double rate = _rate;
        if (tool == Tool::ZoomOut) {
            if (UScale::ZoomOut(rate))
                DoZoom(point.h, point.v, rate, false);
        } else if (tool == Tool::ZoomIn) {
            const int w = _zoomRect.right - _zoomRect.left, h = _zoomRect.bottom - _zoomRect.top;
            // A band under 6 pixels in either direction counts as a click and zooms one step at
            // the mouse.
            if ((_zoomRect.top == _zoomRect.bottom && _zoomRect.left == _zoomRect.right) || w < 6 || h < 6) {
                if (UScale::ZoomIn(rate))
                    DoZoom(point.h, point.v, rate, false);
            } else {
                // The rate at which the band just fills the view in its tighter direction. A band
                // of 100 by 50 in a view of 400 by 300, at rate 1, gives min(4, 6) = 4, which
                // UScale::ZoomAjust may still change.
                rate = std::min(double(_viewWidth()) / w, double(_viewHeight()) / h) * _rate;
                UScale::ZoomAjust(rate);
                DoZoom(_zoomRect.left + w / 2, _zoomRect.top + h / 2, rate, false);
            }
        }
        _zoomRect = _lastZoomRect = Rect{};
        break;
    }
    default:
        if (!sameRect(_zoomRect, _lastZoomRect))
            Suite().Invalidate(GetItemRef());
        break;
    }
    return ItemADMPane::Track(tracker);
}

// Answers the index of the chosen entry, or -1 without a dialog or a choice. A "-" entry becomes a
// separator but keeps its index, so the caller can look the answer up in a parallel table. Item
// ids are the index plus 1, which keeps 0 out of use.
int PreviewPane::ChooseContextualEntry(const std::vector<std::string>& entries, IASPoint point)
{
    auto* dialog = dynamic_cast<wxWindow*>(Suite().GetDialog(GetItemRef()));
    if (!dialog)
        return -1;
    wxMenu menu;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == "-")
            menu.AppendSeparator();
        else
            menu.Append(int(i) + 1, wxString::FromUTF8(entries[i].c_str()));
    }
    const int chosen = dialog->GetPopupMenuSelectionFromUser(menu, wxPoint(point.h, point.v));
    return chosen == wxID_NONE ? -1 : chosen - 1;
}

void PreviewPane::DoContextualMenu(IASPoint point)
{
    SPPluginRef plugin = Suite().GetPluginRef(GetItemRef());
    const std::vector<std::string> entries{
        withoutMark(resourceText(plugin, 17120)), withoutMark(resourceText(plugin, 17121)),
        withoutMark(resourceText(plugin, 17122)), "-",
        withoutMark(resourceText(plugin, 17123)), withoutMark(resourceText(plugin, 17124))};
    // Parallel to the entries above, with 0 in the separator's place; the two lists have to change
    // together.
    static const int32_t messages[] = {kMsgFit, kMsgActualSize, kMsgPrintSize, 0, kMsgZoomIn, kMsgZoomOut};
    const int chosen = ChooseContextualEntry(entries, point);
    if (chosen < 0 || chosen > 5 || messages[chosen] == 0)
        return;
    ListenToMessage(messages[chosen], nullptr);
}

// Zooms one step for plus or minus with command and no other modifier. If another pane was pressed
// last, the key is left to it; before any press, the first pane asked takes it. At the zoom limit
// the key still counts as handled.
bool PreviewPane::ObeyCommand(int32_t command, void*)
{
    const uint16_t key = CCommander::CommandKey(command);
    const uint16_t modifiers = CCommander::CommandModifiers(command);
    if ((key != kMinusKey && key != kPlusKey) || modifiers != kCommand)
        return false;
    if (sTarget && sTarget != this)
        return false;
    double rate = _rate;
    const bool changed = key == kMinusKey ? UScale::ZoomOut(rate) : UScale::ZoomIn(rate);
    if (changed)
        DoZoom(_viewWidth() / 2, _viewHeight() / 2, rate, false);
    return true;
}

// What `data` points to depends on the message: a double for a rate, an int64_t for a single
// position or a document size, a pair of int16_t for a move or inflation. A rate or single
// position that arrives before the pane is initialised is stored as pending rather than carried
// out.
void PreviewPane::ListenToMessage(int32_t message, void* data)
{
    const long w = _viewWidth(), h = _viewHeight();
    const long visibleWidth = _visible.right - _visible.left, visibleHeight = _visible.bottom - _visible.top;
    auto value64 = [&] { return *static_cast<const int64_t*>(data); };
    switch (message) {
    case kMsgRate: {
        if (!data)
            return;
        const double rate = *static_cast<const double*>(data);
        // Once initialised, a rate that is equal in single precision is ignored. Pane and zoom
        // field listen to each other, and an echoed rate ends here.
        if (_initialising) {
            _pendingRate = rate;
        } else if (float(rate) != float(_rate)) {
            // With true as the last argument the point is in the coordinates of _visible; the
            // other zooms pass false and a point in the pane.
            DoZoom((_visible.left + _visible.right) / 2, (_visible.top + _visible.bottom) / 2, rate, true);
        }
        break;
    }
    case kMsgFit: {
        // The smaller ratio lets the whole document fit. The cut to four decimals goes towards
        // zero, 500 / 1500 becoming 0.3333, so the cut itself cannot make the document outgrow the
        // view.
        double rate = std::min(double(w) / _documentWidth, double(h) / _documentHeight);
        rate = rate >= 0 ? std::floor(rate * 10000) / 10000 : std::ceil(rate * 10000) / 10000;
        UScale::ZoomAjust(rate);
        DoZoom(w / 2, h / 2, rate, false);
        break;
    }
    case kMsgActualSize:
        DoZoom(w / 2, h / 2, 1.0, false);
        break;
    case kMsgPrintSize:
        // A display resolution of 96 and a document resolution of 300 give a rate of 0.32.
        DoZoom(w / 2, h / 2, _displayResolution / _documentResolution, false);
        break;
    case kMsgZoomIn:
    case kMsgZoomOut: {
        double rate = _rate;
        if (message == kMsgZoomIn ? UScale::ZoomIn(rate) : UScale::ZoomOut(rate))
            DoZoom(w / 2, h / 2, rate, false);
        break;
    }
    case kMsgLayerRect:
        if (data)
            SetLayerRect(*static_cast<const VRect*>(data));
        break;
    case kMsgLayerMap:
        SetLayerMap(static_cast<TChannelMap*>(data));
        break;
    case kMsgLayerMode:
        if (data)
            SetLayerMode(*static_cast<const int32_t*>(data));
        break;
    case kMsgLayerProfile:
        SetLayerProfileName(static_cast<const char*>(data));
        break;
    case kMsgCentreH:
        if (!data)
            return;
        // The value is where the middle should be. With _visible.left 200, a width of 400 and a
        // value of 500, the move is 500 - 200 - 200 = 100, which takes the middle from 400 to 500.
        if (_initialising)
            _pendingH = value64();
        else
            DoHand(long(value64() - _visible.left - visibleWidth / 2), 0);
        break;
    case kMsgCentreV:
        if (!data)
            return;
        if (_initialising)
            _pendingV = value64();
        else
            DoHand(0, long(value64() - _visible.top - visibleHeight / 2));
        break;
    case kMsgDocumentWidth:
        if (data)
            SetDocumentWidth(long(value64()));
        break;
    case kMsgDocumentHeight:
        if (data)
            SetDocumentHeight(long(value64()));
        break;
    case kMsgValueH:
        if (!data)
            return;
        // Here the value is the wanted left edge, not the middle as for kMsgCentreH.
        if (_initialising)
            _pendingH = value64();
        else
            DoHand(long(value64() - _visible.left), 0);
        break;
    case kMsgValueV:
        if (!data)
            return;
        if (_initialising)
            _pendingV = value64();
        else
            DoHand(0, long(value64() - _visible.top));
        break;
    case kMsgVisibleRect: {
        if (!data)
            return;
        // Only the centre of the rectangle counts: _visible is moved towards it, and the
        // rectangle's size does not change the rate.
        const VRect& r = *static_cast<const VRect*>(data);
        DoHand(r.left + (r.right - r.left) / 2 - _visible.left - visibleWidth / 2,
               r.top + (r.bottom - r.top) / 2 - _visible.top - visibleHeight / 2);
        break;
    }
    case kMsgRedraw:
        // The flag can mark the pane dirty but not take back an earlier mark. Without a mark, and
        // with rate and position unchanged, Draw merely paints the last rendering again.
        if (data && !_dirty)
            _dirty = *static_cast<const unsigned char*>(data) != 0;
        Suite().Invalidate(GetItemRef());
        break;
    case kMsgOffset:
    case kMsgInflate: {
        if (!data)
            return;
        const auto* point = static_cast<const int16_t*>(data); // vertical, horizontal
        // The pair comes vertical first, while DoOffset and DoInflate take the horizontal amount
        // first.
        if (message == kMsgOffset)
            DoOffset(point[1], point[0]);
        else
            DoInflate(point[1], point[0]);
        break;
    }
    default:
        break;
    }
}
