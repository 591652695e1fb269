/*
 * Groups the tiles in one forward pass: each step takes the longest side-by-side run of up to
 * `limit` tiles, then stretches an earlier rectangle down over it or opens a new batch.
 */
#include "CTileBatches.h"

#include <algorithm>

CTileBatches::CTileBatches(const std::vector<VRect>& tiles, int32_t limit)
{
    limit = std::max<int32_t>(limit, 1);
    _batchOf.assign(tiles.size(), -1);
    // The runs of one row, then their joining with the batches that end
    // right above them.
    size_t first = 0;
    while (first < tiles.size()) {
        VRect run = tiles[first];
        size_t end = first + 1;
        while (end < tiles.size() && int32_t(end - first) < limit && tiles[end].top == run.top &&
               tiles[end].bottom == run.bottom && tiles[end].left == run.right) {
            run.right = tiles[end].right;
            ++end;
        }
        const int32_t count = int32_t(end - first);
        int32_t batch = -1;
        for (int32_t b = Count() - 1; b >= 0; --b) {
            const VRect& r = _rects[size_t(b)];
            // Equal left and right edges keep a batch a full rectangle. With a limit of 64 and
            // rows of 20 touching tiles, three rows join (60) and the fourth, which would make 80,
            // opens a new batch.
            if (r.bottom == run.top && r.left == run.left && r.right == run.right &&
                _tiles[size_t(b)] + count <= limit) {
                batch = b;
                break;
            }
        }
        if (batch < 0) {
            batch = Count();
            _rects.push_back(run);
            _tiles.push_back(count);
        } else {
            _rects[size_t(batch)].bottom = run.bottom;
            _tiles[size_t(batch)] += count;
        }
        for (size_t t = first; t < end; ++t)
            _batchOf[t] = batch;
        first = end;
    }
}
