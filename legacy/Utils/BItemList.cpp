#include "BItemList.h"

BItemList::~BItemList() = default;

BItemList* BItemList::GetNextItem() const
{
    return _next;
}

void BItemList::SetNextItem(BItemList* item)
{
    _next = item;
}

void BItemList::SetLastItem(BItemList* item)
{
    BItemList* last = this;
    while (last->GetNextItem())
        last = last->GetNextItem();
    last->SetNextItem(item);
}

void BItemList::DeleteAllNext()
{
    BItemList* item = _next;
    _next = nullptr;
    while (item) {
        BItemList* next = item->GetNextItem();
        item->SetNextItem(nullptr);
        delete item;
        item = next;
    }
}
