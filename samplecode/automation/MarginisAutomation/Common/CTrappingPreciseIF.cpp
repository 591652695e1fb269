/*
 * Computes a trapped sample by walking from the pixel over connected ink, once for each element
 * that qualifies, and combining what the walks sampled. CalculateTrappingPixel loads the search
 * members, samples the centre and calls SearchTrappingPath, which reports only through _found,
 * _minimum, _sum and _count as _sample updates them. The visited marks are written into the
 * pattern memory itself, so two walks over the same patterns must not overlap in time. _generation
 * and _marksStale keep old marks from being taken for new ones.
 */
#include "CTrappingPreciseIF.h"

#include "CMemoryController.h"

#include <algorithm>
#include <cstddef>
#include <memory>

using trapping::kStackCells;

namespace {

constexpr uint32_t kVisitedMask = 0xFFu;
constexpr uint8_t kPaper = 255;

bool outsideShape(uint32_t cell)
{
    // Grey alone does not decide this: 0xFFFFFF07 is outside whatever its mark, 0xFF000007 is
    // inside with grey 255.
    return (cell >> 8) == 0xFFFFFFu;
}

uint32_t greyOf(uint32_t cell)
{
    return cell >> 24;
}

// A cell is visited when its mark is the current pixel's generation; a cell
// outside the shape counts as visited.
bool visited(uint32_t cell, uint8_t generation)
{
    return (cell & kVisitedMask) == generation || outsideShape(cell);
}

void markVisited(uint32_t& cell, uint8_t generation)
{
    cell = (cell & ~kVisitedMask) | generation;
}

void clearMarks(const qelTypes::TImageRect& shape)
{
    const int32_t h = shape.bounds.bottom - shape.bounds.top, w = shape.bounds.right - shape.bounds.left;
    if (!shape.data || shape.colBytes != 4 || shape.planeBytes != 1 || h < 1 || w < 1)
        return;
    for (int32_t y = 0; y < h; ++y) {
        auto* row =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(shape.data) + int64_t(y) * shape.rowBytes);
        for (int32_t x = 0; x < w; ++x)
            row[x] &= ~kVisitedMask;
    }
}

} // namespace

CTrappingPreciseIF::CTrappingPreciseIF(CMemoryController* controller) : _controller(controller)
{
    _allocate(controller, _xs, kStackCells * int(sizeof(int32_t)));
    _allocate(controller, _ys, kStackCells * int(sizeof(int32_t)));
    _allocate(controller, _pixels, kStackCells * int(sizeof(const uint8_t*)));
    _allocate(controller, _cells, kStackCells * int(sizeof(uint32_t*)));
}

CTrappingPreciseIF::~CTrappingPreciseIF()
{
    for (TStacks* s : {&_xs, &_ys, &_pixels, &_cells})
        _release(_controller, *s);
}

void CTrappingPreciseIF::_allocate(CMemoryController* controller, TStacks& stack, int bytes)
{
    if (!controller)
        return;
    // The controller's blocks are not aligned for pointers: room to align.
    constexpr size_t kAlign = alignof(std::max_align_t);
    // std::align skips at most kAlign - 1 bytes, so the extra kAlign always leaves the full size.
    // stack.data may then differ from the start of the locked block, which is why Unlock and
    // Release go by the handle.
    stack.handle = controller->Alloc(bytes + int(kAlign));
    if (!stack.handle)
        return;
    if (char* block = controller->Lock(stack.handle, 0)) {
        void* aligned = block;
        size_t room = size_t(bytes) + kAlign;
        stack.data = std::align(kAlign, size_t(bytes), aligned, room);
        if (!stack.data)
            controller->Unlock(stack.handle);
    }
}

void CTrappingPreciseIF::_release(CMemoryController* controller, TStacks& stack)
{
    if (!controller || !stack.handle)
        return;
    // A block whose lock failed has a handle but no data and is released without an unlock.
    if (stack.data)
        controller->Unlock(stack.handle);
    controller->Release(stack.handle);
    stack = {};
}

int16_t CTrappingPreciseIF::FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    if (!_xs.data || !_ys.data || !_pixels.data || !_cells.data)
        return kMemFullErr;
    return CTrappingIF::FilterByte(src, dst, srcRect, dstRect);
}

