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

#include "QelStagePool.h"

#include <vips/vips.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qelvips {

// Takes the cache lines of `length` bytes at `bytes` out of every cache, for
// a buffer one thread writes again and again and another reads: a line the
// reader leaves shared in the caches has to be taken back from them at the
// writer's next write there, one line at a time, which made an inflater
// writing a ring of a few MiB that fits in the last level of cache three
// times slower than with the lines gone to memory. Where the processor has
// no such instruction, nothing.
void EvictFromCaches(const void* bytes, size_t length);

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

// Writes in into out through a pass-through that fails every request once
// `stop` is raised ("the read was stopped"), asked before and after each
// request of in: a read whose pixels are already decoded (a whole image in
// memory, cached tiles) or whose consumers take long over each request still
// ends at its next request. out keeps `stop`. in keeps its own reference.
// 0 or -1.
int WriteStopGuarded(VipsImage* in, VipsImage* out, const std::shared_ptr<const std::atomic<bool>>& stop);

// A decoder of a file that gives its image's lines once, in order from the
// top down, and can start again at the top of the file it holds open. Its
// owner keeps it as long as the image it feeds.
class TopDownDecoder {
public:
    virtual ~TopDownDecoder();
    // The bytes before each line a decoder may use (a PNG line's filter
    // byte): a whole cache line, so the lines stay aligned.
    static constexpr size_t kLeadBytes = 64;
    // Ends the decoding ahead of the reader, if it runs, and waits for its
    // call: the decoder's owner calls it before it takes apart what
    // NextLine and Restart use. Safe to call more than once.
    void EndDecodingAhead();

protected:
    // Starts the decode again at the first line: a new decoder state over
    // the same open file (no name opened again), giving the same image. false
    // with the failure recorded where it cannot.
    virtual bool Restart() = 0;
    // Decodes the next line, the image's whole width, into `line`, where its
    // reader takes it from; the kLeadBytes before `line` are the decoder's
    // to overwrite. `previous` is the line the call before gave, still where
    // it was given (apart from `line` and its lead), for a decoder whose
    // lines are coded against the line before; null for the first line of a
    // decode. false with the failure recorded.
    virtual bool NextLine(VipsPel* line, const VipsPel* previous) = 0;
    // Where the decoder holds its whole image decoded already (a small PNG
    // decoded ahead), line y where it lies, the image's whole width, given
    // from there instead of through NextLine: copied once, to its reader;
    // null where it holds no such image (the default). Once every line has
    // been given, ReleaseHeldLines lets the image go, and lines asked for
    // again are decoded from the top of the file (Restart).
    virtual const VipsPel* HeldLine(int y) const;
    virtual void ReleaseHeldLines();

private:
    friend int WriteTopDownLines(VipsImage*, TopDownDecoder&, ReadFailure&, const std::atomic<bool>*,
                                 const char*, VipsImage*, VipsAccess, int);
    friend struct TopDownLines;
    // Held by a request for its whole time: one request at a time.
    std::mutex _lock;
    ReadFailure* _failure = nullptr;
    const std::atomic<bool>* _stop = nullptr;
    const char* _domain = "";
    int _height = 0;
    // The line NextLine gives next; the lines kept (line y at y % _slots,
    // each after its lead bytes, _stride bytes apart): the last _keep lines
    // asked for and, decoded ahead, up to _ahead lines below them.
    int _next = 0;
    int _keep = 1;
    int _ahead = 0;
    int _slots = 1;
    size_t _stride = 0;
    std::vector<VipsPel> _behind;
    // The lines given at least once since the lines kept were made; once
    // every line has been, the lines kept go.
    std::vector<bool> _served;
    int _servedLines = 0;
    // Decoding ahead: the call on the readers' pool that decodes (running
    // while _decodingNow), the lines asked for so far (one past the lowest),
    // a start from the top asked for, the end asked for, and whether the
    // reader waits for _changed (for the lines up to _awaited); under
    // _state, whose changes _changed tells.
    StageCall _decoding;
    bool _decodingNow = false;
    std::mutex _state;
    std::condition_variable _changed;
    int _asked = 0;
    bool _restartWanted = false;
    bool _ending = false;
    bool _readerWaits = false;
    int _awaited = 0;
};

// The decoder's image: raw (whose header the decoder has set; the call
// takes the caller's reference) is generated line by line by `decoder` and
// written into out through WriteGuarded. Lines are given in any order and
// any number of times: the last lines decoded are kept, each decoded once
// into the lines kept and copied from there into the region asking for it;
// lines below them are decoded on down to them, lines above them start the
// decode again from the top, so each pass over the image is one linear
// decode and only a few lines are held. With random `access` a tile cache of
// two strips of lines stands in front, for readers that come back to lines;
// a sequential read (its one reader takes the lines from the top, once, as
// the threads of a sink ask for them) is given them without it, and there,
// for an image of more than a few MiB,
// `ahead` lines (0: none) below the lowest asked for are decoded on a thread
// of the readers' pool (QelStagePool.h) while the reader works on the lines
// it has, a call that ends once it is that far ahead (where no thread is
// free the reader decodes the lines it asks for itself): the decoder's
// calls come from one thread at a time. Nothing polls: a waiting reader is
// woken by the call decoding for it, which sees a raised stop at each line. Once `stop` (may be
// null) is raised the read fails ("the read was stopped", under `domain`) at
// its next line. `decoder`, `failure` and `stop` must live as long as out.
// 0 or -1.
int WriteTopDownLines(VipsImage* raw, TopDownDecoder& decoder, ReadFailure& failure,
                      const std::atomic<bool>* stop, const char* domain, VipsImage* out,
                      VipsAccess access = VIPS_ACCESS_RANDOM, int ahead = 0);

} // namespace qelvips
