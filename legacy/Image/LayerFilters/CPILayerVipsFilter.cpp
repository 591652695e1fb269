/*
 * Runs an image engine operation once over an area and copies the result tile by tile into a view.
 * DoFilter lets LayerPort2VipsImage build a zeroed source image, fills it for the dirty tiles
 * through a Region, calls FilterVips, and writes the results back through a second Region. Tiles
 * travel in view coordinates, and Relative converts them to the area's own coordinates for the
 * images. The fill must be finished before FilterVips, and the srcMap set during it is used again
 * for the write.
 */
#include "CPILayerVipsFilter.h"

#include "CBitMap2D.h"
#include "CPILayerPort.h"
#include "QelRegion.h"
#include "QelVImage.h"
#include "TUnlockScope.h"
#include "UImageIterator.h"
#include "UPSLayerProcs.h"
#include "qelCMM.h"

#include <cstdlib>
#include <cstring>

namespace {

using qelTypes::TImageRect;
using qelTypes::VRect;

// The engine's interpretations and codings the filter names.
constexpr int kBW = 1, kGrey16 = 26, kRGB = 17, kRGB16 = 25, kCMYK = 15, kMultiband = 0, kLab = 13,
              kLabS = 21;
constexpr int kLabQCoding = 2;
// The colour-management framework's Lab encodings the result goes between.
constexpr int kLabPacked = qelCMM_LabQ, kLab8 = qelCMM_LabPS;

// A region freed however the run ends.
class Region {
public:
    // A null image or a failed creation leaves a null region, so get() has to be tested before
    // prepare, which dereferences it.
    explicit Region(VipsImage* image) : _region(image ? qel_region_create(image) : nullptr) {}
    ~Region()
    {
        if (_region)
            qel_region_free(_region);
    }
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;
    VipsRegion* get() const { return _region; }

    // Prepares the rectangle (area coordinates) and lays an interlaced
    // record of `channels` planes over it.
    bool prepare(const VRect& r, int32_t channels, int32_t depth, TImageRect& rect)
    {
        VipsRect vr{r.left, r.top, r.right - r.left, r.bottom - r.top};
        if (qel_region_prepare(_region, &vr) != 0)
            return false;
        const int64_t sample = depth / 8;
        rect = TImageRect{};
        rect.version = 3;
        // The bounds start at 0, 0 because data points at the rectangle's first pixel. No pixels
        // are copied, so the record is good only until the next prepare or the end of the Region.
        rect.bounds = VRect{0, 0, vr.height, vr.width};
        rect.loPlane = 0;
        rect.hiPlane = int16_t(channels - 1);
        // Samples of one pixel lie side by side: three 16-bit bands give colBytes 6 and planeBytes
        // 2. The row step comes from the region, since its lines can be longer than the rectangle.
        rect.colBytes = int64_t(_region->im->Bands) * sample;
        rect.rowBytes = int64_t(VIPS_REGION_LSKIP(_region));
        rect.planeBytes = sample;
        std::memcpy(rect.planeMap, qelTypes::kNormalPlaneMap.data(), sizeof rect.planeMap);
        rect.data = VIPS_REGION_ADDR(_region, vr.left, vr.top);
        rect.masks = nullptr;
        rect.depth = int16_t(depth);
        return true;
    }

private:
    VipsRegion* _region;
};

VRect Relative(const VRect& r, const VRect& area)
{
    // With area.left 256, a tile from 512 to 768 becomes 256 to 512.
    return VRect{r.top - area.top, r.left - area.left, r.bottom - area.top, r.right - area.left};
}

} // namespace

CPILayerVipsFilter::CPILayerVipsFilter(PSChannelPortsSuite1* suite, CMemoryController* controller)
    : CPILayerFilterItem(suite, controller, nullptr)
{
}

