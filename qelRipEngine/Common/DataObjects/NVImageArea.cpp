#include "NVImageArea.h"

#include "NLog.h"
#include "QelRipEngineExceptions.h"
#include "QelSaveToFile.h"
#include "QelThreadHandOff.h"
#include "VError.h"

#include <glib.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

// One read: what its notifications and tile deliveries share. Held by the
// register under its generation while the read runs, and by every update
// on its way, so nothing is freed under a late notification.
struct NVImageArea::TRead {
    NVImageArea* area = nullptr;
    VipsImage* display = nullptr;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    int expected = 1;
    int counter = 0;
    bool toDisk = false;
    bool stopped = false;
    // The source's rectangle, to which delivered tiles are cut: the display
    // reaches below it (see TSourceGate).
    VipsRect bounds{};
    // Why the source could not be rendered; the read then fails with it.
    std::string failure;
    // Set once the read has ended: an update posted later is dropped
    // instead of attached to the context, which nobody runs any more.
    std::mutex posting;
    bool closed = false;
    ~TRead()
    {
        if (loop)
            g_main_loop_unref(loop);
        if (context)
            g_main_context_unref(context);
    }
};

// A finished tile on its way to the calling thread. Its pixels are fetched
// there, through a region of that thread: the library's regions belong to
// the thread that made them.
struct NVImageArea::UpdateArea {
    std::shared_ptr<TRead> read;
    VipsRect tile{};
    // Set instead of a tile when a render of the source failed.
    std::string failure;
};

namespace {

std::mutex gReadsMutex;
std::map<uint64_t, std::shared_ptr<NVImageArea::TRead>> gReads;
uint64_t gGeneration = 0;

std::shared_ptr<NVImageArea::TRead> readOf(uint64_t generation)
{
    std::lock_guard<std::mutex> lock(gReadsMutex);
    const auto found = gReads.find(generation);
    return found == gReads.end() ? nullptr : found->second;
}

// An update is made on the sink's thread and reaches the calling thread
// through the GLib main context's queue; its source may be destroyed on
// either thread, whichever drops its last reference.
void freeUpdate(void* update)
{
    qelvips::TakeOver(update);
    delete static_cast<NVImageArea::UpdateArea*>(update);
}

// The grid cells of tile width x tile height, from the image origin, that
// the rectangle touches; at least 1.
int cellsTouched(const VipsRect& rect, int tileWidth, int tileHeight)
{
    if (rect.width <= 0 || rect.height <= 0)
        return 1;
    const int columns = (rect.left + rect.width - 1) / tileWidth - rect.left / tileWidth + 1;
    const int rows = (rect.top + rect.height - 1) / tileHeight - rect.top / tileHeight + 1;
    return columns * rows > 0 ? columns * rows : 1;
}

// The source as the read's background renders see it: a copy of the
// source's pixels into each tile, counted while it runs, so that a read
// that ends (stopped by its caller or complete) waits for the renders still
// reading the source. The caller may free the source's memory as soon as
// the read returns; a render the screen sink starts later finds the gate
// closed, reads nothing and paints its tile black, which nobody sees. It
// must not fail: a failed render ends the sink's batch, and a tile another
// of its workers had taken off the queue by then is never rendered, which
// could be the tile below the source that releases the display. Lives as
// long as the gate's image, which reaches the renders' threads and the
// thread that drops its last reference through the library's own
// hand-offs: the gate is filled under its lock and handed over before the
// image is, and each render and the close handler take it over before they
// touch it.
//
// The gated image is taller than the source by one row of cells that no
// read asks for: the end of a read asks for one of them, and its render
// releases the display (LeaveDisplay). The screen sink frees its render on
// the display's last unreference, and its thread may be taking that same
// render off its queue of renders with tiles to do at that moment, which
// aborts in the library or reads freed memory: the library orders the
// render's count but not its place in the queue. The sink's thread never
// races itself, and while it renders a tile of the read it holds the
// render, so the display goes there.
struct TSourceGate {
    // Held, as renders may start their sequences on it until the gate's
    // image closes; only its pixels are gated.
    VipsImage* source = nullptr;
    // The rows of the source; the gated image's rows from here are its own.
    int sourceHeight = 0;
    std::atomic<int> running{0};
    std::atomic<bool> closed{false};
    std::mutex mutex;
    std::condition_variable idle;
    // The display of the ended read, once its reader has let go of
    // everything else of it; released by the tile below the source.
    VipsImage* display = nullptr;
    bool displayLeft = false;
    std::condition_variable left;
    // The read a failed render is told of, and how.
    uint64_t generation = 0;
    void (*failed)(uint64_t generation, const std::string& text) = nullptr;
    // Whoever waits for the source to be let go (NVImageArea::SetHold).
    std::shared_ptr<void> hold;

