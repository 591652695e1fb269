#include "QelPngImageData.h"

#include "QelDescriptorName.h"
#include "QelReadGuard.h"
#include "QelReadStream.h"
#include "QelStagePool.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>

#include <glib.h>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <type_traits>
#include <utility>

namespace qelvips {

namespace {

// What the inflater is given at a time: large enough that the stream's
// reading is not cut into small calls, fixed whatever the image claims.
constexpr size_t kInputBytes = size_t(256) << 10;
// The bytes of the stream kept in front of those given to the inflater.
constexpr size_t kKeptInput = 8;
// The ring of inflated bytes, and what the inflater writes a call: a call
// of far more than the 32 KiB window the inflater copies at each call.
constexpr size_t kRingBytes = size_t(2) << 20;
constexpr size_t kCallBytes = size_t(512) << 10;
// What the checksum's thread is started for at least (or the stream's
// last bytes).
constexpr size_t kSumPart = kCallBytes / 2;
// The smallest stream whose stages get threads.
constexpr uint64_t kThreadedStream = 2 * kCallBytes;
// A chunk's length is a PNG unsigned integer: at most 2^31 - 1.
constexpr uint32_t kMaxChunkLength = 0x7fffffffu;

constexpr uint32_t ChunkType(const char (&name)[5])
{
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
           uint32_t(uint8_t(name[2])) << 8 | uint32_t(uint8_t(name[3]));
}

constexpr uint32_t kIDAT = ChunkType("IDAT");

uint32_t BigEndian(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

bool IsChunkName(uint32_t type)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        const uint8_t c = uint8_t(type >> shift);
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

// "a tEXt chunk", or "a chunk of an invalid type".
std::string ChunkWords(uint32_t type)
{
    if (!IsChunkName(type))
        return "a chunk of an invalid type";
    const char name[5] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0};
    return std::string(std::strchr("AEIOUaeiou", name[0]) ? "an " : "a ") + name + " chunk";
}

std::string Quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

bool StreamFailure(std::string message, std::string& error)
{
    error = std::move(message);
    return false;
}

// The predictor nearest a + b - c among the left (a), upper (b) and upper
// left (c) bytes, ties going to a, then b; without branches, as its choice
// follows the image's content.
inline int Paeth(int a, int b, int c)
{
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    const int bc = pb <= pc ? b : c;
    return ((pa <= pb) & (pa <= pc)) ? a : bc;
}

#if defined(__SSE2__) && defined(__x86_64__)
// Paeth's unfiltering a pixel at a time, its bytes side by side in 16-bit
// lanes (pixels of 2, 3, 4, 6 or 8 bytes): the chain from each pixel to the next is
// then one pixel's, not one byte's. The predictor is the one whose distance
// is the smallest, ties going to a, then b, as the scalar form's.
// The n bytes at `at` as the low bytes of a number, read in whole loads (a
// copy of 3 or 6 bytes through memory would stall the loads after it).
template <size_t n> uint64_t LoadBytes(const uint8_t* at)
{
    if constexpr (n == 1) {
        return at[0];
    } else if constexpr (n == 2 || n == 4 || n == 8) {
        std::conditional_t<n == 2, uint16_t, std::conditional_t<n == 4, uint32_t, uint64_t>> bytes;
        std::memcpy(&bytes, at, n);
        return bytes;
    } else {
        constexpr size_t low = n > 4 ? 4 : 2;
        return LoadBytes<low>(at) | LoadBytes<n - low>(at + low) << (8 * low);
    }
}

template <size_t n> void StoreBytes(uint8_t* at, uint64_t bytes)
{
    if constexpr (n == 1) {
        at[0] = uint8_t(bytes);
    } else if constexpr (n == 2 || n == 4 || n == 8) {
        const std::conditional_t<n == 2, uint16_t, std::conditional_t<n == 4, uint32_t, uint64_t>> part =
            decltype(part)(bytes);
        std::memcpy(at, &part, n);
    } else {
        constexpr size_t low = n > 4 ? 4 : 2;
        StoreBytes<low>(at, bytes);
        StoreBytes<n - low>(at + low, bytes >> (8 * low));
    }
}

template <size_t pixelBytes> void PaethByPixel(uint8_t* line, const uint8_t* previous, size_t length)
{
    const __m128i zero = _mm_setzero_si128();
    const auto load = [&](const uint8_t* at) {
        return _mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(LoadBytes<pixelBytes>(at))), zero);
    };
    const auto magnitude = [&](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
    __m128i a = zero, c = zero;
    for (size_t i = 0; i < length; i += pixelBytes) {
        const __m128i b = load(previous + i);
        const __m128i towardsB = _mm_sub_epi16(b, c); // p - a
        const __m128i towardsA = _mm_sub_epi16(a, c); // p - b
        const __m128i pa = magnitude(towardsB);
        const __m128i pb = magnitude(towardsA);
        const __m128i pc = magnitude(_mm_add_epi16(towardsB, towardsA));
        const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        const __m128i isB = _mm_cmpeq_epi16(pb, smallest);
        const __m128i bc = _mm_or_si128(_mm_and_si128(isB, b), _mm_andnot_si128(isB, c));
        const __m128i isA = _mm_cmpeq_epi16(pa, smallest);
        const __m128i predictor = _mm_or_si128(_mm_and_si128(isA, a), _mm_andnot_si128(isA, bc));
        const __m128i value = _mm_and_si128(_mm_add_epi16(load(line + i), predictor), _mm_set1_epi16(0xff));
        StoreBytes<pixelBytes>(line + i, uint64_t(_mm_cvtsi128_si64(_mm_packus_epi16(value, zero))));
        a = value;
        c = b;
    }
}
#endif

// Swaps the bytes of each 16-bit sample of the line.
void SwapSamplePairs(uint8_t* line, size_t length)
{
    for (size_t i = 0; i + 1 < length; i += 2) {
        const uint8_t high = line[i];
        line[i] = line[i + 1];
        line[i + 1] = high;
    }
}

} // namespace

