#pragma once

// The image data of a progressive PNG whose lines are its samples as stored
// (grey, grey with alpha, RGB or RGBA of 8 or 16 bits, no tRNS chunk), read
// without libpng: its IDAT chunks are read from the open file (each length
// checked against the file, each CRC checked), the zlib stream's header is
// checked, its deflate data inflated by Intel's ISA-L and its Adler-32 (libdeflate's sum)
// checked, and each line is unfiltered, giving the bytes libpng gives,
// 16-bit samples in the host's byte order.
//
// The reading runs in three stages. One reads the chunks and inflates the
// stream, and nothing else, into a ring of 2 MiB whatever the image claims,
// half a MiB a call: ISA-L keeps the window it matches against in a buffer
// of its own and copies it there at each call, so calls of one line each
// would copy a third of what they inflate. The caller of NextLine takes
// each line from the ring where it wants it and unfilters it there, reading
// the line before where the caller keeps it. The third sums the stream's
// Adler-32 over the bytes taken, and only then is their room in the ring
// the inflater's again. Nothing is allocated per line.
//
// The inflater and the checksum run on threads only while they have work:
// the inflater's call ends once the ring is full, the checksum's once it
// has summed what was taken, and the caller of NextLine calls them again as
// it takes lines, so a page of many sources read a band at a time holds no
// thread for the sources it is not reading. The process's readers share a
// pool of a few threads (QelStagePool.h), one stage a thread. Where none is
// free, where the pool's threads cannot be made, or where the stream is a
// call or two long (inflated before its first line whatever thread does
// it), the caller inflates the stream, or sums it, itself as it takes the
// lines. Nothing polls: a waiting caller is woken by the call it waits for,
// and the inflater sees a raised stop before each call. The ring, the
// inflater's state and its input are made at the first line and go once the
// stream is done or has failed, so a source read whole, or not begun, keeps
// none of them.
//
// After the last line the stream must end, its Adler-32 checked; as with
// libpng, image data past the lines or bytes after the stream only warn,
// and nothing after is read. Every failure is an error in words naming the
// file, met at the line it stops: the lines before it are given; a failed
// reader fails every line after.

#include "QelStagePool.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct inflate_state;

namespace qelvips {

class PngImageData {
public:
    // The decode of `file` (not owned; a stream of OpenReadStream or of a
    // file opened by its name), which stands at the length field of
    // its first IDAT chunk; `name` names it in messages (a descriptor's path,
    // "/proc/self/fd/<n>", by the name of the file open there). `depth` is 8 or 16,
    // `channels` 1 to 4. Once `stop` (may be null) is raised the lines fail
    // ("the read was stopped"), even those already inflated. The file is
    // read once the first line is asked for, until the stream is done.
    PngImageData(std::FILE* file, std::string name, uint32_t width, uint32_t height, int channels, int depth,
                 const std::atomic<bool>* stop = nullptr);
    // Ends the stages and waits for their threads.
    ~PngImageData();
    PngImageData(const PngImageData&) = delete;
    PngImageData& operator=(const PngImageData&) = delete;

    // The bytes of one line: width x channels x depth / 8.
    size_t lineBytes() const { return _lineBytes; }

    // Decodes the next line into `line` (lineBytes() bytes); the byte
    // before `line` is the reader's to overwrite. `previous` is the line the
    // call before gave, as it gave it, where it still lies (not overlapping
    // `line` nor the byte before it); for the first line it is not read and
    // may be null. false with `error` set.
    bool NextLine(uint8_t* line, const uint8_t* previous, std::string& error);
    // Decodes every line at once into `block`, of height x (lineBytes() + 1)
    // bytes: the stream inflated there as it is stored, each line then
    // unfiltered where it lies, line y at 1 + y x (lineBytes() + 1) after
    // its filter byte. Instead of NextLine, on the calling thread, with no
    // ring; the stop is seen between calls of the inflater and between lines.
    // false with `error` set.
    bool DecodeWhole(uint8_t* block, std::string& error);
    // What the last line found amiss without failing the image (data past
    // its lines), once; empty when nothing was.
    std::string TakeWarning();

private:
    // --- the stream's stage: the file and the inflater are its own ---------
    // Each sets `error` and returns false on failure.
    bool readExactly(uint8_t* to, size_t length, std::string& error);
    // Reads the next chunk's length and type.
    bool readChunkHeader(uint32_t& length, uint32_t& type, std::string& error);
    // Reads and checks the CRC of the IDAT chunk whose data has been read.
    bool finishChunk(std::string& error);
    // Reaches the data of the next IDAT chunk where the current one has
    // none left (its CRC checked); `ended` when no IDAT chunk follows.
    bool nextChunkData(bool& ended, std::string& error);
    // Gives the inflater the next bytes of image data, of as many chunks as
    // its input holds; `ended` when no IDAT chunk follows. A failure met
    // after some bytes were gathered is met at the next call.
    bool refill(bool& ended, std::string& error);
    // The next `length` bytes of the stream that the inflater does not
    // decode (the zlib header, the Adler-32): the whole bytes of its bit
    // buffer first. `ended` when the image data ends before them.
    bool takeStreamBytes(uint8_t* to, size_t length, bool& ended, std::string& error);
    bool readZlibHeader(std::string& error);
    // One call of the inflater, given the next bytes first when it has
    // none: `stalled` when it took and gave nothing, `ended` when no bytes
    // were left to give.
    bool inflateStep(bool& stalled, bool& ended, std::string& error);
    bool inflateInto(uint8_t* to, size_t length, std::string& error);
    // After the last line's bytes: the stream's end and its stored Adler-32.
    bool finishStream(std::string& error);
    // The stage's next step: at most `room` bytes inflated at `at`, or, once
    // every line's bytes are out, the stream's end. `made` bytes were
    // written; false once the stream is done (ended or failed).
    bool produce(uint8_t* at, size_t room, size_t& made, std::string& error);
    // The stage's thread: steps while the ring has room, until the stream is
    // done, the stages end or the stop is raised.
    void run();
    // One step of the stream's stage by the calling thread, `state` held
    // and let go while it inflates: false, taking none, while the ring has
    // too little room for it; `more` false once the stream is done.
    bool stepLocked(std::unique_lock<std::mutex>& state, bool& more);

