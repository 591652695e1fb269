#include "ColorationsCardInputs.h"

#include "ColorationsPrefKeys.h"

#include "CContainerMarked.h"
#include "CLayoutFillData.h"
#include "CLayoutFillFromNColorations.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerNColoration.h"
#include "CStPrefFileXML.h"

#include <algorithm>
#include <iterator>

namespace cardinputs {

namespace {
constexpr uint64_t kSelectedBit = 1;
} // namespace

void ReadGuidesColor(uint16_t rgb[3])
{
    static const char* const kParts[] = {"red", "green", "blue"};
    bool whole = true;
    for (int i = 0; i < 3 && whole; ++i)
        whole = CStPrefFileXML::GetUInt16(colorationsprefs::SubKey(kColorationsGuidesColorPrefStr, kParts[i]).c_str(),
                                          &rgb[i]);
    if (!whole)
        std::copy(std::begin(colorationsprefs::kGuidesColorDefault), std::end(colorationsprefs::kGuidesColorDefault),
                  rgb);
}

std::vector<int32_t> SelectedIndices(CContainerMarked* marked)
{
    std::vector<int32_t> out;
    if (!marked)
        return out;
    for (int i = marked->FirstItemBit(kSelectedBit); i >= 0; i = marked->NextItemBit(i, kSelectedBit))
        out.push_back(i);
    return out;
}

TPreviewColorationKeeper::TPreviewColorationKeeper(CPILayerFilterCTNR* filters, int32_t index,
                                                   CLayoutFillData* fill)
    : _fill(fill)
{
    if (filters && index >= 0)
        _filter = dynamic_cast<CPILayerNColoration*>(filters->GetFilter(index));
    if (_filter)
        _kept = _filter->GetColoration();
}

void TPreviewColorationKeeper::Restore()
{
    if (!_filter)
        return;
    _filter->SetColoration(_kept);
    // A fill of one coloration reads the kept one again; the colorations
    // list's fill reads the whole collection, which it keeps (a coloration
    // given to it would be read as a collection).
    if (_fill && !dynamic_cast<CLayoutFillFromNColorations*>(_fill))
        _fill->SetDataContainer(_kept);
}

} // namespace cardinputs
