#pragma once

// CLumetraFilter: paints one simulation panel into a block of the preview.
// Each sector of the panel's model grid (a quadrilateral on the photograph)
// is matched with the same sector of its texture grid; every destination
// pixel whose centre lies in the model sector finds its point of the fill
// through a perspective construction on the sector's edges, takes the
// fill's colour there (texture, flat colour or checker), is shaded by the
// photograph through the tone table and blended in under the panel's mask.
//
// The record (TLumetraFilterData) is copied whole by SetFilterData. Filter
// answers 0, or -108 for a record whose blocks do not cover what it would
// read (a mask, shadows or source block smaller than the destination, a
// fill image smaller than its repeat tile or with fewer planes than its
// mode); nothing is written then. Documents of other than 1, 3 or 4
// channels are left untouched.
//
// Not parallel: the sector's edges, the pixel's lines and the vanishing
// points live in the object for the call.

#include "CImageFilter.h"
#include "TLumetraFilterData.h"

#include <memory>

class CLine;
class CSegment;

class CLumetraFilter : public CImageFilter {
public:
    static constexpr int16_t kRefused = -108;

    CLumetraFilter();
    ~CLumetraFilter() override;

    void SetFilterData(char* data) override;
    char* GetFilterDataAddr() override;
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;
    bool IsParallelFilter() override { return false; }

    const TLumetraFilterData& Data() const { return _data; }

private:
    struct TCall;
    void _paintSector(const TCall& call, int i, int j);

    TLumetraFilterData _data{};
    std::unique_ptr<CSegment> _left, _right, _top, _bottom;
    std::unique_ptr<CLine> _across, _down;
    bool _leftRightMeet = false, _topBottomMeet = false;
    double _i1x = 0, _i1y = 0, _i2x = 0, _i2y = 0;
};
