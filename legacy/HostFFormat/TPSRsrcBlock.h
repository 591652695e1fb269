#pragma once

// One image resource block ("8BIM" blocks, big-endian) as every reader of a
// block sequence walks it:
//
//   4  signature "8BIM"
//   2  identifier (signed 16-bit)
//   2+ name: a length byte and the characters, plus a zero byte when the
//      length is even (an empty name is 0, 0), so the field is even
//   4  data length n
//   n  data; for the system's own resources the four-character type first
//
// A sequence ends at its length or at the first position that does not
// begin with the signature. After a block, a byte other than the character
// 8 is a pad byte and is skipped, so sequences with pad bytes (every block
// at an even offset) and without them read alike.
//
// A block counts only when its header, name field and data lie within what
// remains of the sequence; a block that runs past the end makes the
// sequence malformed.

#include <cstdint>

struct TPSRsrcBlock {
    int16_t identifier = 0;
    uint32_t offset = 0;      // of the signature, from the sequence's start
    uint32_t nameOffset = 0;  // of the name's length byte
    uint32_t dataLength = 0;  // n
    uint32_t dataOffset = 0;  // of the data
    uint32_t blockLength = 0; // header, name field and data; no pad byte

    // Whether the data begins with the four-character type (as big-endian bytes).
    bool HasType(const uint8_t* sequence, uint32_t type) const;
    // The block's length rounded up to even.
    uint32_t EvenLength() const { return blockLength + (blockLength & 1); }
};

class TPSRsrcWalker {
public:
    enum EStep { kBlock, kEnd, kMalformed };

    TPSRsrcWalker(const uint8_t* sequence, uint32_t length) : _bytes(sequence), _length(sequence ? length : 0) {}

    // The next block; kEnd at the sequence's end or at a position without the
    // signature, kMalformed for a block that does not fit.
    EStep Next(TPSRsrcBlock& block);
    // Where the walk stands: after the last block read (and its pad byte).
    uint32_t Position() const { return _position; }
    // Whether the walk stopped at a position that is not the sequence's end.
    bool StoppedEarly() const { return _position < _length; }

    // Parses the block at an offset; false when it does not fit (or has no signature).
    static bool Parse(const uint8_t* sequence, uint32_t length, uint32_t offset, TPSRsrcBlock& block);

private:
    const uint8_t* _bytes;
    uint32_t _length;
    uint32_t _position = 0;
};

// Which block a request means: for '8BIM' the block with the identifier;
// for any other type the n-th block (from 1) whose data begins with the type.
class TPSRsrcMatcher {
public:
    static constexpr uint32_t kStandardType = 0x3842494D; // '8BIM'

    TPSRsrcMatcher(uint32_t type, int32_t identifierOrNumber) : _type(type), _wanted(identifierOrNumber) {}
    bool Matches(const uint8_t* sequence, const TPSRsrcBlock& block);

private:
    uint32_t _type;
    int32_t _wanted;
    int32_t _seen = 0;
};

// Big-endian helpers of the block format.
uint32_t PSRsrcGet32(const uint8_t* p);
void PSRsrcPut32(uint8_t* p, uint32_t v);
void PSRsrcPut16(uint8_t* p, uint16_t v);
