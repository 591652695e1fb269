#include "CColorationsMarked.h"

#include "CColoration.h"
#include "CColorationItem.h"
#include "CColorations.h"
#include "CDataContainer.h"
#include "QelFolders.h"
#include "UFlavorObjects.h"

#include <climits>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kObject = qelfolders::FourCC('f', 'v', 'O', 'b');
constexpr const char* kItemPrefix = "__CLR_ITM_";

} // namespace

CColorationsMarked::CColorationsMarked(CColorations* colorations)
    : CListMarked(colorations), _colorations(colorations)
{
}

CColorationsMarked::~CColorationsMarked()
{
    UFlavorObjects::Forget(static_cast<const COlderItemOwner*>(this));
}

void* CColorationsMarked::GetContainer()
{
    return _colorations;
}

void CColorationsMarked::SetContainer(void* colorations)
{
    if (colorations != _colorations)
        UFlavorObjects::Forget(static_cast<const COlderItemOwner*>(this));
    _colorations = static_cast<CColorations*>(colorations);
    CListMarked::SetContainer(static_cast<CList*>(_colorations));
}

CColoration* CColorationsMarked::_colorationAt(int index) const
{
    if (!_colorations || index < 0 || index >= _colorations->CountItems())
        return nullptr;
    return _colorations->ItemAt(index);
}

CMarker* CColorationsMarked::MarkerAt(int index)
{
    return _colorationAt(index);
}

bool CColorationsMarked::TestItemBit(int item, uint64_t bits)
{
    return CListMarked::TestItemBit(item, bits);
}

int CColorationsMarked::MarkItemBit(int item, uint64_t bits)
{
    return CListMarked::MarkItemBit(item, bits);
}

int CColorationsMarked::UnmarkItemBit(int item, uint64_t bits)
{
    return CListMarked::UnmarkItemBit(item, bits);
}

int CColorationsMarked::ItemNumberOfName(const char* name, size_t size)
{
    if (!name)
        return -1;
    const std::string text(name, strnlen(name, size));
    const size_t prefix = std::strlen(kItemPrefix);
    if (text.compare(0, prefix, kItemPrefix) != 0)
        return -1;
    size_t at = prefix;
    long number = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        number = number * 10 + (text[at] - '0');
        if (number > INT_MAX)
            return -1;
        ++at;
    }
    if (at == prefix || at >= text.size() || text[at] != '_')
        return -1;
    return int(number);
}

CColorationItem* CColorationsMarked::_itemOf(int index, const char* name, size_t size) const
{
    CColoration* coloration = _colorationAt(index);
    const int number = ItemNumberOfName(name, size);
    if (!coloration || number < 0 || number >= coloration->CountItems())
        return nullptr;
    return coloration->ItemAt(number);
}

int16_t CColorationsMarked::AddFlavors(int item, CDataContainer* data, uint16_t, void* bytes, int size, void*,
                                       void*)
{
    const size_t limit = size > 0 ? size_t(size) : std::string::npos;
    CColorationItem* it = _itemOf(item, static_cast<const char*>(bytes), limit);
    if (!it || !data)
        return 0;
    const uint64_t token = CColorationMarked::ItemToken(it, this);
    return data->AddItem(kObject, 0, "DataObject", &token, sizeof token, nullptr);
}

int16_t CColorationsMarked::ReciveFlavors(int item, CDataContainer* data, uint16_t flavor, void* bytes)
{
    CColorationItem* it = _itemOf(item, static_cast<const char*>(bytes), std::string::npos);
    if (!it || !data || it->IsEditLocked())
        return 0;
    return CColorationMarked::SetFlavors(it, data, flavor);
}

bool CColorationsMarked::HoldsOlderItem(const CColorationItem* item) const
{
    if (!_colorations)
        return false;
    for (int i = 0, n = _colorations->CountItems(); i < n; ++i)
        if (CColoration* coloration = _colorations->ItemAt(i))
            for (int j = 0, m = coloration->CountItems(); j < m; ++j)
                if (coloration->ItemAt(j) == item)
                    return true;
    return false;
}
