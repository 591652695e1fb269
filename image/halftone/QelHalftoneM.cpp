// "qel_halftone_m": every band of an 8- or 16-bit image screened by its own
// halftone engine (clustered dot or frequency-modulated, from one htCfgCh
// record a band); the output has one byte a band holding each pixel's level,
// interleaved like the input samples. The engines are built once, at set-up;
// screens see absolute image coordinates, so the result depends neither on
// how libvips splits the image nor on the number of threads.
//
// The error-diffusion screen carries its error from line to line: when any
// band uses it, the image is screened as if each line were widened by wrap
// strips (its last columns before it, its first columns after it) so that the
// diffusion has settled where the picture starts, and every engine sees the
// columns of the widened line. The error-diffusion bands are screened in line
// order under the operation's lock, all of them by one thread at a time; the
// other bands keep no state from pixel to pixel, so each region screens them
// itself, beside the diffusion, at the widened columns. A region takes the
// error-diffusion levels of its lines from a rolling buffer of the latest
// screened lines and screens the lines not reached yet, so memory grows with
// the image's width, not its height. libvips' workers ask for strips in line
// order, a few strips apart, which the buffer covers; a region behind it
// (random access) screens from the first line again with fresh error-diffusion
// engines.

#include "QelHalftone.h"
#include "QelOperations.h"
#include "QelPipeline.h"
#include "QelSampleOps.h"
#include "QelThreadHandOff.h"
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
    std::vector<int32_t> curve; // the caller's curve table, or empty
};

struct HalftoneOp {
    VipsImage* in = nullptr;
    int bands = 0;
    int outBits = 8;
    int outFormat = VIPS_FORMAT_UCHAR;
    int polarity = 0;
    int bits = 8;          // of the input samples
    double resolution = 0; // dots per inch, for the engines
    int engineWidth = 0;   // the image's width and both wrap strips
    bool enginesBuilt = false;
    std::vector<CHalftoneDLL*> engines; // one a band; fixed in number once set up
    std::vector<BandCopy> copies;
    // The bands each region screens itself, and the error-diffusion bands,
    // screened in line order; both in band order.
    std::vector<int> regional, ordered;
    // Line-order screening of the error-diffusion bands. Their engines are
    // used and rebuilt only by the thread that holds `screening` or the lock;
    // the other engines are only read once set up. The buffers hold the
    // ordered bands' samples or levels only, pixel by pixel.
    int wrap = 0; // columns of each wrap strip; 0 without error diffusion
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
        for (CHalftoneDLL* e : engines)
            libHT_Done(e);
        g_cond_clear(&screened);
        g_mutex_clear(&lock);
    }
};

