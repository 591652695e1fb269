/*
 * Runs a drag between panes of one dialog by timer polling. DragAndDropTrack turns press, move and
 * release into a start and a stop; between them _tick restores the window from a snapshot, moves
 * the outlines and picks the target pane. The target list and the drop container are static, made
 * by the first pane and freed by the last, so one payload exists at a time. A start empties and
 * fills that container before the timer is made, and a stop wipes the outlines before it hands the
 * payload to the target.
 */
#include "DragAndDropADMPane.h"

#include "CDataContainer.h"
#include "CList.h"
#include "CStLogMessages.h"
#include "UFlavorObjects.h"
#include "UMacWindows.h"
#include "qelADMDrawer.h"
#include "qelADMTracker.h"

#include <wx/window.h>

#include <cstdlib>
#include <exception>
#include <string>

namespace {

constexpr int32 kButtonDown = 2;
constexpr int32 kMovedWhileDown = 1;
constexpr int32 kButtonUp = -2;
constexpr int kStartDistance = 3; // the drag starts beyond this many pixels
constexpr int kInitialTargets = 20;

// The tokens of the per-object containers are this bundle's: its drop
// container answers for their lives.
const void* tokenOwner()
{
    // Only the address matters: it is a unique value that marks the entries registered from here
    // in the shared table.
    static const char owner = 0;
    return &owner;
}

// Runs fn on the window's port (its offscreen drawing outside a paint).
template <class Fn> void onPort(wxWindow* view, Fn fn)
{
    // Without a window, or when no port can be had, fn does not run at all, so callers must not
    // rely on its side effects.
    if (!view)
        return;
    qelADMDrawerSuite5 drawer;
    void* handle = view->GetHandle();
    if (void* context = drawer.GetADMWindowPort(handle)) {
        fn(context);
        drawer.ReleaseADMWindowPort(handle, context);
    }
}

// Takes at least one point. The half pixel moves the line onto pixel centres, so that a line one
// unit wide covers one row or column instead of straddling two.
void strokeClosed(cairo_t* cr, const double (*points)[2], int count)
{
    cairo_new_path(cr);
    cairo_move_to(cr, points[0][0] + 0.5, points[0][1] + 0.5);
    for (int i = 1; i < count; ++i)
        cairo_line_to(cr, points[i][0] + 0.5, points[i][1] + 0.5);
    cairo_close_path(cr);
    cairo_stroke(cr);
}

// Saves the cairo state and must be paired with endOutline, which restores it.
void beginOutline(cairo_t* cr)
{
    cairo_save(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_set_line_width(cr, 1);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
}

void endOutline(cairo_t* cr)
{
    cairo_restore(cr);
    // Flushing finishes pending cairo drawing before the surface is used by other means.
    cairo_surface_flush(cairo_get_target(cr));
}

// The right and bottom edges are outside, so panes that share an edge never both contain the same
// point.
bool contains(const Rect& r, const ADMPoint& p)
{
    return r.left <= p.h && p.h < r.right && r.top <= p.v && p.v < r.bottom;
}

} // namespace

DragAndDropADMPane::DragAndDropADMPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : ItemADMPane(suite, item, userData)
{
    // The list and the container live and die together; testing the list alone is enough.
    if (!sDropTargetList) {
        sDropTargetList =
            new CList(MemoryController(), uint32_t(sizeof(DragAndDropADMPane*)), kInitialTargets);
        sDropDataContainer = new CDataContainer(MemoryController(), kContainerName);
    }
    DragAndDropADMPane* self = this;
    sDropTargetList->AddItems(&self, 1);
    if (item) {
        suite.SetMask(item, -1);
        // The timer procedure gets only the item and finds its pane through this custom data.
        suite.SetCustomData(item, this);
        suite.Activate(item, true);
    }
}

// Ends a running drag first, while the pane is still listed and its item still leads back to it,
// then removes every pointer to it held by the list, by other panes and by the item.
DragAndDropADMPane::~DragAndDropADMPane()
{
    DragAnDropStopTimer();
    DragAndDropADMPane* self = this;
    sDropTargetList->Remove(&self);
    // A drag still running elsewhere forgets this pane as its target.
    for (int i = 0; i < sDropTargetList->CountItems(); ++i) {
        DragAndDropADMPane* other = nullptr;
        if (sDropTargetList->GetItem(i, &other) && other && other->mTarget == this)
            other->mTarget = nullptr;
    }
    if (GetItemRef())
        Suite().SetCustomData(GetItemRef(), nullptr);
    if (sDropTargetList->CountItems() == 0) {
        delete sDropTargetList;
        sDropTargetList = nullptr;
        // The container must be emptied before it is deleted, since its entries hold only tokens
        // and deleting it alone would leave the objects they name alive.
        DragAndDropEmptyContainer(sDropDataContainer);
        delete sDropDataContainer;
        sDropDataContainer = nullptr;
        UFlavorObjects::Forget(tokenOwner());
    }
}

int DragAndDropADMPane::CountDropTargets()
{
    return sDropTargetList ? sDropTargetList->CountItems() : 0;
}

// The new pane sits on a cloned item and enters the target list through its constructor. It takes
// over the base settings and the two enable flags, but no drag in progress.
ItemPane* DragAndDropADMPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new DragAndDropADMPane(Suite(), copy, nullptr);
    pane->Copy(this);
    return pane;
}