    // --- shared, under _state -----------------------------------------------
    bool stopped() const;
    // Where the stage's next step writes and how much (0: the stream's end);
    // false while the ring has too little room for a step.
    bool nextRoom(uint8_t*& at, size_t& room) const;
    // Records a step's outcome.
    void publish(size_t made, bool more, const std::string& error);
    // Makes the ring (where `ring`), the inflater and its input, at the
    // first line; false with `error` set when the memory cannot be had.
    bool start(std::string& error, bool ring = true);
    // Ends the stages' threads and frees what start made: the stream is
    // done, has failed, or the reader goes.
    void endStages();
    // A thread of the readers' pool for the inflater's stage, or the
    // checksum's, while the reader holds `state`; false where none is free.
    bool startInflater();
    bool startSummer();
    // The checksum's thread: sums the Adler-32 of the bytes the lines' stage
    // has taken, until it has caught up with them or the stages end.
    void sum();
    // The bytes taken and not yet summed, summed by the lines' stage, while
    // no checksum's thread runs.
    void sumLocked(std::unique_lock<std::mutex>& state);
    // What the lines' stage does where it has no bytes to take: the
    // inflater's next step, or the checksum's where the ring is full, on a
    // thread or here; true when it did it here, false when a thread works
    // that wakes it.
    bool advance(std::unique_lock<std::mutex>& state);
    // After bytes were taken: the checksum's thread started once there is a
    // part worth it, the inflater's once the ring has room for its step.
    void keepStagesGoing(std::unique_lock<std::mutex>& state);

    // --- the lines' stage (NextLine's callers, one at a time) ---------------
    bool fail(std::string message, std::string& error);
    // The stream's next `length` bytes into `to`, summed into the Adler-32.
    bool take(uint8_t* to, size_t length, std::string& error);
    // After the last line: the stage's verdict on the stream's end.
    bool finishImage(std::string& error);

    std::FILE* _file;
    std::string _name;
    uint32_t _height;
    size_t _lineBytes;
    size_t _pixelBytes;
    bool _wide;
    const std::atomic<bool>* _stop;
    // The bytes the lines take from the stream, filter bytes with them.
    uint64_t _streamBytes;

    // The stream's stage.
    int64_t _fileSize = -1;
    // Offset in the file of the next byte read.
    int64_t _offset = 0;
    // Data left in the current IDAT chunk, and its CRC so far.
    uint32_t _chunkLeft = 0;
    uint32_t _crc = 0;
    bool _inChunk = false;
    // The chunk after the image data, once reached.
    bool _dataEnded = false;
    // ... which is the end of the file.
    bool _atFileEnd = false;
    uint32_t _nextType = 0;
    bool _headerRead = false;
    // The bytes inflated so far.
    uint64_t _made = 0;
    // The bytes last given to the inflater; before them, in _input, the
    // kKeptInput bytes of the stream given before them. The input holds at
    // most what is left of the file after the first chunk's header, and
    // neither it nor the inflater's state (some 85 KiB, set up by its own
    // init) is cleared when made: a page of many small sources makes them
    // for each of its decodes.
    size_t _given = 0;
    std::unique_ptr<inflate_state> _inflater;
    std::unique_ptr<uint8_t[]> _input;
    // The bytes the input holds after the kept ones, and what the gathering
    // of the bytes given last failed on after them.
    size_t _inputBytes = 0;
    std::string _pendingFailure;

    // Shared between the stages.
    std::mutex _state;
    std::condition_variable _changed;
    // The stages' calls on the readers' pool.
    StageCall _inflation;
    StageCall _summation;
    bool _started = false;
    // The stages may have threads (a stream of more than a call or two).
    bool _threads = false;
    // A stage's thread is at work (it clears its flag as it ends).
    bool _inflating = false;
    bool _summing = false;
    // The Adler-32 of the bytes up to _summed (by the checksum's thread or
    // the lines' stage): the ring is free again up to there.
    uint64_t _summed = 0;
    uint32_t _sum = 1;
    // The ring of inflated bytes: those from _consumed to _produced (counts
    // since the stream's start) are the lines' stage's to take.
    std::unique_ptr<uint8_t[]> _ring;
    size_t _ringBytes = 0;
    uint64_t _produced = 0;
    uint64_t _consumed = 0;
    // The stream is done: its failure (empty when it ended well), the
    // Adler-32 it stores (when it is to be checked) and what it warns of.
    bool _streamDone = false;
    std::string _streamFailure;
    bool _checkAdler = false;
    uint32_t _storedAdler = 0;
    std::string _streamWarning;
    bool _ending = false;
    // The lines' stage waits for a stage's thread.
    bool _linesWait = false;

    // The lines' stage.
    uint32_t _row = 0;
    std::string _failure;
    std::string _warning;
    // The line before the first.
    std::vector<uint8_t> _zeros;
};

// The unfiltering of one line in place (`line` without its filter byte,
// `previous` the line before unfiltered, all zero for the first); false for
// a filter type above 4.
bool UnfilterPngLine(int filter, uint8_t* line, const uint8_t* previous, size_t length, size_t pixelBytes);

} // namespace qelvips
