/*
 * Finishes the engine's image operations at both ends. On the way in, arguments are declared,
 * sizes checked and a canvas header filled before its generator is attached; on the way out, a
 * result is handed to the caller's image, either through a copying pipeline or by moving its
 * generator across. Both hand-over functions consume the caller's reference to the result, on
 * failure too.
 */
#include "QelOperation.h"

#include "QelPipeline.h"

#include <climits>

namespace qelvips {

int WriteResult(VipsImage* result, VipsImage* out)
{
    const int status = vips_image_write(result, out);
    // The copy into the caller's image only passes regions on: the result's
    // own hint is the one that holds.
    if (status == 0)
        out->dhint = result->dhint;
    // The write takes its own reference for the output, so this one is dropped whether or not it
    // succeeded.
    g_object_unref(result);
    return status;
}

int AdoptResultGenerator(VipsImage* result, VipsImage* out)
{
    // Without a generator to take over, as with an image already in memory, the ordinary write
    // does the job.
    if (result->dtype != VIPS_IMAGE_PARTIAL || !result->generate_fn)
        return WriteResult(result, out);
    if (vips_image_pipelinev(out, result->dhint, result, nullptr)) {
        // Ownership has not passed to the output yet, so this failure has to release the result
        // itself.
        g_object_unref(result);
        return -1;
    }
    // The caller's image holds the only reference from here on.
    vips_object_local(out, result);
    // The client pointers belong to the result, which is why it was tied to the output first; a
    // failure here must not unref it again.
    return vips_image_generate(out, result->start_fn, result->generate_fn, result->stop_fn, result->client1,
                               result->client2);
}

double HeaderResolution(double resolution)
{
    // For example, 0.1 comes back as about 0.10000000149.
    return resolution == 0.0 ? 1.0 : double(float(resolution));
}

bool SizeSupported(const char* domain, int width, int height, int bands)
{
    auto inRange = [](int n) { return n >= 1 && n <= VIPS_MAX_COORD; };
    if (inRange(width) && inRange(height) && inRange(bands))
        return true;
    vips_error(domain, "%s", "image size not supported by libvips");
    return false;
}

void DeclareCanvasArguments(VipsObjectClass* klass, size_t offset, int depthPriority)
{
    // Argument offsets count from the start of the operation record, so the canvas's own position
    // is added to each member's.
    auto at = [offset](size_t member) { return int(offset + member); };
    VIPS_ARG_IMAGE(klass, "out", 1, "Output", "Output image", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   at(G_STRUCT_OFFSET(Canvas, out)));
    VIPS_ARG_INT(klass, "width", 2, "Width", "Width in pixels", VIPS_ARGUMENT_REQUIRED_INPUT,
                 at(G_STRUCT_OFFSET(Canvas, width)), INT_MIN, INT_MAX, 1);
    VIPS_ARG_INT(klass, "height", 3, "Height", "Height in pixels", VIPS_ARGUMENT_REQUIRED_INPUT,
                 at(G_STRUCT_OFFSET(Canvas, height)), INT_MIN, INT_MAX, 1);
    VIPS_ARG_INT(klass, "bands", 4, "Bands", "Number of bands", VIPS_ARGUMENT_REQUIRED_INPUT,
                 at(G_STRUCT_OFFSET(Canvas, bands)), INT_MIN, INT_MAX, 1);
    // With depthPriority 5, xres gets 6 and yres 7; the operation's other arguments must keep off
    // these three.
    VIPS_ARG_INT(klass, "depth", depthPriority, "Depth", "Bits per sample (0 means 8)",
                 VIPS_ARGUMENT_REQUIRED_INPUT, at(G_STRUCT_OFFSET(Canvas, depth)), INT_MIN, INT_MAX, 8);
    VIPS_ARG_DOUBLE(klass, "xres", depthPriority + 1, "Xres", "Horizontal resolution in pixels per millimetre",
                    VIPS_ARGUMENT_REQUIRED_INPUT, at(G_STRUCT_OFFSET(Canvas, xres)), -G_MAXDOUBLE, G_MAXDOUBLE,
                    1.0);
    VIPS_ARG_DOUBLE(klass, "yres", depthPriority + 2, "Yres", "Vertical resolution in pixels per millimetre",
                    VIPS_ARGUMENT_REQUIRED_INPUT, at(G_STRUCT_OFFSET(Canvas, yres)), -G_MAXDOUBLE, G_MAXDOUBLE,
                    1.0);
}

int GenerateCanvas(const Canvas& canvas, VipsBandFormat format, VipsCoding coding,
                   VipsInterpretation interpretation, VipsGenerateFn generator)
{
    vips_image_init_fields(canvas.out, canvas.width, canvas.height, canvas.bands, format, coding, interpretation,
                           HeaderResolution(canvas.xres), HeaderResolution(canvas.yres));
    // A two-byte format gives 16; canvas.depth is not read here, so the caller's format decides.
    canvas.out->Bbits = int(vips_format_sizeof(format) * 8);
    if (qelvips_demand_hint(canvas.out, VIPS_DEMAND_STYLE_ANY, nullptr))
        return -1;
    // The generator gets null for its sequence and both client pointers.
    return vips_image_generate(canvas.out, nullptr, generator, nullptr, nullptr, nullptr);
}

} // namespace qelvips
