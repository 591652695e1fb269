#pragma once

// CRepeater: the geometry of a repeat (rapport) in whole pixels (its maths
// are those of qelrapport::TRepeatGeometry, with this class's rules): the tile's
// size, the position of tile (0, 0), the displacement from one column to the
// next (HOffsetH, HOffsetV) and from one row to the next (VOffsetH,
// VOffsetV), the modulo steps of fractional drops and bricks, the order in
// which tiles are visited and how many tiles lie on each side of tile
// (0, 0) (-1: as many as a destination needs).
//
// A column modulo (NRepeatsHMod columns, numerator a) makes the shifts of an
// a/b drop add up to whole tiles over b columns; a row modulo does the same
// for a brick. The numerators come only from InitRepeater and SetRapport and
// are not streamed.
//
// Stream: 72 bytes, big-endian: the version 0x00010000, then the seventeen
// streamed fields as signed 32-bit integers (SizeH, SizeV, OriginH, OriginV,
// HOffsetH, HOffsetV, HOffsetVMod, VOffsetH, VOffsetV, VOffsetHMod,
// Direction, NRepeatsLeft, NRepeatsTop, NRepeatsRight, NRepeatsBot,
// NRepeatsHMod, NRepeatsVMod). The version is not checked on reading.

#include "URepeatGeometry.h"
#include "qelRapport.h"
#include "qelTypes.h"

#include <cstdint>

class CRepeater {
public:
    static constexpr uint32_t kStreamVersion = 0x00010000;
    static constexpr uint32_t kStreamSize = 72;
    static constexpr int16_t kStreamTooShort = -39;
    static constexpr int16_t kBadGeometry = -50;

    // Every field 0.
    CRepeater();
    // A w x h tile repeated edge to edge, as many times as needed.
    CRepeater(int32_t w, int32_t h);
    // SetRapport with the record and the spacing (v, h); a refused record
    // leaves every field 0.
    CRepeater(const qelTypes::TVRapportInfo& rapport, const qelTypes::VPoint& spacing);
    virtual ~CRepeater();

    // The geometry of a repeat-tile record laid out with the spacing (v, h):
    // 0, or -50 (nothing changed) when the tile's width or height plus its
    // spacing is 0 or less, which leaves no step from tile to tile.
    virtual int16_t SetRapport(const qelTypes::TVRapportInfo& rapport, const qelTypes::VPoint& spacing);
    // With rescale, the horizontal offsets follow the new width
    // (new / old, truncated); a width of 0 gives nothing to rescale from.
    virtual void SetSizeH(int32_t width, bool rescale);
    virtual int32_t GetSizeH() const { return _g.sizeH; }
    virtual void SetSizeV(int32_t height, bool rescale);
    virtual int32_t GetSizeV() const { return _g.sizeV; }
    virtual void SetOriginH(int32_t v) { _g.originH = v; }
    virtual int32_t GetOriginH() const { return _g.originH; }
    virtual void SetOriginV(int32_t v) { _g.originV = v; }
    virtual int32_t GetOriginV() const { return _g.originV; }
    virtual void SetNRepeatsLeft(int32_t v) { _g.nRepeatsLeft = v; }
    virtual int32_t GetNRepeatsLeft() const { return _g.nRepeatsLeft; }
    virtual void SetNRepeatsTop(int32_t v) { _g.nRepeatsTop = v; }
    virtual int32_t GetNRepeatsTop() const { return _g.nRepeatsTop; }
    virtual void SetNRepeatsRight(int32_t v) { _g.nRepeatsRight = v; }
    virtual int32_t GetNRepeatsRight() const { return _g.nRepeatsRight; }
    virtual void SetNRepeatsBot(int32_t v) { _g.nRepeatsBot = v; }
    virtual int32_t GetNRepeatsBot() const { return _g.nRepeatsBot; }
    virtual void SetNRepeatsHMod(int32_t v) { _g.nRepeatsHMod = v; }
    virtual int32_t GetNRepeatsHMod() const { return _g.nRepeatsHMod; }
    virtual void SetNRepeatsVMod(int32_t v) { _g.nRepeatsVMod = v; }
    virtual int32_t GetNRepeatsVMod() const { return _g.nRepeatsVMod; }
    virtual void SetHOffsetH(int32_t v) { _g.hOffsetH = v; }
    virtual int32_t GetHOffsetH() const { return _g.hOffsetH; }
    virtual void SetHOffsetV(int32_t v) { _g.hOffsetV = v; }
    virtual int32_t GetHOffsetV() const { return _g.hOffsetV; }
    virtual void SetHOffsetVMod(int32_t v) { _g.hOffsetVMod = v; }
    virtual int32_t GetHOffsetVMod() const { return _g.hOffsetVMod; }
    virtual void SetVOffsetH(int32_t v) { _g.vOffsetH = v; }
    virtual int32_t GetVOffsetH() const { return _g.vOffsetH; }
    virtual void SetVOffsetV(int32_t v) { _g.vOffsetV = v; }
    virtual int32_t GetVOffsetV() const { return _g.vOffsetV; }
    virtual void SetVOffsetHMod(int32_t v) { _g.vOffsetHMod = v; }
    virtual int32_t GetVOffsetHMod() const { return _g.vOffsetHMod; }
    // 0 to 3: columns left to right or right to left, rows top to bottom or
    // bottom to top (see CRepeaterIterator).
    virtual void SetDirection(int32_t v) { _g.direction = v; }
    virtual int32_t GetDirection() const { return _g.direction; }

    virtual uint32_t GetStreamSize() const { return kStreamSize; }
    // Writes GetStreamSize() bytes; 0.
    virtual int16_t SaveToStream(char* destination) const;
    // 0, or -39 (nothing changed) for a stream shorter than 72 bytes.
    virtual int16_t LoadFromStream(const char* source, long length);

    virtual void InitRepeater(int32_t sizeH, int32_t sizeV, int32_t originH, int32_t originV,
                              int32_t hOffsetH, int32_t hOffsetV, int32_t hOffsetVMod, int32_t vOffsetH,
                              int32_t vOffsetV, int32_t vOffsetHMod, int32_t nRepeatsLeft,
                              int32_t nRepeatsTop, int32_t nRepeatsRight, int32_t nRepeatsBot,
                              int32_t nRepeatsHMod, int32_t columnNumerator, int32_t nRepeatsVMod,
                              int32_t rowNumerator, int32_t direction);

    int32_t GetColumnNumerator() const { return _g.hModNumerator; }
    int32_t GetRowNumerator() const { return _g.vModNumerator; }

private:
    // The streamed fields in their order, with the column and row modulo
    // numerators (hModNumerator, vModNumerator) between them.
    qelrapport::TRepeatGeometry _g;
};
