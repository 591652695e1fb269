#pragma once

// GroupPane: a pane without a dialog item of its own that gathers member
// panes and plain dialog items (by id) so that they move, resize, show and
// hide as one, answer one bounding rectangle, share one target and all hear
// the messages sent to the group. The target is passed as an untyped
// pointer to the pane (its object or its ItemPane part); GetTarget answers
// its ItemPane part. An optional frame item stands for the
// group's area: it is hidden when the group is made, gives the group's
// bounds and is never shown by the group. Groups nest; the outermost group
// holds the target. The members are not owned; a clone owns nothing either
// (its members are clones the caller frees with the dialog).
//
// A cloned group with a frame takes the new copy of the frame item as its
// own frame.

#include "BaseADMDialog.h"
#include "ItemPane.h"
#include "qelADMItem.h"

#include <memory>

class CList;

class GroupPane : public ItemPane {
public:
    GroupPane(qelADMItemSuite& items, BaseADMDialog* dialog);
    GroupPane(qelADMItemSuite& items, BaseADMDialog* dialog, int frameID);
    ~GroupPane() override;

    ItemPane* Clone() override;
    void GetBounds(Rect* bounds) override;
    void DoOffset(int dx, int dy) override;
    void DoInflate(int dw, int dh) override;
    void DoMove(int x, int y) override;
    void DoSize(int width, int height) override;
    void DoShow(unsigned char show) override;
    void DoHide() override;
    bool Visible() override { return mVisible; }
    void SetTarget(void* pane) override;
    void* GetTarget() override;
    bool IsTarget(void* pane) override;
    // Passed to every member that listens, in member order.
    void ListenToMessage(int32_t message, void* data) override;

    virtual void CreateFinish() {}
    virtual void CloneItems(void*) {}
    virtual void InitGroupPane(BaseADMDialog* dialog, int frameID);
    virtual void DisposeGroupPane();
    virtual void AddItem(ItemPane* pane);
    virtual void AddID(int id);
    virtual void RemoveItem(ItemPane* pane);
    virtual void RemoveID(int id);
    virtual void DoClear();

    int FrameID() const { return mFrameID; }
    // The pane the untyped pointer stands for: a member (of this group or of
    // a nested one) whose object or ItemPane part it points to; otherwise the
    // pointer taken as an ItemPane.
    ItemPane* Resolve(void* pane);
    int CountMembers();
    ItemPane* Member(int index);
    int CountIDs();
    int ID(int index);

protected:
    wxControl* ItemOf(int id);
    qelADMItemSuite& Items() const { return mItems; }
    BaseADMDialog* Dialog() const { return mDialog; }

private:
    ItemPane* FindMember(void* pane);
    GroupPane* Outer() { return static_cast<GroupPane*>(GetGroup()); }

    qelADMItemSuite& mItems;
    BaseADMDialog* mDialog = nullptr;
    int mFrameID = -1;
    bool mVisible = true;
    std::unique_ptr<CList> mMembers;
    std::unique_ptr<CList> mIDs;
    ItemPane* mTarget = nullptr;
};

// A pane's clone of its own kind: null when the pane is null, its item
// cannot be copied or the clone is of another kind (then freed).
template <class T> T* ClonePane(T* pane)
{
    if (!pane)
        return nullptr;
    ItemPane* copy = pane->Clone();
    auto* typed = dynamic_cast<T*>(copy);
    if (!typed)
        delete copy;
    return typed;
}
