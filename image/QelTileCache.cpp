// The disk-backed tile cache, "qel_tile_cache": pixels that a pipeline asks
// for more than once are computed once. Memory tiles are regions on the input
// that no thread owns; disk tiles are whole-width strips appended to one
// temporary file and read back from it. One lock guards the record, its tiles
// and the file for a whole output area.
//
// The temporary file is made with mkstemps and used through the descriptor
// that made it (its name is never opened again); its path is bounded by the
// record's field and the file is removed when the output closes.

#include "QelInkOperations.h"
#include "QelOperationClasses.h"
#include "QelOperation.h"
#include "QelPipeline.h"
#include "QelThreadHandOff.h"

#include <vips/private.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>

namespace {

constexpr int64_t kFileLimit = int64_t(5) << 32; // 20 GiB
constexpr size_t kPathField = 512;               // up to 511 characters

std::atomic<int> gFileSerial{1};

struct Tile {
    VipsRegion* region = nullptr; // memory tiles
    int time = 0;
    int left = -1;
    int top = -1;
    int64_t offset = -1; // disk tiles: the first row's byte position
};

struct CacheRecord {
    VipsImage* in = nullptr;
    int tileWidth = 0;
    int tileHeight = 0;
    int maxTiles = 0;
    int disk = 0;
    int time = 0;
    int ntiles = 0;
    GMutex lock;
    std::list<Tile> tiles; // newest first
    char path[kPathField] = {};
    int fd = -1;
    int64_t fileSize = 0;
};

void touch(CacheRecord& cache, Tile& tile)
{
    tile.time = cache.time++;
}

Tile* find(CacheRecord& cache, int x, int y)
{
    for (Tile& tile : cache.tiles)
        if (tile.left == x && tile.top == y)
            return &tile;
    return nullptr;
}

// Buffers the tile's region at (x, y) and computes it through the thread's
// input region.
bool fill(CacheRecord& cache, Tile& tile, VipsRegion* ir, int x, int y)
{
    tile.left = x;
    tile.top = y;
    VipsRect r = {x, y, cache.tileWidth, cache.tileHeight};
    if (vips_region_buffer(tile.region, &r))
        return false;
    if (vips_region_prepare_to(ir, tile.region, &tile.region->valid, tile.region->valid.left,
                               tile.region->valid.top))
        return false;
    touch(cache, tile);
    return true;
}

Tile* newMemoryTile(CacheRecord& cache)
{
    VipsRegion* region = vips_region_new(cache.in);
    if (!region)
        return nullptr;
    // Whichever thread holds the lock may fill it.
    vips__region_no_ownership(region);
    cache.tiles.push_front(Tile{});
    Tile& tile = cache.tiles.front();
    tile.region = region;
    tile.time = cache.time;
    ++cache.ntiles;
    return &tile;
}

bool makeFile(CacheRecord& cache)
{
    const char* dir = std::getenv("TMPDIR");
    if (!dir || !*dir)
        dir = "/tmp";
    const int serial = gFileSerial.fetch_add(1);
    const int n = std::snprintf(cache.path, kPathField, "%s/qelVips-%d-XXXXXX.tmp", dir, serial);
    if (n < 0 || size_t(n) >= kPathField) {
        cache.path[0] = '\0';
        vips_error("qel_tile_cache", "%s", "temporary folder path too long");
        return false;
    }
    const int fd = mkstemps(cache.path, 4);
    if (fd < 0) {
        vips_error("qel_tile_cache", "unable to create a temporary file: %s", std::strerror(errno));
        cache.path[0] = '\0';
        return false;
    }
#if defined(F_NOCACHE)
    fcntl(fd, F_NOCACHE, 1);
#endif
#if defined(F_RDAHEAD)
    fcntl(fd, F_RDAHEAD, 1);
#endif
    cache.fd = fd;
    cache.fileSize = 0;
    return true;
}

// The whole of size bytes at offset through pread or pwrite, resumed after
// interruptions and short transfers.
template <class Transfer, class Pointer> bool transferAll(Transfer transfer, int fd, Pointer data, size_t size, int64_t offset)
{
    while (size > 0) {
        const ssize_t n = transfer(fd, data, size, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
        offset += n;
    }
    return true;
}

bool writeAll(int fd, const VipsPel* data, size_t size, int64_t offset)
{
    return transferAll(pwrite, fd, data, size, offset);
}

bool readAll(int fd, VipsPel* data, size_t size, int64_t offset)
{
    return transferAll(pread, fd, data, size, offset);
}

// Appends the strip at (x, y), cut to the image's remaining rows.
Tile* newDiskTile(CacheRecord& cache, VipsRegion* ir, int x, int y)
{
    VipsImage* in = cache.in;
    VipsRect r = {x, y, cache.tileWidth, std::min(cache.tileHeight, in->Ysize - y)};
    if (vips_region_prepare(ir, &r))
        return nullptr;
    const size_t line = size_t(VIPS_IMAGE_SIZEOF_PEL(in)) * size_t(r.width);
    const int64_t offset = cache.fileSize;
    for (int row = 0; row < r.height; ++row) {
        if (!writeAll(cache.fd, VIPS_REGION_ADDR(ir, x, y + row), line, offset + int64_t(row) * int64_t(line))) {
            vips_error("qel_tile_cache", "unable to write the temporary file: %s", std::strerror(errno));
            return nullptr;
        }
    }
    cache.fileSize += int64_t(line) * r.height;
    cache.tiles.push_front(Tile{});
    Tile& tile = cache.tiles.front();
    tile.left = x;
    tile.top = y;
    tile.offset = offset;
    ++cache.ntiles;
    touch(cache, tile);
    return &tile;
}

// The memory tile used longest ago (the first in list order on equal times).
Tile* oldestMemoryTile(CacheRecord& cache)
{
    Tile* oldest = nullptr;
    for (Tile& tile : cache.tiles)
        if (tile.offset == -1 && tile.time < cache.time && (!oldest || tile.time < oldest->time))
            oldest = &tile;
    return oldest;
}

bool copyOut(const CacheRecord& cache, const Tile& tile, VipsRegion* out)
{
    const VipsRect tr = {tile.left, tile.top, cache.tileWidth, cache.tileHeight};
    VipsRect both;
    vips_rect_intersectrect(&tr, &out->valid, &both);
    const size_t pel = size_t(VIPS_IMAGE_SIZEOF_PEL(cache.in));
    const size_t line = pel * size_t(both.width);
    for (int y = both.top; y < both.top + both.height; ++y) {
        VipsPel* q = VIPS_REGION_ADDR(out, both.left, y);
        if (tile.offset < 0) {
            std::memcpy(q, VIPS_REGION_ADDR(tile.region, both.left, y), line);
        } else {
            const int64_t at = tile.offset + int64_t(pel) * (int64_t(y - tile.top) * cache.in->Xsize + both.left);
            if (!readAll(cache.fd, q, line, at)) {
                vips_error("qel_tile_cache", "unable to read the temporary file: %s", std::strerror(errno));
                return false;
            }
        }
    }
    return true;
}

Tile* tileFor(CacheRecord& cache, VipsRegion* ir, int x, int y)
{
    if (Tile* tile = find(cache, x, y)) {
        touch(cache, *tile);
        return tile;
    }
    if (cache.maxTiles == -1 || cache.ntiles < cache.maxTiles) {
        Tile* tile = newMemoryTile(cache);
        return tile && fill(cache, *tile, ir, x, y) ? tile : nullptr;
    }
    if (cache.disk) {
        if (cache.fd < 0 && !makeFile(cache))
            return nullptr;
        if (cache.fileSize < kFileLimit)
            return newDiskTile(cache, ir, x, y);
    }
    Tile* tile = oldestMemoryTile(cache);
    if (!tile) {
        vips_error("qel_tile_cache", "%s", "no tile can be kept for this area");
        return nullptr;
    }
    return fill(cache, *tile, ir, x, y) ? tile : nullptr;
}

int tileCacheFill(VipsRegion* out, void* sequence, void*, void* b, gboolean*)
{
    auto* ir = static_cast<VipsRegion*>(sequence);
    auto& cache = *static_cast<CacheRecord*>(b);
    const VipsRect& r = out->valid;
    g_mutex_lock(&cache.lock);
    const int top = r.top / cache.tileHeight * cache.tileHeight;
    const int left = r.left / cache.tileWidth * cache.tileWidth;
    for (int y = top; y < r.top + r.height; y += cache.tileHeight) {
        for (int x = left; x < r.left + r.width; x += cache.tileWidth) {
            Tile* tile = tileFor(cache, ir, x, y);
            if (!tile || !copyOut(cache, *tile, out)) {
                g_mutex_unlock(&cache.lock);
                return -1;
            }
        }
    }
    g_mutex_unlock(&cache.lock);
    return 0;
}

void destroyRecord(CacheRecord* cache)
{
    g_mutex_clear(&cache->lock);
    for (Tile& tile : cache->tiles)
        if (tile.region)
            g_object_unref(tile.region);
    cache->tiles.clear();
    if (cache->fd >= 0) {
        close(cache->fd);
        unlink(cache->path);
    }
    delete cache;
}

void readDestroy(VipsImage* image, CacheRecord* cache)
{
    qelvips::TakeOverClosing(image);
    destroyRecord(cache);
}

struct QelTileCache {
    VipsOperation parent_instance;
    VipsImage* in;
    VipsImage* out;
    int tileWidth;
    int tileHeight;
    int maxTiles;
    int disk;
};

struct QelTileCacheClass {
    VipsOperationClass parent_class;
};

G_DEFINE_TYPE(QelTileCache, qel_tile_cache_op, VIPS_TYPE_OPERATION)
QEL_LIST_OPERATION_CLASS(qel_tile_cache_op_get_type)

int qel_tile_cache_op_build(VipsObject* object)
{
    auto* op = reinterpret_cast<QelTileCache*>(object);
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (VIPS_OBJECT_CLASS(qel_tile_cache_op_parent_class)->build(object))
        return -1;
    VipsImage* in = op->in;
    if (op->tileWidth <= 0 || op->tileHeight <= 0 || op->maxTiles < -1) {
        vips_error("qel_tile_cache", "%s", "bad parameters");
        return -1;
    }
    // Disk tiles are whole-width strips: the file layout holds no other.
    if (op->disk && op->tileWidth != in->Xsize) {
        vips_error("qel_tile_cache", "%s", "with the disk the tile width must be the image width");
        return -1;
    }
    if (vips_image_pio_input(in) || qelvips_demand_hint(op->out, VIPS_DEMAND_STYLE_SMALLTILE, in, nullptr))
        return -1;
    auto* cache = new CacheRecord;
    g_mutex_init(&cache->lock);
    cache->in = in;
    cache->tileWidth = op->tileWidth;
    cache->tileHeight = op->tileHeight;
    cache->maxTiles = op->maxTiles;
    cache->disk = op->disk;
    g_signal_connect(op->out, "close", G_CALLBACK(readDestroy), cache);
    return vips_image_generate(op->out, vips_start_one, tileCacheFill, vips_stop_one, in, cache);
}

void qel_tile_cache_op_class_init(QelTileCacheClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    VipsOperationClass* operation_class = VIPS_OPERATION_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_tile_cache";
    object_class->description = "cache computed tiles in memory and in a temporary file";
    object_class->build = qel_tile_cache_op_build;
    // Each call is its own cache with its own file.
    operation_class->flags = VIPS_OPERATION_NOCACHE;

    VIPS_ARG_IMAGE(klass, "in", 1, "Input", "Input image", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelTileCache, in));
    VIPS_ARG_IMAGE(klass, "out", 2, "Output", "Output image", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(QelTileCache, out));
    VIPS_ARG_INT(klass, "tile_width", 3, "Tile width", "Tile width in pixels", VIPS_ARGUMENT_REQUIRED_INPUT,
                 G_STRUCT_OFFSET(QelTileCache, tileWidth), INT32_MIN, INT32_MAX, 128);
    VIPS_ARG_INT(klass, "tile_height", 4, "Tile height", "Tile height in pixels", VIPS_ARGUMENT_REQUIRED_INPUT,
                 G_STRUCT_OFFSET(QelTileCache, tileHeight), INT32_MIN, INT32_MAX, 128);
    VIPS_ARG_INT(klass, "max_tiles", 5, "Max tiles", "Most memory tiles, -1 no limit", VIPS_ARGUMENT_REQUIRED_INPUT,
                 G_STRUCT_OFFSET(QelTileCache, maxTiles), INT32_MIN, INT32_MAX, -1);
    VIPS_ARG_INT(klass, "disk", 6, "Disk", "Non-zero: spill tiles to a temporary file", VIPS_ARGUMENT_REQUIRED_INPUT,
                 G_STRUCT_OFFSET(QelTileCache, disk), INT32_MIN, INT32_MAX, 0);
}

void qel_tile_cache_op_init(QelTileCache*) {}

} // namespace

extern "C" {

int qel_tile_cache(VipsImage* in, VipsImage* out, int tileWidth, int tileHeight, int maxTiles, int disk)
{
    qel_tile_cache_op_get_type();
    if (!in || !out) {
        vips_error("qel_tile_cache", "%s", "no input or output image");
        return -1;
    }
    VipsImage* result = nullptr;
    if (vips_call("qel_tile_cache", in, &result, tileWidth, tileHeight, maxTiles, disk, nullptr))
        return -1;
    return qelvips::WriteResult(result, out);
}

int qel_cache(VipsImage* in, VipsImage* out, int tileWidth, int tileHeight, int maxTiles)
{
    return qel_tile_cache(in, out, tileWidth, tileHeight, maxTiles, 1);
}

} // extern "C"
