/*
 * Applies each geometry, visibility and message call to two lists in turn: member panes through
 * their own virtual operations, then plain items looked up by id in the dialog. Moving is built on
 * GetBounds and DoOffset, so whatever supplies the bounds also decides where the group lands.
 * Target calls climb through the enclosing groups until one has no outer group, and that one keeps
 * the pointer. Clone rebuilds both lists with fresh items in the same dialog and depends on the
 * order in which ids are handed out.
 */
#include "GroupPane.h"

#include "CList.h"
#include "ItemADMPane.h"

namespace {

constexpr int kInitialEntries = 20;

// The first rectangle is taken whole; merging it with the caller's initial 0, 0, 0, 0 would
// stretch the result to the dialog's origin.
void unite(ADMRect& into, const ADMRect& r, bool& any)
{
    if (!any) {
        into = r;
        any = true;
        return;
    }
    into.top = std::min(into.top, r.top);
    into.left = std::min(into.left, r.left);
    into.bottom = std::max(into.bottom, r.bottom);
    into.right = std::max(into.right, r.right);
}

} // namespace

GroupPane::GroupPane(qelADMItemSuite& items, BaseADMDialog* dialog) : mItems(items)
{
    InitGroupPane(dialog, -1);
}

GroupPane::GroupPane(qelADMItemSuite& items, BaseADMDialog* dialog, int frameID) : mItems(items)
{
    InitGroupPane(dialog, frameID);
    if (frameID != -1)
        if (wxControl* frame = ItemOf(frameID))
            mItems.Show(frame, false);
}

GroupPane::~GroupPane() = default;

// The constructors run this version even for a subclass, since virtual calls do not reach an
// override during construction. Another call starts with empty lists and no target. The frame
// joins the id list, which is how it moves and resizes with the rest.
void GroupPane::InitGroupPane(BaseADMDialog* dialog, int frameID)
{
    mDialog = dialog;
    mFrameID = frameID;
    mVisible = true;
    mTarget = nullptr;
    mMembers = std::make_unique<CList>(MemoryController(), uint32_t(sizeof(ItemPane*)), kInitialEntries);
    mIDs = std::make_unique<CList>(MemoryController(), uint32_t(sizeof(int32_t)), kInitialEntries);
    if (frameID != -1)
        AddID(frameID);
}

// Drops the lists but leaves the panes and items alone. Afterwards both counts read 0 and
// additions are ignored until InitGroupPane runs again.
void GroupPane::DisposeGroupPane()
{
    mMembers.reset();
    mIDs.reset();
}

int GroupPane::CountMembers()
{
    return mMembers ? mMembers->CountItems() : 0;
}

ItemPane* GroupPane::Member(int index)
{
    ItemPane* pane = nullptr;
    if (mMembers)
        mMembers->GetItem(index, &pane);
    return pane;
}

int GroupPane::CountIDs()
{
    return mIDs ? mIDs->CountItems() : 0;
}

int GroupPane::ID(int index)
{
    int32_t id = -1;
    if (mIDs)
        mIDs->GetItem(index, &id);
    return id;
}

wxControl* GroupPane::ItemOf(int id)
{
    if (!mDialog || !mDialog->GetDialogRef())
        return nullptr;
    return mDialog->Suite().GetItem(mDialog->GetDialogRef(), id);
}

void GroupPane::AddItem(ItemPane* pane)
{
    if (!mMembers || !pane)
        return;
    mMembers->AddItems(&pane, 1);
    // The back pointer is what Outer() follows, so target calls on a nested group reach this one.
    pane->SetGroup(this);
}

void GroupPane::RemoveItem(ItemPane* pane)
{
    if (mMembers)
        mMembers->Remove(&pane);
}

void GroupPane::AddID(int id)
{
    const int32_t value = id;
    if (mIDs)
        mIDs->AddItems(&value, 1);
}

