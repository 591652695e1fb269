#pragma once

// SepItemViewGroup: the separation-item list of the main dialog with its
// vertical scroll bar, its new-filter button (disabled until an item comes
// with 16113) and the in-place name editor, built, wired and laid out as
// one block and owned by the group. The list listens to the three others
// and each of them to the list.
//
// Layout: the bounds are those of the list, the scroll bar and the button.
// Growing by (h, v) grows the list by both, the scroll bar by v and moves
// it right by h, and moves the button down by v; moving the list moves the
// others by the same distance.

#include "ItemPane.h"
#include "SepItemViewListPane.h"

#include <qelsdk/SPBasic.h>

#include <memory>

class EditLayoutTextPane;
class ScrollBarVPane;
class SepItemNewBtnPane;

struct TSepItemViewGroupItems {
    IADMItem list = nullptr;
    IADMItem scrollBar = nullptr;
    IADMItem newButton = nullptr;
    IADMItem nameEditor = nullptr;
    long newPictures[3] = {16109, 16110, 16111};
};

// What the group hands to its list unchanged.
struct TSepItemListParams {
    CMemoryController* controller = nullptr;
    CLayout* layout = nullptr;
    CLayoutFillData* fill = nullptr;
    int32_t checkPicture = 18002;
    SepItemViewListPane::TTexts texts;
    CColorIndexedMarked* palette = nullptr;
    SPPluginRef plugin = nullptr;
    void* userData = nullptr;
};

class SepItemViewGroup : public ItemPane {
public:
    SepItemViewGroup(qelADMItemSuite& items, const TSepItemViewGroupItems& ids, const TSepItemListParams& list);
    ~SepItemViewGroup() override;

    ItemPane* Clone() override { return nullptr; }
    void GetBounds(Rect* bounds) override;
    void DoOffset(int dh, int dv) override;
    void DoInflate(int dh, int dv) override;
    void DoMove(int h, int v) override;
    void DoSize(int width, int height) override;
    void DoShow(unsigned char show) override;
    void DoHide() override;
    bool Visible() override { return _visible; }

    SepItemViewListPane* List() { return _list.get(); }
    ScrollBarVPane* ScrollBar() { return _scroll.get(); }
    SepItemNewBtnPane* NewButton() { return _new.get(); }
    EditLayoutTextPane* NameEditor() { return _name.get(); }

private:
    std::unique_ptr<SepItemViewListPane> _list;
    std::unique_ptr<ScrollBarVPane> _scroll;
    std::unique_ptr<SepItemNewBtnPane> _new;
    std::unique_ptr<EditLayoutTextPane> _name;
    bool _visible = true;
};
