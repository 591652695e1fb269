#pragma once

// The strips of a TIFF whose tags are set, written from rows of interleaved
// samples: the rows come in batches from the caller's producer, and while
// the producer makes the next batch, groups of whole strips of the last one
// are encoded at once on worker threads, each in a memory file of its own
// with the same layout; the encoded strips then go into the file in order
// with libtiff's raw strip writes. Each strip is encoded on its own (the
// codecs start afresh at every strip), so the file is byte for byte what
// libtiff's scanline writes give. Memory: two batches of rows (about 4
// megabytes each, at least one strip) and their encoded strips, whatever
// the page's size.

#include <tiffio.h>

#include <cstdint>
#include <functional>

// Fills `rows` rows from row `y` into `into` (rows of the file's scanline
// size, one after another); false stops the writing.
using TRowProducer = std::function<bool(uint32_t y, uint32_t rows, uint8_t* into)>;

// Writes every strip of `tif` (8-bit samples, contiguous planes, its
// compression, predictor and rows per strip set) from what `produce` makes,
// with at most `threads` encoders; false when a batch could not be made or
// a strip could not be encoded or written.
bool WriteStrips(TIFF* tif, const TRowProducer& produce, unsigned threads);
