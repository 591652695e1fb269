#pragma once

// CBitMap2D: a two-dimensional map of bits over a CArray2D of 32-bit words.
// A row of w bits holds ceil(w / 32) words, so the array's column count is
// the number of words per row. Bit b of a row lives in word b / 32 under the
// mask 0x80000000 >> (b mod 32): the first bit of a word is its top bit.
// Bits between the width and the end of a row's last word are addressable.
//
// The stream is the array's (words in native byte order); the width in bits
// is not stored, so a loaded map keeps the width it had. Only streams of
// 4-byte items are taken (or an empty one), so every word addressed lies in
// the block.
#include "CArray2D.h"

class CBitMap2D : public CArray2D {
public:
    static constexpr unsigned int kWordSize = 4;

    explicit CBitMap2D(CMemoryController* controller);
    CBitMap2D(CMemoryController* controller, int rows, int bits);
    CBitMap2D(CBitMap2D& source);
    ~CBitMap2D() override;

    // Rows and the width in bits.
    void GetSize(int* rows, int* bits) override;
    // Disabled on a bit map: changes nothing and answers 1.
    int16_t Resize(int rows, int columns, unsigned int itemSize, unsigned char keep) override;
    int16_t LoadFromStream(const char* source, long length) override;

    virtual CBitMap2D& operator=(CBitMap2D& source);
    // Rows and width in bits, keeping the bits of the common area. A
    // negative width is refused with -108.
    virtual int16_t Resize(int rows, int bits);
    // Every word all ones when the value is not 0, else all zeros.
    virtual void Fill(unsigned char value);
    virtual bool SetBit(int row, int bit, unsigned char value);
    virtual bool GetBit(int row, int bit);

    using CArray2D::Fill;
    using CArray2D::operator=;

private:
    // The word holding the bit, null when outside the map or not locked.
    uint32_t* _word(int row, int bit);
    static int64_t _wordsFor(int bits) { return (static_cast<int64_t>(bits) + 31) / 32; }

    int32_t _bits = 0;
};
