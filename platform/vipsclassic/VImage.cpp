#include "VImage.h"

#include <vips/vips7compat.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace vips {

std::string TakeError()
{
    char* taken = vips_error_buffer_copy();
    std::string text = taken ? taken : "";
    g_free(taken);
    return text;
}

void verror()
{
    throw VError(TakeError());
}

// --- Reference block --------------------------------------------------------

VImage::refblock::~refblock()
{
    if (close && im)
        g_object_unref(im);
    for (refblock* other : orefs)
        other->removeref();
}

void VImage::refblock::addref(refblock* other)
{
    other->nrefs.fetch_add(1, std::memory_order_relaxed);
    orefs.push_back(other);
}

void VImage::refblock::removeref()
{
    if (nrefs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

// --- Handles -----------------------------------------------------------------

namespace {

std::atomic<int> intermediateCount{0};

VipsImage* openOrThrow(const char* name, const char* mode)
{
    VipsImage* image = im_open(name, mode);
    if (!image)
        verror();
    return image;
}

} // namespace

VImage::VImage() : _ref(new refblock)
{
    char name[64];
    std::snprintf(name, sizeof name, "intermediate image #%d", intermediateCount.fetch_add(1));
    try {
        _ref->im = openOrThrow(name, "p");
    } catch (...) {
        delete _ref;
        throw;
    }
}

VImage::VImage(const char* name, const char* mode) : _ref(new refblock)
{
    try {
        if (!name || !mode) {
            vips_error("VImage", "%s", "no file name or mode");
            verror();
        }
        _ref->im = openOrThrow(name, mode);
    } catch (...) {
        delete _ref;
        throw;
    }
}

VImage::VImage(void* buffer, int width, int height, int bands, TBandFmt format) : _ref(new refblock)
{
    try {
        if (format < FMTUCHAR || format > FMTDPCOMPLEX) {
            vips_error("VImage", "%s", "bad band format");
            verror();
        }
        if (width <= 0 || height <= 0 || bands <= 0) {
            vips_error("VImage", "%s", "width, height and bands must be positive");
            verror();
        }
        const uint64_t sample = vips_format_sizeof(static_cast<VipsBandFormat>(format));
        // Each factor is below 2^31 and a sample is at most 16 bytes, so the
        // checks below cannot overflow themselves.
        const uint64_t perLine = uint64_t(width) * uint64_t(bands) * sample;
        if (perLine > std::numeric_limits<uint64_t>::max() / uint64_t(height) ||
            perLine * uint64_t(height) > uint64_t(std::numeric_limits<size_t>::max())) {
            vips_error("VImage", "%s", "image too large for memory");
            verror();
        }
        _ref->im = vips_image_new_from_memory(buffer, size_t(perLine * uint64_t(height)), width, height,
                                              bands, static_cast<VipsBandFormat>(format));
        if (!_ref->im)
            verror();
        // libvips no longer fills the older bits-per-sample field itself.
        _ref->im->Bbits = int(sample * 8);
    } catch (...) {
        delete _ref;
        throw;
    }
}

VImage::VImage(VipsImage* image) : _ref(new refblock)
{
    _ref->im = image;
    _ref->close = false;
}

VImage::VImage(const VImage& other) : _ref(other._ref)
{
    _ref->nrefs.fetch_add(1, std::memory_order_relaxed);
}

VImage& VImage::operator=(const VImage& other)
{
    if (other._ref != _ref) {
        other._ref->nrefs.fetch_add(1, std::memory_order_relaxed);
        _ref->removeref();
        _ref = other._ref;
    }
    return *this;
}

VImage::~VImage()
{
    _ref->removeref();
}

void VImage::addref(const VImage& other)
{
    _ref->addref(other._ref);
}

void VImage::_replaceImage(VipsImage* image, bool close)
{
    if (_ref->close && _ref->im)
        g_object_unref(_ref->im);
    _ref->im = image;
    _ref->close = close;
}

// --- Integer masks -----------------------------------------------------------

VIMask::VIMask(int width, int height, int scale, int offset, const std::vector<int>& coefficients)
{
    if (width <= 0 || height <= 0 || coefficients.size() != size_t(width) * size_t(height))
        throw VError("VIMask: coefficients do not match the size");
    INTMASK* mask = im_create_imask("VIMask", width, height);
    if (!mask)
        verror();
    mask->scale = scale;
    mask->offset = offset;
    for (size_t i = 0; i < coefficients.size(); ++i)
        mask->coeff[i] = coefficients[i];
    _mask = mask;
}

VIMask::~VIMask()
{
    im_free_imask(static_cast<INTMASK*>(_mask));
}

} // namespace vips
