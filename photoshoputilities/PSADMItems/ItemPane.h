#pragma once

// ItemPane: what single panes and groups of panes share: geometry,
// visibility, membership in a group, the group's target and numbered
// messages. A pane is a broadcaster and a listener at once; to announce a
// change it broadcasts with its own listening switched off (Announce), so
// it never hears its own message. Every pane understands 18101 (offset)
// and 18102 (inflate), whose data is a dialog-manager point (vertical
// first); other messages are ignored here. Geometry is in the dialog's
// pixels; rectangles are top, left, bottom, right.

#include "CBroadcaster.h"
#include "CListener.h"
#include "qelTypes.h"

#include <cstdint>

class CMemoryController;

class ItemPane : public CBroadcaster, public CListener {
public:
    static constexpr int32_t kMsgOffset = 18101;
    static constexpr int32_t kMsgInflate = 18102;

    ItemPane();
    ~ItemPane() override = default;

    virtual ItemPane* Clone() = 0;
    virtual void GetBounds(Rect* bounds) = 0;
    // A hook for layout code; nothing here.
    virtual void AdjustSize(int* width, int* height, int maxWidth, int maxHeight);
    virtual void DoOffset(int dx, int dy) = 0;
    virtual void DoInflate(int dw, int dh) = 0;
    virtual void DoMove(int x, int y) = 0;
    virtual void DoSize(int width, int height) = 0;
    virtual void DoShow(unsigned char show) = 0;
    virtual void DoHide() = 0;
    virtual bool Visible() = 0;
    virtual void SetGroup(void* group) { _group = group; }
    virtual void* GetGroup() { return _group; }
    // The group decides the target; without a group nothing is set, there
    // is no target and every pane counts as the target.
    virtual void SetTarget(void* pane);
    virtual void* GetTarget();
    virtual bool IsTarget(void* pane);
    void ListenToMessage(int32_t message, void* data) override;

    // The memory controller the panes' message lists live in (the plug-in's,
    // or a process-wide one until the plug-in sets its own).
    static CMemoryController* MemoryController();
    static void SetMemoryController(CMemoryController* controller) { sController = controller; }

protected:
    // Broadcasts the message with this pane's listening off around it.
    void Announce(int64_t message, void* data);

private:
    void* _group = nullptr;
    static inline CMemoryController* sController = nullptr;
};
