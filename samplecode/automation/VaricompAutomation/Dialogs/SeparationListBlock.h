#pragma once

// SeparationListBlock: the geometry both separation plug-ins' list groups
// share: a list, its vertical scroll bar and the buttons under them laid
// out as one block. The bounds are those of all of them; growing by (h, v)
// grows the list by both, the scroll bar by v and moves it right by h, and
// moves the buttons down by v; moving moves the list and the others by the
// list's actual displacement. The block hears only 18101 (offset) and
// 18102 (inflate), each with a point (v, h).

#include "ItemPane.h"

#include <vector>

class SeparationListBlock : public ItemPane {
public:
    static constexpr int32_t kMsgOffset = 18101, kMsgInflate = 18102;

    ItemPane* Clone() override { return nullptr; }
    void GetBounds(Rect* bounds) override;
    void DoOffset(int dh, int dv) override;
    void DoInflate(int dh, int dv) override;
    void DoMove(int h, int v) override;
    void DoSize(int width, int height) override;
    void DoShow(unsigned char show) override;
    void DoHide() override;
    bool Visible() override { return _visible; }
    void ListenToMessage(int32_t message, void* data) override;

protected:
    // The panes the block lays out (not owned).
    void SetBlock(ItemPane* list, ItemPane* scrollBar, std::vector<ItemPane*> buttons);

private:
    std::vector<ItemPane*> _all() const;

    ItemPane* _listPane = nullptr;
    ItemPane* _scrollPane = nullptr;
    std::vector<ItemPane*> _buttonPanes;
    bool _visible = true;
};