void CTrappingPreciseIF::SetFilterData(char* data)
{
    CTrappingIF::SetFilterData(data);
    // New patterns start with no mark of an earlier walk; they are cleared
    // once the record was checked against the blocks.
    _marksStale = true;
}

void CTrappingPreciseIF::_sample(const uint8_t* pixel, const uint32_t* cell)
{
    const int t = pixel[_target];
    const int w = int(greyOf(*cell));
    // Full ink under grey 128: 255 x 127 + 255 is 32640, shifted 127, so g is 128. The added 255
    // lets full ink under grey 0 give exactly 0 (65280 >> 8 is 255); without it g would be 1 and
    // the stop at full ink would not trigger.
    const int g = 255 - (((255 - t) * (255 - w) + 255) >> 8);
    _minimum = std::min(_minimum, g);
    _sum += g;
    ++_count;
    _found = true;
}

int16_t CTrappingPreciseIF::CalculateTrappingPixel(const uint8_t* centre, int64_t rowBytes, int64_t colBytes,
                                                   uint8_t* dst, int32_t target, int32_t emptyLimit,
                                                   int32_t count, const int32_t* channels,
                                                   const int32_t* thresholds, const TImageRect* shapes,
                                                   const int32_t* methods)
{
    const int tolerance = 255 - emptyLimit;
    const auto solid = [tolerance](int v) { return v <= tolerance && v != kPaper; };
    if (_marksStale) {
        for (int32_t k = 0; k < count; ++k)
            clearMarks(shapes[k]);
        _marksStale = false;
        _generation = 0;
    }
    int b = 255;
    int contributing = 0;
    _srcRowBytes = rowBytes;
    _srcColBytes = colBytes;
    _target = target;
    for (int32_t j = 0; j < count; ++j) {
        const TImageRect& shape = shapes[j];
        if (shape.colBytes != 4)
            return trapping::kBadColumnStep;
        if (shape.planeBytes != 1)
            return trapping::kBadPlaneStep;
        const int e = centre[channels[j]];
        if (e == kPaper || e > thresholds[j])
            continue;
        const int32_t h = shape.bounds.bottom - shape.bounds.top;
        const int32_t w = shape.bounds.right - shape.bounds.left;
        if (h < 1)
            continue;
        auto* cells = static_cast<uint32_t*>(shape.data);
        const int64_t stride = shape.rowBytes / 4;
        // The halves round down: a window 5 wide starts 2 pixels left of the centre. The start
        // cell below uses the same halves, which keeps each cell paired with its pixel.
        const uint8_t* corner = centre - int64_t(h / 2) * rowBytes - int64_t(w / 2) * colBytes;

        // The window scan: is there solid target ink inside the shape? The
        // marks of the last walk are made stale by a new generation rather
        // than cleared cell by cell.
        bool inked = false;
        for (int32_t y = 0; y < h && !inked; ++y) {
            const uint32_t* row = cells + y * stride;
            const uint8_t* p = corner + y * rowBytes;
            for (int32_t x = 0; x < w; ++x, p += colBytes)
                if (!outsideShape(row[x]) && solid(p[target])) {
                    inked = true;
                    break;
                }
        }
        if (!inked)
            continue;
        // The 8-bit number wraps from 255 to 0. It is shared by the shapes in use, so they are
        // cleared together, and 0 is skipped because cleared cells carry it and would all count as
        // visited.
        if (++_generation == 0) {
            // After 255 walks the marks are cleared for real.
            for (int32_t k = 0; k < count; ++k)
                clearMarks(shapes[k]);
            _generation = 1;
        }

        _element = channels[j];
        _threshold = thresholds[j];
        _cellStride = stride;
        _width = w;
        _height = h;
        _found = false;
        _minimum = 255;
        _sum = 0;
        _count = 0;
        uint32_t* start = cells + int64_t(h / 2) * stride + w / 2;
        // The walk samples only cells it steps into, so the centre is marked and sampled here;
        // left unmarked, it could be stepped into and counted a second time.
        markVisited(*start, _generation);
        const int t = centre[target];
        if (t != kPaper && t <= _threshold)
            _sample(centre, start);
        // A minimum of full ink cannot go lower: the rest of the walk would
        // not change what this element gives.
        _stopAtFullInk = methods[j] == trapping::kMethodMinimum;
        if (!(_stopAtFullInk && _minimum == 0))
            SearchTrappingPath(w / 2, h / 2, centre, start);
        // This also keeps the averages below from dividing by a zero _count.
        if (!_found)
            continue;
        ++contributing;
        // Element order matters: a minimum of 40 followed by an average of 90 leaves 90, the
        // reverse order leaves 40.
        switch (methods[j]) {
        case trapping::kMethodMinimum:
            b = std::min(b, _minimum);
            break;
        case trapping::kMethodAverage:
            b = _sum / _count;
            break;
        case trapping::kMethodMeanOfBoth:
            b = (_sum / _count + _minimum) / 2;
            break;
        default:
            break;
        }
    }
    // The result is never lighter than the pixel's own sample: with t 250, b 90 writes 90 and b
    // 252 writes 250.
    const int t = centre[target];
    *dst = uint8_t(contributing > 0 ? std::min(b, t) : t);
    return 0;
}