bool UnfilterPngLine(int filter, uint8_t* line, const uint8_t* previous, size_t length, size_t pixelBytes)
{
    const size_t first = pixelBytes < length ? pixelBytes : length;
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (size_t i = pixelBytes; i < length; i++)
            line[i] = uint8_t(line[i] + line[i - pixelBytes]);
        return true;
    case 2:
        for (size_t i = 0; i < length; i++)
            line[i] = uint8_t(line[i] + previous[i]);
        return true;
    case 3:
        for (size_t i = 0; i < first; i++)
            line[i] = uint8_t(line[i] + (previous[i] >> 1));
        for (size_t i = pixelBytes; i < length; i++)
            line[i] = uint8_t(line[i] + ((int(line[i - pixelBytes]) + int(previous[i])) >> 1));
        return true;
    case 4:
#if defined(__SSE2__) && defined(__x86_64__)
        switch (pixelBytes) {
        case 2:
            PaethByPixel<2>(line, previous, length);
            return true;
        case 3:
            PaethByPixel<3>(line, previous, length);
            return true;
        case 4:
            PaethByPixel<4>(line, previous, length);
            return true;
        case 6:
            PaethByPixel<6>(line, previous, length);
            return true;
        case 8:
            PaethByPixel<8>(line, previous, length);
            return true;
        default:
            break;
        }
#endif
        for (size_t i = 0; i < first; i++)
            line[i] = uint8_t(line[i] + previous[i]);
        for (size_t i = pixelBytes; i < length; i++)
            line[i] = uint8_t(line[i] + Paeth(line[i - pixelBytes], previous[i], previous[i - pixelBytes]));
        return true;
    default:
        return false;
    }
}

PngImageData::PngImageData(std::FILE* file, std::string name, uint32_t width, uint32_t height, int channels,
                           int depth, const std::atomic<bool>* stop)
    : _file(file), _name(qelfolders::NameOfDescriptorPath(name)), _height(height),
      _lineBytes(size_t(width) * size_t(channels) * size_t(depth / 8)),
      _pixelBytes(size_t(channels) * size_t(depth / 8)), _wide(depth == 16), _stop(stop),
      _streamBytes(uint64_t(height) * (uint64_t(_lineBytes) + 1))
{
    const off_t offset = ftello(_file);
    const int64_t size = offset < 0 ? -1 : StreamSize(_file);
    if (size < 0)
        _failure = Quoted(_name) + " cannot be read: " + std::strerror(errno);
    _offset = offset;
    _fileSize = size < 0 ? 0 : size;
}

