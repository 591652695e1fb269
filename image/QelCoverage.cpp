// Ink coverage of an 8-bit ink image (255 no ink, 0 full ink): per band, the
// share of pixels with any ink and the mean ink amount, in percent rounded to
// two decimals, from one histogram pass over all bands.

#include "QelOperations.h"
#include "QelSinkSlabs.h"

#include <cmath>
#include <cstring>

namespace {

double twoDecimals(double v)
{
    return std::round(v * 100.0) / 100.0;
}

} // namespace

extern "C" int qel_coverage(VipsImage* in, double* coverage, double* ink, unsigned int** histograms)
{
    if (!in || !coverage || !ink) {
        vips_error("qel_coverage", "%s", "no image or no result arrays");
        return -1;
    }
    if (vips_check_uncoded("im_histgr", in)) {
        vips_error("qel_coverage", "%s", "LABQ coding is not supported");
        return -1;
    }
    if (in->BandFmt != VIPS_FORMAT_UCHAR) {
        vips_error("qel_coverage", "%s", "only 8-bit images are measured");
        return -1;
    }
    VipsImage* local = vips_image_new();
    VipsImage* histogram = nullptr;
    if (vips_hist_find(in, &histogram, nullptr)) {
        vips_error("im_histgr", "%s", "Histogram creation failed");
        g_object_unref(local);
        return -1;
    }
    vips_object_local(local, histogram);
    size_t size = 0;
    auto* counts = static_cast<unsigned int*>(qelvips::WriteToMemory(histogram, &size));
    g_object_unref(local);
    const int bands = in->Bands;
    if (!counts || size != sizeof(unsigned int) * 256 * size_t(bands)) {
        g_free(counts);
        vips_error("im_histgr", "%s", "Histogram creation failed");
        return -1;
    }
    const double n = double(in->Xsize) * double(in->Ysize);
    for (int b = 0; b < bands; ++b) {
        double weighted = 0;
        for (int v = 0; v < 256; ++v)
            weighted += double(counts[v * bands + b]) * v;
        coverage[b] = twoDecimals((n - counts[255 * bands + b]) * 100.0 / n);
        ink[b] = twoDecimals(100.0 - weighted / n * 100.0 / 255.0);
        if (histograms && histograms[b])
            for (int v = 0; v < 256; ++v)
                histograms[b][v] = counts[v * bands + b];
    }
    g_free(counts);
    return 0;
}
