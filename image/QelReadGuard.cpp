#include "QelReadGuard.h"

#include "QelPipeline.h"
#include "QelThreadHandOff.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace qelvips {

void EvictFromCaches(const void* bytes, size_t length)
{
#if defined(__SSE2__) && defined(__x86_64__)
    constexpr uintptr_t kLine = 64;
    const uintptr_t start = reinterpret_cast<uintptr_t>(bytes);
    for (uintptr_t at = start & ~(kLine - 1); at < start + length; at += kLine)
        _mm_clflush(reinterpret_cast<const void*>(at));
#else
    (void)bytes;
    (void)length;
#endif
}

void ReadFailure::record(const char* domain, const char* message)
{
    std::lock_guard<std::mutex> guard(_lock);
    if (_failed.load(std::memory_order_relaxed))
        return;
    _domain = domain ? domain : "";
    _message = message ? message : "";
    _failed.store(true, std::memory_order_release);
}

void ReadFailure::post() const
{
    std::lock_guard<std::mutex> guard(_lock);
    // Each request that meets the failure posts it; the error buffer, which
    // becomes the job's message, says it once.
    const std::string line = _domain + ": " + _message + "\n";
    if (std::string(vips_error_buffer()).find(line) == std::string::npos)
        vips_error(_domain.c_str(), "%s", _message.c_str());
}

int UncachedTileCache(VipsImage* in, VipsImage** out, int tileWidth, int tileHeight, int maxTiles,
                      VipsAccess access, bool threaded)
{
    *out = nullptr;
    VipsOperation* op = vips_operation_new("tilecache");
    if (!op)
        return -1;
    g_object_set(op, "in", in, "tile_width", tileWidth, "tile_height", tileHeight, "max_tiles", maxTiles,
                 "access", access, "threaded", gboolean(threaded), nullptr);
    // Built directly: vips_call would put the operation into libvips'
    // operation cache, which keeps it (and in) after the caller is done.
    if (vips_object_build(VIPS_OBJECT(op))) {
        vips_object_unref_outputs(VIPS_OBJECT(op));
        g_object_unref(op);
        return -1;
    }
    g_object_get(op, "out", out, nullptr);
    // The output keeps the operation alive for as long as it lives.
    vips_object_unref_outputs(VIPS_OBJECT(op));
    g_object_unref(op);
    return *out ? 0 : -1;
}

namespace {

int guardGenerate(VipsRegion* out, void* sequence, void*, void* b, gboolean*)
{
    auto* in = static_cast<VipsRegion*>(sequence);
    const auto* failure = static_cast<const ReadFailure*>(b);
    const int prepared = vips_region_prepare(in, &out->valid);
    if (failure->failed()) {
        failure->post();
        return -1;
    }
    if (prepared)
        return -1;
    return vips_region_region(out, in, &out->valid, out->valid.left, out->valid.top);
}

using TStop = std::shared_ptr<const std::atomic<bool>>;

bool stopped(const std::atomic<bool>& stop)
{
    if (!stop.load(std::memory_order_relaxed))
        return false;
    vips_error("qelvips", "%s", "the read was stopped");
    return true;
}

int stopGenerate(VipsRegion* out, void* sequence, void*, void* b, gboolean*)
{
    auto* in = static_cast<VipsRegion*>(sequence);
    const auto& stop = *static_cast<const std::atomic<bool>*>(b);
    if (stopped(stop) || vips_region_prepare(in, &out->valid) || stopped(stop))
        return -1;
    return vips_region_region(out, in, &out->valid, out->valid.left, out->valid.top);
}

void releaseStop(VipsImage* image, void* held)
{
    TakeOverClosing(image);
    delete static_cast<TStop*>(held);
}

// Generates out from in through `generate` with `client`; `keep`, when
// given, lives as long as out. Generated into out itself: a pass-through
// image written into out would be one more copy of every line read, each
// with buffers of its own for every thread, at the source's full width.
int writePassThrough(VipsImage* in, VipsImage* out, VipsGenerateFn generate, void* client, const TStop* keep)
{
    if (vips_image_pio_input(in) || vips_image_pipelinev(out, VIPS_DEMAND_STYLE_THINSTRIP, in, nullptr))
        return -1;
    if (keep)
        g_signal_connect(out, "postclose", G_CALLBACK(releaseStop), new TStop(*keep));
    g_object_ref(in);
    vips_object_local(out, in);
    return vips_image_generate(out, vips_start_one, generate, vips_stop_one, in, client);
}

} // namespace

