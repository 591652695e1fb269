#include "NRipJobLimits.h"

#include "QelRipEngineExceptions.h"

#include <vips/vips.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace {

std::mutex gLock;
TRipJobLimits gLimits;

// A figure as the message shows it: whole numbers up to 10^15, beyond that
// in powers of ten.
std::string figure(double value)
{
    char text[64];
    if (value < 1e15)
        std::snprintf(text, sizeof(text), "%.0f", value);
    else
        std::snprintf(text, sizeof(text), "%.3g", value);
    return text;
}

} // namespace

TRipJobLimits RipJobLimits()
{
    std::lock_guard<std::mutex> hold(gLock);
    return gLimits;
}

void SetRipJobLimits(const TRipJobLimits& limits)
{
    TRipJobLimits set = limits;
    if (!(set.maxPixels > 0) || !std::isfinite(set.maxPixels))
        set.maxPixels = TRipJobLimits::kDefaultMaxPixels;
    if (!(set.maxOutputBytes > 0) || !std::isfinite(set.maxOutputBytes))
        set.maxOutputBytes = TRipJobLimits::kDefaultMaxOutputBytes;
    std::lock_guard<std::mutex> hold(gLock);
    gLimits = set;
}

void CheckPageSize(const std::string& page, double width, double height, int32_t bands, int32_t bytesPerSample)
{
    const TRipJobLimits limits = RipJobLimits();
    const double w = std::max(1.0, std::round(width)), h = std::max(1.0, std::round(height));
    const std::string size = page + " is " + figure(w) + " x " + figure(h) + " pixels";
    if (!std::isfinite(width) || !std::isfinite(height) || w > VIPS_MAX_COORD || h > VIPS_MAX_COORD)
        throw QelRuntimeException(size + ": a page side may have at most " + figure(VIPS_MAX_COORD) +
                                      " pixels (the image engine's largest)",
                                  0);
    const double pixels = w * h;
    if (pixels > limits.maxPixels)
        throw QelRuntimeException(size + " (" + figure(pixels) + " pixels): more than the limit of " +
                                      figure(limits.maxPixels) + " pixels a page",
                                  0);
    const double bytes = pixels * std::max(1, bands) * std::max(1, bytesPerSample);
    if (bytes > limits.maxOutputBytes)
        throw QelRuntimeException(size + " of " + std::to_string(std::max(1, bands)) + " bands (" + figure(bytes) +
                                      " bytes of output): more than the limit of " +
                                      figure(limits.maxOutputBytes) + " bytes a page",
                                  0);
}
