#pragma once

// ViewContainerPaneDD: the drag-and-drop pane that shows the items of a
// marked container as a scrolling grid of cells, each cell the body of a
// colour layout filled for one item by a layout filler; the layout's rules,
// when it has any, stand once above the grid. The pane owns neither the
// container, the layout nor the filler: they must be replaced (SetCTRL,
// SetContainer, SetLayout, SetFillLayout) before they are deleted.
//
// Units: pixels, the layout's sizes taken at 72 dots per inch and scale 1.
// A cell is the body's size plus one separator; items are laid out by
// position (index - BaseItem) down the columns (the default, vertical) or
// along the rows (horizontal); one of rows and columns is fixed (the
// default: one column, rows computed, -1). The origin is the scroll offset
// of the content; the pane tells the scroll bars its range, pages and steps
// and follows the values they announce (the low 32 bits).
//
// Rules: an index outside the container's items (the empty tail of the
// last row, a point below the grid) is -1 in every item information the
// pane fills or announces; insertion zones are still computed from the
// cell. Positions are computed in 32 bits, so views taller or wider than
// 32767 pixels scroll to the right place.
//
// Drawing: the rules and the visible cells are rendered by the layout's
// rules and body drawers at the screen's resolution (rectangles scaled by
// resolution / 72) and blitted inside a 1-pixel frame of skin part 11.
// Mouse: a click selects with the platform's modifiers (mark bit 1 of the
// container; Option plain, Command toggles, Shift extends from the anchor),
// a long press (480 ms) is announced once and its abort only after it was,
// a double click announces the field under the mouse to an editor, whose
// data-changes answer is written back and, with the next-field flag, moves
// the editor on to the next field 30 ms later (scrolling the item into
// view first, then another 30 ms later). Drag and drop: the dragged items
// carry their index
// ('fvIX'), the flavours of the element under the mouse and those of the
// marked container; drops change an element or an item, move or insert
// between items, or add at the end, each kind switched on apart. A place
// between items is offered up to the one after the last item, never past
// it (the empty cells of the last row).

#include "DragAndDropADMPane.h"

#include "NDrawerTypes.h"
#include "TLayoutItemInfo.h"

#include <array>
#include <cstdint>

class CContainerMarked;
class CLayout;
class CLayoutFillData;
class CLytBodyContainerNDrawer;
class CLytRulesContainerNDrawer;
class CMemoryController;
class wxTimer;

// What the pane hands to its listeners about one cell and the layout
// element under a point.
struct TViewItemInfo {
    Rect bounds;          // the pane's bounds, dialog coordinates
    int32_t dataIndex;    // the item's index in the container, -1 for none
    Rect itemRect;        // the cell, the pane's local coordinates
    uint16_t modifiers;   // the event's dialog-manager modifier bits
    TLayoutItemInfo item; // the body element concerned (index -1 for none)
    TLayoutItemValue value;
    uint8_t handled;     // set by a double-click listener that opened an editor
    int32_t changeFlags; // non-zero: the value changed; bit value 2: go on to the next field
    Point clickPoint;    // the right-click point, local coordinates

    // Data index and element index -1, everything else 0.
    void Clear();
};

class ViewContainerPaneDD : public DragAndDropADMPane {
public:
    // The pane's messages, renamed together by ChangeMessage.
    enum MessageSlot {
        kOffset,
        kInflate,
        kHorizontalValue,
        kHorizontalMinimum,
        kHorizontalMaximum,
        kHorizontalLargeStep,
        kHorizontalSmallStep,
        kVerticalValue,
        kVerticalMinimum,
        kVerticalMaximum,
        kVerticalLargeStep,
        kVerticalSmallStep,
        kContainerChanged,
        kLayoutChanged,
        kSelect,
        kDeselect,
        kSelectCount,
        kDoubleClick,
        kRightClick,
        kDataChanges,
        kEndEdit,
        kMouseDownTimer,
        kMouseDownAbort,
        kMove,
        kInsert,
        kBeTarget,
        kBeNotTarget,
        kMessageCount
    };
    enum ColorSlot { kBackColor, kItemColor, kItemSeparatorColor, kSelectionColor, kTextColor, kColorCount };
    static constexpr uint32_t kChangeNextField = 2;
    static constexpr uint32_t kFlavorIndex = 0x66764958; // 'fvIX'
    enum DropKind { kDropNone, kDropChangeElement, kDropChangeItem, kDropMove, kDropInsert, kDropAdd };
    static constexpr unsigned long kMouseDownMilliseconds = 480;
    static constexpr unsigned long kFieldStepMilliseconds = 30;