PngImageData::~PngImageData()
{
    endStages();
}

// --- the stream's stage ----------------------------------------------------------

bool PngImageData::readExactly(uint8_t* to, size_t length, std::string& error)
{
    const size_t got = std::fread(to, 1, length, _file);
    if (got == length) {
        _offset += int64_t(length);
        return true;
    }
    if (std::ferror(_file))
        return StreamFailure(Quoted(_name) + " cannot be read: " + std::strerror(errno), error);
    return StreamFailure(Quoted(_name) + " ends inside its image data", error);
}

bool PngImageData::readChunkHeader(uint32_t& length, uint32_t& type, std::string& error)
{
    if (_fileSize - _offset < 8)
        return StreamFailure(Quoted(_name) + (_made < _streamBytes ? " ends inside its image data"
                                                                   : " ends without an IEND chunk"),
                             error);
    uint8_t header[8];
    if (!readExactly(header, sizeof header, error))
        return false;
    length = BigEndian(header);
    type = BigEndian(header + 4);
    if (length > kMaxChunkLength || int64_t(length) + 4 > _fileSize - _offset)
        return StreamFailure(ChunkWords(type) + " of " + Quoted(_name) + " runs past the end of the file",
                             error);
    return true;
}

bool PngImageData::finishChunk(std::string& error)
{
    uint8_t stored[4];
    if (!readExactly(stored, sizeof stored, error))
        return false;
    _inChunk = false;
    if (BigEndian(stored) != _crc)
        return StreamFailure("an IDAT chunk of " + Quoted(_name) + " fails its CRC check", error);
    return true;
}

bool PngImageData::nextChunkData(bool& ended, std::string& error)
{
    ended = false;
    while (_chunkLeft == 0) {
        if (_dataEnded) {
            ended = true;
            return true;
        }
        if (_inChunk && !finishChunk(error))
            return false;
        if (_offset == _fileSize) {
            // No chunk at all: the file ends with the last IDAT chunk.
            _dataEnded = _atFileEnd = true;
            ended = true;
            return true;
        }
        uint32_t length = 0, type = 0;
        if (!readChunkHeader(length, type, error))
            return false;
        if (type != kIDAT) {
            _dataEnded = true;
            _nextType = type;
            ended = true;
            return true;
        }
        const uint8_t name[4] = {'I', 'D', 'A', 'T'};
        _crc = crc32_gzip_refl(0, name, sizeof name);
        _chunkLeft = length;
        _inChunk = true;
    }
    return true;
}

bool PngImageData::refill(bool& ended, std::string& error)
{
    ended = false;
    // What the gathering of the bytes given last met after them is met now.
    if (!_pendingFailure.empty()) {
        error = std::move(_pendingFailure);
        _pendingFailure.clear();
        return false;
    }
    // The last bytes given stay in front of the new ones: an inflater that
    // gives back the whole bytes of its bit buffer at the stream's end may
    // point into them.
    uint8_t* data = _input.get() + kKeptInput;
    if (_given >= kKeptInput) {
        std::memcpy(_input.get(), data + _given - kKeptInput, kKeptInput);
    } else {
        std::memmove(_input.get(), _input.get() + _given, kKeptInput - _given);
        std::memcpy(_input.get() + kKeptInput - _given, data, _given);
    }
    _given = 0;
    // The data of as many chunks as the input holds, each chunk's CRC
    // checked as it ends: the inflater, given a chunk at a time (libvips'
    // and libpng's writers make chunks of 8 KiB), would copy its window at
    // each call, several times what a call of stored data inflates.
    size_t filled = 0;
    while (filled < _inputBytes) {
        bool none = false;
        std::string failure;
        if (!nextChunkData(none, failure)) {
            if (filled == 0) {
                error = std::move(failure);
                return false;
            }
            // The bytes before it are given first, as a chunk at a time
            // would have given them.
            _pendingFailure = std::move(failure);
            break;
        }
        if (none)
            break;
        const size_t room = _inputBytes - filled;
        const size_t take = _chunkLeft < room ? _chunkLeft : room;
        if (!readExactly(data + filled, take, failure)) {
            if (filled == 0) {
                error = std::move(failure);
                return false;
            }
            _pendingFailure = std::move(failure);
            break;
        }
        _crc = crc32_gzip_refl(_crc, data + filled, take);
        _chunkLeft -= uint32_t(take);
        filled += take;
    }
    if (filled == 0) {
        ended = true;
        return true;
    }
    _given = filled;
    _inflater->next_in = data;
    _inflater->avail_in = uint32_t(filled);
    return true;
}

