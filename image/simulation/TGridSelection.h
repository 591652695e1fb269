#pragma once

// What the two selection grids (NGridSelection over NGrid, NFGridSelection
// over NFGrid) add to their grid, written once: one selection flag a point
// (0 not selected; SelectAllPoints writes 1), kept in row-major order.
//
// Every operation here that creates or resizes the grid also resizes the
// flags to the grid's counts and clears them, so points and flags keep the
// same counts; points moved through the grid's own operations keep their
// flags.
//
// Stream: the grid's stream, then the flags' rows, columns and element size
// 1 as big-endian 32-bit integers, then one byte a flag, row-major.

#include "NArray2D.h"
#include "TGridTraits.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace qelgrid {

template <typename Grid, typename Traits> class TGridSelection : public Grid {
public:
    using Pt = typename Traits::Pt;
    using Bounds = typename Traits::Bounds;
    using FlagArray = NArray2D<unsigned char>;

    TGridSelection() { TGridSelection::InitGridSelection(); }
    TGridSelection(const TGridSelection& other) : Grid(other), _flags(other._flags) {}
    ~TGridSelection() override { TGridSelection::DisposeGridSelection(); }

    using Grid::Create;
    // The grid's Create, then the flags cleared to the new counts.
    bool Create(Pt p1, Pt p2, Pt p3, Pt p4) override { return Grid::Create(p1, p2, p3, p4) && Balance(0); }
    bool Create(Pt p1, Pt p2, Pt p3, Pt p4, int rows, int cols) override
    {
        return Grid::Create(p1, p2, p3, p4, rows, cols) && Balance(0);
    }
    bool Create(Bounds r, int rows, int cols) override { return Grid::Create(r, rows, cols) && Balance(0); }

    // The grid's operation; on success the flags are cleared to the new
    // counts, on failure points and flags stay as they were.
    bool MultiplyRows() override { return Grid::MultiplyRows() && Balance(0); }
    bool DivideRows() override { return Grid::DivideRows() && Balance(0); }
    bool MultiplyColumns() override { return Grid::MultiplyColumns() && Balance(0); }
    bool DivideColumns() override { return Grid::DivideColumns() && Balance(0); }
    bool SetNumOfPoints(int rows, int cols) override
    {
        return Grid::SetNumOfPoints(rows, cols) && Balance(0);
    }

    // The first flag (not the first point), null when empty.
    void* Lock() override { return _flags.Data(); }

    size_t GetStreamSize() const override { return Grid::GetStreamSize() + kStreamHeader + _flags.Count(); }

    int SaveToStream(char* out) const override
    {
        const int result = Grid::SaveToStream(out);
        if (result != 0)
            return result;
        auto* bytes = reinterpret_cast<unsigned char*>(out) + Grid::GetStreamSize();
        WriteStreamHeader(bytes, _flags.Rows(), _flags.Columns(), 1);
        if (_flags.Count())
            std::memcpy(bytes + kStreamHeader, _flags.Data(), _flags.Count());
        return 0;
    }

    // Points and flags from `length` bytes: 0, or -1 with both unchanged
    // when either block is refused by the grid's rules (the flags' element
    // size must be 1) or the flag counts are not the grid's.
    int LoadFromStream(const char* in, size_t length) override
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(in);
        TStreamBlock points, flags;
        if (!ReadStreamBlock(bytes, length, Traits::kElementSize, &points) ||
            !ReadStreamBlock(bytes + points.size, length - points.size, 1, &flags) ||
            flags.rows != points.rows || flags.columns != points.columns)
            return -1;
        const int result = Grid::LoadFromStream(in, points.size);
        if (result != 0)
            return result;
        _flags.Reset(flags.rows, flags.columns);
        if (_flags.Count())
            std::memcpy(_flags.Data(), bytes + points.size + kStreamHeader, _flags.Count());
        return 0;
    }

    virtual bool SelectAllPoints() { return _fill(1); }
    virtual bool DeselectAllPoints() { return _fill(0); }
    virtual bool ExistSelection() const
    {
        return std::any_of(_flags.Data(), _flags.Data() + _flags.Count(),
                           [](unsigned char f) { return f != 0; });
    }
    virtual bool ChangeSelectionPoint(int row, int col, unsigned char value)
    {
        if (!_flags.Contains(row, col))
            return false;
        _flags(row, col) = value;
        return true;
    }
    virtual unsigned char IsSelectedPoint(int row, int col) const
    {
        return _flags.Contains(row, col) ? _flags(row, col) : 0;
    }

    // Pastes the selected points of `other` so that its first selected
    // point (row-major) lands on this grid's first selected point, cell
    // positions and shape kept: from other's first selected row and column
    // on, each selected point is moved by the difference of the two first
    // points and written where this grid has that position. The flags of
    // neither grid change. False when either grid has no selection.
    virtual bool ReplaceSelectedPtFromGrid(const TGridSelection& other)
    {
        int g = 0, e = 0, r = 0, h = 0;
        Pt a{}, b{};
        if (!_firstSelected(*this, &g, &e, &a) || !_firstSelected(other, &r, &h, &b))
            return false;
        const auto& mine = this->_points;
        const auto& theirs = other._points;
        for (int k = r; k < other._flags.Rows(); ++k)
            for (int w = h; w < other._flags.Columns(); ++w) {
                const int tr = g + k - r, tc = e + w - h;
                if (!other._flags(k, w) || !theirs.Contains(k, w) || !mine.Contains(tr, tc))
                    continue;
                const Pt p = theirs(k, w);
                this->_points(tr, tc) = Pt{Traits::Move(p.v, a.v, b.v), Traits::Move(p.h, a.h, b.h)};
            }
        return true;
    }

    // The bounding rectangle of every selected point together with its
    // neighbours (the rows and columns one before and one after, where they
    // exist); the grid's empty rectangle with nothing selected.
    virtual void RectSelection(Bounds* rect) const
    {
        *rect = TGridCore<Traits>::Bound([&](auto visit) {
            for (int i = 0; i < _flags.Rows(); ++i)
                for (int j = 0; j < _flags.Columns(); ++j) {
                    if (!_flags(i, j))
                        continue;
                    for (int di = -1; di <= 1; ++di)
                        for (int dj = -1; dj <= 1; ++dj)
                            if (this->_points.Contains(i + di, j + dj))
                                visit(this->_points(i + di, j + dj));
                }
        });
    }

    // The flags resized to the grid's counts, then all set (select non-zero)
    // or all cleared; true.
    virtual bool Balance(unsigned char select)
    {
        _flags.Resize(this->_points.Rows(), this->_points.Columns());
        return _fill(select ? 1 : 0);
    }

    virtual void InitGridSelection() { _flags = FlagArray(); }
    virtual void DisposeGridSelection() { _flags = FlagArray(); }

    const FlagArray& Flags() const { return _flags; }

protected:
    void _copySelection(const TGridSelection& other)
    {
        this->CopyGrid(other);
        _flags = other._flags;
    }

    FlagArray _flags;

private:
    bool _fill(unsigned char value)
    {
        std::fill_n(_flags.Data(), _flags.Count(), value);
        return true;
    }

    static bool _firstSelected(const TGridSelection& grid, int* row, int* col, Pt* point)
    {
        for (int i = 0; i < grid._flags.Rows(); ++i)
            for (int j = 0; j < grid._flags.Columns(); ++j)
                if (grid._flags(i, j) && grid._points.Contains(i, j)) {
                    *row = i;
                    *col = j;
                    *point = grid._points(i, j);
                    return true;
                }
        return false;
    }
};

} // namespace qelgrid
