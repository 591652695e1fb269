#pragma once

// The engine's caps on the size of a page it renders, one set for the
// process: the page's pixels (width x height at the output's resolution) and
// its output bytes (pixels x bands x bytes a sample, as written uncompressed).
// A page beyond either, or with a side beyond what the image engine can hold,
// is refused before anything of it is rendered, with a message that names the
// page's figure and the limit.
//
// The defaults fit the largest textile prints: a 3.2 m wide roll printed 10 m
// long at 600 dpi is 75 591 x 236 221 pixels, 1.79 x 10^10, so 2 x 10^10
// pixels pass it; eight 8-bit plates of that print are 1.43 x 10^11 bytes,
// so 1.6 x 10^11 bytes pass it (about 150 GiB, what a print shop's scratch
// disk holds). A page of 300 000 points a side at 150 dpi (625 000 pixels a
// side, 3.9 x 10^11 pixels) is refused at once instead of rendering for hours.

#include <cstdint>
#include <string>

struct TRipJobLimits {
    static constexpr double kDefaultMaxPixels = 2e10;
    static constexpr double kDefaultMaxOutputBytes = 1.6e11;
    double maxPixels = kDefaultMaxPixels;           // a page's width x height
    double maxOutputBytes = kDefaultMaxOutputBytes; // a page's uncompressed output
};

// The limits in force; SetRipJobLimits changes them for the jobs that start
// later (a limit of 0 or less, or not a number, restores its default).
TRipJobLimits RipJobLimits();
void SetRipJobLimits(const TRipJobLimits& limits);

// Raises QelRuntimeException when a page of `width` x `height` pixels (not
// rounded: the figures of the ticket at the output's resolution) with
// `bands` samples a pixel of `bytesPerSample` bytes is beyond the limits or
// the image engine's largest side; `page` names the page in the message.
void CheckPageSize(const std::string& page, double width, double height, int32_t bands, int32_t bytesPerSample);
