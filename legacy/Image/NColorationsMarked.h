#pragma once

// The colorations of a collection (not owned; may be null) through the
// marked-container interface of the colorations dialog's list and grid
// views: item i is the collection's i-th coloration, active or not, and its
// mark word is the coloration's user mark. Colorations are made elsewhere,
// so inserting and adding are refused (-1); moving reorders the collection.
//
// Flavours address one item of a coloration by the name of a layout field,
// a length-prefixed text (one length byte, up to 255 characters) of the form
// "__" "CLR_" "ITM_" (each in any case), the item's visible position in
// decimal, "_" and any rest. Any other name addresses nothing.
//
// The export of an item adds an 'fvOb' element named with the field name
// that holds a UFlavorObjects token of the item (never its address; the
// token names the item only while this wrapper lives and the item is still
// one of its collection's), and, unless the flags carry 0x80, a 'fvBO'
// "ColorLibData" field stream: the item's information entries (their own
// types, UTF-8 text with the byte-order mark and a zero), "Color" (142, the
// XML of the gradient's first colour), "Gradient" (143, the gradient's XML),
// "Profile" (90, 256 bytes of empty text), "InkLevels" (92, 256 bytes: a
// length byte and the levels' text with "|" between inks; only when the
// item's ink is enabled and its coloration's ink scheme is loaded) and
// "Channel" (19, 33 bytes: the channel name as UTF-8 with the byte-order
// mark, cut at a character so that it ends with a zero inside the field).
// The import goes through NColorationMarked::SetFlavors, unless the item is
// locked ("LockEdit"), which refuses drops.

#include "CContainerMarked.h"
#include "NColorationMarked.h"

#include <cstdint>

class NColoration;
class NColorations;

class NColorationsMarked : public CContainerMarked, public NColorationItemOwner {
public:
    static constexpr uint16_t kObjectOnly = 0x80;
    static constexpr int kAllItems = 2147483647;

    NColorationsMarked() = default;
    explicit NColorationsMarked(NColorations* colorations) : _colorations(colorations) {}
    ~NColorationsMarked() override;
    NColorationsMarked(const NColorationsMarked&) = delete;
    NColorationsMarked& operator=(const NColorationsMarked&) = delete;

    // The collection; SetContainer leaves it as it is.
    void* GetContainer() override;
    void SetContainer(void*) override {}
    int BaseItem() override { return 0; }
    int CountItems() override;
    void Lock() override {}
    void Unlock() override {}
    bool IsLocked() override { return false; }
    // The coloration at `from` takes index `to` in the order that results;
    // answers true (indices that name no coloration change nothing).
    bool MoveItems(int from, int to) override;
    int InsertItems(int) override { return -1; }
    int AddItems() override { return -1; }
    bool TestItemBit(int item, uint64_t bits) override;
    // kAllItems: every coloration that has none of the bits (Unmark: any of
    // them), answering how many changed; another index: 1 for a coloration,
    // 0 for none.
    int MarkItemBit(int item, uint64_t bits) override;
    int UnmarkItemBit(int item, uint64_t bits) override;

    // `bytes` is the length-prefixed field name; 0 when it or the index
    // names no item, else the container's first failing code.
    int16_t AddFlavors(int item, CDataContainer* data, uint16_t flavor, void* bytes, int size, void* first,
                       void* second) override;
    bool IsAvailableFlavor(int, CDataContainer*, uint16_t) override { return false; }
    int16_t ReciveFlavors(int item, CDataContainer* data, uint16_t flavor, void* bytes) override;

    bool HoldsItem(const NColorationItem* item) const override;

    // The item position a length-prefixed field name gives, -1 for none.
    static int ItemNumberOfName(const unsigned char* name);
    NColoration* ColorationAt(int index) const;

private:
    NColorationItem* _itemOf(int index, const unsigned char* name) const;
    int _markAll(uint64_t bits, bool set);
    int16_t _addLibraryData(NColoration* coloration, NColorationItem* item, CDataContainer* data);

    NColorations* _colorations = nullptr;
};
