/*
 * Builds and compares the keys of shared rectangles. Names pass through SetName both when a key is
 * built and when a request is compared, so both sides follow the same length rule. Equality is the
 * identifier plus SameRequest, which relies on SameMap for the channels.
 */
#include "TImageRectSharedItem.h"

#include <cstring>

TImageRectSharedKey::TImageRectSharedKey(uint32_t id, const qelTypes::VRect& r, const qelTypes::TChannelMap& m,
                                         int64_t v, double rt, const char* n)
    : identifier(id), rect(r), map(m), value(v), rate(rt)
{
    SetName(n);
}

void TImageRectSharedKey::SetName(const char* text)
{
    std::memset(name, 0, sizeof name);
    // 256 characters and the zero just fit; null or 257 characters leave the name empty.
    if (text && std::strlen(text) < kNameSize)
        std::strcpy(name, text);
}

bool TImageRectSharedKey::SameMap(const qelTypes::TChannelMap& a, const qelTypes::TChannelMap& b)
{
    return a.mode == b.mode && a.composite == b.composite && a.transparency == b.transparency &&
           a.groups[0] == b.groups[0] && a.groups[1] == b.groups[1] && a.groups[2] == b.groups[2] &&
           a.extra == b.extra && a.further == b.further && std::memcmp(a.reserved, b.reserved, sizeof a.reserved) == 0;
}

bool TImageRectSharedKey::SameRequest(const qelTypes::VRect& r, const qelTypes::TChannelMap& m, int64_t v,
                                      double rt, const char* n) const
{
    // A null or overlong name thus matches a key whose name is empty.
    TImageRectSharedKey other;
    other.SetName(n);
    return rect.top == r.top && rect.left == r.left && rect.bottom == r.bottom && rect.right == r.right &&
           SameMap(map, m) && value == v && rate == rt && std::strcmp(name, other.name) == 0;
}

bool TImageRectSharedKey::operator==(const TImageRectSharedKey& other) const
{
    return identifier == other.identifier && SameRequest(other.rect, other.map, other.value, other.rate, other.name);
}
