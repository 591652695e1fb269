// The mask layer's run over its dirty tiles: the operation is built once
// over a palette image of the run's area (PaletteSourceImage), and each
// tile's masks are asked of it band by band, one pixel a distinct colour of
// the band. The calling thread alone speaks to the host: it reads the
// sources of the next batch of dirty tiles and writes the masks of the last
// one while the bands of the batch between compute; the bands touch only
// their tile's buffers and the engine.
//
// Asking once a colour gives the bytes of the whole-area run because the
// operation (and the device-link conversion) answers a pixel from its colour
// alone: the separation's options leave the engine's colour cache keyed by
// the whole colour. What changes is only the engine's count of the pixels
// met a colour, which it prints in its statistics of a delta-E run.

#include "CPILayerVipsVelaris.h"

#include "AnswerScatter.h"
#include "CPILayerPort.h"
#include "PaletteSourceImage.h"
#include "PixelPalette.h"
#include "QelVImage.h"
#include "UPSLayerProcs.h"
#include "qelCMM.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using qelTypes::TImageRect;
using qelTypes::VRect;

// The engine's packed Lab, which the view takes as the colour-management
// framework's 8-bit Lab.
constexpr int kLab = 13, kLabQCoding = 2;
constexpr int kLabPacked = qelCMM_LabQ, kLab8 = qelCMM_LabPS;

// Dirty tiles a batch: the bands of a batch run in one call of the workers.
constexpr size_t kBatch = 4;

// A planar record of `channels` planes over a tile buffer: each plane's
// rows follow each other, so the host moves whole rows and a band reads and
// writes its rows of every plane.
TImageRect planarRect(uint8_t* data, int32_t width, int32_t height, int32_t channels, int32_t depth)
{
    const int64_t sample = depth / 8;
    TImageRect rect{};
    rect.version = 3;
    rect.bounds = VRect{0, 0, height, width};
    rect.loPlane = 0;
    rect.hiPlane = int16_t(channels - 1);
    rect.colBytes = sample;
    rect.rowBytes = int64_t(width) * sample;
    rect.planeBytes = rect.rowBytes * height;
    std::memcpy(rect.planeMap, qelTypes::kNormalPlaneMap.data(), sizeof rect.planeMap);
    rect.data = data;
    rect.masks = nullptr;
    rect.depth = int16_t(depth);
    return rect;
}

bool sameRect(const VRect& a, const VRect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// What the bands of one tile share.
struct TTileWork {
    VipsImage* masks = nullptr; // the operation's result over the area
    int32_t left = 0, top = 0;  // the tile in the area
    int32_t srcChannels = 0, srcSample = 0;
    int32_t dstBands = 0, dstSample = 0;
    bool packedLab = false;
};

// One band of a tile (rows of srcRect, the same rows of dstRect, both in
// the tile): its palette lent over its own first rows in the area, those
// rows of the masks prepared, each entry's answer taken once and each pixel
// given its colour's answer, plane by plane.
int maskBand(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect, void* data)
{
    const auto& work = *static_cast<const TTileWork*>(data);
    const int32_t width = srcRect->right - srcRect->left, rows = srcRect->bottom - srcRect->top;
    if (width <= 0 || rows <= 0)
        return 0;
    const size_t count = size_t(width) * size_t(rows);
    const auto* pixels =
        static_cast<const uint8_t*>(src->data) + size_t(srcRect->top) * size_t(src->rowBytes);
    PixelPalette palette;
    palette.Build(pixels, size_t(src->planeBytes), work.srcChannels, work.srcSample, count);
    const size_t entries = palette.Size();
    const VipsRect ask{work.left + srcRect->left, work.top + srcRect->top,
                       int(std::min(entries, size_t(width))),
                       int((entries + size_t(width) - 1) / size_t(width))};
    const size_t srcPixelBytes = size_t(work.srcChannels) * size_t(work.srcSample);
    const size_t sample = size_t(work.dstSample), bytes = size_t(work.dstBands) * sample;
    std::vector<uint8_t> answers(entries * bytes);
    {
        const PaletteSourceImage::TLend lend(ask, palette.Entries(), entries, srcPixelBytes);
        VipsRegion* region = vips_region_new(work.masks);
        if (!region)
            return CPILayerVipsFilter::kRegionMissing;
        const std::unique_ptr<VipsRegion, void (*)(VipsRegion*)> owned(
            region, [](VipsRegion* r) { g_object_unref(r); });
        if (vips_region_prepare(region, &ask))
            return CPILayerVipsFilter::kRegionNotPrepared;
        for (size_t e = 0; e < entries; ++e)
            std::memcpy(
                &answers[e * bytes],
                VIPS_REGION_ADDR(region, ask.left + int(e % size_t(width)), ask.top + int(e / size_t(width))),
                bytes);
    }
    if (work.packedLab)
        for (size_t e = 0; e < entries; ++e)
            qelCMM_ConvertLab2Lab(&answers[e * bytes], kLabPacked, &answers[e * bytes], kLab8, 1);

    auto* first = static_cast<uint8_t*>(dst->data) + size_t(dstRect->top) * size_t(dst->rowBytes);
    const AnswerScatter scatter(answers.data(), entries, work.dstBands, work.dstSample);
    scatter.Scatter(palette.Indexes(), count, first, size_t(dst->planeBytes));
    return 0;
}

// One dirty tile in flight: its buffers, their records and its band job
// (last, so that it is joined before the buffers go).
struct TTileSlot {
    VRect tile{};
    qelTypes::TChannelMap srcMap{};
    std::vector<uint8_t> source;
    // Every byte of the masks is written by the tile's bands before the
    // tile is written into the view: it is not cleared first, so that its
    // pages are first touched by the bands, not by this thread.
    std::unique_ptr<uint8_t[]> masks;
    size_t maskBytes = 0;
    TImageRect srcImage{}, dstImage{};
    VRect srcBands{}, dstBands{};
    TTileWork work;
    UPSLayerProcs::TBandJob job;
};

// A batch of dirty tiles and the walk's tiles it answers for (the clean
// ones between them included), its group before its jobs.
struct TBatch {
    UPSLayerProcs::TBandGroup group;
    std::array<TTileSlot, kBatch> slots;
    size_t count = 0;
    size_t first = 0, end = 0;
};

struct TWalkTile {
    VRect tile;
    bool dirty;
};

} // namespace

