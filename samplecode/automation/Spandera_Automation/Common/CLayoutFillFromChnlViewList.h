#pragma once

// The filler of the coverage list's rows: puts one channel item's values
// into the row layout's elements each time a row is drawn, and takes an
// edited name back. The thumbnail ('LFrI') gets the row index as its data
// index, so that it draws that row's channel; the fields named "Name",
// "AmountOfGray" and "Coverage" (names compared without regard to case) get
// the item's name and readings, "---" for a reading that is not measured
// yet (negative). Reading back changes only the item's name. The list of
// items (a std::vector<NBaseObject*> of CChnlViewItem) is not owned; a row
// index beyond it is an error of the list (std::out_of_range).

#include "CLayoutFillData.h"

#include <vector>

class NBaseObject;

class CLayoutFillFromChnlViewList : public CLayoutFillData {
public:
    using List = std::vector<NBaseObject*>;

    explicit CLayoutFillFromChnlViewList(List* items = nullptr) : _items(items) {}
    ~CLayoutFillFromChnlViewList() override;

    void SetDataContainer(void* data) override { _items = static_cast<List*>(data); }
    // Direction 0 fills the element from the row's item; any other reads it
    // back. False without a list or for a null item.
    bool FillElement(int32_t index, CLayoutElement* element, int16_t direction, int32_t position) override;

private:
    List* _items;
};
