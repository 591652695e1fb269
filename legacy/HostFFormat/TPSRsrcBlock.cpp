/*
 * Reads and writes the big-endian fields of a resource block and steps through a sequence of them.
 * Parse checks one block against the bytes left, Next uses it to advance, and a matcher picks the
 * wanted block from those the walker yields.
 */
#include "TPSRsrcBlock.h"

#include <cstring>

uint32_t PSRsrcGet32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void PSRsrcPut32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

void PSRsrcPut16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

bool TPSRsrcBlock::HasType(const uint8_t* sequence, uint32_t type) const
{
    return dataLength >= 4 && PSRsrcGet32(sequence + dataOffset) == type;
}

bool TPSRsrcWalker::Parse(const uint8_t* sequence, uint32_t length, uint32_t offset, TPSRsrcBlock& block)
{
    if (!sequence || offset > length)
        return false;
    const uint64_t remaining = length - offset;
    const uint8_t* p = sequence + offset;
    // Signature, identifier and the name's length byte.
    if (remaining < 7 || std::memcmp(p, "8BIM", 4) != 0)
        return false;
    const uint32_t nameLength = p[6];
    // An empty name is the two bytes 0, 0; otherwise the field is padded to even.
    const uint32_t nameField = nameLength + 1 + ((nameLength & 1) ? 0 : 1);
    if (remaining < uint64_t(6) + nameField + 4)
        return false;
    // The length comes from the data and may be near 4 GB, so the next check adds in 64 bits.
    const uint32_t n = PSRsrcGet32(p + 6 + nameField);
    if (remaining < uint64_t(10) + nameField + n)
        return false;
    block.identifier = int16_t(uint16_t(p[4] << 8 | p[5]));
    block.offset = offset;
    block.nameOffset = offset + 6;
    block.dataLength = n;
    block.dataOffset = offset + 10 + nameField;
    block.blockLength = 10 + nameField + n;
    return true;
}

TPSRsrcWalker::EStep TPSRsrcWalker::Next(TPSRsrcBlock& block)
{
    // Missing a signature ends the walk normally; a signature whose block does not fit is
    // malformed.
    if (_position >= _length || _length - _position < 4 || std::memcmp(_bytes + _position, "8BIM", 4) != 0)
        return kEnd;
    if (!Parse(_bytes, _length, _position, block))
        return kMalformed;
    _position += block.blockLength;
    // Handles both layouts: '8' starts the next signature, while another byte is stepped over as
    // padding.
    if (_position < _length && _bytes[_position] != '8')
        ++_position;
    return kBlock;
}

bool TPSRsrcMatcher::Matches(const uint8_t* sequence, const TPSRsrcBlock& block)
{
    if (_type == kStandardType)
        return block.identifier == int16_t(_wanted);
    if (!block.HasType(sequence, _type))
        return false;
    // Counts matches across calls, so blocks must be offered in order, once each.
    return ++_seen == _wanted;
}
