// "qel_halftone_m": every band of an 8- or 16-bit image screened by its own
// halftone engine (clustered dot or frequency-modulated, from one htCfgCh
// record a band); the output has one byte a band holding each pixel's level,
// interleaved like the input samples. The engines are built once, at set-up;
// screens see absolute image coordinates, so the result depends neither on
// how libvips splits the image nor on the number of threads.
//
// The error-diffusion screen carries its error from line to line: when any
// band uses it, the image is screened in line order under the operation's
// lock, each line widened by wrap strips (its last columns before it, its
// first columns after it) so that the diffusion has settled where the picture
// starts. A region takes the lines it needs from a rolling buffer of the
// latest screened lines and screens the ones not reached yet, so memory grows
// with the image's width, not its height. libvips' workers ask for strips in
// line order, a few strips apart, which the buffer covers; a region behind it
// (random access) screens from the first line again with fresh engines.

#include "QelHalftone.h"
#include "QelOperations.h"
#include "QelPipeline.h"
#include "QelSampleOps.h"
#include "libHT.h"
#include "qelGE.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr const char* kDomain = "qel_halftoneMultiBand";
constexpr const char* kGenDomain = "qel_halftoneMultiband";
constexpr int kStripLines = 16;
// Lines kept behind the latest screened one, at least: more than libvips'
// workers lag behind one another in a sink.
constexpr int kKeptLines = 256;

struct BandCopy {
    htCfgCh cfg;
    std::vector<double> starts, tops, drops;
};

struct HalftoneOp {
    VipsImage* in = nullptr;
    int bands = 0;
    int outBits = 8;
    int outFormat = VIPS_FORMAT_UCHAR;
    int polarity = 0;
    int bits = 8;          // of the input samples
    double resolution = 0; // dots per inch, for the engines
    bool enginesBuilt = false;
    std::vector<CHalftoneDLL*> engines;
    std::vector<BandCopy> copies;
    // Sequential screening (error diffusion).
    bool sequential = false;
    int wrap = 0;
    GMutex lock;
    int nextRow = 0;                  // the next line to screen
    int wanted = 0;                   // the lowest bottom a region has asked for
    bool screening = false;           // a thread screens, outside the lock
    GCond screened;                   // lines screened, or the screening ended
    int keptLines = 0;                // lines of the rolling buffer
    std::vector<unsigned char> rows;  // line y in slot y % keptLines
    std::vector<unsigned char> strip; // the lines being screened
    std::vector<unsigned char> line;  // one widened input line
    std::vector<unsigned char> outLine;

    HalftoneOp()
    {
        g_mutex_init(&lock);
        g_cond_init(&screened);
    }
    ~HalftoneOp()
    {
        freeEngines();
        g_cond_clear(&screened);
        g_mutex_clear(&lock);
    }
    void freeEngines()
    {
        for (CHalftoneDLL* e : engines)
            libHT_Done(e);
        engines.clear();
        enginesBuilt = false;
    }
};

void end_qel_halftone(VipsImage*, HalftoneOp* op)
{
    delete op;
}

bool isErrorDiffusion(const htCfgCh& c)
{
    return c.kind == 0 && (c.variant == 1 || c.variant > 6);
}

std::vector<double> copyLevels(const double* values, int levels)
{
    return values ? std::vector<double>(values, values + levels) : std::vector<double>();
}

// Refuses the records that would give a band no screen.
bool validBands(htCfgCh** bands, int count)
{
    if (!bands) {
        vips_error(kDomain, "%s", "no screen records");
        return false;
    }
    for (int b = 0; b < count; ++b) {
        const htCfgCh* c = bands[b];
        if (!c) {
            vips_error(kDomain, "band %d has no screen record", b);
            return false;
        }
        if (c->kind != 0 && c->kind != 1) {
            vips_error(kDomain, "band %d: screen type %d is neither 1 (AM) nor 0 (FM)", b, c->kind);
            return false;
        }
        if (c->kind == 1 && c->seamless != 0 && c->seamless != 1) {
            vips_error(kDomain, "band %d: seamless value %d is neither 0 nor 1", b, c->seamless);
            return false;
        }
        if (c->levels < 2 || c->levels > 256) {
            vips_error(kDomain, "band %d: %d levels, should be 2 to 256", b, c->levels);
            return false;
        }
    }
    return true;
}