    static void* Start(VipsImage*, void* in, void*)
    {
        return vips_region_new(static_cast<VipsImage*>(in));
    }
    static int Generate(VipsRegion* out, void* sequence, void*, void* gate, gboolean*)
    {
        qelvips::TakeOver(gate);
        auto& g = *static_cast<TSourceGate*>(gate);
        if (out->valid.top >= g.sourceHeight)
            return g.ReleaseDisplay(out);
        g.running.fetch_add(1);
        int result = 0;
        if (g.closed.load())
            vips_region_black(out);
        else {
            // A tile of the last row of cells reaches below the source.
            VipsRect inside = out->valid;
            const VipsRect source{0, 0, out->im->Xsize, g.sourceHeight};
            vips_rect_intersectrect(&inside, &source, &inside);
            if (!vips_rect_equalsrect(&inside, &out->valid))
                vips_region_black(out);
            auto* in = static_cast<VipsRegion*>(sequence);
            result = vips_region_prepare(in, &inside) == 0 ? 0 : -1;
            if (result == 0)
                vips_region_copy(in, out, &inside, inside.left, inside.top);
            else {
                // The tile will never be painted, so the read would wait
                // for it for ever: it ends with the library's words.
                std::string text = vips_error_buffer();
                vips_error_clear();
                g.failed(g.generation, text.empty() ? "the image could not be rendered" : text);
            }
        }
        qelvips::HandOver(gate);
        if (g.running.fetch_sub(1) == 1) {
            std::lock_guard<std::mutex> lock(g.mutex);
            g.idle.notify_all();
        }
        return result;
    }
    static int Stop(void* sequence, void*, void*)
    {
        g_object_unref(static_cast<VipsRegion*>(sequence));
        return 0;
    }
    // Closes the gate and waits for the renders inside it.
    void Close()
    {
        closed.store(true);
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [&] { return running.load() == 0; });
    }
    // Gives the display's last reference away, to the tile below the
    // source; the reader touches nothing of the read afterwards.
    void LeaveDisplay(VipsImage* image)
    {
        std::lock_guard<std::mutex> lock(mutex);
        display = image;
        displayLeft = true;
        left.notify_all();
    }
    // The tile below the source, on the sink's thread: waits for the reader
    // to have let go (it asked for this tile a moment before) and releases
    // the display. Its pixels are never shown.
    int ReleaseDisplay(VipsRegion* out)
    {
        vips_region_black(out);
        VipsImage* image = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex);
            left.wait(lock, [&] { return displayLeft; });
            image = std::exchange(display, nullptr);
        }
        if (image)
            g_object_unref(image);
        qelvips::HandOver(this);
        return 0;
    }
};

void freeGate(VipsImage*, TSourceGate* gate)
{
    // On whichever thread the gated image's last reference went: the gate
    // was made on the reading thread and used by the renders on the sink's
    // threads. Close and the renders leave the gate under its lock, and the
    // source was published under it: taking it first orders all of that
    // before the source's release and the delete.
    qelvips::TakeOver(gate);
    VipsImage* source = nullptr;
    {
        std::lock_guard<std::mutex> lock(gate->mutex);
        source = gate->source;
    }
    g_object_unref(source);
    // The hold goes last, once nothing of the read holds the source.
    std::shared_ptr<void> hold = std::move(gate->hold);
    delete gate;
}

