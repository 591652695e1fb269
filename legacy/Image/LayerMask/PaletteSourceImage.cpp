/*
 * Builds an image that holds no pixels: New only sets its header and registers generate, which
 * copies each asked row out of the palette lent on the calling thread. The loan reaches generate
 * through a thread-local pointer, not through the image, so a TLend must be alive on the thread
 * that computes the pixels.
 */
#include "PaletteSourceImage.h"

#include <algorithm>
#include <cstring>

namespace PaletteSourceImage {

namespace {

// What this thread lends; a request is answered on the thread that makes it,
// so each band sees only its own palette.
thread_local const TLend* tLent = nullptr;

// No state a region: the pixels come from the thread's loan.
int kSequence = 0;

void* start(VipsImage*, void*, void*)
{
    // Never null: libvips takes a null sequence value from a start function as a failure.
    return &kSequence;
}

int stop(void*, void*, void*)
{
    return 0;
}

int generate(VipsRegion* out, void*, void*, void*, gboolean*)
{
    const TLend* lent = tLent;
    const VipsRect& r = out->valid;
    if (!lent || !vips_rect_includesrect(&lent->rect, &r)) {
        vips_error("PaletteSourceImage", "%s", "pixels asked outside the lent palette");
        return -1;
    }
    const size_t bytes = lent->pixelBytes;
    // Needs count to be at least 1; with 0 this would point before the entries.
    const uint8_t* last = lent->entries + (lent->count - 1) * bytes;
    for (int y = r.top; y < r.top + r.height; ++y) {
        auto* q = static_cast<uint8_t*>(static_cast<void*>(VIPS_REGION_ADDR(out, r.left, y)));
        // With a lent width of 4 and 6 entries, the second row has first = 4: two pixels are
        // copied and the other two repeat entry 5.
        const size_t first =
            size_t(y - lent->rect.top) * size_t(lent->rect.width) + size_t(r.left - lent->rect.left);
        const size_t width = size_t(r.width);
        const size_t inPalette = first < lent->count ? std::min(width, lent->count - first) : 0;
        if (inPalette)
            std::memcpy(q, lent->entries + first * bytes, inPalette * bytes);
        for (size_t x = inPalette; x < width; ++x)
            std::memcpy(q + x * bytes, last, bytes);
    }
    return 0;
}

} // namespace

VipsImage* New(int width, int height, int bands, VipsBandFormat format, VipsInterpretation interpretation)
{
    VipsImage* image = vips_image_new();
    if (!image)
        return nullptr;
    vips_image_init_fields(image, width, height, bands, format, VIPS_CODING_NONE, interpretation, 1.0, 1.0);
    if (vips_image_pipelinev(image, VIPS_DEMAND_STYLE_ANY, nullptr) ||
        vips_image_generate(image, start, generate, stop, nullptr, nullptr)) {
        g_object_unref(image);
        return nullptr;
    }
    return image;
}

TLend::TLend(const VipsRect& r, const uint8_t* e, size_t n, size_t b)
    : rect(r), entries(e), count(n), pixelBytes(b), _previous(tLent)
{
    tLent = this;
}

TLend::~TLend()
{
    // Loans nest, so they must end in reverse order on the thread that made them.
    tLent = _previous;
}

} // namespace PaletteSourceImage