void DragAndDropADMPane::Copy(DragAndDropADMPane* source)
{
    ItemADMPane::Copy(source);
    mDragEnabled = source->mDragEnabled;
    mDropEnabled = source->mDropEnabled;
}

// Makes the object's container, registers it and stores its token in the drop container. The
// result belongs to the drop container: DragAndDropEmptyContainer deletes it, so the caller must
// not.
CDataContainer* DragAndDropADMPane::DragAndDropAddContainer(CDataContainer* drop)
{
    if (!drop)
        return nullptr;
    auto* object = new CDataContainer(MemoryController(), kContainerName);
    const uint64_t token =
        UFlavorObjects::Register(UFlavorObjects::Kind::kDataContainer, object, tokenOwner());
    int32_t index = 0;
    if (drop->AddItem(kFlavorREG, 0, kContainerName, &token, int32_t(sizeof token), &index) != 0) {
        // Without an entry nothing would ever lead back to the object, so the registration and the
        // object are undone here.
        UFlavorObjects::ForgetObject(object);
        delete object;
        return nullptr;
    }
    return object;
}

void DragAndDropADMPane::DragAndDropEmptyContainer(CDataContainer* drop)
{
    if (!drop)
        return;
    const int32_t count = drop->CountItems(kFlavorREG, 0);
    // Entries are counted from 1, and the loop removes none of them, so the indexes stay valid
    // until Empty.
    for (int32_t i = 1; i <= count; ++i) {
        uint64_t token = 0;
        int32_t size = int32_t(sizeof token);
        if (drop->GetItemIndexed(kFlavorREG, 0, i, &token, &size) != 0 || size != int32_t(sizeof token))
            continue;
        UFlavorObjects::TEntry entry;
        // Only the containers this bundle made are freed here.
        if (UFlavorObjects::Find(UFlavorObjects::Kind::kDataContainer, token, &entry) && entry.object &&
            entry.owner == tokenOwner()) {
            // The table forgets the object before it is freed, so a token still held elsewhere no
            // longer finds a dead pointer.
            UFlavorObjects::ForgetObject(entry.object);
            delete static_cast<CDataContainer*>(entry.object);
        }
    }
    drop->Empty();
}

// Unlike the emptying, this does not compare the owner, so a container registered by another owner
// can be read as well.
CDataContainer* DragAndDropADMPane::ObjectContainer(CDataContainer* drop, int32_t index)
{
    if (!drop)
        return nullptr;
    uint64_t token = 0;
    int32_t size = int32_t(sizeof token);
    if (drop->GetItemIndexed(kFlavorREG, 0, index, &token, &size) != 0 || size != int32_t(sizeof token))
        return nullptr;
    UFlavorObjects::TEntry entry;
    if (!UFlavorObjects::Find(UFlavorObjects::Kind::kDataContainer, token, &entry))
        return nullptr;
    return static_cast<CDataContainer*>(entry.object);
}