int16_t CPILayerVipsFilter::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                             double* srcRate, double* cost, const VRect* dstRect,
                                             const TChannelMap* dstMap, int dstMode, double dstRate,
                                             const TChannelMap*, int view)
{
    if (!_view(view))
        return kMissingErr;
    const VRect r = dstRect ? *dstRect : VRect{};
    AnswerSource(srcRect, srcMap, srcMode, srcRate, cost, r, CopyMap(dstMap), dstMode, dstRate,
                 EmptyRect(r) ? 0.0 : double(r.right - r.left) * double(r.bottom - r.top));
    return kNoErr;
}

int16_t CPILayerVipsFilter::LayerPort2VipsImage(CPILayerPort* port, const VRect& area, QelVImage& image)
{
    if (!port)
        return kMissingErr;
    int32_t depth = port->GetDepth();
    if (depth == 1)
        depth = 8;
    if (depth != 8 && depth != 16)
        return kNothingToRun;
    int interpretation = 0;
    switch (port->GetMode()) {
    case 0:
    case 1:
    case 10:
        interpretation = depth == 8 ? kBW : kGrey16;
        break;
    case 3:
    case 11:
    case 16:
        interpretation = depth == 8 ? kRGB : kRGB16;
        break;
    case 4:
    case 13:
        interpretation = kCMYK;
        break;
    case 7:
    case 14:
        interpretation = kMultiband;
        break;
    case 9:
    case 12:
        interpretation = depth == 8 ? kLab : kLabS;
        break;
    default:
        return kNothingToRun;
    }
    const int32_t channels = CountChannels(port->GetChannelMap());
    const int32_t width = area.right - area.left, height = area.bottom - area.top;
    if (channels <= 0 || width <= 0 || height <= 0)
        return kNothingToRun;
    // The factors are widened before the product and the division by 8 comes last: 100 by 50
    // pixels, 16 bits and 3 channels give 240000 bits, or 30000 bytes.
    const size_t bytes = size_t(width) * size_t(height) * size_t(depth) * size_t(channels) / 8;
    void* buffer = std::malloc(bytes);
    if (!buffer)
        return kFailedErr;
    // DoFilter fills just the dirty tiles, so clearing gives FilterVips defined values in the
    // others.
    std::memset(buffer, 0, bytes);
    try {
        image = QelVImage(buffer, width, height, channels,
                          depth == 8 ? vips::VImage::FMTUCHAR : vips::VImage::FMTUSHORT, 1);
    } catch (...) {
        // The image has not taken over the buffer when its construction throws, so it is freed
        // here; after success the image owns it.
        std::free(buffer);
        return kFailedErr;
    }
    image.image()->Type = VipsInterpretation(interpretation);
    return kNoErr;
}

int16_t CPILayerVipsFilter::FilterVips(QelVImage* source, QelVImage* destination)
{
    if (!source || !destination)
        return kMissingErr;
    source->qelInvert(0, source->Bands()).write(*destination);
    return kNoErr;
}

