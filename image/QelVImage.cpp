#include "QelVImage.h"

#include "QelThreadHandOff.h"
#include "QelVImageFrame.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void qelvips_free_cb(VipsImage* image, void* buffer)
{
    qelvips::TakeOverClosing(image);
    std::free(buffer);
}

} // namespace

QelVImage::QelVImage() = default;

QelVImage::QelVImage(const char* file, const char* mode) : vips::VImage(file, mode) {}

QelVImage::QelVImage(const char* file, const char* options, const char* mode)
{
    if (!file || !mode || std::strcmp(mode, "r") != 0) {
        vips_error("QelVImage", "%s", "a file with options opens for reading only");
        vips::verror();
    }
    const char* loader = vips_foreign_find_load(file);
    if (!loader)
        vips::verror();
    VipsOperation* operation = vips_operation_new(loader);
    if (!operation)
        vips::verror();
    g_object_set(operation, "filename", file, nullptr);
    if ((options && *options && vips_object_set_from_string(VIPS_OBJECT(operation), options)) ||
        vips_cache_operation_buildp(&operation)) {
        vips_object_unref_outputs(VIPS_OBJECT(operation));
        g_object_unref(operation);
        vips::verror();
    }
    VipsImage* out = nullptr;
    g_object_get(operation, "out", &out, nullptr);
    vips_object_unref_outputs(VIPS_OBJECT(operation));
    g_object_unref(operation);
    // g_object_get gave this handle its own reference.
    _replaceImage(out, true);
}

QelVImage::QelVImage(void* pixels, int width, int height, int bands, vips::VImage::TBandFmt format)
    : vips::VImage(pixels, width, height, bands, format)
{
}

QelVImage::QelVImage(void* pixels, int width, int height, int bands, vips::VImage::TBandFmt format,
                     int freeBuffer)
    : vips::VImage(pixels, width, height, bands, format)
{
    if (freeBuffer)
        g_signal_connect(image(), "postclose", G_CALLBACK(qelvips_free_cb), pixels);
}

QelVImage::QelVImage(VipsImage* image) : vips::VImage(image) {}

QelVImage::~QelVImage()
{
    vips_cache_set_max(0);
}

// --- Writing and reading back ----------------------------------------------

QelVImage QelVImage::write(QelVImage target)
{
    if (vips_image_write(image(), target.image()))
        vips::verror();
    target.addref(*this);
    return target;
}

QelVImage QelVImage::write(const char* file)
{
    QelVImage out(file, "w");
    return write(out);
}

QelVImage QelVImage::write()
{
    QelVImage out("VImage:w1", "t");
    return write(out);
}

long QelVImage::copy2mem(char* buffer, unsigned long size)
{
    const VipsImage* im = image();
    // Bits per sample from the band format: libvips keeps the older field only
    // where a header sets it.
    const uint64_t bits = uint64_t(vips_format_sizeof(im->BandFmt)) * 8;
    const uint64_t count = uint64_t(im->Ysize) * uint64_t(im->Xsize) * uint64_t(im->Bands) * bits / 8;
    if (buffer && size >= count) {
        // A file opened for reading is mapped in; an image still to be
        // computed has no pixels here.
        if (!im->data && (im->dtype == VIPS_IMAGE_OPENIN || im->dtype == VIPS_IMAGE_MMAPIN))
            vips_image_wio_input(const_cast<VipsImage*>(im));
        if (!im->data) {
            vips_error("copy2mem", "%s", "the image's pixels are not in memory");
            vips::verror();
        }
        std::memcpy(buffer, im->data, count);
    }
    return long(count);
}

bool QelVImage::isValid() const
{
    VipsImage* im = image();
    if (!im || !vips_object_sanity(VIPS_OBJECT(im)))
        return false;
    const bool placeholder = im->Xsize == 1 && im->Ysize == 1 && im->Bands == 1 && im->Bbits == 0;
    return !placeholder || im->Type != VIPS_INTERPRETATION_MULTIBAND;
}

// --- Demand style ------------------------------------------------------------

namespace {

template <class Block> void setHint(Block* block, VipsDemandStyle hint)
{
    block->im->dhint = hint;
    for (Block* kept : block->orefs)
        if (!kept->orefs.empty())
            setHint(kept, hint);
}

} // namespace

QelVImage QelVImage::qelDemandStyle(QelVipsDemandStyle style)
{
    const VipsDemandStyle hint =
        (style == kFatStrip || style == kThinStrip || style == kAny) ? VipsDemandStyle(style) : VIPS_DEMAND_STYLE_SMALLTILE;
    setHint(_ref, hint);
    return *this;
}