int WriteStopGuarded(VipsImage* in, VipsImage* out, const TStop& stop)
{
    if (!stop)
        return vips_image_write(in, out);
    return writePassThrough(in, out, stopGenerate, const_cast<std::atomic<bool>*>(stop.get()), &stop);
}

int WriteGuarded(VipsImage* in, VipsImage* out, const ReadFailure* failure)
{
    return writePassThrough(in, out, guardGenerate, const_cast<ReadFailure*>(failure), nullptr);
}

TopDownDecoder::~TopDownDecoder()
{
    EndDecodingAhead();
}

const VipsPel* TopDownDecoder::HeldLine(int) const
{
    return nullptr;
}

void TopDownDecoder::ReleaseHeldLines() {}

void TopDownDecoder::EndDecodingAhead()
{
    {
        const std::lock_guard<std::mutex> state(_state);
        _ending = true;
    }
    WaitForStage(_decoding);
}

namespace {

// The smallest image whose read from the top decodes ahead of its reader.
constexpr double kMinBytesDecodedAhead = 4.0 * 1024 * 1024;

} // namespace

struct TopDownLines {
    static bool stopped(TopDownDecoder& d)
    {
        if (!d._stop || !d._stop->load(std::memory_order_relaxed))
            return false;
        d._failure->record(d._domain, "the read was stopped");
        return true;
    }

    static VipsPel* kept(TopDownDecoder& d, int y)
    {
        return d._behind.data() + size_t(y % d._slots) * d._stride + TopDownDecoder::kLeadBytes;
    }

    // Line y decoded where it is kept, against the line before it, which is
    // kept beside it.
    static bool decode(TopDownDecoder& d, int y)
    {
        return d.NextLine(kept(d, y), y > 0 ? kept(d, y - 1) : nullptr);
    }

    // One step of the decoding, `state` held and let go while it decodes: a
    // start from the top where one is asked for, else the next line; false
    // where there is nothing to decode (failed, or every line decoded).
    static bool step(TopDownDecoder& d, std::unique_lock<std::mutex>& state)
    {
        if (d._restartWanted) {
            state.unlock();
            // A failure is recorded, for the reader to see.
            const bool restarted = !stopped(d) && d.Restart();
            state.lock();
            if (restarted)
                d._next = 0;
            d._asked = 0;
            d._restartWanted = false;
            d._changed.notify_all();
            return restarted;
        }
        if (d._failure->failed() || d._next >= d._height)
            return false;
        const int y = d._next;
        state.unlock();
        const bool decoded = !stopped(d) && decode(d, y);
        state.lock();
        if (decoded)
            d._next = y + 1;
        // The reader is woken once the lines it waits for are there, or by
        // a failure.
        if ((d._readerWaits && d._next >= d._awaited) || !decoded)
            d._changed.notify_all();
        return decoded;
    }

    // The call decoding ahead: the lines down to _ahead below the lowest
    // asked for, a start from the top when one is asked for; it ends there,
    // at the last line or a failure, and the reader calls it again as it
    // asks for more. It writes only lines no reader may take: a reader
    // takes the _keep lines above the lowest it asked for, and below; the
    // lines decoded overwrite those _slots above them.
    static void decodeAhead(void* data)
    {
        auto& d = *static_cast<TopDownDecoder*>(data);
        std::unique_lock<std::mutex> state(d._state);
        while (!d._ending && (d._restartWanted || d._next < d._asked + d._ahead) && step(d, state)) {
        }
        d._decodingNow = false;
        if (d._readerWaits)
            d._changed.notify_all();
    }