std::vector<unsigned short> dotGainCurve(double g)
{
    std::vector<unsigned short> lut(65536);
    const double exponent = (100.0 - g) / 100.0;
    for (int j = 0; j < 65536; ++j) {
        const double v = (1.0 - std::pow((65535.0 - j) / 65535.0, exponent)) * 65535.0;
        lut[size_t(j)] = static_cast<unsigned short>(std::clamp(std::isfinite(v) ? int(v) : 0, 0, 65535));
    }
    return lut;
}

// One engine a band, readied with its tone curve.
bool buildEngines(HalftoneOp& op, int bits, int width, int height, double resolution)
{
    for (int b = 0; b < op.bands; ++b) {
        const htCfgCh& c = op.copies[size_t(b)].cfg;
        CHalftoneDLL* e =
            libHT_InitHT(bits, c.levels, width, height, op.polarity, c.normalized, resolution, resolution);
        if (!e) {
            vips_error(kDomain, "band %d: no halftone engine", b);
            return false;
        }
        op.engines.push_back(e);
        int lineSize = 0;
        if (c.kind == 1) {
            lineSize = libHT_InitAMEx(e, c.shape, c.seamless == 1 ? 5 : c.cell, c.gap, c.enhance, c.angle,
                                      c.frequency);
        } else if (c.variant == 1 || c.variant > 6) {
            lineSize = libHT_InitFM(e, 1, nullptr, static_cast<unsigned long>(c.flagsFM));
        } else {
            const BandCopy& copy = op.copies[size_t(b)];
            TFMScreenParams p{};
            p.band = c.band;
            p.bandCount = op.bands;
            p.matrixFlags = c.mtxFlags;
            p.offsetX = c.mtxOffsetX;
            p.offsetY = c.mtxOffsetY;
            p.mixing = c.smoothness;
            if (c.variant == 6) {
                p.levelStarts = copy.starts.empty() ? nullptr : copy.starts.data();
                p.levelTops = copy.tops.empty() ? nullptr : copy.tops.data();
                p.dropSizes = copy.drops.empty() ? nullptr : copy.drops.data();
                p.holes = c.holes;
            }
            lineSize = libHT_InitFM(e, c.variant, &p, static_cast<unsigned long>(c.flagsFM));
            if (lineSize && c.dotGainFM > 0)
                libHT_SetLut(e, dotGainCurve(c.dotGainFM).data());
        }
        if (!lineSize) {
            vips_error(kDomain, "band %d: the screen cannot be made", b);
            return false;
        }
        if (c.curve[0]) {
            std::vector<int> table(65536);
            if (qelGE_ReadCurve(c.curve, c.curveIndex, table.data()) == 0) {
                std::vector<unsigned short> lut(65536);
                for (size_t j = 0; j < lut.size(); ++j)
                    lut[j] = static_cast<unsigned short>(table[j] & 0xFFFF);
                libHT_SetLut(e, lut.data());
            }
        }
    }
    op.enginesBuilt = true;
    return true;
}

void* start_m_halftone_m_band(VipsImage*, void* a, void*)
{
    return vips_region_new(static_cast<VipsImage*>(a));
}

int stop_m_halftone_m_band(void* sequence, void*, void*)
{
    g_object_unref(static_cast<VipsRegion*>(sequence));
    return 0;
}

bool acceptFormat(const VipsImage* in)
{
    if (in->BandFmt == VIPS_FORMAT_UCHAR || in->BandFmt == VIPS_FORMAT_USHORT)
        return true;
    vips_error(kGenDomain, "%s", " unsupported input format");
    return false;
}

// Screens one row of samples (already widened in the sequential case) into
// out, which the call clears first.
void screenRow(HalftoneOp& op, int x, int y, const VipsPel* samples, unsigned char* out, int width, bool wide)
{
    std::memset(out, 0, size_t(width) * size_t(op.bands));
    for (int b = 0; b < op.bands; ++b) {
        const void* in = wide ? static_cast<const void*>(reinterpret_cast<const unsigned short*>(samples) + b)
                              : static_cast<const void*>(samples + b);
        libHT_ProcessarLiniaEx(op.engines[size_t(b)], x, y, in, out + b, width, op.bands);
    }
}

