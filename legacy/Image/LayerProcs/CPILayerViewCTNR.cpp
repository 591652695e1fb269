/*
 * Owns a list of views and finds them by id. CreateView and AddView both end in _append, which
 * settles the id and stores the item; SyncronizeView later writes a link into it. GetView, and
 * InvalidateView through it, follow the links to the last view, whereas DisposeView and
 * SetTileSize act on the items' own views. Items are read as copies, so a changed one must be
 * written back with SetItem.
 */
#include "CPILayerViewCTNR.h"

int CPILayerViewCTNR::sViewCountID = 0;

CPILayerViewCTNR::CPILayerViewCTNR(PSChannelPortsSuite1* suite, CMemoryController* controller)
    : CList(controller, sizeof(Item)), _suite(suite), _viewController(controller)
{
}

CPILayerViewCTNR::~CPILayerViewCTNR()
{
    DisposeLayerViewCTNR();
}

void CPILayerViewCTNR::InitLayerViewCTNR(PSChannelPortsSuite1* suite, CMemoryController* controller)
{
    _suite = suite;
    _viewController = controller;
}

// The items hold plain pointers, so the views are deleted before the list drops them.
void CPILayerViewCTNR::DisposeLayerViewCTNR()
{
    Item item{};
    for (int k = 0; k < CountItems(); ++k)
        if (_item(k, item))
            delete item.view;
    RemoveItemsAt(0, CountItems());
}

bool CPILayerViewCTNR::_item(int index, Item& item)
{
    return GetItem(index, &item);
}

// Takes ownership even when it fails: after -1 the caller's pointer is no longer valid. Ids are
// not checked for duplicates; lookups find the first.
int CPILayerViewCTNR::_append(CPILayerView* view, int id)
{
    view->SetViewContainer(this);
    if (id == kAutomaticID)
        id = sViewCountID++;
    const Item item{view, id, kNoLink};
    if (AddItems(&item, 1) < 0) {
        delete view; // owned from here on: nothing may leak
        return -1;
    }
    return id;
}

int CPILayerViewCTNR::CreateView(CListener* listener, int id)
{
    auto* view = new CPILayerView(_suite, _viewController);
    if (listener)
        view->AddListener(listener);
    return _append(view, id);
}

int CPILayerViewCTNR::AddView(CPILayerView* view, int id)
{
    return _append(view, id);
}

int CPILayerViewCTNR::ViewID2Index(int id)
{
    Item item{};
    for (int k = 0; k < CountItems(); ++k)
        if (_item(k, item) && item.id == id)
            return k;
    return -1;
}

int CPILayerViewCTNR::DisposeView(int id)
{
    const int index = ViewID2Index(id);
    Item item{};
    if (index < 0 || !_item(index, item))
        return -1;
    delete item.view;
    RemoveItemsAt(index, 1);
    return 0;
}

bool CPILayerViewCTNR::SyncronizeView(int id, int target)
{
    const int index = ViewID2Index(id);
    Item item{};
    if (index < 0 || !_item(index, item))
        return false;
    // Walk from the target: reaching id again means the link closes a
    // cycle, and the lookups along it would never end.
    for (int at = target, steps = 0; at != kNoLink; ++steps) {
        // With links 1 to 2 and 2 to 3, linking 3 to 1 walks 1, 2, 3 and is refused at 3. A target
        // without an item ends the walk and is accepted.
        if (at == id || steps > CountItems())
            return false;
        const int k = ViewID2Index(at);
        Item next{};
        if (k < 0 || !_item(k, next))
            break;
        at = next.sync;
    }
    item.sync = target;
    return SetItem(index, &item);
}

int CPILayerViewCTNR::GetSyncronizedID(int id)
{
    // Links are acyclic (SyncronizeView refuses a cycle); the step bound
    // keeps a lookup finite whatever the list holds.
    for (int steps = 0; steps <= CountItems(); ++steps) {
        const int index = ViewID2Index(id);
        Item item{};
        if (index < 0 || !_item(index, item) || item.sync == kNoLink)
            return id;
        id = item.sync;
    }
    return id;
}

// When the target of a link has been disposed of, the chain ends at an id without an item and the
// answer is nullptr, not the view of the id asked for.
CPILayerView* CPILayerViewCTNR::GetView(int id)
{
    const int index = ViewID2Index(GetSyncronizedID(id));
    Item item{};
    if (index < 0 || !_item(index, item))
        return nullptr;
    return item.view;
}

void CPILayerViewCTNR::InvalidateView(int id, unsigned char dirty)
{
    if (CPILayerView* view = GetView(id))
        view->Invalidate(dirty);
}

void CPILayerViewCTNR::SetTileSize(const VPoint& size)
{
    Item item{};
    for (int k = 0; k < CountItems(); ++k)
        if (_item(k, item))
            item.view->SetTileSize(size);
}