// Sets the rectangle to the pane's bounds, which become the dragged outline, and enters one
// object. To drag several objects a subclass overrides this and adds a container for each. False
// keeps the timer from being started.
bool DragAndDropADMPane::StartDragging(Rect* rect, CDataContainer* drop, unsigned short modifiers,
                                       Point point)
{
    GetBounds(rect);
    CDataContainer* object = DragAndDropAddContainer(drop);
    if (!object)
        return false;
    return AddFlavors(object, modifiers, point, 0, nullptr, nullptr) == 0;
}

bool DragAndDropADMPane::IsValidDrop(DragAndDropADMPane* source, CDataContainer* drop,
                                     unsigned short modifiers, Point point)
{
    // Only the first object is examined, here and in OnDrop; a subclass that takes several must
    // walk the other entries itself.
    CDataContainer* object = ObjectContainer(drop, 1);
    return object && IsAvailableFlavor(source, object, modifiers, point);
}

bool DragAndDropADMPane::OnDrop(DragAndDropADMPane* source, CDataContainer* drop, unsigned short modifiers,
                                Point point)
{
    CDataContainer* object = ObjectContainer(drop, 1);
    // The result is read the other way round from AddFlavors: there 0 means success, here 0 means
    // that nothing was received.
    return object && ReciveFlavors(source, object, modifiers, point) != 0;
}

void DragAndDropADMPane::OnDragEnter(DragAndDropADMPane*, CDataContainer*, unsigned short, Point)
{
    Rect bounds;
    GetBounds(&bounds);
    onPort(_window(), [&](void* context) { _drawDropRect(context, bounds); });
}

void DragAndDropADMPane::OnDragOver(DragAndDropADMPane* source, CDataContainer* drop,
                                    unsigned short modifiers, Point point)
{
    // The outline is drawn again on each move because _tick has just painted the snapshot over it.
    // The qualified call bypasses a subclass's OnDragEnter, so its entering work is not repeated.
    DragAndDropADMPane::OnDragEnter(source, drop, modifiers, point);
}

void DragAndDropADMPane::OnDragLeave() {}

int16_t DragAndDropADMPane::AddFlavors(CDataContainer*, unsigned short, Point, int, void*, void*)
{
    return 0;
}

bool DragAndDropADMPane::IsAvailableFlavor(DragAndDropADMPane*, CDataContainer*, unsigned short, Point)
{
    return false;
}

int16_t DragAndDropADMPane::ReciveFlavors(DragAndDropADMPane*, CDataContainer*, unsigned short, Point)
{
    return 0;
}

wxWindow* DragAndDropADMPane::_window()
{
    return GetItemRef() ? Suite().GetDialog(GetItemRef()) : nullptr;
}

// Returns true only for moves after the drag has begun and for the release that ends it. A press,
// and a release with no timer running, return false, so the subclass can still treat them as a
// plain click.
bool DragAndDropADMPane::DragAndDropTrack(IADMTracker tracker)
{
    if (!mDragEnabled || !tracker)
        return false;
    mModifiers = static_cast<unsigned short>(tracker->modifiers);
    ADMPoint point{0, 0};
    qelADMTrackerSuite().GetPoint(tracker, &point);
    bool belongs = false;
    if (tracker->action == kButtonDown) {
        mDownLocal = point;
        mMouseDown = true;
        mDragStarted = false;
        ADMRect bounds{};
        Suite().GetBoundsRect(GetItemRef(), &bounds);
        // Local point plus the item's origin: a press at h 10 in a pane whose left is 100 gives
        // 110 in the dialog, the coordinates in which _tick compares the mouse.
        mDownDialog = ADMPoint{short(point.v + bounds.top), short(point.h + bounds.left)};
    } else if (tracker->action == kMovedWhileDown && mMouseDown) {
        // Once set, the flag stays until the next press, so moving back near the starting point
        // does not end the drag.
        if (!mDragStarted)
            mDragStarted = std::abs(point.h - mDownLocal.h) > kStartDistance ||
                           std::abs(point.v - mDownLocal.v) > kStartDistance;
        if (mDragStarted) {
            belongs = true;
            // If the start failed, mTimer is still null and the next move tries again.
            if (!mTimer)
                DragAnDropStartTimer();
        }
    } else if (tracker->action == kButtonUp) {
        if (mTimer) {
            DragAnDropStopTimer();
            belongs = true;
        }
        mMouseDown = false;
    }
    return belongs;
}