int halftone_m_gen(VipsRegion* out, void* sequence, void* a, void* b, gboolean*)
{
    auto* ir = static_cast<VipsRegion*>(sequence);
    auto& op = *static_cast<HalftoneOp*>(b);
    VipsImage* in = static_cast<VipsImage*>(a);
    const VipsRect& r = out->valid;
    if (!acceptFormat(in))
        return -1;
    const bool wide = in->BandFmt == VIPS_FORMAT_USHORT;
    if (!op.sequential) {
        if (vips_region_prepare(ir, &r))
            return -1;
        for (int y = r.top; y < VIPS_RECT_BOTTOM(&r); ++y)
            screenRow(op, r.left, y, VIPS_REGION_ADDR(ir, r.left, y), VIPS_REGION_ADDR(out, r.left, y),
                      r.width, wide);
        return 0;
    }
    const int width = in->Xsize, c = op.wrap, bands = op.bands;
    const size_t sample = wide ? 2 : 1;
    const size_t pixel = sample * size_t(bands);
    const size_t outRow = size_t(width) * size_t(bands);
    const int bottom = VIPS_RECT_BOTTOM(&r);
    auto outAt = [&](int y) { return VIPS_REGION_ADDR(out, r.left, y); };
    int status = 0;
    g_mutex_lock(&op.lock);
    if (op.rows.empty()) {
        try {
            // Room for several strips of every worker, and for the region.
            op.keptLines = std::min(
                in->Ysize, std::max({kKeptLines, 4 * kStripLines * vips_concurrency_get(), 2 * r.height}));
            op.rows.resize(size_t(op.keptLines) * outRow);
            op.strip.resize(size_t(kStripLines) * outRow);
            op.line.resize(size_t(width + 2 * c) * pixel);
            op.outLine.resize(size_t(width + 2 * c) * size_t(bands));
        } catch (const std::bad_alloc&) {
            vips_error(kDomain, "%s", "out of memory for the error-diffusion lines");
            op.rows.clear();
            g_mutex_unlock(&op.lock);
            return -1;
        }
    }
    const int kept = op.keptLines;
    op.wanted = std::max(op.wanted, bottom);
    int done = r.top; // the next line of the region to fill
    bool screener = false;
    while (status == 0) {
        if (done < op.nextRow - kept) {
            // Behind the buffer: once no thread screens, the diffusion starts
            // over from the first line with fresh engines.
            if (op.screening) {
                g_cond_wait(&op.screened, &op.lock);
                continue;
            }
            op.freeEngines();
            if (!buildEngines(op, op.bits, width + 2 * c, in->Ysize, op.resolution)) {
                status = -1;
                break;
            }
            op.nextRow = 0;
        }
        for (; done < std::min(bottom, op.nextRow); ++done)
            std::memcpy(outAt(done),
                        op.rows.data() + size_t(done % kept) * outRow + size_t(r.left) * size_t(bands),
                        size_t(r.width) * size_t(bands));
        if (!screener) {
            if (done == bottom)
                break;
            if (op.screening) {
                g_cond_wait(&op.screened, &op.lock);
                continue;
            }
            op.screening = screener = true;
        }
        // The screening thread goes on while regions wait for lines, up to
        // half the buffer past its own region, so that the engines and their
        // tables stay on one core and no line waits for a thread to wake.
        const int limit = std::max(bottom, std::min(op.wanted, bottom + kept / 2));
        if (op.nextRow >= limit) {
            op.screening = screener = false;
            g_cond_broadcast(&op.screened);
            continue;
        }
        const int top = op.nextRow;
        VipsRect strip = {0, top, width, std::min(kStripLines, limit - top)};
        g_mutex_unlock(&op.lock);
        // Screened outside the lock: the other threads copy their lines from
        // the buffer meanwhile.
        if (vips_region_prepare(ir, &strip) == 0) {
            for (int y = strip.top; y < VIPS_RECT_BOTTOM(&strip); ++y) {
                const VipsPel* src = VIPS_REGION_ADDR(ir, 0, y);
                unsigned char* line = op.line.data();
                std::memcpy(line, src + size_t(width - c) * pixel, size_t(c) * pixel);
                std::memcpy(line + size_t(c) * pixel, src, size_t(width) * pixel);
                std::memcpy(line + size_t(c + width) * pixel, src, size_t(c) * pixel);
                screenRow(op, 0, y, line, op.outLine.data(), width + 2 * c, wide);
                std::memcpy(op.strip.data() + size_t(y - top) * outRow,
                            op.outLine.data() + size_t(c) * size_t(bands), outRow);
            }
        } else {
            status = -1;
        }
        g_mutex_lock(&op.lock);
        if (status == 0) {
            for (int y = strip.top; y < VIPS_RECT_BOTTOM(&strip); ++y)
                std::memcpy(op.rows.data() + size_t(y % kept) * outRow,
                            op.strip.data() + size_t(y - top) * outRow, outRow);
            op.nextRow = VIPS_RECT_BOTTOM(&strip);
        }
        g_cond_broadcast(&op.screened);
    }
    if (screener) {
        op.screening = false;
        g_cond_broadcast(&op.screened);
    }
    g_mutex_unlock(&op.lock);
    return status;
}

} // namespace

