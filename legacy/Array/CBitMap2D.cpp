#include "CBitMap2D.h"

CBitMap2D::CBitMap2D(CMemoryController* controller) : CArray2D(controller)
{
    InitArray(controller, kWordSize);
}

CBitMap2D::CBitMap2D(CMemoryController* controller, int rows, int bits)
    : CArray2D(controller, rows, bits < 0 ? 0 : static_cast<int>(_wordsFor(bits)), kWordSize),
      _bits(bits < 0 ? 0 : bits)
{
}

CBitMap2D::CBitMap2D(CBitMap2D& source) : CArray2D(source), _bits(source._bits) {}

CBitMap2D::~CBitMap2D() = default;

void CBitMap2D::GetSize(int* rows, int* bits)
{
    int columns = 0;
    CArray2D::GetSize(rows, &columns);
    *bits = _bits;
}

int16_t CBitMap2D::Resize(int, int, unsigned int, unsigned char)
{
    return 1;
}

int16_t CBitMap2D::LoadFromStream(const char* source, long length)
{
    int rows = 0, columns = 0;
    unsigned int itemSize = 0;
    if (!ReadStreamHeader(source, length, rows, columns, itemSize))
        return kBadStream;
    const bool empty = rows == 0 || columns == 0;
    if (itemSize != kWordSize && !(empty && itemSize == 0))
        return kBadStream;
    return CArray2D::LoadFromStream(source, length);
}

CBitMap2D& CBitMap2D::operator=(CBitMap2D& source)
{
    if (&source == this || IsLocked())
        return *this;
    CArray2D::operator=(source);
    _bits = source._bits;
    return *this;
}

int16_t CBitMap2D::Resize(int rows, int bits)
{
    if (bits < 0)
        return kNoRoom;
    const int words = static_cast<int>(_wordsFor(bits));
    const int16_t code = CArray2D::Resize(rows, words, kWordSize, 1);
    if (code != 0)
        return code;
    // A non-empty map given no rows or no bits is left as it was; the width
    // follows the words only when the array took the new shape.
    int nowRows = 0, nowColumns = 0;
    CArray2D::GetSize(&nowRows, &nowColumns);
    if (nowRows == rows && nowColumns == words)
        _bits = bits;
    return 0;
}

void CBitMap2D::Fill(unsigned char value)
{
    uint32_t word = value ? 0xFFFFFFFFu : 0u;
    if (GetItemSize() == kWordSize)
        CArray2D::Fill(reinterpret_cast<char*>(&word));
}

uint32_t* CBitMap2D::_word(int row, int bit)
{
    int rows = 0, columns = 0;
    CArray2D::GetSize(&rows, &columns);
    if (row < 0 || row >= rows || GetItemSize() != kWordSize)
        return nullptr;
    // Taken unsigned, so a negative bit lands far beyond the row.
    const unsigned int word = static_cast<unsigned int>(bit) / 32u;
    if (word >= static_cast<unsigned int>(columns))
        return nullptr;
    return reinterpret_cast<uint32_t*>(GetItemPtr(row, static_cast<int>(word)));
}

bool CBitMap2D::SetBit(int row, int bit, unsigned char value)
{
    CLockedArray2D hold(this);
    uint32_t* word = _word(row, bit);
    if (!word)
        return false;
    const uint32_t mask = 0x80000000u >> (static_cast<unsigned int>(bit) % 32u);
    if (value)
        *word |= mask;
    else
        *word &= ~mask;
    return true;
}

bool CBitMap2D::GetBit(int row, int bit)
{
    CLockedArray2D hold(this);
    const uint32_t* word = _word(row, bit);
    if (!word)
        return false;
    return (*word & (0x80000000u >> (static_cast<unsigned int>(bit) % 32u))) != 0;
}
