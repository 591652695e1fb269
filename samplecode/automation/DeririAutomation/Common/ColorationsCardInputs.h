#pragma once

// What the card and page setup dialogs of the colorations are given and
// what they leave behind: the guides colour of the preferences (all three
// 16-bit components, or the plug-in's one default guides colour when any
// is missing; the dialog manager's standard colour is not filled here), the
// indices of the selected colorations (mark bit 1, increasing), and the
// preview's coloration layer filter, whose coloration such a dialog may
// change while it previews and which gets its own back afterwards. Only a
// coloration layer filter at the index is touched; anything else there, or
// no filter at all, is left alone.

#include <cstdint>
#include <vector>

class CContainerMarked;
class CLayoutFillData;
class CPILayerFilterCTNR;
class CPILayerNColoration;
class NColoration;

namespace cardinputs {

// The guides colour of the preferences "Interface.Guides.Color.red",
// ".green" and ".blue", read in this order.
void ReadGuidesColor(uint16_t rgb[3]);

// Every index of the container whose selection bit is set, increasing.
std::vector<int32_t> SelectedIndices(CContainerMarked* marked);

// Remembers the coloration of the preview's coloration layer filter and
// gives it back on Restore, and makes a fill of one coloration read it
// again (a fill of the colorations list keeps its collection).
class TPreviewColorationKeeper {
public:
    TPreviewColorationKeeper(CPILayerFilterCTNR* filters, int32_t index, CLayoutFillData* fill);
    void Restore();
    bool HasFilter() const { return _filter != nullptr; }
    NColoration* Kept() const { return _kept; }

private:
    CPILayerNColoration* _filter = nullptr;
    NColoration* _kept = nullptr;
    CLayoutFillData* _fill = nullptr;
};

} // namespace cardinputs
