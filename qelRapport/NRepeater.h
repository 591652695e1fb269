#pragma once

// The lattice of tile copies of a repeat (NRepeater, whose maths are those of
// TRepeatGeometry with this library's rules), the walk over the pieces
// of the copies that fall into an area (NRepeaterIterator), and the repeat
// handle behind the exported walk (NRapport).
//
// Copy (c, r), c the column and r the row, has its top-left corner at
// (originH + c x hOffsetH + r x vOffsetH, originV + c x hOffsetV + r x
// vOffsetV), corrected every nRepeatsHMod columns (nRepeatsVMod rows) so that
// a fractional drop comes back in line after its denominator. All values are
// pixels; a walk scales them by its zoom.

#include "URepeatGeometry.h"
#include "qelRapport.h"

namespace qelrapport {

class NRepeaterIterator;

class NRepeater {
public:
    // Every field 0.
    NRepeater() = default;
    // Copies of h x v side by side, unlimited on every side.
    NRepeater(int h, int v);
    // The lattice of a tile record with the gap (v down, h across) between copies.
    NRepeater(const qelTypes::TVRapportInfo& record, Point gap);
    virtual ~NRepeater() = default;

    virtual void SetRapport(const qelTypes::TVRapportInfo& record, Point gap);

    // With rescale, the steps along that axis scale with the size.
    virtual void SetSizeH(int n, bool rescale);
    virtual int GetSizeH() const { return _g.sizeH; }
    virtual void SetSizeV(int n, bool rescale);
    virtual int GetSizeV() const { return _g.sizeV; }
    virtual void SetOriginH(int n) { _g.originH = n; }
    virtual int GetOriginH() const { return _g.originH; }
    virtual void SetOriginV(int n) { _g.originV = n; }
    virtual int GetOriginV() const { return _g.originV; }
    // Copy limits on each side of copy (0, 0); -1 unlimited.
    virtual void SetNRepeatsLeft(int n) { _g.nRepeatsLeft = n; }
    virtual int GetNRepeatsLeft() const { return _g.nRepeatsLeft; }
    virtual void SetNRepeatsTop(int n) { _g.nRepeatsTop = n; }
    virtual int GetNRepeatsTop() const { return _g.nRepeatsTop; }
    virtual void SetNRepeatsRight(int n) { _g.nRepeatsRight = n; }
    virtual int GetNRepeatsRight() const { return _g.nRepeatsRight; }
    virtual void SetNRepeatsBot(int n) { _g.nRepeatsBot = n; }
    virtual int GetNRepeatsBot() const { return _g.nRepeatsBot; }
    // Lengths of the column and row cycles (0 none).
    virtual void SetNRepeatsHMod(int n) { _g.nRepeatsHMod = n; }
    virtual int GetNRepeatsHMod() const { return _g.nRepeatsHMod; }
    virtual void SetNRepeatsVMod(int n) { _g.nRepeatsVMod = n; }
    virtual int GetNRepeatsVMod() const { return _g.nRepeatsVMod; }
    // The step to the copy one column to the right, and its cycle correction.
    virtual void SetHOffsetH(int n) { _g.hOffsetH = n; }
    virtual int GetHOffsetH() const { return _g.hOffsetH; }
    virtual void SetHOffsetV(int n) { _g.hOffsetV = n; }
    virtual int GetHOffsetV() const { return _g.hOffsetV; }
    virtual void SetHOffsetVMod(int n) { _g.hOffsetVMod = n; }
    virtual int GetHOffsetVMod() const { return _g.hOffsetVMod; }
    // The step to the copy one row down, and its cycle correction.
    virtual void SetVOffsetH(int n) { _g.vOffsetH = n; }
    virtual int GetVOffsetH() const { return _g.vOffsetH; }
    virtual void SetVOffsetV(int n) { _g.vOffsetV = n; }
    virtual int GetVOffsetV() const { return _g.vOffsetV; }
    virtual void SetVOffsetHMod(int n) { _g.vOffsetHMod = n; }
    virtual int GetVOffsetHMod() const { return _g.vOffsetHMod; }
    // Where a walk starts: 0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right.
    virtual void SetDirection(int n) { _g.direction = n; }
    virtual int GetDirection() const { return _g.direction; }