bool PngImageData::takeStreamBytes(uint8_t* to, size_t length, bool& ended, std::string& error)
{
    inflate_state& z = *_inflater;
    ended = false;
    // The bit buffer's bits from the next byte boundary on.
    if (z.read_in_length >= 8) {
        const int spare = z.read_in_length % 8;
        z.read_in >>= spare;
        z.read_in_length -= spare;
    }
    for (size_t i = 0; i < length; i++) {
        if (z.read_in_length >= 8) {
            to[i] = uint8_t(z.read_in);
            z.read_in >>= 8;
            z.read_in_length -= 8;
            continue;
        }
        if (z.avail_in == 0 && !refill(ended, error))
            return false;
        if (ended)
            return false;
        to[i] = *z.next_in++;
        z.avail_in--;
    }
    return true;
}

bool PngImageData::readZlibHeader(std::string& error)
{
    uint8_t header[2];
    bool ended = false;
    if (!takeStreamBytes(header, sizeof header, ended, error)) {
        if (!ended)
            return false;
        return StreamFailure("the image data of " + Quoted(_name) + " ends before its last line, at " +
                                 (_atFileEnd ? std::string("the end of the file") : ChunkWords(_nextType)),
                             error);
    }
    // Deflate, its check bits right, no preset dictionary.
    const unsigned method = header[0] & 0x0fu;
    const bool checked = (unsigned(header[0]) << 8 | header[1]) % 31 == 0;
    if (method != 8 || !checked || (header[1] & 0x20u) != 0)
        return StreamFailure("the image data of " + Quoted(_name) + " has no valid zlib header", error);
    return true;
}

bool PngImageData::inflateStep(bool& stalled, bool& ended, std::string& error)
{
    inflate_state& z = *_inflater;
    ended = false;
    if (z.avail_in == 0 && z.block_state != ISAL_BLOCK_FINISH && !refill(ended, error))
        return false;
    // Called even without input: the inflater may hold the bits it needs.
    const uint32_t in = z.avail_in, out = z.avail_out;
    if (isal_inflate(&z) < 0)
        return StreamFailure(
            "the image data of " + Quoted(_name) + " is damaged: its compressed stream is invalid", error);
    stalled = z.avail_in == in && z.avail_out == out;
    return true;
}

bool PngImageData::inflateInto(uint8_t* to, size_t length, std::string& error)
{
    inflate_state& z = *_inflater;
    z.next_out = to;
    z.avail_out = uint32_t(length);
    // The inflater may hold output it has decoded, past its stream's end.
    while (z.avail_out > 0) {
        bool stalled = false, ended = false;
        if (!inflateStep(stalled, ended, error))
            return false;
        if (!stalled)
            continue;
        if (z.block_state == ISAL_BLOCK_FINISH)
            return StreamFailure("the image data of " + Quoted(_name) + " ends before its last line", error);
        if (ended)
            return StreamFailure(
                "the image data of " + Quoted(_name) + " ends before its last line, at " +
                    (_atFileEnd ? std::string("the end of the file") : ChunkWords(_nextType)),
                error);
        return StreamFailure(
            "the image data of " + Quoted(_name) + " is damaged: its compressed stream is invalid", error);
    }
    return true;
}

