/*
 * Reads the four one-pixel edge lines of a document and passes them to the geometry library for
 * scoring. Each line gets its own layer view, and _fillImageRect prepares that view, has the
 * pixels read into its port and copies them into a malloc buffer. ExecuteRapportDetection owns the
 * views and buffers, and its cleanup after the try block runs for success, error codes and
 * exceptions alike.
 */
#include "ExecuteRapportDetection.h"

#include "CPILayerView.h"
#include "CPILayerViewCTNR.h"
#include "ChannelPixelsHelperCaller.h"
#include "UPSLayerProcs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <memory>

namespace {

constexpr int16_t kNoRoom = -108;
constexpr uint32_t kRead = FourCC("Read");

// The channels a map selects: the set bits of the low 32 bits of its masks.
int CountChannels(const qelTypes::TChannelMap& map)
{
    int count = 0;
    for (int s = 0; s < 7; ++s)
        count += std::popcount(uint32_t(CPILayerView::Set(map, s)));
    return count;
}

} // namespace

int16_t _fillImageRect(CPILayerView* view, const qelTypes::VRect& rectangle, const qelTypes::TChannelMap& map,
                       int32_t mode, int32_t depth, PSChannelPortsSuite1* suite, CMemoryController* controller,
                       qelTypes::TImageRect* rect)
{
    // This count sets both the last plane index and the buffer size, so it has to come from the
    // same map that is passed to PSGetImageRect below.
    const int channels = CountChannels(map);
    bool changed = false;
    int16_t err = view->DoPrepare(qelTypes::VRect{}, rectangle, map, mode, 1.0, map, depth, &changed);
    if (err)
        return err;
    // The sets are filled by position, and groups[0] stands between composite and transparency,
    // apart from the other groups.
    const ChannelPixelsHelperCaller::TChannelSets sets = {
        map.composite, map.groups[0], map.transparency, map.groups[1], map.groups[2], map.extra, map.further};
    const ::VRect area{rectangle.top, rectangle.left, rectangle.bottom, rectangle.right};
    err = ChannelPixelsHelperCaller::CallRdWrChannelPixels(kRead, view->GetViewPort(), nullptr, nullptr, area, area,
                                                           false, sets, false, nullptr);
    if (err)
        return err;
    const int64_t width = int64_t(rectangle.right) - rectangle.left;
    const int64_t height = int64_t(rectangle.bottom) - rectangle.top;
    *rect = qelTypes::TImageRect{};
    rect->version = 3;
    rect->bounds = rectangle;
    rect->loPlane = 0;
    rect->hiPlane = int16_t(channels - 1);
    rect->colBytes = 1;
    // Rows are packed without padding. For the first column of a document 100 pixels high with
    // three channels, rowBytes is 1, planeBytes 100, hiPlane 2 and the buffer 300 bytes.
    rect->rowBytes = width;
    rect->planeBytes = width * height;
    std::copy(qelTypes::kNormalPlaneMap.begin(), qelTypes::kNormalPlaneMap.end(), rect->planeMap);
    // The buffer belongs to the caller from here on, even when the copy below fails. The max keeps
    // a map without channels from asking for zero planes.
    rect->data = std::malloc(size_t(std::max(channels, 1)) * size_t(width) * size_t(height));
    rect->masks = nullptr;
    rect->depth = int16_t(depth);
    if (!rect->data)
        return kNoRoom;
    return UPSLayerProcs::PSGetImageRect(suite, controller, view->GetViewPort(), map, rect, rectangle, 0, 0);
}

int16_t ExecuteRapportDetection(qelTypes::TVRapportInfo* record, double* score, int32_t width, int32_t height,
                                int32_t limit, const qelTypes::TChannelMap& map, int32_t mode, int32_t depth,
                                PSChannelPortsSuite1* suite, CMemoryController* controller)
{
    // The lines come from the merged image: the target layer's sets go.
    qelTypes::TChannelMap merged = map;
    // Clearing these sets also lowers the channel count, so the buffers hold planes for the
    // remaining sets only.
    merged.composite = 0;
    merged.transparency = 0;
    merged.groups[0] = 0;

    // Zeroed so that a line that was never filled has a null data pointer, which std::free
    // accepts.
    std::array<qelTypes::TImageRect, 4> lines{};
    std::array<int, 4> ids{};
    std::unique_ptr<CPILayerViewCTNR> views;
    int made = 0;
    // Stays the result unless the library is reached, so an error code from _fillImageRect also
    // ends up as -108.
    int16_t result = kNoRoom;
    try {
        views = std::make_unique<CPILayerViewCTNR>(suite, controller);
        for (; made < 4; ++made) {
            ids[size_t(made)] = views->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
            if (!views->GetView(ids[size_t(made)]))
                break;
        }
        // The rectangles run top, left, bottom, right with exclusive ends: at 200 by 100 pixels
        // the last column is {0, 199, 100, 200}, one pixel wide and 100 high.
        if (made == 4) {
            // First column, first row, last column, last row.
            const qelTypes::VRect edges[4] = {{0, 0, height, 1},
                                              {0, 0, 1, width},
                                              {0, width - 1, height, width},
                                              {height - 1, 0, height, width}};
            int16_t err = 0;
            // The first failing line ends the loop, and the library is called only when all four
            // are filled.
            for (size_t i = 0; i < 4 && err == 0; ++i)
                err = _fillImageRect(views->GetView(ids[i]), edges[i], merged, mode, depth, suite, controller,
                                     &lines[i]);
            if (err == 0)
                result = int16_t(qelRapp_RapportDetection(&lines[0], &lines[1], &lines[2], &lines[3], record,
                                                          width, height, limit, score));
        }
    } catch (...) {
        // Any failure of the views or the reader is a view that cannot be made.
        result = kNoRoom;
    }
    for (qelTypes::TImageRect& line : lines)
        std::free(line.data);
    if (views) {
        // made counts only the views that were confirmed by GetView.
        for (int i = 0; i < made && i < 4; ++i)
            views->DisposeView(ids[size_t(i)]);
        // Covers a view that was created but not yet counted, as when an exception came before the
        // increment.
        if (made < 4 && views->GetView(ids[size_t(made)]))
            views->DisposeView(ids[size_t(made)]);
    }
    return result;
}
