#pragma once

// CPIImageRectSharedList: the process-wide list of shared filtered
// rectangles (the plug-in makes one at reload on its global memory
// controller and deletes it at unload). An entry is made with a count of 0
// by the first reference of its key, gains pixels at its first filtering,
// and is deleted by a clean-up once it has been unused for more than five
// minutes (18000 ticks of TickCount) with no reference left. Releasing a
// reference does not renew the time of last use. Host thread only.
//
// Codes: 0; -1 no entry of the key; -108 no room for a new entry; the
// entry's filtering codes.

#include "CList.h"
#include "CPIImageRectShared.h"

class CPIImageRectSharedList : public CList {
public:
    static constexpr uint32_t kUnusedTicks = 18000;

    explicit CPIImageRectSharedList(CMemoryController* controller);
    ~CPIImageRectSharedList() override;

    // The first entry of the key, null when none.
    virtual CPIImageRectShared* GetImageRectRef(const TImageRectSharedKey& key);
    virtual int16_t AddImageRectRef(const TImageRectSharedKey& key);
    virtual int16_t RemoveImageRectRef(const TImageRectSharedKey& key);
    virtual int16_t GetImageRectItem(const TImageRectSharedKey& key, CPILayerFilterCTNR* chain,
                                     TImageRectSharedItem* item);
    virtual void CleanImageRectSharedList();
    // Deletes every entry.
    virtual void DisposeImageRectSharedList();
};
