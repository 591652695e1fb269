#pragma once

// CPILayerViewCTNR: the views of one owner, kept as a list of 16-byte items
// (the view, owned; its id; the id it is synchronised to, -1 for none) in
// the order of addition. Views are numbered by the caller or, with id
// kAutomaticID, from one process-wide counter shared by all containers. A
// synchronised view stands in for its target: lookups follow the links to
// the view at the end of the chain. A link that would close a cycle is
// refused, so every chain ends. Host thread only.

#include "CList.h"
#include "CPILayerView.h"

#include <cstdint>

class CListener;

class CPILayerViewCTNR : public CList {
public:
    using VPoint = qelTypes::VPoint;

    static constexpr uint32_t kClassID = 0x4C795643; // 'LyVC'
    static constexpr int kAutomaticID = -2;
    static constexpr int kNoLink = -1;

    // The next automatic id; starts at 0 in a fresh process.
    static int sViewCountID;

    CPILayerViewCTNR(PSChannelPortsSuite1* suite, CMemoryController* controller);
    ~CPILayerViewCTNR() override;
    CPILayerViewCTNR(const CPILayerViewCTNR&) = delete;
    CPILayerViewCTNR& operator=(const CPILayerViewCTNR&) = delete;

    void InitLayerViewCTNR(PSChannelPortsSuite1* suite, CMemoryController* controller);
    // Deletes every view.
    void DisposeLayerViewCTNR();

    virtual uint32_t GetClassID() const { return kClassID; }
    // A new view on the container's suite and controller; the listener, when
    // given, hears its changes. Answers the id.
    virtual int CreateView(CListener* listener, int id);
    // Takes the view over. Answers the id.
    virtual int AddView(CPILayerView* view, int id);
    // -1 when no item has the id.
    virtual int DisposeView(int id);
    virtual void InvalidateView(int id, unsigned char dirty);
    // Links id to target; refused (false, nothing changes) when there is no
    // item with the id or the link would close a cycle. kNoLink unlinks.
    virtual bool SyncronizeView(int id, int target);
    // The end of the chain of links from id (id itself without a link).
    virtual int GetSyncronizedID(int id);
    virtual CPILayerView* GetView(int id);
    virtual void SetTileSize(const VPoint& size);

    // The list index of the first item with the id, -1 when none.
    int ViewID2Index(int id);

private:
    struct Item {
        CPILayerView* view;
        int32_t id;
        int32_t sync;
    };
    static_assert(sizeof(Item) == 16, "a view item is 16 bytes");

    int _append(CPILayerView* view, int id);
    bool _item(int index, Item& item);

    PSChannelPortsSuite1* _suite;
    CMemoryController* _viewController;
};