bool PngImageData::finishStream(std::string& error)
{
    inflate_state& z = *_inflater;
    // The stream's end, then its Adler-32, may lie after the last line's
    // bytes. As with libpng, image data that goes on past the lines, or
    // bytes after the stream's end, only warn: the image is whole, and what
    // follows is not inflated. Nothing after the image data is read.
    uint8_t spare[64];
    for (;;) {
        z.next_out = spare;
        z.avail_out = sizeof spare;
        bool stalled = false, ended = false;
        if (!inflateStep(stalled, ended, error))
            return false;
        if (z.avail_out != sizeof spare) {
            _streamWarning = Quoted(_name) + " has more image data than its lines hold";
            return true;
        }
        if (!stalled)
            continue;
        if (z.block_state == ISAL_BLOCK_FINISH)
            break;
        if (ended)
            return StreamFailure(
                "the image data of " + Quoted(_name) + " ends before its compressed stream does", error);
        return StreamFailure(
            "the image data of " + Quoted(_name) + " is damaged: its compressed stream is invalid", error);
    }
    uint8_t stored[4];
    bool ended = false;
    if (!takeStreamBytes(stored, sizeof stored, ended, error)) {
        if (!ended)
            return false;
        return StreamFailure("the image data of " + Quoted(_name) + " ends before its compressed stream does",
                             error);
    }
    _checkAdler = true;
    _storedAdler = BigEndian(stored);
    // The inflater may have taken whole bytes past the trailer into its bit
    // buffer.
    if (z.avail_in > 0 || z.read_in_length >= 8 || _chunkLeft > 0)
        _streamWarning = Quoted(_name) + " has data after the end of its compressed image data";
    return true;
}

bool PngImageData::produce(uint8_t* at, size_t room, size_t& made, std::string& error)
{
    made = 0;
    if (!_headerRead) {
        if (!readZlibHeader(error))
            return false;
        _headerRead = true;
    }
    if (room == 0) {
        finishStream(error);
        return false;
    }
    const bool inflated = inflateInto(at, room, error);
    // What was inflated before a failure is given: the lines before it are
    // whole.
    made = size_t(_inflater->next_out - at);
    _made += made;
    return inflated;
}

void PngImageData::run()
{
    std::unique_lock<std::mutex> state(_state);
    bool more = true;
    while (!_ending && !_streamDone && more) {
        if (stopped()) {
            publish(0, false, "the read was stopped");
            break;
        }
        // A full ring ends the thread: the lines' stage starts another once
        // it has taken enough.
        if (!stepLocked(state, more))
            break;
    }
    _inflating = false;
    if (_linesWait)
        _changed.notify_all();
}

bool PngImageData::stepLocked(std::unique_lock<std::mutex>& state, bool& more)
{
    uint8_t* at = nullptr;
    size_t room = 0;
    if (!nextRoom(at, room))
        return false;
    state.unlock();
    size_t made = 0;
    std::string error;
    more = produce(at, room, made, error);
    state.lock();
    publish(made, more, error);
    return true;
}

// --- shared ---------------------------------------------------------------------

bool PngImageData::stopped() const
{
    return _stop && _stop->load(std::memory_order_relaxed);
}

bool PngImageData::nextRoom(uint8_t*& at, size_t& room) const
{
    const uint64_t left = _streamBytes - _produced;
    const size_t offset = size_t(_produced % _ringBytes);
    const size_t free = _ringBytes - size_t(_produced - _summed);
    const size_t wanted = size_t(std::min<uint64_t>({left, kCallBytes, _ringBytes - offset}));
    at = _ring.get() + offset;
    room = wanted;
    return free >= wanted;
}

void PngImageData::publish(size_t made, bool more, const std::string& error)
{
    _produced += made;
    if (!more) {
        _streamDone = true;
        _streamFailure = error;
    }
    if (_linesWait)
        _changed.notify_all();
}

bool PngImageData::start(std::string& error, bool ring)
{
    _started = true;
    // A stream of a call or two is inflated before its first line is had
    // whatever thread does it: its reader does it all itself.
    _threads = ring && _streamBytes > kThreadedStream;
    try {
        if (ring) {
            _ringBytes = size_t(std::min<uint64_t>(_streamBytes, kRingBytes));
            _ring.reset(new uint8_t[_ringBytes]);
        }
        _inflater.reset(new inflate_state);
        const int64_t left = std::max<int64_t>(0, _fileSize - _offset);
        _inputBytes = size_t(std::min<int64_t>(left, int64_t(kInputBytes)));
        _input.reset(new uint8_t[kKeptInput + _inputBytes]);
        std::memset(_input.get(), 0, kKeptInput);
        _zeros.resize(_lineBytes);
    } catch (const std::bad_alloc&) {
        return fail("there is not enough memory to read " + Quoted(_name), error);
    }
    // The zlib header and the Adler-32 are read and checked by the stage:
    // the inflater only inflates.
    isal_inflate_init(_inflater.get());
    _inflater->crc_flag = ISAL_DEFLATE;
    _inflater->avail_in = 0;
    return true;
}