void end_qel_halftone(VipsImage* image, HalftoneOp* op)
{
    qelvips::TakeOverClosing(image);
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

// Band b's engine, readied with its tone curve, in place of the one it had.
bool buildEngine(HalftoneOp& op, int b)
{
    libHT_Done(op.engines[size_t(b)]);
    op.engines[size_t(b)] = nullptr;
    const htCfgCh& c = op.copies[size_t(b)].cfg;
    CHalftoneDLL* e = libHT_InitHT(op.bits, c.levels, op.engineWidth, op.in->Ysize, op.polarity, c.normalized,
                                   op.resolution, op.resolution);
    if (!e) {
        vips_error(kDomain, "band %d: no halftone engine", b);
        return false;
    }
    op.engines[size_t(b)] = e;
    int lineSize = 0;
    if (c.kind == 1) {
        lineSize =
            libHT_InitAMEx(e, c.shape, c.seamless == 1 ? 5 : c.cell, c.gap, c.enhance, c.angle, c.frequency);
    } else if (isErrorDiffusion(c)) {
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
    const std::vector<int32_t>& given = op.copies[size_t(b)].curve;
    if (!given.empty() || c.curve[0]) {
        std::vector<int> table(65536);
        if (!given.empty())
            std::copy(given.begin(), given.end(), table.begin());
        if (!given.empty() || qelGE_ReadCurve(c.curve, c.curveIndex, table.data()) == 0) {
            std::vector<unsigned short> lut(65536);
            for (size_t j = 0; j < lut.size(); ++j)
                lut[j] = static_cast<unsigned short>(table[j] & 0xFFFF);
            libHT_SetLut(e, lut.data());
        }
    }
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

// Screens the band at `position` of samples interleaved `step` to a pixel
// into every step-th byte of out.
void screenBand(CHalftoneDLL* e, int x, int y, const VipsPel* samples, int position, int step, bool wide,
                unsigned char* out, int width)
{
    const void* first =
        wide ? static_cast<const void*>(reinterpret_cast<const unsigned short*>(samples) + position)
             : static_cast<const void*>(samples + position);
    libHT_ProcessarLiniaEx(e, x, y, first, out, width, step);
}

// The samples of the `which` bands of `width` pixels, pixel by pixel.
template <typename Sample>
void gatherBands(const Sample* src, int bands, const std::vector<int>& which, int width, Sample* dst)
{
    const size_t n = which.size();
    if (n == size_t(bands)) { // every band: the same layout
        std::memcpy(dst, src, size_t(width) * n * sizeof(Sample));
        return;
    }
    for (size_t x = 0; x < size_t(width); ++x)
        for (size_t d = 0; d < n; ++d)
            dst[x * n + d] = src[x * size_t(bands) + size_t(which[d])];
}

// Puts the levels of the ordered bands, pixel by pixel, into their bands of
// an output row of `width` pixels.
void placeOrdered(const HalftoneOp& op, const unsigned char* levels, unsigned char* out, int width)
{
    const size_t n = op.ordered.size(), bands = size_t(op.bands);
    if (n == bands) { // every band: the same layout
        std::memcpy(out, levels, size_t(width) * n);
        return;
    }
    for (size_t x = 0; x < size_t(width); ++x)
        for (size_t d = 0; d < n; ++d)
            out[x * bands + size_t(op.ordered[d])] = levels[x * n + d];
}

// Screens the widened lines of a strip of the input (full width, in ir) for
// the ordered bands into op.strip. Only the thread that holds op.screening
// calls it.
void screenOrderedStrip(HalftoneOp& op, VipsRegion* ir, const VipsRect& strip, bool wide)
{
    const int width = ir->im->Xsize, c = op.wrap;
    const int n = int(op.ordered.size());
    const size_t sample = wide ? 2 : 1;
    const size_t pixel = sample * size_t(n); // of the gathered samples
    const size_t outRow = size_t(width) * size_t(n);
    unsigned char* line = op.line.data();
    for (int y = strip.top; y < VIPS_RECT_BOTTOM(&strip); ++y) {
        const VipsPel* src = VIPS_REGION_ADDR(ir, 0, y);
        if (wide)
            gatherBands(reinterpret_cast<const unsigned short*>(src), op.bands, op.ordered, width,
                        reinterpret_cast<unsigned short*>(line + size_t(c) * pixel));
        else
            gatherBands(src, op.bands, op.ordered, width, line + size_t(c) * pixel);
        // The last columns before the line, its first ones after it.
        std::memcpy(line, line + size_t(width) * pixel, size_t(c) * pixel);
        std::memcpy(line + size_t(c + width) * pixel, line + size_t(c) * pixel, size_t(c) * pixel);
        std::memset(op.outLine.data(), 0, op.outLine.size());
        for (int d = 0; d < n; ++d)
            screenBand(op.engines[size_t(op.ordered[size_t(d)])], 0, y, line, d, n, wide,
                       op.outLine.data() + d, width + 2 * c);
        std::memcpy(op.strip.data() + size_t(y - strip.top) * outRow,
                    op.outLine.data() + size_t(c) * size_t(n), outRow);
    }
}

// Fills the ordered bands of region r of out, in line order, from the rolling
// buffer, screening the lines not reached yet.
int placeOrderedLines(HalftoneOp& op, VipsRegion* ir, VipsRegion* out, bool wide)
{
    const VipsRect& r = out->valid;
    VipsImage* in = op.in;
    const int width = in->Xsize, c = op.wrap, n = int(op.ordered.size());
    const size_t sample = wide ? 2 : 1;
    const size_t outRow = size_t(width) * size_t(n);
    const int bottom = VIPS_RECT_BOTTOM(&r);
    int status = 0;
    g_mutex_lock(&op.lock);
    if (op.rows.empty()) {
        try {
            // Room for several strips of every worker, and for the region.
            op.keptLines = std::min(
                in->Ysize, std::max({kKeptLines, 4 * kStripLines * vips_concurrency_get(), 2 * r.height}));
            op.rows.resize(size_t(op.keptLines) * outRow);
            op.strip.resize(size_t(kStripLines) * outRow);
            op.line.resize(size_t(width + 2 * c) * size_t(n) * sample);
            op.outLine.resize(size_t(width + 2 * c) * size_t(n));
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
            // over from the first line with fresh engines. The other bands'
            // engines, which other regions use meanwhile, stay.
            if (op.screening) {
                g_cond_wait(&op.screened, &op.lock);
                continue;
            }
            for (int b : op.ordered)
                if (!buildEngine(op, b)) {
                    status = -1;
                    break;
                }
            if (status)
                break;
            op.nextRow = 0;
        }
        for (; done < std::min(bottom, op.nextRow); ++done)
            placeOrdered(op, op.rows.data() + size_t(done % kept) * outRow + size_t(r.left) * size_t(n),
                         VIPS_REGION_ADDR(out, r.left, done), r.width);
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
        if (vips_region_prepare(ir, &strip) == 0)
            screenOrderedStrip(op, ir, strip, wide);
        else
            status = -1;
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

int halftone_m_gen(VipsRegion* out, void* sequence, void* a, void* b, gboolean*)
{
    auto* ir = static_cast<VipsRegion*>(sequence);
    auto& op = *static_cast<HalftoneOp*>(b);
    VipsImage* in = static_cast<VipsImage*>(a);
    const VipsRect& r = out->valid;
    if (!acceptFormat(in))
        return -1;
    const bool wide = in->BandFmt == VIPS_FORMAT_USHORT;
    if (!op.ordered.empty() && !op.regional.empty()) {
        // Told before the other bands are screened, so that a thread
        // screening the error diffusion goes on to these lines meanwhile.
        g_mutex_lock(&op.lock);
        op.wanted = std::max(op.wanted, VIPS_RECT_BOTTOM(&r));
        g_mutex_unlock(&op.lock);
    }
    // The regional bands first, in this thread, at the columns of the
    // widened lines; the levels of the ordered bands follow into the cleared
    // bytes between them.
    if (!op.regional.empty()) {
        if (vips_region_prepare(ir, &r))
            return -1;
        for (int y = r.top; y < VIPS_RECT_BOTTOM(&r); ++y) {
            const VipsPel* samples = VIPS_REGION_ADDR(ir, r.left, y);
            unsigned char* row = VIPS_REGION_ADDR(out, r.left, y);
            std::memset(row, 0, size_t(r.width) * size_t(op.bands));
            for (int band : op.regional)
                screenBand(op.engines[size_t(band)], r.left + op.wrap, y, samples, band, op.bands, wide,
                           row + band, r.width);
        }
    }
    return op.ordered.empty() ? 0 : placeOrderedLines(op, ir, out, wide);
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
        if (bands[b]->curveTable)
            copy.curve.assign(bands[b]->curveTable, bands[b]->curveTable + 65536);
        copy.cfg.curveTable = nullptr;
        (isErrorDiffusion(copy.cfg) ? op->ordered : op->regional).push_back(b);
        op->copies.push_back(std::move(copy));
    }
    op->bits = bits;
    op->resolution = std::max(out->Xres, out->Yres) * 25.4;
    op->engineWidth = in->Xsize + 2 * wrap;
    op->engines.assign(size_t(in->Bands), nullptr);
    for (int b = 0; b < in->Bands; ++b)
        if (!buildEngine(*op, b))
            return -1;
    op->enginesBuilt = true;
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
