#pragma once

// PaletteSourceImage: a libvips image of an area's size whose pixels are
// served, on the thread that asks for them, from the palette that thread
// lends it for the time of one request: the palette's entries laid row by
// row over the lent rectangle (image coordinates), the last entry repeated
// past the end. A request reaching outside the lent rectangle, or made with
// nothing lent, fails with a libvips error.
//
// A point operation built once over the area then answers, for one tile
// band, one pixel a distinct colour of the band instead of one a pixel: the
// caller lends the band's palette over a rectangle no other band uses,
// prepares that rectangle of the operation's result and spreads the answers
// over the band's pixels. Pixels are entries of `bands` samples of the
// format, interleaved, as the layer port gives them.

#include <vips/vips.h>

#include <cstddef>
#include <cstdint>

namespace PaletteSourceImage {

// A new image (the caller's reference), null with a libvips error.
VipsImage* New(int width, int height, int bands, VipsBandFormat format, VipsInterpretation interpretation);

// Lends `count` entries (at least 1) of `pixelBytes` bytes, laid over
// `rect`, to every palette image asked on this thread until the scope ends.
class TLend {
public:
    TLend(const VipsRect& rect, const uint8_t* entries, size_t count, size_t pixelBytes);
    ~TLend();
    TLend(const TLend&) = delete;
    TLend& operator=(const TLend&) = delete;

    VipsRect rect;
    const uint8_t* entries;
    size_t count;
    size_t pixelBytes;

private:
    const TLend* _previous;
};

} // namespace PaletteSourceImage
