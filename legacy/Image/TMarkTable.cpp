/*
 * Keeps mark bits in a CArray of 32-bit words. Test copies a single word out, while Change first
 * grows the table if needed and then edits the words in place under a lock.
 */
#include "TMarkTable.h"

#include "CArray.h"

#include <climits>
#include <cstring>

TMarkTable::TMarkTable(CMemoryController* controller, int words)
    : _words(std::make_unique<CArray>(controller, words > 0 ? words : 0, unsigned(sizeof(uint32_t))))
{
    if (_words->GetSize() == 0)
        return;
    CLockedArray locked(_words.get());
    if (char* at = _words->GetItemPtr(0))
        std::memset(at, 0, size_t(_words->GetSize()) * sizeof(uint32_t));
}

TMarkTable::~TMarkTable() = default;

int TMarkTable::Words() const
{
    return _words->GetSize();
}

bool TMarkTable::Test(int index, uint64_t bits) const
{
    uint32_t word = 0;
    if (index < 0 || index >= _words->GetSize() || !_words->GetItem(index, reinterpret_cast<char*>(&word)))
        return false;
    return (word & static_cast<uint32_t>(bits)) != 0;
}

int TMarkTable::Change(int index, uint64_t bits, bool set, int items)
{
    const int old = _words->GetSize();
    // Growing comes before the lock and pointer below, so they refer to the resized storage. With
    // 3 old words and 5 items, the 8 bytes from word 3 on are cleared.
    if (old < items) {
        if (_words->Resize(items, sizeof(uint32_t)) != 0)
            return 0;
        CLockedArray locked(_words.get());
        std::memset(_words->GetItemPtr(old), 0, size_t(items - old) * sizeof(uint32_t));
    }
    const auto mask = static_cast<uint32_t>(bits);
    const int count = _words->GetSize();
    if (count == 0)
        return 0;
    CLockedArray locked(_words.get());
    auto* words = reinterpret_cast<uint32_t*>(_words->GetItemPtr(0));
    // With bits 3, setting skips a word that already holds 1, so it stays 1 and is not counted;
    // clearing changes it to 0 and counts it.
    if (index == INT_MAX) {
        int changed = 0;
        for (int i = 0; i < count; ++i)
            if (set ? (words[i] & mask) == 0 : (words[i] & mask) != 0) {
                words[i] = set ? words[i] | mask : words[i] & ~mask;
                ++changed;
            }
        return changed;
    }
    if (index < 0 || index >= count)
        return 0;
    words[index] = set ? words[index] | mask : words[index] & ~mask;
    return 1;
}
