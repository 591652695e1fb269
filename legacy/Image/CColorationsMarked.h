#pragma once

// The colorations of an older-model collection (CColorations, not owned;
// may be null) through the marked-container interface: their marker words
// hold the marks. A flavour names one item of a coloration by a layout
// field name of the coloration-item group, "__CLR_ITM_" followed by the
// item number and "_" (the rest is the field's own name): the export adds
// an 'fvOb' token of that item, the import applies the flavours to it unless
// it is locked for editing. A name that is not of that form, or a number
// that is no item of the coloration, names nothing.

#include "CColorationMarked.h"

class CColorations;

class CColorationsMarked : public CListMarked, public COlderItemOwner {
public:
    explicit CColorationsMarked(CColorations* colorations);
    ~CColorationsMarked() override;

    // The collection (a CColorations*).
    void* GetContainer() override;
    void SetContainer(void* colorations) override;
    bool TestItemBit(int item, uint64_t bits) override;
    int MarkItemBit(int item, uint64_t bits) override;
    int UnmarkItemBit(int item, uint64_t bits) override;
    // `bytes` is the flavour name, zero-terminated within `size` bytes when
    // size is positive.
    int16_t AddFlavors(int item, CDataContainer* data, uint16_t flavor, void* bytes, int size, void* first,
                       void* second) override;
    bool IsAvailableFlavor(int, CDataContainer*, uint16_t) override { return false; }
    // `bytes` is the flavour name, zero-terminated.
    int16_t ReciveFlavors(int item, CDataContainer* data, uint16_t flavor, void* bytes) override;

    bool HoldsOlderItem(const CColorationItem* item) const override;

    // The item number a flavour name gives, -1 for none.
    static int ItemNumberOfName(const char* name, size_t size);

protected:
    CMarker* MarkerAt(int index) override;

private:
    CColoration* _colorationAt(int index) const;
    CColorationItem* _itemOf(int index, const char* name, size_t size) const;

    CColorations* _colorations;
};