// Prepares the payload, the snapshot and the first outlines, then makes the timer. When
// StartDragging refuses, it returns before anything is drawn and without a timer.
void DragAndDropADMPane::DragAnDropStartTimer()
{
    DragAnDropStopTimer();
    mTarget = nullptr;
    mSource = this;
    mPreviousModifiers = mModifiers;
    mView = _window();
    // Starting from the press, not from the current mouse, makes the first tick shift the outline
    // by the whole distance already moved.
    mLastPoint = mDownDialog;
    DragAndDropEmptyContainer(sDropDataContainer);
    if (!StartDragging(&mDragRect, sDropDataContainer, mModifiers, Point{mDownLocal.v, mDownLocal.h}))
        return;
    const int32_t objects = sDropDataContainer->CountItems(kFlavorREG, 0);
    // At most three outlines stand for the objects: 2 objects give 2, 7 give 3. A count of 0 is
    // drawn as one.
    mOutlines = objects < 4 ? int(objects) : 3;
    // The snapshot must be taken before the outlines are drawn, or every restore would bring them
    // back.
    mSnapshot = CreateBitmapContext(mView);
    onPort(mView, [&](void* context) { _drawStartDragRect(context, mDragRect, mOutlines); });
    mTimer = Suite().CreateTimer(GetItemRef(), 0, 0, DragAnDropTimerProc, nullptr);
}

unsigned char DragAndDropADMPane::DragAnDropTimerProc(wxControl* item, wxTimer*)
{
    qelADMItemSuite* suite = PaneItemSuite();
    auto* pane = suite ? static_cast<DragAndDropADMPane*>(suite->GetCustomData(item)) : nullptr;
    if (pane)
        pane->_tick();
    return 1;
}

void DragAndDropADMPane::_tick()
{
    // Guards against a timer call that arrives while a target's callback is still running; every
    // way out below clears the flag.
    if (mBusy)
        return;
    mBusy = true;
    try {
        ADMPoint mouse{0, 0};
        GetMousePosition(mView, mouse);
        // A change of modifiers alone is enough to go on, as the target may answer differently
        // with another key held.
        if (mouse.h == mLastPoint.h && mouse.v == mLastPoint.v && mModifiers == mPreviousModifiers) {
            mBusy = false;
            return;
        }
        const int dh = mouse.h - mLastPoint.h, dv = mouse.v - mLastPoint.v;
        onPort(mView, [&](void* context) {
            // The order is needed: restore the clean window, shift the rectangle, draw it anew.
            // The target's own outline comes later and so lies on top.
            _drawEndDragRect(context, ImageBitmapContext(mSnapshot));
            mDragRect.left = int16_t(mDragRect.left + dh), mDragRect.right = int16_t(mDragRect.right + dh);
            mDragRect.top = int16_t(mDragRect.top + dv), mDragRect.bottom = int16_t(mDragRect.bottom + dv);
            _drawStartDragRect(context, mDragRect, mOutlines);
        });
        mLastPoint = mouse;
        mPreviousModifiers = mModifiers;

        DragAndDropADMPane* accepted = nullptr;
        // The dragging pane is in the list too, so it can be its own target if it takes drops.
        for (int i = 0; i < CountDropTargets(); ++i) {
            DragAndDropADMPane* pane = nullptr;
            if (!sDropTargetList->GetItem(i, &pane) || !pane)
                continue;
            if (!pane->Visible() || !pane->IsEnableDrop())
                continue;
            Rect bounds;
            pane->GetBounds(&bounds);
            if (!contains(bounds, mouse))
                continue;
            // Only the first pane under the mouse is asked.
            const Point local{int16_t(mouse.v - bounds.top), int16_t(mouse.h - bounds.left)};
            if (pane->IsValidDrop(this, sDropDataContainer, mModifiers, local)) {
                if (pane == mTarget)
                    pane->OnDragOver(this, sDropDataContainer, mModifiers, local);
                else
                    pane->OnDragEnter(this, sDropDataContainer, mModifiers, local);
                accepted = pane;
            }
            break;
        }
        // A new target has already had its OnDragEnter when the old one gets OnDragLeave. Leaving
        // all panes, or reaching one that refuses, clears the target.
        if (mTarget && mTarget != accepted)
            mTarget->OnDragLeave();
        mTarget = accepted;
    } catch (const std::exception& e) {
        CStLogMessages::AddMessage((std::string("DragAndDropADMPane tick: ") + e.what()).c_str(), true);
    } catch (...) {
        CStLogMessages::AddMessage("DragAndDropADMPane tick: unknown exception", true);
    }
    mBusy = false;
}