    ViewContainerPaneDD(qelADMItemSuite& suite, IADMItem item, CMemoryController* controller,
                        CContainerMarked* container, CLayout* layout, CLayoutFillData* fill,
                        void* userData = nullptr);
    ~ViewContainerPaneDD() override;

    virtual void Destroy();
    // Information of the cell under the content point (x, y) for the index.
    virtual void GetItemInfo(int x, int y, int index, unsigned short modifiers, TViewItemInfo* info);
    // Information of the cell of the index and the body element layoutIndex.
    virtual void GetItemInfo(int layoutIndex, int index, unsigned short modifiers, TViewItemInfo* info);
    // The content point (x, y) under the local point, the item there and the
    // insertion zone (before, after) at its edges; -1 where there is none.
    virtual void GetPtInfo(Point point, int* x, int* y, int* index, int* before, int* after);
    virtual bool GetNextTABItemInfo(int layoutIndex, int index, unsigned short modifiers,
                                    TViewItemInfo* info);
    virtual bool FillDataItemInfo(TViewItemInfo* info);
    virtual Rect GetViewRect();
    virtual Rect GetViewLocalRect();
    virtual void NotifySelectMessage(int index);
    virtual void NotifyDeselectMessage(int index);
    virtual void NotifyChangeSelectCountMessage(int change);
    virtual void NotifyDBLClickMessage(TViewItemInfo* info);
    virtual void NotifyRightClickMessage(TViewItemInfo* info);
    virtual void NotifyDataChangesMessage(TViewItemInfo* info);
    virtual void NotifyMouseDownTimerMessage(int index);
    virtual void NotifyMouseDownAbortMessage(int index);
    virtual void NotifyMoveMessage(int index);
    virtual void NotifyInsertMessage(int index);
    virtual void NotifyBeTargetMessage();
    virtual void NotifyBeNotTargetMessage();
    // The long press: announced once 480 ms after the press; stopping a
    // fired one announces its abort.
    virtual void MouseDownStartTimer(int index);
    virtual void MouseDownStopTimer();
    // The step to the next field after an edit, 30 ms later, and when the
    // item had to be scrolled into view, another 30 ms later.
    virtual void EditTextTABStartTimer(int layoutIndex, int index, unsigned short modifiers);
    virtual void EditTextTABStopTimer();
    using DragAndDropADMPane::Copy;
    virtual void Copy(ViewContainerPaneDD* source);
    virtual void SetCTRL(CContainerMarked* container, CLayout* layout, CLayoutFillData* fill);
    virtual void SetContainer(CContainerMarked* container);
    virtual CContainerMarked* GetContainer() { return mContainer; }
    virtual void SetLayout(CLayout* layout);
    virtual CLayout* GetLayout() { return mLayout; }
    virtual void SetFillLayout(CLayoutFillData* fill);
    virtual CLayoutFillData* GetFillLayout() { return mFill; }
    virtual void SetBackColor(RGBColor* color) { _setColor(kBackColor, color); }
    virtual void SetItemSeparatorColor(RGBColor* color) { _setColor(kItemSeparatorColor, color); }
    virtual void SetItemColor(RGBColor* color) { _setColor(kItemColor, color); }
    virtual void SetSelectionColor(RGBColor* color) { _setColor(kSelectionColor, color); }
    virtual void SetTextColor(RGBColor* color) { _setColor(kTextColor, color); }
    // The skin's list colours: background part 18, separators 11, rows 1,
    // selection 20 and text 29.
    void SetSkinColors();
    virtual void SetEditUSROnly(bool on) { mUserEditOnly = on; }
    virtual void SetDrawCompact(bool on) { mDrawCompact = on; }
    virtual void SetDrawHideBackground(bool on) { mHideBackground = on; }
    virtual int GetRulesHeight();
    virtual int GetItemWidth();
    virtual int GetItemHeight();
    virtual void GetRulesVRect(VRect* rect);
    virtual void GetBodyVRect(VRect* rect);
    virtual int GetRows();
    virtual void SetRows(int rows);
    virtual int GetColumns();
    virtual void SetColumns(int columns);
    // The position of the top-left visible cell; the cells a page holds.
    virtual int GetFirstItem();
    virtual int GetPagItems();
    virtual unsigned char IsSingleSelection() { return mSingleSelection; }
    virtual void SetSingleSelection(unsigned char on) { mSingleSelection = on; }
    virtual unsigned char IsAllwaysSelection() { return mAlwaysSelection; }
    virtual void SetAllwaysSelection(unsigned char on) { mAlwaysSelection = on; }
    virtual unsigned char IsCommandAllways() { return mCommandAlways; }
    virtual void SetCommandAllways(unsigned char on) { mCommandAlways = on; }
    virtual unsigned char IsDirHorizontal() { return mHorizontal; }
    virtual void SetDirHorizontal(unsigned char on) { mHorizontal = on; }
    virtual void AdjustOrigin();
    virtual void AdjustScrollBars();
    // Scrolls the cell of the position (not an index) to the top left.
    virtual void ShowItem(int position);
    // Scrolls the least that brings the index's cell into view; false when
    // it was in view already.
    virtual bool VisibleItem(int index);
    virtual int GetOriginH() { return mOriginH; }
    virtual int GetOriginV() { return mOriginV; }
    virtual bool DoHand(int dh, int dv);
    virtual void ChangeMessage(int oldMessage, int newMessage);
    void ListenToMessage(int32_t message, void* data) override;
    // Drops (Algorithms in ViewContainerPaneDDDrop.cpp); points in local
    // coordinates, rectangles in dialog coordinates.
    virtual bool MoveItems(CDataContainer* drop, unsigned short modifiers, Point point, int before,
                           int after);
    virtual bool InsertItems(CDataContainer* drop, unsigned short modifiers, Point point, int before,
                             int after);
    virtual bool AddItems(CDataContainer* drop, unsigned short modifiers, Point point);
    virtual bool ChangeItem(TViewItemInfo* info, CDataContainer* object, unsigned short modifiers,
                            Point point);
    virtual bool ChangeLayoutItem(TViewItemInfo* info, CDataContainer* object, unsigned short modifiers,
                                  Point point);
    virtual void DragPtInfo(TViewItemInfo* info, Rect* rect, Point point);
    virtual void DropPtInfo(DragAndDropADMPane* source, unsigned short modifiers, TViewItemInfo* info,
                            Rect* elementRect, Rect* cellRect, Rect* insertionBar, Rect* paneRect,
                            int* before, int* after, Point point);
    // The drop kind at the point.
    virtual int IsValidDropPtInfo(DragAndDropADMPane* source, CDataContainer* drop, unsigned short modifiers,
                                  TViewItemInfo* info, Rect* feedback, int* before, int* after, Point point);
    virtual void EnableDropMove(bool on);
    virtual bool IsEnableDropMove() { return mDropMove; }
    virtual void EnableDropInsert(bool on);
    virtual bool IsEnableDropInsert() { return mDropInsert; }
    virtual void EnableDropAdd(bool on);
    virtual bool IsEnableDropAdd() { return mDropAdd; }
    virtual void EnableDropChange(bool on);
    virtual bool IsEnableDropChange() { return mDropChange; }
    virtual int16_t SaveState(unsigned char clearRedo);
    virtual int16_t RemoveState();
    virtual int16_t DoUndo();
    virtual int16_t DoRedo();
    virtual void EmptyRedo();

