#pragma once

// ViewContainerCheckPaneDD: the view container with a column of check boxes
// left of its rows. An item's mark 2 is its box, mark 1 its selection. A
// click on a box flips it and remembers the new state (the tracking state),
// a drag down the column gives every row it passes that state, and a
// button-up with exactly Option (0x80) leaves only the row under the mouse
// checked. Every change is announced: 18206 checked and 18207 unchecked,
// each with a pointer to the 32-bit row (renamed by ChangeMessage). Other
// clicks are the view container's (selection, drag, double click); a click
// in the column below the last row is one of those.
//
// The column is the check width (22 pixels) plus one item spacing wide, so
// the cells begin 23 pixels right of the view's left edge; its boxes are
// the pictures at the picture base (unchecked) and the next id (checked).

#include "CPICheckViewContainerDrawerGW.h"
#include "ViewContainerPaneDD.h"

#include <cstdint>

class ViewContainerCheckPaneDD : public ViewContainerPaneDD {
public:
    static constexpr int64_t kMsgCheck = 18206, kMsgUncheck = 18207;
    static constexpr int32_t kCheckWidth = 22;

    ViewContainerCheckPaneDD(qelADMItemSuite& suite, IADMItem item, CMemoryController* controller,
                             CContainerMarked* container, CLayout* layout, CLayoutFillData* fill,
                             int32_t pictureBase, void* userData = nullptr);
    ~ViewContainerCheckPaneDD() override;

    ItemPane* Clone() override;
    using ViewContainerPaneDD::Copy;
    void Copy(ViewContainerCheckPaneDD* source);
    void Destroy() override;
    void SetContainer(CContainerMarked* container) override;
    void ChangeMessage(int oldMessage, int newMessage) override;
    virtual void NotifyCheckMessage(int row);
    virtual void NotifyUncheckMessage(int row);

    int32_t CheckWidth() const { return mCheckWidth; }
    int32_t PictureBase() const { return mPictureBase; }
    uint8_t TrackingState() const { return mTracking; }
    int64_t CheckMessage() const { return mCheckMessage; }
    int64_t UncheckMessage() const { return mUncheckMessage; }
    CPICheckViewContainerDrawerGW* CheckDrawer() const { return mDrawer; }

protected:
    int Init() override;
    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;

private:
    // The row under a local point in the body, -1 when none.
    int _rowAt(Point point);
    bool _inColumn(Point point);
    bool _inBodyRows(Point point);
    void _setChecked(int row, bool on);

    uint8_t mTracking = 0;
    int32_t mPictureBase;
    int32_t mCheckWidth = kCheckWidth;
    CPICheckViewContainerDrawerGW* mDrawer = nullptr;
    int64_t mCheckMessage = kMsgCheck;
    int64_t mUncheckMessage = kMsgUncheck;
};
