#include "CColorations.h"

#include "CColoration.h"
#include "CColorationItemEXT.h"
#include "CListIterator.h"
#include "UOwnedPointers.h"

#include <cstring>
#include <string>

namespace {

// Upper case in the Mac Roman character set: ASCII letters and the accented
// letters that have a capital there.
unsigned char macRomanUpper(unsigned char c)
{
    static const unsigned char pairs[][2] = {
        {0x8A, 0x80}, {0x8C, 0x81}, {0x8D, 0x82}, {0x8E, 0x83}, {0x96, 0x84}, {0x9A, 0x85}, {0x9F, 0x86},
        {0x87, 0xE7}, {0x88, 0xCB}, {0x89, 0xE5}, {0x8B, 0xCC}, {0x8F, 0xE9}, {0x90, 0xE6}, {0x91, 0xE8},
        {0x92, 0xEA}, {0x93, 0xED}, {0x94, 0xEB}, {0x95, 0xEC}, {0x97, 0xEE}, {0x98, 0xF1}, {0x99, 0xEF},
        {0x9B, 0xCD}, {0x9C, 0xF2}, {0x9D, 0xF4}, {0x9E, 0xF3}, {0xBE, 0xAE}, {0xBF, 0xAF}, {0xCF, 0xCE},
        {0xD8, 0xD9}};
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 'a' + 'A');
    for (const auto& pair : pairs)
        if (pair[0] == c)
            return pair[1];
    return c;
}

std::string sortKey(CColoration* coloration)
{
    unsigned char name[33] = {};
    if (coloration)
        coloration->GetName(name);
    std::string key;
    for (unsigned i = 1; i <= name[0]; ++i) {
        if (!name[i])
            break; // as a C string
        key += static_cast<char>(macRomanUpper(name[i]));
    }
    return key;
}

} // namespace

CColorations::CColorations(CMemoryController* controller, const NPath* relativePath) : CSortableList(controller, 8)
{
    InitColorations(relativePath);
}

CColorations::CColorations(CColorations& source, uint8_t copyItems, long locationFilter)
    : CSortableList(source.GetMemoryController(), 8)
{
    InitColorations(&source._relativePath);
    CopyColorations(source, copyItems, locationFilter);
}

CColorations::~CColorations()
{
    DisposeColorations();
}

CColorations& CColorations::operator=(CColorations& source)
{
    if (this != &source) {
        DisposeColorations();
        CopyColorations(source, 1, kAllLocations);
    }
    return *this;
}

CColorations& CColorations::operator+=(CColorations& source)
{
    ConcatColorations(source);
    return *this;
}

bool CColorations::operator==(CColorations& other)
{
    return this == &other || CompColorations(other);
}

bool CColorations::PassesLocation(int32_t location, long filter)
{
    const int32_t bits = static_cast<int32_t>(filter);
    return bits == -1 || location == bits || (location & bits) != 0;
}

void CColorations::InitColorations(const NPath* relativePath)
{
    _name[0] = 0;
    _useComposite = 0;
    _useCompositeNext = 0;
    _relativePath = FolderForm(relativePath);
    _streamVersion = 0x10000;
}

void CColorations::DisposeColorations()
{
    UOwnedPointers::DisposeAll<CColoration>(*this);
}

void CColorations::CopyColorations(CColorations& source, uint8_t copyItems, long locationFilter)
{
    std::memcpy(_name, source._name, sizeof _name);
    _useComposite = source._useComposite;
    _useCompositeNext = source._useCompositeNext;
    _relativePath = source._relativePath;
    if (!copyItems)
        return;
    for (int i = 0, n = source.CountItems(); i < n; ++i) {
        CColoration* coloration = source.ItemAt(i);
        if (coloration && PassesLocation(coloration->GetLocation(), locationFilter))
            NewItem(coloration);
    }
}

void CColorations::ConcatColorations(CColorations& source)
{
    // A collection added to itself copies the colorations it held before.
    for (int i = 0, n = source.CountItems(); i < n; ++i)
        NewItem(source.ItemAt(i));
}

bool CColorations::CompColorations(CColorations& other)
{
    if (std::memcmp(_name, other._name, _name[0] + 1u) != 0 || _useComposite != other._useComposite ||
        !SamePathNoCase(_relativePath, other._relativePath) || CountItems() != other.CountItems())
        return false;
    for (int i = 0, n = CountItems(); i < n; ++i) {
        CColoration* mine = ItemAt(i);
        CColoration* theirs = other.ItemAt(i);
        if (!mine || !theirs || !(*mine == *theirs))
            return false;
    }
    return true;
}

CColoration* CColorations::NewItem(CColoration* source)
{
    if (!source)
        return nullptr;
    return UOwnedPointers::Append(*this, new CColoration(*source, this));
}

CColoration* CColorations::NewItem(int16_t colorSpace, const char* profile)
{
    return UOwnedPointers::Append(*this,
                                  new CColoration(GetMemoryController(), this, colorSpace, profile, &_relativePath));
}

void CColorations::DisposeItem(CColoration* coloration)
{
    UOwnedPointers::Dispose(*this, coloration);
}

CColoration* CColorations::ItemAt(int index)
{
    return UOwnedPointers::At<CColoration>(*this, index);
}

template <class Test> CColoration* CColorations::_after(CColoration* previous, Test test)
{
    const int start = previous ? FetchIndexOf(&previous) : CListIterator::kBeforeFirst;
    CLockedListIterator it(this, start < 0 ? CListIterator::kBeforeFirst : start);
    CColoration* coloration = nullptr;
    while (it.Next(&coloration))
        if (coloration && test(coloration))
            return coloration;
    return nullptr;
}

CColoration* CColorations::NextItem(CColoration* previous, long locationFilter)
{
    return _after(previous, [locationFilter](CColoration* c) { return PassesLocation(c->GetLocation(), locationFilter); });
}

CColoration* CColorations::SearchItem(const unsigned char* name, CColoration* previous)
{
    if (!name)
        return nullptr;
    return _after(previous, [name](CColoration* c) {
        unsigned char own[33];
        c->GetName(own);
        return own[0] == name[0] && std::memcmp(own + 1, name + 1, name[0]) == 0;
    });
}

int CColorations::CompareItems(int i, int j)
{
    const std::string a = sortKey(ItemAt(i));
    const std::string b = sortKey(ItemAt(j));
    return std::strcmp(a.c_str(), b.c_str());
}

void CColorations::SetMaskMode(long mode)
{
    CLockedListIterator it(this, CListIterator::kBeforeFirst);
    CColoration* coloration = nullptr;
    while (it.Next(&coloration))
        if (coloration)
            coloration->SetMaskMode(mode);
}

void CColorations::GetName(unsigned char* destination) const
{
    CopyPascal(destination, _name, 32);
}

void CColorations::SetName(const unsigned char* name)
{
    CopyPascal(_name, name, 32);
}

void CColorations::SetUseCompositeChannels(uint8_t use)
{
    _useComposite = use;
    _useCompositeNext = use;
}