void PngImageData::endStages()
{
    {
        const std::lock_guard<std::mutex> state(_state);
        _ending = true;
    }
    WaitForStage(_inflation);
    WaitForStage(_summation);
    _ring.reset();
    _inflater.reset();
    _input.reset();
    std::vector<uint8_t>().swap(_zeros);
}

bool PngImageData::startInflater()
{
    if (!_threads || !StartStage(
                         _inflation, [](void* data) { static_cast<PngImageData*>(data)->run(); }, this))
        return false;
    _inflating = true;
    return true;
}

bool PngImageData::startSummer()
{
    if (!_threads || !StartStage(
                         _summation, [](void* data) { static_cast<PngImageData*>(data)->sum(); }, this))
        return false;
    _summing = true;
    return true;
}

void PngImageData::sum()
{
    std::unique_lock<std::mutex> state(_state);
    sumLocked(state);
    _summing = false;
    if (_linesWait)
        _changed.notify_all();
}

void PngImageData::sumLocked(std::unique_lock<std::mutex>& state)
{
    while (!_ending && _summed < _consumed) {
        const size_t offset = size_t(_summed % _ringBytes);
        const size_t part = size_t(std::min<uint64_t>(_consumed - _summed, _ringBytes - offset));
        const uint32_t before = _sum;
        // The bytes up to _consumed stay where they are until _summed passes
        // them: only this stage frees them.
        state.unlock();
        const uint32_t adler = libdeflate_adler32(before, _ring.get() + offset, part);
        // The inflater's thread writes there again; a stream its reader
        // inflates itself is written by the thread that read it.
        if (_threads)
            EvictFromCaches(_ring.get() + offset, part);
        state.lock();
        _summed += part;
        _sum = adler;
        if (_linesWait)
            _changed.notify_all();
    }
}

bool PngImageData::advance(std::unique_lock<std::mutex>& state)
{
    if (_inflating)
        return false;
    uint8_t* at = nullptr;
    size_t room = 0;
    if (nextRoom(at, room)) {
        if (startInflater())
            return false;
        bool more = true;
        stepLocked(state, more);
        return true;
    }
    // The ring is full of bytes taken but not yet summed.
    if (_summing || startSummer())
        return false;
    sumLocked(state);
    return true;
}

void PngImageData::keepStagesGoing(std::unique_lock<std::mutex>& state)
{
    const uint64_t pending = _consumed - _summed;
    if (!_summing && (pending >= kSumPart || (pending > 0 && _consumed == _streamBytes)) && !startSummer())
        sumLocked(state);
    uint8_t* at = nullptr;
    size_t room = 0;
    if (!_inflating && !_streamDone && nextRoom(at, room))
        startInflater();
}

// --- the lines' stage -------------------------------------------------------------

bool PngImageData::fail(std::string message, std::string& error)
{
    _failure = std::move(message);
    error = _failure;
    return false;
}

bool PngImageData::take(uint8_t* to, size_t length, std::string& error)
{
    std::unique_lock<std::mutex> state(_state);
    while (length > 0) {
        // A raised stop fails the line even where its bytes are inflated.
        if (stopped())
            return fail("the read was stopped", error);
        const size_t ready = size_t(std::min<uint64_t>(_produced - _consumed, length));
        if (ready == 0) {
            if (_streamDone)
                return fail(_streamFailure, error);
            if (!advance(state)) {
                _linesWait = true;
                _changed.wait(state);
                _linesWait = false;
            }
            continue;
        }
        const size_t offset = size_t(_consumed % _ringBytes);
        const size_t part = std::min(ready, _ringBytes - offset);
        state.unlock();
        std::memcpy(to, _ring.get() + offset, part);
        to += part;
        length -= part;
        state.lock();
        _consumed += part;
        keepStagesGoing(state);
    }
    return true;
}