int16_t CPILayerVipsVelaris::_filterTiles(CPILayerPort* srcPort, const VRect* dstRect,
                                          const TChannelMap* layerMap, unsigned char* changed, double* done,
                                          double* total, int view)
{
    if (changed)
        *changed = 0;
    TViewRun run;
    if (const int16_t code = _viewRun(view, run); code != kNoErr)
        return code;
    if (!srcPort)
        return kMissingErr;
    try {
        BusyScope busy(*this);
        const VRect area = SnapToTiles(dstRect ? *dstRect : run.rect, run.size, run.origin, run.rect);
        if (EmptyRect(area))
            return kNoErr;
        // The source's image kind, bands and samples, as an image of the
        // area would have them.
        QelVImage probe;
        int16_t code = LayerPort2VipsImage(srcPort, VRect{0, 0, 1, 1}, probe);
        if (code != kNoErr)
            return code;
        const int32_t srcChannels = CountChannels(srcPort->GetChannelMap());
        const int32_t srcDepth = srcPort->GetDepth() == 16 ? 16 : 8;
        VipsImage* palette =
            PaletteSourceImage::New(area.right - area.left, area.bottom - area.top, probe.Bands(),
                                    VipsBandFormat(probe.BandFmt()), VipsInterpretation(probe.Type()));
        if (!palette)
            return kFailedErr;
        const std::unique_ptr<VipsImage, void (*)(VipsImage*)> paletteOwned(
            palette, [](VipsImage* image) { g_object_unref(image); });
        QelVImage source(palette);
        QelVImage destination("CPILayerVipsVelaris-Masks", "p");

        TUnlockScope<CBitMap2D> lock(run.status, true);
        std::vector<TWalkTile> walk;
        bool anyDirty = false;
        {
            VRect tile{};
            UImageIterator::InitialVRect(area, tile, run.size.h, run.size.v, run.origin.h, run.origin.v);
            do {
                const int column = (tile.left - run.origin.h) / run.size.h;
                const int row = (tile.top - run.origin.v) / run.size.v;
                const bool dirty = run.view->IsDirty(column, row);
                anyDirty = anyDirty || dirty;
                walk.push_back(TWalkTile{tile, dirty});
            } while (UImageIterator::NextVRect(area, tile, run.size.h, run.size.v, run.origin.h, run.origin.v,
                                               true));
        }
        if (!anyDirty)
            return kNoErr;

        size_t next = 0;
        // Reads the sources of the next dirty tiles into the batch.
        auto fill = [&](TBatch& batch) -> int16_t {
            batch.group.Reset();
            batch.count = 0;
            batch.first = next;
            while (next < walk.size() && batch.count < kBatch) {
                const TWalkTile& w = walk[next++];
                if (!w.dirty)
                    continue;
                TTileSlot& slot = batch.slots[batch.count++];
                slot.tile = w.tile;
                VRect srcRect{};
                int srcMode = 0;
                double srcRate = 0, cost = 0;
                if (const int16_t c =
                        CalculateSrcInfo(&srcRect, &slot.srcMap, &srcMode, &srcRate, &cost, &slot.tile,
                                         &run.map, run.mode, run.rate, layerMap, view);
                    c != kNoErr)
                    return c;
                // A mask reads its own tile of the source, nothing around it.
                if (!sameRect(srcRect, slot.tile))
                    return kFailedErr;
                const int32_t width = w.tile.right - w.tile.left, height = w.tile.bottom - w.tile.top;
                slot.source.resize(size_t(width) * size_t(height) * size_t(srcChannels) *
                                   size_t(srcDepth / 8));
                slot.srcImage = planarRect(slot.source.data(), width, height, srcChannels, srcDepth);
                if (const int16_t c =
                        UPSLayerProcs::PSGetImageRect(GetChannelPortsSuite(), GetMemoryController(), srcPort,
                                                      slot.srcMap, &slot.srcImage, srcRect, 0, 0);
                    c != kNoErr)
                    return c;
            }
            while (next < walk.size() && !walk[next].dirty)
                ++next;
            batch.end = next;
            return kNoErr;
        };

        auto batches = std::make_unique<std::array<TBatch, 2>>();
        if ((code = fill((*batches)[0])) != kNoErr)
            return code;
        if ((code = FilterVips(&source, &destination)) != kNoErr)
            return code;
        VipsImage* masks = destination.image();
        const bool packedLab = destination.Type() == kLab && destination.Coding() == kLabQCoding;
        const int32_t bands = destination.Bands();
        const int32_t dstDepth = destination.BandFmt() == vips::VImage::FMTUSHORT ? 16 : 8;

        // Starts the bands of the batch's tiles as one call of the workers
        // (at once on this thread when the tiles are not split).
        auto start = [&](TBatch& batch) {
            for (size_t i = 0; i < batch.count; ++i) {
                TTileSlot& slot = batch.slots[i];
                const int32_t width = slot.tile.right - slot.tile.left,
                              height = slot.tile.bottom - slot.tile.top;
                const size_t maskBytes = size_t(width) * size_t(height) * size_t(bands) * size_t(dstDepth / 8);
                if (slot.maskBytes < maskBytes) {
                    slot.masks = std::make_unique_for_overwrite<uint8_t[]>(maskBytes);
                    slot.maskBytes = maskBytes;
                }
                slot.dstImage = planarRect(slot.masks.get(), width, height, bands, dstDepth);
                slot.srcBands = VRect{0, 0, height, width};
                slot.dstBands = slot.srcBands;
                slot.work = TTileWork{masks,
                                      slot.tile.left - area.left,
                                      slot.tile.top - area.top,
                                      srcChannels,
                                      srcDepth / 8,
                                      bands,
                                      dstDepth / 8,
                                      packedLab};
                slot.job.JoinGroup(&batch.group);
                slot.job.StartHandler(&maskBand, &slot.srcImage, &slot.dstImage, &slot.srcBands,
                                      &slot.dstBands, &slot.work, true);
            }
            batch.group.Start();
        };
        auto join = [&](TBatch& batch) -> int16_t {
            int16_t first = kNoErr;
            for (size_t i = 0; i < batch.count; ++i)
                if (const int16_t c = batch.slots[i].job.Finish(); c != kNoErr && first == kNoErr)
                    first = c;
            return first;
        };
        // Writes the batch's masks into the view, in the walk's order, with
        // the status bit, the progress and the stop test of every tile.
        auto write = [&](TBatch& batch) -> int16_t {
            size_t k = 0;
            for (size_t w = batch.first; w < batch.end; ++w) {
                const VRect& tile = walk[w].tile;
                if (walk[w].dirty) {
                    const TTileSlot& slot = batch.slots[k++];
                    TImageRect rect = slot.dstImage;
                    const VRect whole{0, 0, tile.bottom - tile.top, tile.right - tile.left};
                    if (const int16_t c = UPSLayerProcs::PSSetImageRect(
                            GetChannelPortsSuite(), GetMemoryController(), &rect, run.port, slot.srcMap,
                            whole, tile.left, tile.top);
                        c != kNoErr)
                        return c;
                    run.status->SetBit((tile.top - run.origin.v) / run.size.v,
                                       (tile.left - run.origin.h) / run.size.h, 1);
                    if (changed)
                        *changed = 1;
                }
                if (ReportAndTestAbort(tile, done, total) != kNoErr)
                    return kFailedErr;
            }
            return kNoErr;
        };

        size_t now = 0;
        start((*batches)[now]);
        for (;;) {
            TBatch& running = (*batches)[now];
            TBatch& following = (*batches)[1 - now];
            const bool more = next < walk.size();
            if (more && (code = fill(following)) != kNoErr)
                return code;
            if ((code = join(running)) != kNoErr)
                return code;
            if (more)
                start(following);
            if ((code = write(running)) != kNoErr)
                return code;
            if (!more)
                return kNoErr;
            now = 1 - now;
        }
    } catch (int16_t code) {
        return code == kAbortRaised ? kFailedErr : code;
    } catch (...) {
        return kFailedErr;
    }
}
