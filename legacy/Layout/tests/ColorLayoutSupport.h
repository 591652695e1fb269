#pragma once

// Layouts read from text and colorations of plain items for the tests of
// the colour layout sheets.

#include "CLayout.h"
#include "CNewDataController.h"
#include "NColoration.h"
#include "NColorationItem.h"

#include <memory>
#include <string>
#include <vector>

namespace layouttest {

// A layout read from lyt text at a resolution.
struct TextLayout {
    explicit TextLayout(const std::string& text, double resolution = 72)
    {
        layout.LoadFromStream(text.data(), long(text.size()), "");
        layout.SetResolution(resolution);
    }
    CNewDataController heap;
    CLayout layout{&heap, nullptr};
};

// Items named "Item0", "Item1", ...; the methods listed give the items their
// "Method" ("Multiply" for the rest).
inline void AddItems(NColoration& coloration, int count, const std::vector<std::string>& methods = {})
{
    for (int i = 0; i < count; ++i) {
        auto* item = new NColorationItem();
        item->SetAttributeForKey("ChannelName", ("Item" + std::to_string(i)).c_str());
        item->SetAttributeForKey("ChannelNo", i);
        item->SetAttributeForKey("Method", size_t(i) < methods.size() ? methods[size_t(i)].c_str() : "Multiply");
        item->SetAttributeForKey("Opacity", 255);
        coloration.PushBack(item, false);
    }
}

} // namespace layouttest