int16_t CPILayerVipsFilter::DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                                     unsigned char* changed, double* done, double* total, int view)
{
    if (changed)
        *changed = 0;
    TViewRun run;
    if (const int16_t code = _viewRun(view, run); code != kNoErr)
        return code;
    if (!srcPort)
        return kMissingErr;
    const VPoint origin = run.origin, size = run.size;
    try {
        BusyScope busy(*this);
        QelVImage destination("CPILayerVipsFilter-Destination", "t");
        const VRect area = SnapToTiles(dstRect ? *dstRect : run.rect, size, origin, run.rect);
        if (EmptyRect(area))
            return kNoErr;

        QelVImage source;
        int16_t code = LayerPort2VipsImage(srcPort, area, source);
        if (code != kNoErr)
            return code;
        // The source is a memory image, so its region addresses the image's own buffer, and what
        // is read into the region's rectangles is what FilterVips sees.
        Region sourceRegion(source.image());
        if (!sourceRegion.get())
            return kRegionMissing;
        const int32_t srcChannels = CountChannels(srcPort->GetChannelMap());
        const int32_t srcDepth = srcPort->GetDepth() == 16 ? 16 : 8;

        // First pass: the sources of the dirty tiles.
        TChannelMap srcMap{};
        bool read = false;
        {
            TUnlockScope<CBitMap2D> lock(run.status, true);
            VRect tile{};
            UImageIterator::InitialVRect(area, tile, size.h, size.v, origin.h, origin.v);
            do {
                // Tile indices count from the tile origin: with origin 0 and width 256, left 512
                // is column 2.
                const int column = (tile.left - origin.h) / size.h, row = (tile.top - origin.v) / size.v;
                // In a do loop, continue jumps to the condition, so NextVRect still advances past
                // a clean tile.
                if (!run.view->IsDirty(column, row))
                    continue;
                VRect srcRect{};
                int srcMode = 0;
                double srcRate = 0, cost = 0;
                // An override may answer with a rectangle other than the tile, but the source
                // image covers only the area, so srcRect has to lie inside it.
                code = CalculateSrcInfo(&srcRect, &srcMap, &srcMode, &srcRate, &cost, &tile, &run.map,
                                        run.mode, run.rate, layerMap, view);
                if (code != kNoErr)
                    return code;
                TImageRect rect{};
                if (!sourceRegion.prepare(Relative(srcRect, area), srcChannels, srcDepth, rect))
                    return kRegionNotPrepared;
                code = UPSLayerProcs::PSGetImageRect(GetChannelPortsSuite(), GetMemoryController(), srcPort,
                                                     srcMap, &rect, srcRect, 0, 0);
                if (code != kNoErr)
                    return code;
                read = true;
            } while (UImageIterator::NextVRect(area, tile, size.h, size.v, origin.h, origin.v, true));
        }
        if (!read)
            return kNoErr;

        code = FilterVips(&source, &destination);
        if (code != kNoErr)
            return code;
        Region destinationRegion(destination.image());
        if (!destinationRegion.get())
            return kRegionMissing;
        const bool packedLab = destination.Type() == kLab && destination.Coding() == kLabQCoding;
        // Bands and depth are taken from the result, as an override of FilterVips may change them.
        // A format other than unsigned short is handled as 8-bit samples.
        const int32_t bands = destination.Bands();
        const int32_t dstDepth = destination.BandFmt() == vips::VImage::FMTUSHORT ? 16 : 8;

        // Second pass: the results of the dirty tiles into the view.
        return _computeDirtyTiles(run, area, changed, done, total, [&](const VRect& tile) -> int16_t {
            TImageRect rect{};
            if (!destinationRegion.prepare(Relative(tile, area), bands, dstDepth, rect))
                return kRegionNotPrepared;
            if (packedLab) {
                const int32_t w = tile.right - tile.left, h = tile.bottom - tile.top;
                for (int32_t y = 0; y < h; ++y)
                    for (int32_t x = 0; x < w; ++x) {
                        // The conversion works in place and the step remains the packed pixel's
                        // size: with rowBytes 1024 and colBytes 4, y 2 and x 3 address byte 2060.
                        char* pixel = static_cast<char*>(rect.data) + y * rect.rowBytes + x * rect.colBytes;
                        qelCMM_ConvertLab2Lab(pixel, kLabPacked, pixel, kLab8, 1);
                    }
            }
            const VRect whole{0, 0, tile.bottom - tile.top, tile.right - tile.left};
            // Here srcMap still holds the answer for the last tile read, and it selects the
            // channels for each tile written. The rectangle is relative to the record, while
            // tile.left and tile.top place it in the view.
            return UPSLayerProcs::PSSetImageRect(GetChannelPortsSuite(), GetMemoryController(), &rect,
                                                 run.port, srcMap, whole, tile.left, tile.top);
        });
    } catch (int16_t code) {
        // A stop is thrown as kAbortRaised and comes back as kFailedErr; unwinding has already
        // freed the regions and ended the busy scope.
        return code == kAbortRaised ? kFailedErr : code;
    } catch (...) {
        return kFailedErr;
    }
}
