#pragma once

// The marked containers of the separation model, through which the list
// panes see it: per-item mark bits (bit 1 selection, bit 2 the check mark,
// which follows a separation's visible flag and a filter's enable flag),
// undo states and drag flavours. The bits live in the presented objects.
// Index INT_MAX stands for every item.
//
// CSeparationMarked presents a separation set. Dragging a separation adds
// its 'pSEP' flavour and one 'pFIL' flavour per filter; dropping filters
// (with the take modifier 0x20) copies them onto the separation at the
// index, or, when one filter meets a separation whose only filter is of the
// same curve kind with an equal level curve, widens that filter's
// selection by the dropped one's tables (narrows it with the modifier
// 0x80, which also starts appended copies of the curve kinds at intensity
// -200). The target's own filters are never dropped onto it. Flavours carry
// tokens of the process's registry of live objects (SeparationFlavors.h),
// so a drop whose objects are gone or come from elsewhere takes nothing.
// A colour dropped from a colour field, alone or with filters, on a drop
// without the take modifier, recolours the separation (RGB).
//
// CSeparationFilterMarked presents one separation's filter chain: a
// dragged filter adds its 'pFIL' flavour; nothing is dropped onto filters.
// CColorIndexedMarked presents a palette: bits only, no flavours.

#include "CListMarked.h"

#include <cstdint>

class CColorIndexed;
class CCurveBezier;
class CSeparation;
class CSeparationItem;

class CSeparationMarked : public CListMarked {
public:
    static constexpr uint16_t kTakeModifier = 0x20;
    static constexpr uint16_t kSubtractModifier = 0x80;
    static constexpr int32_t kAddedIntensity = -200;

    explicit CSeparationMarked(CSeparation* set);
    ~CSeparationMarked() override;

    // The set (a CSeparation*).
    void* GetContainer() override;
    void SetContainer(void* set) override;

    int16_t AddFlavors(int item, CDataContainer* data, uint16_t flavor, void* bytes, int size, void* first,
                       void* second) override;
    bool IsAvailableFlavor(int item, CDataContainer* data, uint16_t flavor) override;
    // Always 0.
    int16_t ReciveFlavors(int item, CDataContainer* data, uint16_t flavor, void* bytes) override;

    int16_t SaveState(uint8_t clearRedo) override;
    int16_t RemoveState() override;
    int16_t DoUndo() override;
    int16_t DoRedo() override;
    void EmptyRedo() override;

    // True when the curves differ: either missing, other node counts, or any
    // node with another point or control point.
    static bool CompareLevelCurve(CCurveBezier* a, CCurveBezier* b);

protected:
    CMarker* MarkerAt(int index) override;

private:
    CSeparationItem* _itemAt(int index);
    CSeparation* _set;
};

class CSeparationFilterMarked : public CListMarked {
public:
    explicit CSeparationFilterMarked(CSeparationItem* item);
    ~CSeparationFilterMarked() override;

    // The item (a CSeparationItem*) whose chain is presented.
    void* GetContainer() override;
    void SetContainer(void* item) override;

    int16_t AddFlavors(int item, CDataContainer* data, uint16_t flavor, void* bytes, int size, void* first,
                       void* second) override;
    bool IsAvailableFlavor(int, CDataContainer*, uint16_t) override { return false; }
    int16_t ReciveFlavors(int, CDataContainer*, uint16_t, void*) override { return 0; }

protected:
    CMarker* MarkerAt(int index) override;

private:
    CSeparationItem* _item;
};

class CColorIndexedMarked : public CListMarked {
public:
    explicit CColorIndexedMarked(CColorIndexed* palette);
    ~CColorIndexedMarked() override;

    void* GetContainer() override;
    void SetContainer(void* palette) override;

    int16_t AddFlavors(int, CDataContainer*, uint16_t, void*, int, void*, void*) override { return 0; }
    bool IsAvailableFlavor(int, CDataContainer*, uint16_t) override { return false; }
    int16_t ReciveFlavors(int, CDataContainer*, uint16_t, void*) override { return 0; }

protected:
    CMarker* MarkerAt(int index) override;

private:
    CColorIndexed* _palette;
};
