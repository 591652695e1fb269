// Measuring the design before the dialog opens: a histogram pass over a
// reduced copy and an indexed-colour pass over the whole document, and the
// smoothing of the histograms.
#include "CVaricompRun.h"

#include "CPILayerFilterCTNR.h"
#include "UHistogramModes.h"
#include "UScale.h"
#include "VaricompContainerPass.h"

#include <algorithm>

namespace {

constexpr uint64_t kLow57 = (uint64_t(1) << 57) - 1;

// One pass of a container over the rectangle at the scale: a view of its
// own, prepared and run, then disposed of on every path.
void runContainer(CPILayerFilterCTNR& container, const qelTypes::VRect& rect, double scale,
                  const qelTypes::TChannelMap& documentMap)
{
    const int view = container.CreateView(nullptr, -2);
    if (view == -1)
        throw int32_t(-108);
    struct TDispose {
        CPILayerFilterCTNR& c;
        int v;
        ~TDispose() { c.DisposeView(v); }
    } dispose{container, view};
    const int16_t code = qelvaricomp::RunContainerPass(container, rect, scale, documentMap, view);
    if (code != 0)
        throw int32_t(code);
}

} // namespace

int16_t qelvaricomp::RunContainerPass(CPILayerFilterCTNR& container, const qelTypes::VRect& rect, double scale,
                                      const qelTypes::TChannelMap& documentMap, int view)
{
    qelTypes::TChannelMap requested{};
    requested.mode = -1;
    requested.composite = kLow57;
    requested.transparency = kLow57;
    unsigned char changed = 0;
    int16_t code = container.DoPrepare(rect, rect, &requested, 3, scale, &documentMap, 8, &changed, view);
    if (code == 0)
        code = container.DoFilter(nullptr, &rect, nullptr, &changed, nullptr, nullptr, view);
    return code == -50 ? 0 : code;
}

qelTypes::VRect CVaricompRun::HistogramRect(uint32_t width, uint32_t height, double* scale)
{
    const double d = std::min({double(width), double(height), 1024.0});
    double s = 1.0;
    if (width > 0 && height > 0)
        s = std::min(d / double(width), d / double(height));
    int32_t bottom = int32_t(height), right = int32_t(width);
    UScale::ScaleLong(bottom, s);
    UScale::ScaleLong(right, s);
    if (scale)
        *scale = s;
    return qelTypes::VRect{0, 0, bottom, right};
}

void CVaricompRun::ExecuteHistogramFilter()
{
    double scale = 1.0;
    const qelTypes::VRect rect =
        HistogramRect(uint32_t(mDocumentInfo.width), uint32_t(mDocumentInfo.height), &scale);
    runContainer(*mHistogramCTNR, rect, scale, mChannelMap);
}

void CVaricompRun::ExecuteIndexedColorFilter()
{
    const qelTypes::VRect rect{0, 0, int32_t(mDocumentInfo.height), int32_t(mDocumentInfo.width)};
    runContainer(*mIndexedCTNR, rect, 1.0, mChannelMap);
}

void CVaricompRun::DoGaussSmooth(long double* values, int count, bool circular)
{
    UHistogramModes::DoGaussSmooth(values, count, circular);
}
