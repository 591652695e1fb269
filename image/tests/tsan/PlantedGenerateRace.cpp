// A data race planted on purpose in an image's generate function of ours,
// run by the ThreadSanitizer phase (image/tests/planted-fault.sh) to show that the
// suppressions leave our code on libvips' worker threads reported: every
// operation of the engine computes its pixels in such a function, on
// threads libvips starts through GLib, so a suppression that matched
// libvips or GLib as a whole would hide every race of ours there.
//
// The generate function counts its calls without a lock while libvips
// computes the image's tiles on its workers and a thread of ours counts
// into the same counter: nothing orders the two, whatever libvips' own
// locks order between its workers. Under ThreadSanitizer the run must end
// with its data race report naming PlantedGenerate; anything else means a
// suppression swallowed it. Built only in the ThreadSanitizer
// configuration.

#include <vips/vips.h>

#include <thread>

namespace {

int gCalls = 0; // unlocked on purpose

int PlantedGenerate(VipsRegion* out, void*, void*, void*, gboolean*)
{
    ++gCalls;
    vips_region_black(out);
    return 0;
}

} // namespace

int main(int, char** argv)
{
    if (VIPS_INIT(argv[0]))
        return 2;
    vips_concurrency_set(4);
    // A page of a few hundred pixels in small tiles: the workers share it.
    VipsImage* image = vips_image_new();
    vips_image_init_fields(image, 256, 256, 1, VIPS_FORMAT_UCHAR, VIPS_CODING_NONE, VIPS_INTERPRETATION_B_W,
                           1.0, 1.0);
    if (vips_image_pipelinev(image, VIPS_DEMAND_STYLE_SMALLTILE, nullptr) ||
        vips_image_generate(image, nullptr, PlantedGenerate, nullptr, nullptr, nullptr))
        return 2;
    std::thread other([] {
        for (int i = 0; i < 1000; ++i)
            ++gCalls;
    });
    size_t size = 0;
    void* pixels = vips_image_write_to_memory(image, &size);
    other.join();
    g_object_unref(image);
    if (!pixels)
        return 2;
    g_free(pixels);
    vips_shutdown();
    return gCalls > 0 ? 0 : 1;
}