bool PngImageData::finishImage(std::string& error)
{
    std::unique_lock<std::mutex> state(_state);
    while (!(_streamDone && !_streamFailure.empty()) && (!_streamDone || _summed < _streamBytes)) {
        if (stopped())
            return fail("the read was stopped", error);
        if (_summed < _consumed && !_summing) {
            if (!startSummer())
                sumLocked(state);
            continue;
        }
        if (!_streamDone && !_inflating) {
            if (!startInflater()) {
                bool more = true;
                stepLocked(state, more);
            }
            continue;
        }
        _linesWait = true;
        _changed.wait(state);
        _linesWait = false;
    }
    if (!_streamFailure.empty())
        return fail(_streamFailure, error);
    if (_checkAdler && _storedAdler != _sum)
        return fail("the image data of " + Quoted(_name) + " fails its Adler-32 check", error);
    _warning = _streamWarning;
    return true;
}

bool PngImageData::DecodeWhole(uint8_t* block, std::string& error)
{
    if (!_failure.empty()) {
        error = _failure;
        return false;
    }
    if (_started)
        return fail("the lines of " + Quoted(_name) + " were already read", error);
    const auto failed = [&](std::string message) {
        endStages();
        return fail(std::move(message), error);
    };
    if (!start(error, false))
        return failed(error);
    for (uint64_t at = 0; at < _streamBytes;) {
        if (stopped())
            return failed("the read was stopped");
        const size_t room = size_t(std::min<uint64_t>(_streamBytes - at, kCallBytes));
        size_t made = 0;
        std::string failure;
        if (!produce(block + at, room, made, failure))
            return failed(failure);
        at += made;
    }
    // The stream's end and its Adler-32, after the last line's bytes.
    size_t made = 0;
    std::string failure;
    produce(nullptr, 0, made, failure);
    if (!failure.empty())
        return failed(failure);
    if (_checkAdler && _storedAdler != libdeflate_adler32(1, block, _streamBytes))
        return failed("the image data of " + Quoted(_name) + " fails its Adler-32 check");
    for (uint32_t y = 0; y < _height; ++y) {
        if (stopped())
            return failed("the read was stopped");
        uint8_t* line = block + size_t(y) * (_lineBytes + 1) + 1;
        const int filter = line[-1];
        if (_wide && G_BYTE_ORDER != G_BIG_ENDIAN)
            SwapSamplePairs(line, _lineBytes);
        if (!UnfilterPngLine(filter, line, y == 0 ? _zeros.data() : line - _lineBytes - 1, _lineBytes,
                             _pixelBytes))
            return failed("line " + std::to_string(y + 1) + " of " + Quoted(_name) +
                          " has the unknown filter type " + std::to_string(filter));
    }
    _row = _height;
    _warning = _streamWarning;
    endStages();
    return true;
}

std::string PngImageData::TakeWarning()
{
    return std::exchange(_warning, std::string());
}

bool PngImageData::NextLine(uint8_t* line, const uint8_t* previous, std::string& error)
{
    if (!_failure.empty()) {
        error = _failure;
        return false;
    }
    if (_row >= _height)
        return fail("the lines of " + Quoted(_name) + " were all read", error);
    if (!_started && !start(error)) {
        endStages();
        return false;
    }
    // The line taken straight where it is asked for, its filter byte in
    // the byte before, and unfiltered there.
    if (!take(line - 1, _lineBytes + 1, error)) {
        // Nothing is read after a failure: the stages go with it.
        endStages();
        return false;
    }
    const int filter = line[-1];
    // 16-bit samples are swapped to the host's order before the unfiltering:
    // a filter adds bytes a whole number of pixels (an even number of bytes)
    // apart, so it gives the same bytes swapped, and the line before may be
    // read as it was given.
    if (_wide && G_BYTE_ORDER != G_BIG_ENDIAN)
        SwapSamplePairs(line, _lineBytes);
    if (!UnfilterPngLine(filter, line, _row == 0 ? _zeros.data() : previous, _lineBytes, _pixelBytes)) {
        endStages();
        return fail("line " + std::to_string(_row + 1) + " of " + Quoted(_name) +
                        " has the unknown filter type " + std::to_string(filter),
                    error);
    }
    if (++_row == _height) {
        const bool whole = finishImage(error);
        // The stream is done: the stages and the ring go with it.
        endStages();
        return whole;
    }
    return true;
}

} // namespace qelvips