    // Waits until the lines [top, end) (no more than _keep) are decoded
    // ahead (lines above those kept ask for a start from the top first);
    // false with the failure recorded. The reader starts the call decoding
    // ahead where it does not run, or decodes the lines itself where no
    // thread is free, and is woken once for them.
    static bool awaitLines(TopDownDecoder& d, int top, int end)
    {
        std::unique_lock<std::mutex> state(d._state);
        for (;;) {
            if (d._failure->failed() || stopped(d))
                return false;
            if (!d._restartWanted) {
                if (top < d._asked - d._keep) {
                    d._restartWanted = true;
                    continue;
                }
                if (end > d._asked)
                    d._asked = end;
                if (end <= d._next)
                    return true;
            }
            if (!d._decodingNow) {
                if (!StartStage(d._decoding, decodeAhead, &d)) {
                    if (!step(d, state) && !d._failure->failed()) {
                        d._failure->record(d._domain, "the lines asked for are past the image's last line");
                        return false;
                    }
                    continue;
                }
                d._decodingNow = true;
            }
            d._awaited = end;
            d._readerWaits = true;
            d._changed.wait(state);
            d._readerWaits = false;
        }
    }

    // The lines of the region: those among the last lines decoded from the
    // lines kept, those below decoded on down to them, those above from a
    // decode started again at the top; one request at a time.
    // The lines of the region from the whole image the decoder holds, where
    // it holds it and no line has been decoded since: 0, or -1 where the
    // stop is raised; 1 where it holds none. A decode after them starts
    // again at the top.
    static int fromHeld(TopDownDecoder& d, VipsRegion* region, size_t pixelBytes)
    {
        const VipsRect& r = region->valid;
        if (d._ahead > 0 || !d._behind.empty() || !d.HeldLine(r.top) || !d.HeldLine(VIPS_RECT_BOTTOM(&r) - 1))
            return 1;
        if (stopped(d))
            return -1;
        if (d._served.empty()) {
            d._served.assign(size_t(d._height), false);
            d._servedLines = 0;
        }
        for (int y = r.top; y < VIPS_RECT_BOTTOM(&r); ++y) {
            std::memcpy(VIPS_REGION_ADDR(region, r.left, y), d.HeldLine(y) + size_t(r.left) * pixelBytes,
                        size_t(r.width) * pixelBytes);
            if (!d._served[size_t(y)]) {
                d._served[size_t(y)] = true;
                ++d._servedLines;
            }
        }
        d._next = d._height;
        if (d._servedLines == d._height) {
            d.ReleaseHeldLines();
            std::vector<bool>().swap(d._served);
        }
        return 0;
    }