extern "C" int qel_halftone_m(VipsImage* in, VipsImage* out, htCfgCh** bands, int polarity)
{
    if (!in || !out) {
        vips_error(kDomain, "%s", "no image");
        return -1;
    }
    if (vips_image_pio_input(in))
        return -1;
    if (in->Coding != VIPS_CODING_NONE && in->Coding != VIPS_CODING_LABQ) {
        vips_error(kDomain, "%s", "unknown coding type");
        return -1;
    }
    const int bits = qelvips::BitsPerSample(in);
    if (bits != 8 && bits != 16) {
        vips_error(kDomain, "%s", "depth not supported");
        return -1;
    }
    if (!validBands(bands, in->Bands))
        return -1;
    bool sequential = false;
    for (int b = 0; b < in->Bands; ++b)
        sequential = sequential || isErrorDiffusion(*bands[b]);
    int wrap = 0;
    if (sequential) {
        wrap = in->Xsize > 128 ? 128 : int(std::lround(in->Xsize * 0.01));
        if (wrap < 1) {
            vips_error(kDomain, "an image %d pixels wide is too narrow for the error-diffusion wrap",
                       in->Xsize);
            return -1;
        }
    }
    // The demand hint copies the header of in; the output's own format
    // follows.
    if (qelvips_demand_hint(out, VIPS_DEMAND_STYLE_FATSTRIP, in, nullptr))
        return -1;
    out->BandFmt = VIPS_FORMAT_UCHAR;
    out->Bbits = 8;
    out->Coding = VIPS_CODING_NONE;

    auto op = std::make_unique<HalftoneOp>();
    op->in = in;
    op->bands = in->Bands;
    op->polarity = polarity;
    op->sequential = sequential;
    op->wrap = wrap;
    for (int b = 0; b < in->Bands; ++b) {
        BandCopy copy;
        copy.cfg = *bands[b];
        copy.cfg.curve[sizeof(copy.cfg.curve) - 1] = 0;
        copy.cfg.band = b;
        if (copy.cfg.kind == 0 && copy.cfg.variant == 6) {
            copy.starts = copyLevels(bands[b]->levelStarts, copy.cfg.levels);
            copy.tops = copyLevels(bands[b]->levelTops, copy.cfg.levels);
            copy.drops = copyLevels(bands[b]->dropSizes, copy.cfg.levels);
        }
        copy.cfg.levelStarts = copy.cfg.levelTops = copy.cfg.dropSizes = nullptr;
        op->copies.push_back(std::move(copy));
    }
    const double resolution = std::max(out->Xres, out->Yres) * 25.4;
    op->bits = bits;
    op->resolution = resolution;
    if (!buildEngines(*op, bits, in->Xsize + 2 * wrap, in->Ysize, resolution))
        return -1;
    HalftoneOp* record = op.release();
    g_signal_connect(out, "close", G_CALLBACK(end_qel_halftone), record);
    return vips_image_generate(out, start_m_halftone_m_band, halftone_m_gen, stop_m_halftone_m_band, in,
                               record);
}

extern "C" int qel_GetCorrectRasterAngleAndFrecuency(double* frequency, double* angle, int cell, int height,
                                                     int shape, double xres, double yres)
{
    return libHT_GetParamsSupercell(angle, frequency, cell == -1 ? 5 : cell, height, shape, xres, yres) < 0
               ? -1
               : 0;
}
