#pragma once

// What the engine's own operations share. Each operation is a libvips
// operation class (one a file) whose build validates its arguments and attaches
// a region generator to its "out" image; the plain qel_ function runs the
// operation through libvips (and its operation cache) and writes the result
// into the caller's image.

#include <vips/vips.h>

namespace qelvips {

// Writes a finished operation's result into the caller's image and drops the
// result (the caller's image keeps it alive); 0 or -1.
int WriteResult(VipsImage* result, VipsImage* out);

// Like WriteResult for a result whose generator makes its own pixels from
// regions of its inputs and reads nothing of the image it fills but the
// region it is given: the caller's image takes the result's header, hint and
// generator, and keeps the result (and so the generator's record) alive. A
// sink then has the generator write straight into its own buffer, where
// WriteResult's pass-through would point at the result's tile and copy it
// again.
int AdoptResultGenerator(VipsImage* result, VipsImage* out);

// Resolution as the engine stores it in a header: exactly 0 means 1.0, any
// other value is rounded to single precision.
double HeaderResolution(double resolution);

// Whether libvips can hold an image of this size: width, height and bands
// from 1 to VIPS_MAX_COORD. Otherwise sets the libvips error "image size not
// supported by libvips" under the domain and answers false, so that no
// broken header is reported as a success.
bool SizeSupported(const char* domain, int width, int height, int bands);

// The arguments of the plain-colour canvases, held at the start of their
// operation records.
struct Canvas {
    VipsImage* out;
    int width;
    int height;
    int bands;
    int depth;
    double xres;
    double yres;
};

// Declares out (priority 1), width, height, bands (2 to 4), then depth at
// depthPriority and xres and yres after it, for a Canvas at `offset` in the
// operation record. The ranges are left wide open: each build refuses bad
// values with the engine's own messages.
void DeclareCanvasArguments(VipsObjectClass* klass, size_t offset, int depthPriority);

// Fills the canvas header (resolutions as HeaderResolution gives them, bits
// per sample from the format), sets the "any" demand hint and attaches the
// generator; 0 or -1.
int GenerateCanvas(const Canvas& canvas, VipsBandFormat format, VipsCoding coding,
                   VipsInterpretation interpretation, VipsGenerateFn generator);

} // namespace qelvips