    virtual void InitRepeater(int sizeH, int sizeV, int originH, int originV, int hOffsetH, int hOffsetV,
                              int hOffsetVMod, int vOffsetH, int vOffsetV, int vOffsetHMod, int nRepeatsLeft,
                              int nRepeatsTop, int nRepeatsRight, int nRepeatsBot, int nRepeatsHMod,
                              int hModNumerator, int nRepeatsVMod, int vModNumerator, int direction);

private:
    friend class NRepeaterIterator;

    qelrapport::TRepeatGeometry _g;
};

// The walk over the non-empty pieces of the copies in an area: each piece's
// source inside the tile and its destination in the lattice's space. The
// walk goes along the columns from the lattice's starting corner (direction
// 0: down each column, then one column to the right).
class NRepeaterIterator {
public:
    explicit NRepeaterIterator(const NRepeater* lattice) : _lattice(lattice) {}
    virtual ~NRepeaterIterator() = default;

    // The top-left corner of copy (column, row) and the copy holding a point,
    // with the cycle steps of numerator 1.
    virtual void CalculateRepeatPosition(long& h, long& v, long column, long row, double zoom) const;
    virtual void CalculateRepeatIndex(double x, double y, long& column, long& row, double zoom) const;
    // The copy holding a point for explicit scaled lattice values.
    static void CalculateRepeatIndex(double x, double y, long& column, long& row, double oH, double oV,
                                     double hH, double hV, double vH, double vV, double modHV, double modVH,
                                     int nHMod, int nVMod);

    // Starts the walk over the area; false when it meets no copy.
    virtual bool InitVRectRepeatIterator(const qelTypes::VRect& area, qelTypes::VRect& source,
                                         qelTypes::VRect& destination, double zoom);
    virtual bool NextVRectRepeatIterator(qelTypes::VRect& source, qelTypes::VRect& destination);

    // The copies the current walk has visited, those that met the area and
    // those that did not: what the walk costs.
    long Steps() const { return _steps; }

private:
    struct Scaled {
        long sH, sV, oH, oV, hH, hV, vH, vV;
    };
    Scaled _scale(double zoom) const;
    void _place(const Scaled& s, long modHV, long modVH, long column, long row, long& h, long& v) const;
    void _position(long column, long row, long& h, long& v) const;
    bool _cut(qelTypes::VRect& source, qelTypes::VRect& destination) const;

    const NRepeater* _lattice;
    qelTypes::VRect _area{};
    Scaled _s{};
    long _modHV = 0, _modVH = 0;
    long _firstColumn = 0, _lastColumn = 0, _firstRow = 0, _lastRow = 0;
    long _column = 0, _row = 0;
    long _columnsLeft = 0, _rowsLeft = 0;
    long _atH = 0, _atV = 0, _topH = 0, _topV = 0;
    long _steps = 0;
};

// The repeat handle: the thirteen parameters of qelRapp_InitRapportEx, the
// tile record made from them, its lattice and one walk at a time.
class NRapport {
public:
    explicit NRapport(const int parameters[13]);
    virtual ~NRapport();

    // Starts a walk over the area moved by the offsets; the first piece.
    virtual bool InitRepeater(int x, int y, int width, int height, int* sx, int* sy, int* sw, int* sh,
                              int* dx, int* dy, int* dw, int* dh);
    virtual bool GetNextVRect(int* sx, int* sy, int* sw, int* sh, int* dx, int* dy, int* dw, int* dh);
    // The tile pieces a rectangle of the plane shows; the piece mask.
    virtual int CalculateSrc4VRects(const qelTypes::VRect& rectangle, qelTypes::VRect sources[4]);
    virtual void Done() {}
    virtual void InitRapport();

private:
    int _parameters[13];
    NRepeater _repeater;
    qelTypes::TVRapportInfo _record{};
    NRepeaterIterator* _iterator = nullptr;
};

} // namespace qelrapport
