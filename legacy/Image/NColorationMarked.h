#pragma once

// The items of one coloration (not owned; may be null) seen through the
// marked-container interface of the list panes: counted and reordered, their
// user marks tested and set, and exported and imported as flavours, the
// typed elements of a CDataContainer (id 0, the first element of a type is
// the one read) that carry an item's colour, gradient, texture, opacity and
// colour-library data from one item to another on a drag or a paste. With
// the coloration's profile set to preserve colours, what an import sets is
// converted back into the coloration's profile.
//
// Items are numbered from 0 over the coloration's visible positions. Flavours
// that stand for objects ('fvOb' an item, 'gPTR' a gradient, 'cPTR' a colour)
// carry a token of UFlavorObjects, never an address: an item token names an
// item only while the exporting container lives and the item is still one of
// its coloration's; anything else names nothing and the import goes on with
// the next source.
//
// Information values travel as text in both directions: the 'fvBO' field of
// an entry holds its value text with a terminating zero, and the import
// reads the text of every numeric type back as that type (a text that does
// not read as its type, or that has no terminating zero inside its field, is
// left out).

#include "CContainerMarked.h"

#include <cstdint>

class NColoration;
class NColorationItem;

// What registers item tokens answers, when a token is followed, whether the
// item is still one of its own: items can be erased while it lives.
class NColorationItemOwner {
public:
    virtual bool HoldsItem(const NColorationItem* item) const = 0;

protected:
    ~NColorationItemOwner() = default;
};

class NColorationMarked : public CContainerMarked, public NColorationItemOwner {
public:
    static constexpr uint64_t kHidesBackgroundFlag = 0x1000000;
    static constexpr uint16_t kOpacityFromLevel = 0x80;

    explicit NColorationMarked(NColoration* coloration = nullptr);
    ~NColorationMarked() override;
    NColorationMarked(const NColorationMarked&) = delete;
    NColorationMarked& operator=(const NColorationMarked&) = delete;

    void* GetContainer() override;
    void SetContainer(void* container) override;
    int BaseItem() override { return 0; }
    int CountItems() override;
    void Lock() override {}
    void Unlock() override {}
    bool IsLocked() override { return false; }
    // Through the items' integer "ID", then sorted by it; answers true.
    bool MoveItems(int from, int to) override;
    int InsertItems(int) override { return -1; }
    int AddItems() override { return -1; }
    bool TestItemBit(int item, uint64_t bits) override;
    // For INT_MAX every item that has none of the bits (Unmark: any of
    // them), answering how many changed; else 1 for the item, 0 for none.
    int MarkItemBit(int item, uint64_t bits) override;
    int UnmarkItemBit(int item, uint64_t bits) override;

    int16_t AddFlavors(int item, CDataContainer* data, uint16_t flavor, void* bytes, int size, void* first,
                       void* second) override;
    bool IsAvailableFlavor(int item, CDataContainer* data, uint16_t flavor) override;
    int16_t ReciveFlavors(int item, CDataContainer* data, uint16_t flavor, void* bytes) override;
    int16_t SaveState(uint8_t) override { return 1; }
    int16_t RemoveState() override { return 1; }
    int16_t DoUndo() override { return 1; }
    int16_t DoRedo() override { return 1; }
    void EmptyRedo() override {}
    uint64_t GetFlags() override;

    virtual void AddTextureRef() {}
    virtual void RemoveFileRef() {}

    // The export of one item: 0, the first failing code of the container, or
    // -1 when there is no coloration.
    int16_t GetFlavors(NColorationItem* item, CDataContainer* data, uint16_t flavor);
    // The import into one item: 0, or -1 when there is no coloration.
    int16_t SetFlavors(NColorationItem* item, CDataContainer* data, uint16_t flavor);

    NColorationItem* ItemAt(int item) const;
    bool HoldsItem(const NColorationItem* item) const override;

private:
    // The live item an item token names, or null.
    static NColorationItem* _itemOfToken(uint64_t token);
    int _markAll(uint64_t bits, bool set);
    // The source's channel: with ink levels in step with the item's ink
    // scheme, the source's gradient (same scheme) or the scheme's mix of the
    // levels; otherwise the source's gradient, the levels cleared.
    void _copyChannel(NColorationItem* item, NColorationItem* source);

    NColoration* _coloration;
};
