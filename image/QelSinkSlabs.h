#pragma once

// Writing a page through a writer's callback in horizontal slabs, each slab
// its own libvips sink run. libvips keeps each worker thread's region
// buffers on every image of a pipeline until the worker's task (one sink
// run) ends, so a page of many sources written in one run holds buffers of
// every source it has passed until its last row; in slabs, those of the
// sources above the slab are let go as the page goes.
//
// The callbacks are the ones the whole-page sinks take and see the page's
// own coordinates: the area's and the region's rows are moved to the page's
// rows around each call (the region's image is the slab, of the page's
// width, bands and format). Areas come in the page's row order for the disc
// sink, tiles in any order within their slab for the tile sink. A page of
// at most one slab is written by one run, as the plain sink does; a short
// one, which the disc sink would hand its threads only a few areas of, is
// made in thin strips spread over the threads, into memory of no more than
// the disc sink's own buffers would hold, and handed to the callback in
// row order in the disc sink's areas.
//
// Progress: when the page reports progress ("eval" on its signalling
// image), the reports count the whole page: its record's pixels done and
// percentage grow across the slabs, reported at least at each slab's end
// ("preeval" and "posteval" come from libvips' run of the first slab, so
// the latter comes before the page's end; nothing of the system listens to
// it). A kill of the page, from an "eval" handler or another thread, ends
// the write within the slab it reaches.
// Returns 0, or -1 with libvips' error buffer holding the sink's or the
// callback's message. A page whose pixels fail to be made (a source that
// breaks while it is read), or a callback that fails, fails the write in
// either sink, wherever in the page the failure falls, though libvips' own
// disc sink hands the callback such an area as black and drops the failure
// of its last area, and its tile sink now and then ends in success after a
// failed tile.

#include "QelExport.h"

#include <vips/vips.h>

#include <cstddef>

namespace qelvips {

// The rows of a slab of the page for a writer that works in units of
// `unitRows` rows (its strips or tiles): at least 512 rows and enough for
// 8 MB of pixels, a multiple of unitRows; the page's height when the page
// fits in one slab.
int SlabRows(const VipsImage* page, int unitRows);

int SinkDiscInSlabs(VipsImage* page, int slabRows, VipsRegionWrite write, void* a);

// The pixels of `image` in memory of their own (g_free them), as
// vips_image_write_to_memory gives them, or null with libvips' error buffer
// holding why: libvips' memory sink, like its others, now and then ends in
// success after an area whose pixels failed, so the failures are noted on
// the way. `size`, when given, gets their bytes.
QEL_VIPS_API void* WriteToMemory(VipsImage* image, size_t* size);

int SinkTileInSlabs(VipsImage* page, int slabRows, int tileWidth, int tileHeight, VipsStartFn start,
                    VipsGenerateFn generate, VipsStopFn stop, void* a, void* b);

} // namespace qelvips
