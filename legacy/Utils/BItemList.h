#pragma once

// BItemList: the base of objects chained in a singly linked list (layer
// ports, channel ports, tile buffers, the items of a layer filter chain).
// An item knows only its next item; the chain's head owns what follows it
// only when it calls DeleteAllNext.

class BItemList {
public:
    BItemList() = default;
    BItemList(const BItemList&) = delete;
    BItemList& operator=(const BItemList&) = delete;
    virtual ~BItemList();

    virtual BItemList* GetNextItem() const;
    // Links `item` directly after this one; what followed is no longer
    // reachable from here.
    virtual void SetNextItem(BItemList* item);
    // Links `item` after the last item of the chain that starts here.
    virtual void SetLastItem(BItemList* item);
    // Deletes every item after this one, nearest first.
    virtual void DeleteAllNext();

private:
    BItemList* _next = nullptr;
};