// The first row of the gated image below every cell of the source.
int rowBelow(const VipsImage* source, int tileHeight)
{
    return (source->Ysize + tileHeight - 1) / tileHeight * tileHeight;
}

// The gated image over the source, one row taller than its cells; null
// after a library error.
VipsImage* gatedSource(VipsImage* source, int tileHeight, uint64_t generation,
                       void (*failed)(uint64_t, const std::string&), const std::shared_ptr<void>& hold,
                       TSourceGate*& gate)
{
    if (source->Ysize > VIPS_MAX_COORD - 2 * tileHeight) {
        vips_error("NVImageArea", "the image is too tall to read by tiles: %d rows", source->Ysize);
        return nullptr;
    }
    VipsImage* gated = vips_image_new();
    if (vips_image_pipelinev(gated, VIPS_DEMAND_STYLE_SMALLTILE, source, nullptr) != 0) {
        g_object_unref(gated);
        return nullptr;
    }
    gated->Ysize = rowBelow(source, tileHeight) + 1;
    gate = new TSourceGate;
    {
        std::lock_guard<std::mutex> lock(gate->mutex);
        gate->source = source;
        gate->sourceHeight = source->Ysize;
        gate->generation = generation;
        gate->failed = failed;
        gate->hold = hold;
    }
    g_object_ref(source);
    qelvips::HandOver(gate);
    g_signal_connect(gated, "close", G_CALLBACK(freeGate), gate);
    if (vips_image_generate(gated, &TSourceGate::Start, &TSourceGate::Generate, &TSourceGate::Stop, source,
                            gate) != 0) {
        g_object_unref(gated);
        return nullptr;
    }
    return gated;
}

// The end of a read that started its sink: asks for a tile below the source
// and leaves the display to it (see TSourceGate).
void leaveDisplay(VipsImage* display, TSourceGate* gate, int rowBelow)
{
    VipsRegion* region = vips_region_new(display);
    const VipsRect below{0, rowBelow, 1, 1};
    if (!region || vips_region_prepare(region, &below) != 0) {
        // The display stays then: freed here, it could go under the sink.
        NLog::Error(std::string("NVImageArea: the display of an ended read is kept: ") + vips_error_buffer());
        vips_error_clear();
    }
    if (region)
        g_object_unref(region);
    gate->LeaveDisplay(display);
}

} // namespace

NVImageArea::NVImageArea(QelVImage& image, int tileWidth, int tileHeight)
    : _tileWidth(tileWidth > 0 ? tileWidth : 128), _tileHeight(tileHeight > 0 ? tileHeight : 128), _source(image)
{
}

NVImageArea::~NVImageArea() = default;

void NVImageArea::render_notify(VipsImage* image, VipsRect* rect, void* generation)
{
    // On a worker thread of the library.
    std::shared_ptr<TRead> read = readOf(uint64_t(reinterpret_cast<uintptr_t>(generation)));
    if (!read || read->display != image)
        return;
    VipsRect tile = *rect;
    vips_rect_intersectrect(&tile, &read->bounds, &tile);
    if (vips_rect_isempty(&tile))
        return;
    auto update = std::make_unique<UpdateArea>();
    update->read = read;
    update->tile = tile;
    post(std::move(update));
}

void NVImageArea::render_failed(uint64_t generation, const std::string& text)
{
    // On a worker thread of the library.
    std::shared_ptr<TRead> read = readOf(generation);
    if (!read)
        return;
    auto update = std::make_unique<UpdateArea>();
    update->read = read;
    update->failure = text;
    post(std::move(update));
}

void NVImageArea::post(std::unique_ptr<UpdateArea> update)
{
    TRead& read = *update->read;
    std::lock_guard<std::mutex> lock(read.posting);
    if (read.closed)
        return;
    GMainContext* context = read.context;
    qelvips::HandOver(update.get());
    GSource* source = g_idle_source_new();
    g_source_set_callback(source, &NVImageArea::render_cb, update.release(), &freeUpdate);
    g_source_attach(source, context);
    g_source_unref(source);
}

