#pragma once

// A threshold matrix of the matrix screens, tiled over the image: chosen and
// filled from the dispersed-dot tables by the pixel aspect (horizontal over
// vertical resolution: 4:1 and 2:1 tables for wide ratios, the same tables
// transposed for tall ones, the square table otherwise), optionally shuffled
// with a step to decorrelate channels, and placed with a column and row
// offset. Thresholds are 0 to 65535 (a screen may raise some to 65536 to
// keep them from ever printing).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qelht {

class HTMatrix {
public:
    HTMatrix() = default;
    // Fills the matrix for the resolutions and shuffles it when shuffle > 1.
    HTMatrix(double xres, double yres, int shuffle);

    int columns() const { return _columns; }
    int rows() const { return _rows; }
    int32_t& at(int row, int column) { return _cells[size_t(row) * size_t(_columns) + size_t(column)]; }
    int32_t at(int row, int column) const { return _cells[size_t(row) * size_t(_columns) + size_t(column)]; }
    const int32_t* row(int r) const { return _cells.data() + size_t(r) * size_t(_columns); }
    std::vector<int32_t>& cells() { return _cells; }

private:
    int _columns = 0;
    int _rows = 0;
    std::vector<int32_t> _cells;
};

// Where a matrix starts against pixel (0, 0), and the wrapped look-up.
struct HTPlacement {
    int colOffset = 0;
    int rowOffset = 0;

    // offsetX, offsetY negative: derived from the band. bandRows: the row
    // offset follows the band when shuffle > 0.
    static HTPlacement Make(const HTMatrix& m, int band, int bandCount, int offsetX, int offsetY, int shuffle,
                            bool bandRows);
    int rowIndex(const HTMatrix& m, int y) const { return wrap(y + rowOffset, m.rows()); }
    int columnIndex(const HTMatrix& m, int x) const { return wrap(x + colOffset, m.columns()); }
    static int wrap(int64_t v, int n) { return int(((v % n) + n) % n); }
};

} // namespace qelht
