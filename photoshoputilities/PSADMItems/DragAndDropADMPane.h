#pragma once

// DragAndDropADMPane: the pane that drags data to, and takes drops from,
// other panes of the same plug-in, without the platform's drag manager.
// Every live drag-and-drop pane is in one list of drop targets (construction
// order); a drag puts its payload into one drop container; while the button
// is held a 1 ms timer follows the mouse, draws the dragged outlines over a
// snapshot of the dialog window (through the dialog manager's window port)
// and asks the first pane under the mouse that takes drops whether it
// accepts; releasing the button drops on the last pane that accepted. A
// drag starts once the mouse moved 4 pixels or more either way from the
// press.
//
// Payload: one 'sREG' entry (id 0, name "DataContainerREG", 8 bytes) per
// dragged object, holding the token under which the object's own container
// of flavours is registered with the process's live objects
// (UFlavorObjects, kind kDataContainer); a drop reads only containers that
// the table holds, never an address from the data. The per-object
// containers belong to the drop container and go when it is emptied.
//
// A subclass fills and reads the per-object containers through AddFlavors,
// IsAvailableFlavor and ReciveFlavors (the base adds and accepts nothing),
// or overrides the drop operations. Points are in the receiving pane's
// local coordinates, but OnDrop's, which is in dialog coordinates; the
// modifiers are the dialog manager's modifier bits.

#include "ItemADMPane.h"

#include <cairo.h>

#include <cstdint>

class CDataContainer;
class CList;
struct ViewBitmapContext;
class wxTimer;
class wxWindow;

class DragAndDropADMPane : public ItemADMPane {
public:
    static constexpr uint32_t kFlavorREG = 0x73524547; // 'sREG'
    static constexpr const char* kContainerName = "DataContainerREG";

    DragAndDropADMPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    ~DragAndDropADMPane() override;

    // Whether the event belongs to a drag; a subclass calls it from Track.
    virtual bool DragAndDropTrack(IADMTracker tracker);
    virtual void DragAnDropStartTimer();
    virtual void DragAnDropStopTimer();
    // A new per-object container entered into the drop container; null
    // when it cannot be made.
    virtual CDataContainer* DragAndDropAddContainer(CDataContainer* drop);
    // Frees every per-object container and empties the drop container.
    virtual void DragAndDropEmptyContainer(CDataContainer* drop);
    using ItemADMPane::Copy;
    virtual void Copy(DragAndDropADMPane* source);
    virtual void EnableDrag(bool on) { mDragEnabled = on; }
    virtual bool IsEnableDrag() { return mDragEnabled; }
    virtual void EnableDrop(bool on) { mDropEnabled = on; }
    virtual bool IsEnableDrop() { return mDropEnabled; }
    virtual bool StartDragging(Rect* rect, CDataContainer* drop, unsigned short modifiers, Point point);
    virtual void OnDragEnter(DragAndDropADMPane* source, CDataContainer* drop, unsigned short modifiers,
                             Point point);
    virtual void OnDragOver(DragAndDropADMPane* source, CDataContainer* drop, unsigned short modifiers,
                            Point point);
    virtual void OnDragLeave();
    virtual bool IsValidDrop(DragAndDropADMPane* source, CDataContainer* drop, unsigned short modifiers,
                             Point point);
    virtual bool OnDrop(DragAndDropADMPane* source, CDataContainer* drop, unsigned short modifiers,
                        Point point);
    virtual int16_t AddFlavors(CDataContainer* object, unsigned short modifiers, Point point, int index,
                               void* data1, void* data2);
    virtual bool IsAvailableFlavor(DragAndDropADMPane* source, CDataContainer* object,
                                   unsigned short modifiers, Point point);
    virtual int16_t ReciveFlavors(DragAndDropADMPane* source, CDataContainer* object,
                                  unsigned short modifiers, Point point);
    ItemPane* Clone() override;

    // The per-object container the drop container's index-th 'sREG' entry
    // (from 1) names, or null when the entry is missing, unreadable or names
    // no live container.
    static CDataContainer* ObjectContainer(CDataContainer* drop, int32_t index);
    static CDataContainer* DropContainer() { return sDropDataContainer; }
    static int CountDropTargets();
    bool Dragging() const { return mTimer != nullptr; }
    int OutlineCount() const { return mOutlines; }
    DragAndDropADMPane* CurrentTarget() const { return mTarget; }
    const Rect& DragRect() const { return mDragRect; }

    // The outlines of a drag of count objects at the rectangle, each 4
    // pixels right of and below the previous one; the drop outline.
    static void _drawStartDragRect(void* context, const Rect& rect, int count);
    static void _drawEndDragRect(void* context, cairo_surface_t* snapshot);
    static void _drawDropRect(void* context, const Rect& rect);

private:
    static unsigned char DragAnDropTimerProc(wxControl* item, wxTimer* timer);
    void _tick();
    wxWindow* _window();

    bool mMouseDown = false;
    bool mDragStarted = false;
    ADMPoint mDownLocal{0, 0};
    ADMPoint mDownDialog{0, 0};
    wxTimer* mTimer = nullptr;
    bool mBusy = false;
    bool mDragEnabled = false;
    bool mDropEnabled = false;
    DragAndDropADMPane* mSource = nullptr;
    Rect mDragRect{0, 0, 0, 0};
    int mOutlines = 1;
    ViewBitmapContext* mSnapshot = nullptr;
    wxWindow* mView = nullptr;
    ADMPoint mLastPoint{0, 0};
    unsigned short mModifiers = 0;
    unsigned short mPreviousModifiers = 0;
    DragAndDropADMPane* mTarget = nullptr;

    static inline CList* sDropTargetList = nullptr;
    static inline CDataContainer* sDropDataContainer = nullptr;
};
