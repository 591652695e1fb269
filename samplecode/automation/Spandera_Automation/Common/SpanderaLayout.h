#pragma once

// The row layout of the coverage list: a layout document of one body
// (326 x 105 points) with the channel's thumbnail (80 x 80 pixels at the top
// left, fitted, not repeated) over its name, its amount of grey and its
// coverage (two decimals and "%", right-justified).

#include "CPILayerFilterCTNR.h"

#include <cstdint>
#include <string>
#include <vector>

class CLayout;
class CLayoutFilterRectItem;
class NBaseObject;

namespace spanderalayout {

// The texts' places in a row, in pixels from the row's left edge (the
// layout's points at 72 pixels per inch, scale 1): the name starts at its
// left edge, the grey and coverage readings are right-justified in their
// fields. The dialog's column titles stand on these edges.
constexpr int kNameLeft = 5, kNameWidth = 265;
constexpr int kGrayLeft = 195, kCoverageLeft = 265, kReadingWidth = 50;

// The description text of the row layout, as the layout format reads it.
const std::string& RowLayoutText();

// Loads the description into the layout and adds the thumbnail over the
// items and the preview chain's stage at stageIndex; the thumbnail (owned by
// the layout's body) is handed back. 0 or the layout's load error.
int16_t CreatePreviewLayout(CLayout& layout, std::vector<NBaseObject*>* items, CPILayerFilterCTNR* chain,
                            int32_t stageIndex, CLayoutFilterRectItem** thumbnail);

} // namespace spanderalayout
