/*
 * Holds one channel's name, number and stage pointer, and forwards each reading request to that
 * stage under the stored number. No reading is cached here, so a row shows whatever the stage has
 * counted at that moment.
 */
#include "CChnlViewItem.h"

#include "CPILayerSpandera.h"

#include <cstring>

NIMPLEMENT_DYNAMIC(CChnlViewItem, NBaseObject)

CChnlViewItem::~CChnlViewItem() = default;

void CChnlViewItem::Clone(CChnlViewItem& source)
{
    _name = source._name;
    _number = source._number;
    _stage = source._stage;
    CopyMarker(source);
}

bool CChnlViewItem::GetName(char* buffer, size_t size) const
{
    constexpr int32_t kUTF8 = 4;
    const std::string& text = _name.DataBOM(kUTF8);
    // The size must also cover the terminating zero: a 3-byte mark plus "Cyan" is 7 bytes, so 8
    // fits and 7 is refused.
    if (!buffer || text.size() >= size)
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

bool CChnlViewItem::SetName(const NString& name)
{
    _name = name;
    return true;
}

double CChnlViewItem::GetAmountOfGray() const
{
    // A missing stage reads as unmeasured rather than failing the row.
    return _stage ? _stage->GetAmountOfGray(_number) : -1.0;
}

double CChnlViewItem::GetCoverage() const
{
    return _stage ? _stage->GetCoverage(_number) : -1.0;
}
