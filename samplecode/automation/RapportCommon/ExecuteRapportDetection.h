#pragma once

// The automatic repeat of an open document: the document is taken as one
// tile, its four edge lines (first column, first row, last column, last
// row) are read from the merged image through the hidden channel-pixels
// plug-in into four layer views, and the repeat geometry library scores
// the drops along them (qelRapp_RapportDetection).
//
// Results (16-bit): 0; -108 when a view cannot be made or a line cannot be
// read (also for an exception from the views or the reader); otherwise the
// library's non-zero result (-1, -2 or -3). The line buffers, the views and
// their container are released on every path.

#include "qelRapport.h"

#include "qelsdk/PIChannelPorts.h"

#include <cstdint>

class CMemoryController;
class CPILayerView;

int16_t ExecuteRapportDetection(qelTypes::TVRapportInfo* record, double* score, int32_t width, int32_t height,
                                int32_t limit, const qelTypes::TChannelMap& map, int32_t mode, int32_t depth,
                                PSChannelPortsSuite1* suite, CMemoryController* controller);

// One line of the document: the view prepared for the rectangle, the
// pixels read into its port and copied into a new buffer of channel count x
// width x height bytes (planes one after the other) that `rect` describes;
// the caller frees rect->data with std::free. 0 or the first failing code.
int16_t _fillImageRect(CPILayerView* view, const qelTypes::VRect& rectangle, const qelTypes::TChannelMap& map,
                       int32_t mode, int32_t depth, PSChannelPortsSuite1* suite, CMemoryController* controller,
                       qelTypes::TImageRect* rect);
