#pragma once

// The items of an older-model coloration (CColoration, not owned; may be
// null) through the marked-container interface: their marker words hold
// the marks, and their flavours carry an item's gradient, profile, ink
// levels, opacity, colour-library data or texture file to another item.
// Testing bit 4 asks for the mask-mode bit of the item: 0x200 in mask mode
// 2, 0x100 in mask mode 1.
//
// Flavours (id 0; the first element of a type is the one read, and only in
// its own size: 'path' 256 bytes with its length byte inside, 'fvPf' 64,
// full gradients 1504, colours 4, 'fIkL' 66, 'cOpt' and 'gPrL' 4):
//   'fvOb'  "DataObject"   a UFlavorObjects token (8 bytes) of the item
//   'gRGB'..'gXYZ' "FullGradient" the 8-bit gradient in its host space
//   'fvPf'  "FullGradient" the item's profile name
//   'fIkL'  "FullGradient" the ink levels, while ink is enabled
//   'cOpt'  "Opacity"      the opacity (32-bit, machine order)
//   'fvBO'  "ColorLibData" the colour-library description
//   'path'  "DataObject"   a texture item's image file, length-prefixed
// An item token names an item only while the exporting wrapper lives and
// the item is still one of its container's; bytes from anywhere else never
// become an address. A texture path longer than 255 bytes is not exported:
// a shortened path would name another file.

#include "CListMarked.h"

#include <cstdint>
#include <memory>

class CColoration;
class CColorationItem;
class CDataContainer;

// Whoever hands out tokens of older items answers whether an item is still
// one of its own (tokens are registered with this interface as the owner).
class COlderItemOwner {
public:
    virtual bool HoldsOlderItem(const CColorationItem* item) const = 0;

protected:
    ~COlderItemOwner() = default;
};

class CColorationMarked : public CListMarked, public COlderItemOwner {
public:
    explicit CColorationMarked(CColoration* coloration);
    ~CColorationMarked() override;

    bool TestItemBit(int item, uint64_t bits) override;
    int MarkItemBit(int item, uint64_t bits) override;
    int UnmarkItemBit(int item, uint64_t bits) override;
    int16_t AddFlavors(int item, CDataContainer* data, uint16_t flavor, void* bytes, int size, void* first,
                       void* second) override;
    bool IsAvailableFlavor(int item, CDataContainer* data, uint16_t flavor) override;
    int16_t ReciveFlavors(int item, CDataContainer* data, uint16_t flavor, void* bytes) override;
    int16_t SaveState(uint8_t clearRedo) override;
    int16_t RemoveState() override;
    // 1 without a coloration.
    int16_t DoUndo() override;
    int16_t DoRedo() override;
    void EmptyRedo() override;
    // One shared-file reference for every item with an image file; the
    // release of one each.
    virtual void AddTextureRef();
    virtual void RemoveFileRef();

    CColoration* Coloration() const;

    // The export of one item: 0 or the first failing code.
    int16_t GetFlavors(CColorationItem* item, CDataContainer* data, uint16_t flavor);
    // The import into one item; 0. With bit 0x80 of the flavour the opacity
    // is 255 less the 'gPrL' level.
    static int16_t SetFlavors(CColorationItem* item, CDataContainer* data, uint16_t flavor);

    static constexpr uint16_t kOpacityFromLevel = 0x80;

    // The item's token with the owner answering for it.
    static uint64_t ItemToken(CColorationItem* item, const COlderItemOwner* owner);
    // The live older item a token names, or null.
    static CColorationItem* ItemOfToken(uint64_t token);
    bool HoldsOlderItem(const CColorationItem* item) const override;

protected:
    CMarker* MarkerAt(int index) override;
};

// The same items with the marks kept in a table of the wrapper's own, one
// 32-bit word per item position (as NColorationCommonMarked keeps them).
class CMemoryController;
class TMarkTable;

class CColorationCommonMarked : public CColorationMarked {
public:
    CColorationCommonMarked(CMemoryController* controller, CColoration* coloration);
    ~CColorationCommonMarked() override;

    bool TestItemBit(int item, uint64_t bits) override;
    int MarkItemBit(int item, uint64_t bits) override;
    int UnmarkItemBit(int item, uint64_t bits) override;

    int MarkWords();

private:
    int _change(int item, uint64_t bits, bool set);

    std::unique_ptr<TMarkTable> _marks;
};