    ItemPane* Clone() override;
    void DoInflate(int dw, int dh) override;
    void BeTarget() override;
    void BeNotTarget() override;
    void DragAnDropStartTimer() override;
    void EnableDrop(bool on) override;
    bool StartDragging(Rect* rect, CDataContainer* drop, unsigned short modifiers, Point point) override;
    void OnDragEnter(DragAndDropADMPane* source, CDataContainer* drop, unsigned short modifiers,
                     Point point) override;
    void OnDragOver(DragAndDropADMPane* source, CDataContainer* drop, unsigned short modifiers,
                    Point point) override;
    void OnDragLeave() override;
    bool IsValidDrop(DragAndDropADMPane* source, CDataContainer* drop, unsigned short modifiers,
                     Point point) override;
    bool OnDrop(DragAndDropADMPane* source, CDataContainer* drop, unsigned short modifiers,
                Point point) override;
    int16_t AddFlavors(CDataContainer* object, unsigned short modifiers, Point point, int index, void* data1,
                       void* data2) override;
    bool IsAvailableFlavor(DragAndDropADMPane* source, CDataContainer* object, unsigned short modifiers,
                           Point point) override;
    int16_t ReciveFlavors(DragAndDropADMPane* source, CDataContainer* object, unsigned short modifiers,
                          Point point) override;