void GroupPane::RemoveID(int id)
{
    const int32_t value = id;
    if (mIDs)
        mIDs->Remove(&value);
}

void GroupPane::DoClear()
{
    Rect bounds;
    GetBounds(&bounds);
}

void GroupPane::GetBounds(Rect* bounds)
{
    ADMRect result{0, 0, 0, 0};
    // With a frame, its rectangle alone counts, even if members reach beyond it; if the frame item
    // cannot be found the bounds stay all zero.
    if (mFrameID != -1) {
        if (wxControl* frame = ItemOf(mFrameID))
            mItems.GetBoundsRect(frame, &result);
    } else {
        bool any = false;
        for (int i = 0; i < CountMembers(); ++i) {
            ItemPane* pane = Member(i);
            // Hidden panes, like hidden items below, must not stretch the rectangle.
            if (!pane->Visible())
                continue;
            Rect r;
            pane->GetBounds(&r);
            unite(result, ADMRect{r.top, r.left, r.bottom, r.right}, any);
        }
        for (int i = 0; i < CountIDs(); ++i) {
            wxControl* item = ItemOf(ID(i));
            if (!item || !mItems.IsVisible(item))
                continue;
            ADMRect r;
            mItems.GetBoundsRect(item, &r);
            unite(result, r, any);
        }
    }
    bounds->top = result.top, bounds->left = result.left;
    bounds->bottom = result.bottom, bounds->right = result.right;
}

void GroupPane::DoOffset(int dx, int dy)
{
    for (int i = 0; i < CountMembers(); ++i)
        Member(i)->DoOffset(dx, dy);
    for (int i = 0; i < CountIDs(); ++i)
        if (wxControl* item = ItemOf(ID(i))) {
            ADMRect r;
            mItems.GetBoundsRect(item, &r);
            // Move takes an absolute position, so the offset is added to the item's present
            // corner.
            mItems.Move(item, r.left + dx, r.top + dy);
        }
}

void GroupPane::DoInflate(int dw, int dh)
{
    for (int i = 0; i < CountMembers(); ++i)
        Member(i)->DoInflate(dw, dh);
    for (int i = 0; i < CountIDs(); ++i)
        if (wxControl* item = ItemOf(ID(i))) {
            ADMRect r;
            mItems.GetBoundsRect(item, &r);
            mItems.Size(item, r.right - r.left + dw, r.bottom - r.top + dh);
        }
}

void GroupPane::DoMove(int x, int y)
{
    Rect bounds;
    GetBounds(&bounds);
    // With a frame every item follows the frame (an id item among them);
    // without one the group's top-left lands on the point.
    DoOffset(x - bounds.left, y - bounds.top);
}

void GroupPane::DoSize(int width, int height)
{
    for (int i = 0; i < CountMembers(); ++i)
        Member(i)->DoSize(width, height);
    for (int i = 0; i < CountIDs(); ++i)
        if (wxControl* item = ItemOf(ID(i)))
            mItems.Size(item, width, height);
}

void GroupPane::DoShow(unsigned char show)
{
    for (int i = 0; i < CountMembers(); ++i)
        Member(i)->DoShow(show);
    for (int i = 0; i < CountIDs(); ++i) {
        const int id = ID(i);
        // Showing the group must leave the frame hidden; DoHide needs no such test.
        if (id == mFrameID)
            continue;
        if (wxControl* item = ItemOf(id))
            mItems.Show(item, show != 0);
    }
    // The group keeps its own flag, so Visible() does not follow a member that is shown or hidden
    // separately.
    mVisible = show != 0;
}

void GroupPane::DoHide()
{
    for (int i = 0; i < CountMembers(); ++i)
        Member(i)->DoHide();
    for (int i = 0; i < CountIDs(); ++i)
        if (wxControl* item = ItemOf(ID(i)))
            mItems.Show(item, false);
    mVisible = false;
}

