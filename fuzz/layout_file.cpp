// Layout files (`lyt`) are outside input: the whole text is parsed into a
// document, which is then measured, copied, drawn into a small offscreen,
// filtered into a small pixel block and asked for its items. Every step must
// stay inside the bytes and blocks it is given, and repeat counts must not
// make the tree grow without bound.
#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutRules.h"
#include "CNewDataController.h"
#include "FuzzImageBlock.h"
#include "NDrawer.h"
#include "NOffscreen.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    CNewDataController heap;
    CLayout layout(&heap, nullptr);
    if (layout.LoadFromStream(text.data(), long(text.size()), "/nonexistent") != 0)
        return 0;
    qelTypes::DRect header{}, rules{}, body{};
    layout.GetBoundsPt(true, 2, 2, 1, &header, &rules, &body);
    layout.GetBoundsPix(true, 1, 1, 144, 1, nullptr, nullptr, nullptr);
    CLayout copy(layout, nullptr);

    NOffscreen offscreen(32, 32, 0);
    NDrawer* drawer = offscreen.BeginDrawer();
    copy.DrawSelf(drawer, 1);
    offscreen.EndDrawer(drawer);

    qelfuzz::TImageBlock block;
    layout.FilterSelf(&block.area, &block.image, 3, 0, 1, "", 0, 0, 0);

    CLayoutBody* b = layout.GetBody();
    for (int i = 0; i < b->CountItems() && i < 64; ++i) {
        TLayoutItemInfo info{};
        b->GetItemInfoByIndex(i, info, nullptr);
        TLayoutItemValue value{};
        b->GetItemValueByIndex(i, value);
        b->SetItemValueByIndex(i, value);
    }
    TLayoutItemInfo info{};
    b->GetItemInfoByPosition(Point{5, 5}, info);
    b->GetItemInfoByFieldName("Name", info, nullptr);
    return 0;
}