    int64_t Message(MessageSlot slot) const { return mMessages[slot]; }
    // The colour, or null while it was never set.
    const NRGBColor* Color(ColorSlot slot) const { return mColorSet[slot] ? &mColors[slot] : nullptr; }
    bool NeedsInit() const { return mNeedsInit; }
    bool Editing() const { return mEditing; }
    bool IsEditUSROnly() const { return mUserEditOnly; }
    bool IsDrawCompact() const { return mDrawCompact; }
    bool IsDrawHideBackground() const { return mHideBackground; }
    int Anchor() const { return mAnchor; }
    // The drawers made by Init (null before), the running timers (null
    // when none runs), the stored drop kind and feedback.
    CLytRulesContainerNDrawer* RulesDrawer() const { return mRulesDrawer; }
    CLytBodyContainerNDrawer* BodyDrawer() const { return mBodyDrawer; }
    wxTimer* MouseDownTimer() const { return mMouseDownTimer; }
    wxTimer* FieldStepTimer() const { return mFieldTimer; }
    int DropKindStored() const { return mDropKind; }
    const Rect& DropFeedback() const { return mDropFeedback; }

    // The view's margins (each 1) and the separators between cells (each 1).
    int32_t mMarginTop = 1, mMarginLeft = 1, mMarginBottom = 1, mMarginRight = 1;
    int16_t mSeparatorHeight = 1, mSeparatorWidth = 1;
    // A column drawn by a subclass left of the cells shifts them right.
    int16_t mLeftColumnWidth = 0, mLeftColumnSeparators = 0;
    bool mEditEnabled = true;

protected:
    int Init() override;
    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;
    void Notify(IADMNotifier notifier) override;
    // The index when it names one of the container's items, else -1.
    int ItemIndex(int index);
    void Send(MessageSlot slot, void* data) { Announce(mMessages[slot], data); }

    bool mNeedsInit = true;
    bool mEditing = false;
    int32_t mOriginH = 0, mOriginV = 0;
    int32_t mAnchor = -1;

private:
    struct Cell {
        int32_t column, row;
    };
    Cell _cellOf(int position);
    Rect _innerRect();
    int _leftColumnOffset() const { return mLeftColumnWidth + mLeftColumnSeparators * mSeparatorWidth; }
    int _maximumH();
    int _maximumV();
    void _sendOrigin();
    void _setColor(ColorSlot slot, const RGBColor* color);
    void _reset();
    // The body rectangle in local coordinates (edges belong to it).
    Rect _bodyLocalRect();
    bool _inBody(Point point);
    void _leftUp(Point point, int x, int y, int item, unsigned short modifiers);
    // One step to the next field: true while the timer goes on.
    bool _fieldStep();
    static unsigned char _mouseDownTick(wxControl* item, wxTimer* timer);
    static unsigned char _fieldTick(wxControl* item, wxTimer* timer);
    // The cell and element rectangles of a point (dialog coordinates).
    void _pointRects(Point point, TViewItemInfo* info, Rect* element, Rect* cell, Rect* bar, int* before,
                     int* after);
    static bool _firstIndexFlavor(CDataContainer* object, int32_t* index);

    CLytRulesContainerNDrawer* mRulesDrawer = nullptr;
    CLytBodyContainerNDrawer* mBodyDrawer = nullptr;
    bool mUserEditOnly = false;
    CMemoryController* mController;
    CContainerMarked* mContainer;
    CLayout* mLayout;
    CLayoutFillData* mFill;
    int32_t mRows = -1, mColumns = 1;
    unsigned char mHorizontal = 0, mSingleSelection = 1, mAlwaysSelection = 0, mCommandAlways = 0;
    std::array<NRGBColor, kColorCount> mColors;
    std::array<bool, kColorCount> mColorSet{};
    bool mDrawCompact = false, mHideBackground = false;
    std::array<int64_t, kMessageCount> mMessages;

    wxTimer* mMouseDownTimer = nullptr;
    int32_t mPressed = -1;
    bool mFired = false;
    wxTimer* mFieldTimer = nullptr;
    int32_t mFieldStep = 0, mFieldLayoutIndex = -1, mFieldDataIndex = -1;
    unsigned short mFieldModifiers = 0;
    TViewItemInfo mFieldInfo{};

    TViewItemInfo mDragInfo{}, mDropInfo{};
    int mDropKind = kDropNone;
    Rect mDropFeedback{0, 0, 0, 0};
    int mDropBefore = -1, mDropAfter = -1;
    bool mDropMove = false, mDropInsert = false, mDropAdd = false, mDropChange = false;
};