int NVImageArea::render_cb(void* data)
{
    // On the calling thread, run by the read's main context; the update
    // goes back for its free, which may run on the sink's thread.
    qelvips::TakeOver(data);
    struct TGiveBack {
        void* update;
        ~TGiveBack() { qelvips::HandOver(update); }
    } giveBack{data};
    auto& update = *static_cast<UpdateArea*>(data);
    TRead& read = *update.read;
    if (read.stopped)
        return G_SOURCE_REMOVE;
    if (!update.failure.empty()) {
        read.failure = update.failure;
        read.stopped = true;
        g_main_loop_quit(read.loop);
        return G_SOURCE_REMOVE;
    }
    if (!read.area->_deliver(update, read)) {
        read.stopped = true;
        g_main_loop_quit(read.loop);
        return G_SOURCE_REMOVE;
    }
    if (read.counter >= read.expected - 1) {
        if (read.area->_end)
            read.area->_end(read.area->_user);
        read.stopped = true;
        g_main_loop_quit(read.loop);
    }
    ++read.counter;
    return G_SOURCE_REMOVE;
}

bool NVImageArea::_deliver(UpdateArea& update, TRead& read)
{
    VipsImage* image = read.display;
    VipsRect tile = update.tile;
    // The tile is in the sink's cache (it keeps every tile), so the region
    // is filled at once.
    VipsRegion* region = vips_region_new(image);
    if (!region)
        return false;
    struct TRegion {
        VipsRegion* region;
        ~TRegion() { g_object_unref(region); }
    } held{region};
    if (vips_region_prepare(region, &tile) != 0) {
        NLog::Error(std::string("NVImageArea::render_cb: ") + vips_error_buffer());
        vips_error_clear();
        return false;
    }
    const size_t sampleBytes = vips_format_sizeof(image->BandFmt);
    const size_t rowBytes = size_t(VIPS_REGION_LSKIP(region));
    auto* pixels = reinterpret_cast<unsigned char*>(VIPS_REGION_ADDR(region, tile.left, tile.top));
    const int bits = _source.Bbits() > 0 ? _source.Bbits() : int(sampleBytes * 8);
    if (read.toDisk) {
        const size_t tileRow = size_t(tile.width) * size_t(image->Bands) * sampleBytes;
        auto* copy = static_cast<unsigned char*>(std::malloc(tileRow * size_t(tile.height)));
        if (!copy)
            return false;
        for (int row = 0; row < tile.height; ++row)
            std::memcpy(copy + size_t(row) * tileRow, pixels + size_t(row) * rowBytes, tileRow);
        QelVImage piece(copy, tile.width, tile.height, image->Bands,
                        static_cast<vips::VImage::TBandFmt>(image->BandFmt), 1);
        if (tile.width < _tileWidth || tile.height < _tileHeight)
            piece = piece.embed(VIPS_EXTEND_WHITE, 0, 0, _tileWidth, _tileHeight);
        char name[4096];
        std::snprintf(name, sizeof name, "%s_%d_%d.%s", _baseName.Data(NString::kEncodingUTF8).c_str(),
                      tile.left / _tileWidth, tile.top / _tileHeight,
                      _extension.Empty() ? "tif" : _extension.Data(NString::kEncodingUTF8).c_str());
        NPath folder = _folder;
        NPath path = folder;
        path.SetFileName(NString(name, std::strlen(name), NString::kEncodingUTF8));
        const std::string file = path.Data(NString::kEncodingUTF8);
        if (qelvips::SaveToFile(piece.image(), file.c_str()) != 0) {
            NLog::Error(std::string("NVImageArea::render_cb: ") + vips_error_buffer());
            vips_error_clear();
            return false;
        }
        if (_fileTile) {
            const std::string marked = "\xEF\xBB\xBF" + file;
            return _fileTile(tile.left, tile.top, tile.width, tile.height, marked.c_str()) == 0;
        }
        return true;
    }
    if (_tile)
        return _tile(tile.left, tile.top, tile.width, tile.height, pixels, int(rowBytes), image->Bands, bits,
                     _user) == 0;
    return true;
}

