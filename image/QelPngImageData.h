#pragma once

// The image data of a progressive PNG whose lines are its samples as stored
// (grey, grey with alpha, RGB or RGBA of 8 or 16 bits, no tRNS chunk), read
// without libpng: its IDAT chunks are read from the open file (each length
// checked against the file, each CRC checked), the zlib stream is inflated
// by Intel's ISA-L (its header and Adler-32 checked) and each line is
// unfiltered, giving the bytes libpng gives, 16-bit samples in the host's
// byte order. Each line is inflated and unfiltered where its caller wants
// it, reading the line before where the caller keeps it: the reader holds a
// fixed input buffer and one line of zeros whatever the image claims, and
// allocates nothing per line. After the last line the stream
// must end, its Adler-32 checked; as with libpng, image data past the lines
// or bytes after the stream only warn, and nothing after is read.
//
// Every failure is an error in words naming the file; a failed reader fails
// every line after.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct inflate_state;

namespace qelvips {

class PngImageData {
public:
    // The decode of `file` (not owned), which stands at the length field of
    // its first IDAT chunk; `name` names it in messages (a descriptor's path,
    // "/proc/self/fd/<n>", by the name of the file open there). `depth` is 8 or 16,
    // `channels` 1 to 4.
    PngImageData(std::FILE* file, std::string name, uint32_t width, uint32_t height, int channels, int depth);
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
    // What the last line found amiss without failing the image (data past
    // its lines), once; empty when nothing was.
    std::string TakeWarning();

private:
    bool fail(std::string message, std::string& error);
    bool readExactly(uint8_t* to, size_t length, std::string& error);
    // Reads the next chunk's length and type; false on failure.
    bool readChunkHeader(uint32_t& length, uint32_t& type, std::string& error);
    // Reads and checks the CRC of the IDAT chunk whose data has been read.
    bool finishChunk(std::string& error);
    // Gives the inflater the next bytes of image data; `ended` when no IDAT
    // chunk follows.
    bool refill(bool& ended, std::string& error);
    // One call of the inflater, given the next bytes first when it has
    // none: `stalled` when it took and gave nothing, `ended` when no bytes
    // were left to give.
    bool inflateStep(bool& stalled, bool& ended, std::string& error);
    bool inflateInto(uint8_t* to, size_t length, std::string& error);
    // After the last line: the stream's end and its checksum.
    bool finishImage(std::string& error);

    std::FILE* _file;
    std::string _name;
    uint32_t _height;
    size_t _lineBytes;
    size_t _pixelBytes;
    bool _wide;
    int64_t _fileSize = -1;
    // Offset in the file of the next byte read.
    int64_t _offset = 0;
    uint32_t _row = 0;
    // Data left in the current IDAT chunk, and its CRC so far.
    uint32_t _chunkLeft = 0;
    uint32_t _crc = 0;
    bool _inChunk = false;
    // The chunk after the image data, once reached.
    bool _dataEnded = false;
    // ... which is the end of the file.
    bool _atFileEnd = false;
    uint32_t _nextType = 0;
    std::string _failure;
    std::string _warning;
    std::unique_ptr<inflate_state> _inflater;
    std::vector<uint8_t> _input;
    // The line before the first.
    std::vector<uint8_t> _zeros;
};

// The unfiltering of one line in place (`line` without its filter byte,
// `previous` the line before unfiltered, all zero for the first); false for
// a filter type above 4.
bool UnfilterPngLine(int filter, uint8_t* line, const uint8_t* previous, size_t length, size_t pixelBytes);

} // namespace qelvips
