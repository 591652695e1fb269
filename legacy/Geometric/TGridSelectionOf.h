#pragma once

// TGridSelectionOf: a grid (CGrid or CFGrid) with one selection flag per
// point (a CArray2D of bytes: 0 not selected, anything else selected),
// written once for both selection grids.
//
// After every successful shape change the flags have the points' rows and
// columns and are all clear; a shape change whose flags cannot follow is
// undone (by its opposite, or by the old dimensions) and answers false.
//
// Stream: the grid's stream, then at the grid's stream size the flags'
// stream (rows, columns and item size 1 as big-endian 32-bit values, then
// one byte per point row after row).
#include "CArray2D.h"

#include <memory>

template <typename Grid> class TGridSelectionOf : public Grid {
public:
    using Pt = typename Grid::Pt;
    using Box = typename Grid::Box;
    using Radius = typename Grid::Radius;

    explicit TGridSelectionOf(CMemoryController* controller) : Grid(controller) { InitGridSelection(); }
    TGridSelectionOf(const TGridSelectionOf& source) : Grid(source.GetMemoryController())
    {
        InitGridSelection();
        CopyGridSelection(source);
    }
    TGridSelectionOf& operator=(const TGridSelectionOf& source)
    {
        if (&source != this)
            CopyGridSelection(source);
        return *this;
    }
    ~TGridSelectionOf() override = default;

    bool Create(Pt a, Pt b, Pt c, Pt d) override { return Grid::Create(a, b, c, d) && Balance(0); }
    bool Create(Pt a, Pt b, Pt c, Pt d, int rows, int columns) override
    {
        return Grid::Create(a, b, c, d, rows, columns) && Balance(0);
    }
    bool Create(Box r, int rows, int columns) override { return Grid::Create(r, rows, columns) && Balance(0); }
    bool Create(Pt centre, Radius r1, Radius r2, int rows, int columns) override
    {
        return Grid::Create(centre, r1, r2, rows, columns) && Balance(0);
    }
    bool Create(Pt centre, Radius r1, Radius r2, double span, int rows, int columns) override
    {
        return Grid::Create(centre, r1, r2, span, rows, columns) && Balance(0);
    }

    bool MultiplyRows() override
    {
        return _follow([this] { return Grid::MultiplyRows(); }, [this] { Grid::DivideRows(); });
    }
    bool DivideRows() override
    {
        return _follow([this] { return Grid::DivideRows(); }, [this] { Grid::MultiplyRows(); });
    }
    bool MultiplyColumns() override
    {
        return _follow([this] { return Grid::MultiplyColumns(); }, [this] { Grid::DivideColumns(); });
    }
    bool DivideColumns() override
    {
        return _follow([this] { return Grid::DivideColumns(); }, [this] { Grid::MultiplyColumns(); });
    }
    bool SetNumOfPoints(int rows, int columns) override
    {
        int oldRows, oldColumns;
        this->GetNumOfPoints(&oldRows, &oldColumns);
        if (!Grid::SetNumOfPoints(rows, columns))
            return false;
        if (Balance(0))
            return true;
        Grid::SetNumOfPoints(oldRows, oldColumns);
        return false;
    }

    // Points first; locked only when both are.
    char* Lock() override
    {
        char* points = Grid::Lock();
        _selection->Lock();
        return points;
    }
    void Unlock() override
    {
        Grid::Unlock();
        _selection->Unlock();
    }
    bool IsLocked() const override { return Grid::IsLocked() && _selection->IsLocked(); }

    int64_t GetStreamSize() const override { return Grid::GetStreamSize() + _selection->GetStreamSize(); }
    int16_t SaveToStream(char* destination) const override
    {
        const int16_t code = Grid::SaveToStream(destination);
        if (code != 0)
            return code;
        return _selection->SaveToStream(destination + Grid::GetStreamSize());
    }
    // Points and flags are both read before either is kept: a short stream,
    // or flags that are not one byte per point, answer -1 with the grid and
    // its selection unchanged.
    int16_t LoadFromStream(const char* source, long length) override
    {
        std::unique_ptr<CArray2D> points;
        int16_t code = this->_readPoints(source, length, &points);
        if (code != 0)
            return code;
        const int64_t used = points->GetStreamSize();
        auto flags = std::make_unique<CArray2D>(this->GetMemoryController());
        code = flags->LoadFromStream(source + used, static_cast<long>(length - used));
        if (code != 0)
            return code;
        int rows, columns, flagRows, flagColumns;
        points->GetSize(&rows, &columns);
        flags->GetSize(&flagRows, &flagColumns);
        if (flags->GetItemSize() != 1 || flagRows != rows || flagColumns != columns)
            return CArray2D::kBadStream;
        this->_points = std::move(points);
        _selection = std::move(flags);
        return 0;
    }

    virtual void SelectAllPoints() { _fill(1); }
    virtual void DeselectAllPoints() { _fill(0); }
    virtual bool ExistSelection() const
    {
        CLockedArray2D lock(_selection.get());
        const int count = _selection->CountItems();
        for (int k = 0; k < count; ++k)
            if (const char* flag = _selection->GetItemPtr(k); flag && *flag != 0)
                return true;
        return false;
    }
    virtual bool ChangeSelectionPoint(int row, int column, unsigned char flag)
    {
        return _selection->SetItem(row, column, reinterpret_cast<char*>(&flag));
    }
    // The stored flag; 0 outside the grid.
    virtual unsigned char IsSelectedPoint(int row, int column) const
    {
        unsigned char flag = 0;
        if (!_selection->GetItem(row, column, reinterpret_cast<char*>(&flag)))
            return 0;
        return flag;
    }

    // Pastes the source's selected points, moved so that the source's first
    // selected point lands on this grid's first selected point. Source
    // columns left of the source anchor's column are not taken; targets
    // outside this grid are skipped. True when a point was written.
    virtual bool ReplaceSelectedPtFromGrid(TGridSelectionOf* source)
    {
        int r0 = 0, c0 = 0, s0 = 0, t0 = 0;
        Pt here, there;
        if (!_anchor(&r0, &c0) || !source->_anchor(&s0, &t0) || !this->GetPoint(r0, c0, &here) ||
            !source->GetPoint(s0, t0, &there))
            return false;
        Pt offset;
        offset.v = Grid::CoordTraits::Sub(here.v, there.v);
        offset.h = Grid::CoordTraits::Sub(here.h, there.h);
        int rows, columns;
        source->GetNumOfPoints(&rows, &columns);
        bool written = false;
        CLockedArray2D sourcePoints(source->GetPointsArray());
        CLockedArray2D sourceFlags(source->_selection.get());
        CLockedArray2D points(this->GetPointsArray());
        for (int i = s0; i < rows; ++i)
            for (int j = t0; j < columns; ++j) {
                const char* flag = source->_selection->GetItemPtr(i, j);
                if (!flag || *flag == 0)
                    continue;
                char* target = this->GetPointsArray()->GetItemPtr(i - s0 + r0, j - t0 + c0);
                if (!target)
                    continue;
                Pt p = source->_at(i, j);
                p.v = Grid::CoordTraits::Add(p.v, offset.v);
                p.h = Grid::CoordTraits::Add(p.h, offset.h);
                *reinterpret_cast<Pt*>(target) = p;
                written = true;
            }
        return written;
    }

    // The bounds of every selected point and its eight neighbours (the
    // points whose joining lines move with it); of none, the starting
    // bounds.
    virtual void RectSelection(Box* r) const
    {
        typename Grid::TBounds bounds;
        int rows, columns;
        this->GetNumOfPoints(&rows, &columns);
        CLockedArray2D points(this->GetPointsArray());
        CLockedArray2D flags(_selection.get());
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j) {
                const char* flag = _selection->GetItemPtr(i, j);
                if (!flag || *flag == 0)
                    continue;
                for (int di = -1; di <= 1; ++di)
                    for (int dj = -1; dj <= 1; ++dj)
                        if (const char* p = this->GetPointsArray()->GetItemPtr(i + di, j + dj))
                            bounds.Take(*reinterpret_cast<const Pt*>(p));
            }
        *r = bounds.Result();
    }

    // The flags take the points' dimensions, all set (flag not 0) or clear.
    virtual bool Balance(unsigned char flag)
    {
        int rows, columns;
        this->GetNumOfPoints(&rows, &columns);
        if (_selection->Resize(rows, columns, 1, 0) != 0)
            return false;
        _fill(flag != 0 ? 1 : 0);
        return true;
    }

    virtual void InitGridSelection()
    {
        _selection = std::make_unique<CArray2D>(this->GetMemoryController());
        _selection->InitArray(this->GetMemoryController(), 1);
    }
    virtual void DisposeGridSelection() { _selection->DisposeArray(); }
    virtual void CopyGridSelection(const TGridSelectionOf& source)
    {
        this->CopyGrid(source);
        *_selection = *source._selection;
    }

    CArray2D* GetSelectionArray() const { return _selection.get(); }

protected:
    std::unique_ptr<CArray2D> _selection;

private:
    // The first selected point in row-major order.
    bool _anchor(int* row, int* column) const
    {
        int rows, columns;
        _selection->GetSize(&rows, &columns);
        CLockedArray2D lock(_selection.get());
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j)
                if (const char* flag = _selection->GetItemPtr(i, j); flag && *flag != 0) {
                    *row = i;
                    *column = j;
                    return true;
                }
        return false;
    }

    void _fill(char flag) { _selection->Fill(&flag); }

    template <typename Change, typename Undo> bool _follow(Change change, Undo undo)
    {
        if (!change())
            return false;
        if (Balance(0))
            return true;
        undo();
        return false;
    }
};
