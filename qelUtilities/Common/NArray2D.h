#pragma once

// A two-dimensional array of T that owns its block: `Rows()` by `Columns()`
// elements in row-major order, element (row, column) at index
// column + row * columns. An empty array has no block and both counts 0;
// a non-empty one has both counts positive.
//
// New elements are value-initialised (0 for numbers and plain records), so a
// grown array never holds indeterminate values. T is a trivially copyable
// record (points, bytes).
//
// Allocation failure is std::bad_alloc, leaving the array as it was.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

template <typename T> class NArray2D {
public:
    NArray2D() = default;
    NArray2D(int32_t rows, int32_t columns) { Reset(rows, columns); }
    NArray2D(const NArray2D& other) { *this = other; }
    ~NArray2D() = default;

    // Reallocates only when the counts differ, then copies every element; a
    // source without a block leaves this array without one.
    NArray2D& operator=(const NArray2D& other)
    {
        if (this == &other)
            return *this;
        if (_rows != other._rows || _columns != other._columns) {
            if (!other._data) {
                _clear();
                return *this;
            }
            _data = std::make_unique<T[]>(other._count());
            _rows = other._rows;
            _columns = other._columns;
        }
        if (_data)
            std::copy_n(other._data.get(), _count(), _data.get());
        return *this;
    }

    int32_t Rows() const { return _rows; }
    int32_t Columns() const { return _columns; }
    bool IsEmpty() const { return !_data; }
    size_t Count() const { return _count(); }

    // Nothing when both counts are unchanged (the contents stay); otherwise a
    // new zeroed block when both counts are positive, else an empty array.
    void Reset(int32_t rows, int32_t columns)
    {
        if (rows == _rows && columns == _columns)
            return;
        if (rows <= 0 || columns <= 0) {
            _clear();
            return;
        }
        _data = std::make_unique<T[]>(static_cast<size_t>(rows) * static_cast<size_t>(columns));
        _rows = rows;
        _columns = columns;
    }

    // Nothing when both counts are unchanged; when both are positive a new
    // block keeping the overlapping rows and columns, the rest zeroed;
    // otherwise an empty array.
    void Resize(int32_t rows, int32_t columns)
    {
        if (rows == _rows && columns == _columns)
            return;
        if (rows <= 0 || columns <= 0) {
            _clear();
            return;
        }
        auto block = std::make_unique<T[]>(static_cast<size_t>(rows) * static_cast<size_t>(columns));
        const int32_t keepRows = std::min(rows, _rows);
        const int32_t keepColumns = std::min(columns, _columns);
        for (int32_t r = 0; r < keepRows; ++r)
            std::copy_n(_data.get() + static_cast<size_t>(r) * _columns, keepColumns,
                        block.get() + static_cast<size_t>(r) * columns);
        _data = std::move(block);
        _rows = rows;
        _columns = columns;
    }

    bool Contains(int32_t row, int32_t column) const
    {
        return row >= 0 && column >= 0 && row < _rows && column < _columns;
    }

    // Unchecked access; callers test Contains first.
    T& operator()(int32_t row, int32_t column) { return _data[_index(row, column)]; }
    const T& operator()(int32_t row, int32_t column) const { return _data[_index(row, column)]; }

    // The block, null when empty.
    T* Data() { return _data.get(); }
    const T* Data() const { return _data.get(); }

private:
    size_t _count() const { return static_cast<size_t>(_rows) * static_cast<size_t>(_columns); }
    size_t _index(int32_t row, int32_t column) const
    {
        return static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(_columns);
    }
    void _clear()
    {
        _data.reset();
        _rows = 0;
        _columns = 0;
    }

    int32_t _rows = 0;
    int32_t _columns = 0;
    std::unique_ptr<T[]> _data;
};