// A depth-first walk with explicit stacks in place of recursion: d is the direction to try next
// from the current cell, and each move pushes the cell being left. The start is pushed once before
// the loop as well, so popping that entry brings depth to 0 and ends the walk.
void CTrappingPreciseIF::SearchTrappingPath(int32_t x, int32_t y, const uint8_t* pixel, uint32_t* cell)
{
    auto* xs = static_cast<int32_t*>(_xs.data);
    auto* ys = static_cast<int32_t*>(_ys.data);
    auto* pixels = static_cast<const uint8_t**>(_pixels.data);
    auto* cells = static_cast<uint32_t**>(_cells.data);
    const auto push = [&](int depth) {
        xs[depth] = x;
        ys[depth] = y;
        pixels[depth] = pixel;
        cells[depth] = cell;
    };
    int depth = 0;
    push(depth++);
    int d = 0;
    while (depth > 0) {
        int32_t nx = x, ny = y;
        int64_t pixelStep = 0, cellStep = 0;
        bool candidate = false;
        const int next = d + 1;
        switch (d) {
        case 0: // up
            candidate = y > 0;
            ny = y - 1;
            pixelStep = -_srcRowBytes;
            cellStep = -_cellStride;
            break;
        case 1: // left
            candidate = x > 0;
            nx = x - 1;
            pixelStep = -_srcColBytes;
            cellStep = -1;
            break;
        case 2: // down
            candidate = y + 1 < _height;
            ny = y + 1;
            pixelStep = _srcRowBytes;
            cellStep = _cellStride;
            break;
        case 3: // right
            candidate = x + 1 < _width;
            nx = x + 1;
            pixelStep = _srcColBytes;
            cellStep = 1;
            break;
        // Returns to the cell this one was entered from and begins again at up; the marks keep
        // finished neighbours from being taken twice.
        default: // back
            --depth;
            x = xs[depth];
            y = ys[depth];
            pixel = pixels[depth];
            cell = cells[depth];
            d = 0;
            continue;
        }
        // The window test has to come first, since at an edge cell[cellStep] would lie outside the
        // window.
        if (!candidate || visited(cell[cellStep], _generation)) {
            d = next;
            continue;
        }
        uint32_t* neighbour = cell + cellStep;
        markVisited(*neighbour, _generation);
        const uint8_t* under = pixel + pixelStep;
        const int t = under[_target];
        const int e = under[_element];
        if (t != kPaper && t <= _threshold) {
            _sample(under, neighbour);
            if (_stopAtFullInk && _minimum == 0)
                return;
        }
        // Paper in both inks is a barrier: the cell is marked but not entered, so ink behind it is
        // reached only by another route.
        if (t == kPaper && e == kPaper) {
            d = 0;
            continue;
        }
        // push stores the current x, y, pixel and cell, so it must run before they move on.
        push(depth++);
        // At this point index 40803, the last one, has been used; another push would write past
        // the stacks.
        if (depth >= kStackCells)
            return;
        x = nx;
        y = ny;
        pixel = under;
        cell = neighbour;
        // The entered cell starts with the direction it was entered by: d
        // stays.
    }
}