void NVImageArea::Expose(VipsRect* rect)
{
    VipsImage* source = _source.image();
    if (!source || !rect)
        return;
    VipsRect wanted = *rect;
    const VipsRect whole{0, 0, source->Xsize, source->Ysize};
    vips_rect_intersectrect(&wanted, &whole, &wanted);
    if (vips_rect_isempty(&wanted))
        return;

    auto read = std::make_shared<TRead>();
    read->area = this;
    read->bounds = whole;
    read->toDisk = !_folder.Empty() && !_baseName.Empty();
    read->expected = cellsTouched(wanted, _tileWidth, _tileHeight);
    read->context = g_main_context_new();
    read->loop = g_main_loop_new(read->context, FALSE);
    // Last, once the sink can no longer reach the read: the updates still
    // on the context (those posted after its loop quit, at a stop or a
    // failure) are run, which only frees them. Left there, each would hold
    // the read, the read its context and the context the updates, for ever.
    struct TDrain {
        TRead& read;
        ~TDrain()
        {
            {
                std::lock_guard<std::mutex> lock(read.posting);
                read.closed = true;
            }
            read.stopped = true;
            while (g_main_context_pending(read.context))
                g_main_context_iteration(read.context, FALSE);
        }
    } drain{*read};
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(gReadsMutex);
        generation = ++gGeneration;
    }
    TSourceGate* gate = nullptr;
    VipsImage* gated = gatedSource(source, _tileHeight, generation, &NVImageArea::render_failed, _hold, gate);
    if (!gated) {
        const std::string text = vips_error_buffer();
        vips_error_clear();
        throw QelVipsException(text, QelVipsException::eCode);
    }
    VipsImage* display = vips_image_new();
    read->display = display;
    {
        std::lock_guard<std::mutex> lock(gReadsMutex);
        gReads[generation] = read;
    }
    // At the end, however the read ends: no tile is handed over any more,
    // the renders still reading the source are waited for, and the display
    // goes (its tiles still to render with it), on the sink's thread once
    // the sink has started.
    struct TEnd {
        uint64_t generation;
        VipsImage* display;
        VipsImage* gated;
        TSourceGate* gate;
        int below;
        bool started = false;
        ~TEnd()
        {
            {
                std::lock_guard<std::mutex> lock(gReadsMutex);
                gReads.erase(generation);
            }
            gate->Close();
            if (started) {
                // The display's render holds the gated image, and the
                // display holds the render until the sink's thread lets it
                // go: the reader's own reference goes first, so the gated
                // image (and the source with it) closes there too, never
                // here after the sink was quicker.
                g_object_unref(gated);
                leaveDisplay(display, gate, below);
            } else {
                g_object_unref(display);
                g_object_unref(gated);
            }
        }
    } end{generation, display, gated, gate, rowBelow(source, _tileHeight)};
    if (vips_sink_screen(gated, display, nullptr, _tileWidth, _tileHeight, -1, 1, &NVImageArea::render_notify,
                         reinterpret_cast<void*>(uintptr_t(generation))) != 0) {
        const std::string text = vips_error_buffer();
        vips_error_clear();
        throw QelVipsException(text, QelVipsException::eCode);
    }
    end.started = true;
    VipsRegion* region = vips_region_new(display);
    if (!region)
        throw QelVipsException(vips::TakeError(), QelVipsException::eCode);
    struct TRegion {
        VipsRegion* region;
        ~TRegion() { g_object_unref(region); }
    } held{region};
    g_main_context_push_thread_default(read->context);
    vips_image_invalidate_all(display);
    if (vips_region_prepare(region, &wanted) == 0)
        g_main_loop_run(read->loop);
    else
        vips_error_clear();
    g_main_context_pop_thread_default(read->context);
    if (!read->failure.empty())
        throw QelVipsException(read->failure, QelVipsException::eCode);
}