    static int generate(VipsRegion* region, void*, void* a, void*, gboolean*)
    {
        auto& d = *static_cast<TopDownDecoder*>(a);
        const VipsRect& r = region->valid;
        const std::lock_guard<std::mutex> hold(d._lock);
        if (d._failure->failed())
            return -1;
        const size_t pixelBytes = size_t(VIPS_IMAGE_SIZEOF_PEL(region->im));
        if (const int held = fromHeld(d, region, pixelBytes); held != 1)
            return held;
        if (d._behind.empty()) {
            d._behind.assign(size_t(d._slots) * d._stride, 0);
            d._served.assign(size_t(d._height), false);
            d._servedLines = 0;
            // The lines kept went once every line had been given: lines asked
            // for again are decoded again from the top.
            const std::lock_guard<std::mutex> state(d._state);
            if (d._next > 0)
                d._restartWanted = d._ahead > 0;
            if (d._next > 0 && d._ahead == 0) {
                if (stopped(d) || !d.Restart())
                    return -1;
                d._next = 0;
            }
        }
        // Decoded ahead, the lines are awaited a run of at most _keep at a
        // time.
        int awaited = r.top;
        for (int y = r.top; y < VIPS_RECT_BOTTOM(&r); ++y) {
            if (d._ahead > 0) {
                if (y == awaited) {
                    awaited = std::min(VIPS_RECT_BOTTOM(&r), y + d._keep);
                    if (!awaitLines(d, y, awaited))
                        return -1;
                }
            } else {
                if (y < d._next - d._keep) {
                    if (stopped(d) || !d.Restart())
                        return -1;
                    d._next = 0;
                }
                for (; d._next <= y; ++d._next)
                    if (stopped(d) || !decode(d, d._next))
                        return -1;
            }
            std::memcpy(VIPS_REGION_ADDR(region, r.left, y), kept(d, y) + size_t(r.left) * pixelBytes,
                        size_t(r.width) * pixelBytes);
            // The thread decoding ahead writes the line kept there again.
            if (d._ahead > 0)
                EvictFromCaches(kept(d, y) + size_t(r.left) * pixelBytes, size_t(r.width) * pixelBytes);
            if (!d._served[size_t(y)]) {
                d._served[size_t(y)] = true;
                ++d._servedLines;
            }
        }
        // Every line given: a read from the top is done with them, and a page
        // of many sources keeps none of its read sources' lines.
        if (d._servedLines == d._height) {
            WaitForStage(d._decoding);
            std::vector<VipsPel>().swap(d._behind);
            std::vector<bool>().swap(d._served);
        }
        return 0;
    }
};

int WriteTopDownLines(VipsImage* raw, TopDownDecoder& decoder, ReadFailure& failure,
                      const std::atomic<bool>* stop, const char* domain, VipsImage* out, VipsAccess access,
                      int ahead)
{
    decoder._failure = &failure;
    decoder._stop = stop;
    decoder._domain = domain;
    decoder._next = 0;
    decoder._height = raw->Ysize;
    // Asked for in thin strips, as a reader of lines in order is.
    if (qelvips_demand_hint(raw, VIPS_DEMAND_STYLE_THINSTRIP, nullptr) != 0) {
        g_object_unref(raw);
        return -1;
    }
    // As many lines as a tile of the cache (where there is one): the lines
    // the strips of a sink's threads ask for around the same time are kept.
    // At least two: a line is decoded beside the one before it.
    const bool cached = access != VIPS_ACCESS_SEQUENTIAL;
    int tileWidth = 0, tileHeight = 0, lines = 0;
    vips_get_tile_size(raw, &tileWidth, &tileHeight, &lines);
    decoder._keep = std::max(2, std::min(qelvips_tilecache_height(lines, 8), raw->Ysize));
    // An image of a few MiB is decoded by its reader: handing its lines over
    // from another thread costs more than decoding them beside it saves, and
    // a page reads many such sources at once on its own threads.
    const bool small = double(VIPS_IMAGE_SIZEOF_LINE(raw)) * raw->Ysize < kMinBytesDecodedAhead;
    decoder._ahead = cached || small ? 0 : std::max(0, ahead);
    decoder._slots = decoder._keep + decoder._ahead;
    // Each kept line after its lead, the lines a whole number of cache lines
    // apart.
    const size_t lead = TopDownDecoder::kLeadBytes;
    decoder._stride = (size_t(VIPS_IMAGE_SIZEOF_LINE(raw)) + lead - 1) / lead * lead + lead;
    if (vips_image_generate(raw, nullptr, TopDownLines::generate, nullptr, &decoder, nullptr) != 0) {
        g_object_unref(raw);
        return -1;
    }
    if (!cached) {
        const int result = WriteGuarded(raw, out, &failure);
        g_object_unref(raw);
        return result;
    }
    VipsImage* held = vips_image_new();
    int result = qelvips_tilecache(raw, held, 8);
    g_object_unref(raw);
    if (result == 0)
        result = WriteGuarded(held, out, &failure);
    g_object_unref(held);
    return result;
}

} // namespace qelvips
