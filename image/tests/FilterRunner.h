// A small stand-in for the layer pipeline's way of running a filter: Prepare
// once, the source question, then Filter on the given rectangles, cut into horizontal bands of
// equal height (the last taking the remainder) that run on their own threads
// when the filter is parallel, the runner has at least two tasks and every
// rectangle passed starts at (0, 0). The answer is the first non-zero band
// result in band order; an exception leaving Filter counts as -1.
#pragma once

#include "CImageFilter.h"

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace filtertest {

class FilterRunner {
public:
    using VRect = qelTypes::VRect;
    using TImageRect = qelTypes::TImageRect;
    static constexpr int kMaxBands = 8;

    explicit FilterRunner(int tasks = 1) : _tasks(tasks) {}

    // One run over one tile: Prepare, the source question for the
    // destination tile (a non-zero answer ends the run), then Filter. The
    // test's blocks stand for the tile buffers.
    int16_t Run(CImageFilter& filter, TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect,
                int16_t mode = 3)
    {
        filter.Prepare(nullptr);
        if (dstRect) {
            qelTypes::TChannelMap dstMap{}, srcMap{};
            dstMap.mode = mode;
            dstMap.composite = (uint64_t(1) << qelTypes::TChannelMap::CompositeChannels(mode)) - 1;
            srcMap = dstMap;
            int srcMode = mode;
            VRect asked{};
            if (const int16_t r = filter.CalculateSrcInfo(&asked, &srcMap, &srcMode, dstRect, &dstMap, mode))
                return r;
            askedSource = asked;
        }
        return Filter(filter, src, dst, srcRect, dstRect);
    }

    // One Filter call as the pipeline makes it for a tile.
    int16_t Filter(CImageFilter& filter, TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
    {
        const auto atOrigin = [](const VRect* r) { return !r || (r->top == 0 && r->left == 0); };
        const VRect* any = dstRect ? dstRect : srcRect;
        if (!filter.IsParallelFilter() || _tasks < 2 || !any || !atOrigin(srcRect) || !atOrigin(dstRect)) {
            lastBands = 1;
            return guarded(filter, src, dst, srcRect, dstRect);
        }
        const int bands = std::min(_tasks, kMaxBands);
        const int32_t height = any->bottom - any->top;
        const int32_t step = height / bands;
        const size_t count = static_cast<size_t>(bands);
        std::vector<VRect> srcBands(count), dstBands(count);
        std::vector<int16_t> results(count, 0);
        for (int b = 0; b < bands; ++b) {
            const int32_t top = b * step, bottom = b == bands - 1 ? height : (b + 1) * step;
            if (srcRect)
                srcBands[size_t(b)] = VRect{top, srcRect->left, bottom, srcRect->right};
            if (dstRect)
                dstBands[size_t(b)] = VRect{top, dstRect->left, bottom, dstRect->right};
        }
        std::vector<std::thread> threads;
        for (int b = 0; b < bands; ++b)
            threads.emplace_back([&, b] {
                results[size_t(b)] = guarded(filter, src, dst, srcRect ? &srcBands[size_t(b)] : nullptr,
                                             dstRect ? &dstBands[size_t(b)] : nullptr);
            });
        for (std::thread& t : threads)
            t.join();
        lastBands = bands;
        for (int16_t r : results)
            if (r != 0)
                return r;
        return 0;
    }

    int lastBands = 0;
    VRect askedSource{};

private:
    static int16_t guarded(CImageFilter& filter, TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
    {
        try {
            return filter.Filter(src, dst, srcRect, dstRect);
        } catch (...) {
            return -1;
        }
    }

    int _tasks;
};

// A pixel block over bytes the test owns: planar (colBytes 1) or
// interleaved (colBytes = planes), 8-bit unless a depth is given.
struct Block {
    std::vector<uint8_t> bytes;
    qelTypes::TImageRect rect{};

    Block(int width, int height, int planes, bool planar, int depth = 8, int64_t version = 3, uint8_t fill = 0)
    {
        const int sample = depth == 16 ? 2 : 1;
        bytes.assign(size_t(width) * size_t(height) * size_t(planes) * size_t(sample), fill);
        rect.version = version;
        rect.bounds = {0, 0, height, width};
        rect.loPlane = 0;
        rect.hiPlane = int16_t(planes - 1);
        if (planar) {
            rect.colBytes = sample;
            rect.rowBytes = int64_t(width) * sample;
            rect.planeBytes = int64_t(width) * height * sample;
        } else {
            rect.colBytes = int64_t(planes) * sample;
            rect.rowBytes = int64_t(width) * planes * sample;
            rect.planeBytes = sample;
        }
        std::copy(qelTypes::kNormalPlaneMap.begin(), qelTypes::kNormalPlaneMap.end(), rect.planeMap);
        rect.data = bytes.data();
        rect.depth = int16_t(depth);
    }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    uint8_t& at(int x, int y, int plane)
    {
        return bytes[size_t(y * rect.rowBytes + x * rect.colBytes + plane * rect.planeBytes)];
    }
    std::vector<uint8_t> pixel(int x, int y, int planes)
    {
        std::vector<uint8_t> p;
        for (int k = 0; k < planes; ++k)
            p.push_back(at(x, y, k));
        return p;
    }
};

} // namespace filtertest