// Searches depth first in member order. Both addresses are compared because ItemPane is not the
// first base of ItemADMPane: the pointer to the whole object, which the cast to void* yields,
// differs from the pointer to its ItemPane part.
ItemPane* GroupPane::FindMember(void* pane)
{
    for (int i = 0; i < CountMembers(); ++i) {
        ItemPane* member = Member(i);
        if (static_cast<void*>(member) == pane || dynamic_cast<void*>(member) == pane)
            return member;
        if (auto* group = dynamic_cast<GroupPane*>(member))
            if (ItemPane* found = group->FindMember(pane))
                return found;
    }
    return nullptr;
}

ItemPane* GroupPane::Resolve(void* pane)
{
    if (!pane)
        return nullptr;
    ItemPane* member = FindMember(pane);
    // A pointer that matches no member is cast unchecked, so the caller must pass an ItemPane
    // pointer for panes outside the group.
    return member ? member : static_cast<ItemPane*>(pane);
}

void GroupPane::SetTarget(void* pane)
{
    if (Outer()) {
        Outer()->SetTarget(pane);
        return;
    }
    ItemPane* target = Resolve(pane);
    if (target == mTarget)
        return;
    // Panes that are not ItemADMPane, such as nested groups, are recorded as target without being
    // told. The old target hears first, while mTarget still names it.
    if (auto* old = dynamic_cast<ItemADMPane*>(mTarget))
        old->BeNotTarget();
    if (auto* now = dynamic_cast<ItemADMPane*>(target))
        now->BeTarget();
    mTarget = target;
}

void* GroupPane::GetTarget()
{
    return Outer() ? Outer()->GetTarget() : static_cast<void*>(mTarget);
}

bool GroupPane::IsTarget(void* pane)
{
    if (Outer())
        return Outer()->IsTarget(pane);
    // While no target is set, every pane counts as the target.
    return !mTarget || Resolve(pane) == mTarget;
}

void GroupPane::ListenToMessage(int32_t message, void* data)
{
    for (int i = 0; i < CountMembers(); ++i) {
        ItemPane* pane = Member(i);
        if (pane->IsListening())
            pane->ListenToMessage(message, data);
    }
}

// The frame is copied first because the constructor needs its id. If the highest id is 12, the
// frame's copy gets 13 and the members' clones follow from there. A frame that cannot be copied
// leaves the clone without one.
ItemPane* GroupPane::Clone()
{
    wxDialog* dialog = mDialog ? mDialog->GetDialogRef() : nullptr;
    int frameID = mFrameID;
    long nextID = dialog ? ItemADMPane::GetMaxID(dialog) + 1 : 1;
    // Carries over the type and rectangle alone, unlike ItemADMPane::CloneADM, which also copies
    // style, font, colours and tip. Yields -1 on failure.
    auto copyItem = [&](int id) -> int {
        wxControl* item = ItemOf(id);
        if (!item || !dialog)
            return -1;
        ADMRect r;
        mItems.GetBoundsRect(item, &r);
        const long newID = nextID++;
        wxControl* made =
            mDialog->Suite().CreateItem(dialog, newID, mItems.GetItemType(item), &r, nullptr, nullptr, 0);
        return made ? int(newID) : -1;
    };
    if (mFrameID != -1)
        frameID = copyItem(mFrameID);
    auto* clone = new GroupPane(mItems, mDialog, frameID);
    for (int i = 0; i < CountMembers(); ++i)
        if (ItemPane* copy = Member(i)->Clone())
            clone->AddItem(copy);
    // Members' clones take ids above the highest; the id items follow them.
    if (dialog)
        nextID = ItemADMPane::GetMaxID(dialog) + 1;
    for (int i = 0; i < CountIDs(); ++i) {
        const int id = ID(i);
        // The frame's copy is already in the clone's list, put there by its constructor.
        if (id == mFrameID)
            continue;
        const int copied = copyItem(id);
        if (copied != -1)
            clone->AddID(copied);
    }
    return clone;
}