// Ends the drag and performs the drop if a pane had accepted. The payload stays in the drop
// container afterwards, until the next start or the end of the last pane.
void DragAndDropADMPane::DragAnDropStopTimer()
{
    if (!mTimer)
        return;
    wxTimer* timer = mTimer;
    // Cleared before any callback runs, so that Dragging is false during OnDrop and a nested stop
    // returns at once.
    mTimer = nullptr;
    Suite().AbortTimer(GetItemRef(), timer);
    // The window is restored before the drop; done later, the old snapshot would cover what the
    // target draws.
    onPort(mView, [&](void* context) { _drawEndDragRect(context, ImageBitmapContext(mSnapshot)); });
    DisposeBitmapContext(mSnapshot);
    mSnapshot = nullptr;
    if (DragAndDropADMPane* target = mTarget) {
        // The target is forgotten first, so that it cannot be dropped on twice; it gets
        // OnDragLeave and then OnDrop.
        mTarget = nullptr;
        target->OnDragLeave();
        target->OnDrop(this, sDropDataContainer, mModifiers, Point{mLastPoint.v, mLastPoint.h});
    }
}

void DragAndDropADMPane::_drawStartDragRect(void* context, const Rect& r, int count)
{
    auto* cr = static_cast<cairo_t*>(context);
    if (!cr)
        return;
    beginOutline(cr);
    for (int k = 0; k < std::max(count, 1); ++k) {
        // A rectangle 2 pixels or less in width or height has no room for the inset outline and is
        // skipped.
        if (r.left + 1 >= r.right - 1 || r.top + 1 >= r.bottom - 1)
            continue;
        const double o = 4.0 * k;
        // For left 10, top 20, right 50, bottom 40 the first outline runs from (11, 22) to (48,
        // 39), the second from (15, 26) to (52, 43).
        const double points[4][2] = {{r.left + 1 + o, r.top + 2 + o},
                                     {r.right - 2 + o, r.top + 2 + o},
                                     {r.right - 2 + o, r.bottom - 1 + o},
                                     {r.left + 1 + o, r.bottom - 1 + o}};
        strokeClosed(cr, points, 4);
    }
    endOutline(cr);
}

void DragAndDropADMPane::_drawEndDragRect(void* context, cairo_surface_t* snapshot)
{
    auto* cr = static_cast<cairo_t*>(context);
    if (!cr || !snapshot)
        return;
    cairo_save(cr);
    // The source operator replaces the pixels instead of blending, so the outlines vanish even
    // where the snapshot is transparent.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, snapshot, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_flush(cairo_get_target(cr));
}

void DragAndDropADMPane::_drawDropRect(void* context, const Rect& r)
{
    auto* cr = static_cast<cairo_t*>(context);
    if (!cr || r.left >= r.right || r.top >= r.bottom)
        return;
    beginOutline(cr);
    // For left 10, top 20, right 50, bottom 40 the outline runs from (10, 21) to (49, 40).
    const double points[4][2] = {{double(r.left), r.top + 1.0},
                                 {r.right - 1.0, r.top + 1.0},
                                 {r.right - 1.0, double(r.bottom)},
                                 {double(r.left), double(r.bottom)}};
    strokeClosed(cr, points, 4);
    endOutline(cr);
}
