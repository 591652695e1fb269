#pragma once

// What the file readers behind a libvips tile cache share so that a failed
// read reaches whoever asked for the pixels.
//
// libvips' tile cache answers a tile whose computation failed with black
// pixels and no error, and keeps answering it from the cache. A reader
// therefore records its failure in a `ReadFailure` (the first one is kept)
// and writes its cached image through `WriteGuarded`: a pass-through that
// fails every request once a failure is recorded, posting the recorded
// message to libvips' error buffer each time.
//
// `UncachedTileCache` builds the tile cache outside libvips' operation cache:
// a cached operation keeps its input, and with it the reader's file handle and
// buffers, alive after the caller has released the image.

#include <vips/vips.h>

#include <atomic>
#include <mutex>
#include <string>

namespace qelvips {

class ReadFailure {
public:
    // Records the failure (domain and message as vips_error takes them);
    // a failure already recorded is kept.
    void record(const char* domain, const char* message);
    bool failed() const { return _failed.load(std::memory_order_acquire); }
    // Posts the recorded failure to libvips' error buffer.
    void post() const;

private:
    mutable std::mutex _lock;
    std::atomic<bool> _failed{false};
    std::string _domain;
    std::string _message;
};

// libvips' tile cache in front of in, built outside the operation cache; *out
// is a new reference. 0 or -1.
int UncachedTileCache(VipsImage* in, VipsImage** out, int tileWidth, int tileHeight, int maxTiles,
                      VipsAccess access = VIPS_ACCESS_RANDOM, bool threaded = false);

// Writes in into out through the pass-through described above; failure must
// live as long as out. in keeps its own reference. 0 or -1.
int WriteGuarded(VipsImage* in, VipsImage* out, const ReadFailure* failure);

} // namespace qelvips
