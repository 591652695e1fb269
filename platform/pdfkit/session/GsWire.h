#pragma once

// The messages between the kit and its Ghostscript session program, over a
// stream socket: each message is its kind (4 bytes), the length of its body
// (8 bytes) and the body, in the machine's own order (both ends are the same
// build on the same machine). A body is built with TWireWriter and read back
// with TWireReader, field by field in the order written; a reader that runs
// past its body fails instead of reading beyond it. Bodies are capped
// (kMaxWireBody), so a damaged length never makes either end allocate more.
//
// The kit (its process) sends:
//   kOpen       the page (TGsBand's fields), the argument vector, whether
//               the display device serves rectangles (else a whole render of
//               the page through the arguments' device) and the files the
//               run may write;
//   kDraw       a rectangle x0, y0, x1, y1 of the page;
//   kTaken      the strip told of last has been taken from the strip memory;
//   kNames      the planes' names so far, asked;
//   kClose      the end of the session.
// The program answers, in the order things happen:
//   kOutput     what the document printed, as it printed it;
//   kMessages   Ghostscript's messages and the session's own;
//   kStrip      a strip of the rectangle asked: its first row, its rows, and
//               the strip memory's size; the strip's pixels (the
//               rectangle's columns on the page, packed rows) lie at the
//               start of the strip memory until the kit answers kTaken;
//   kDrawn      the rectangle's end: Ghostscript's result and the most bytes
//               of planes a strip has held;
//   kSeparations the names and CMYK equivalents of the planes;
//   kEnded      the session's (or the render's) result, its last message.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TGsBand;

namespace gswire {

enum EKind : uint32_t {
    kOpen = 1,
    kDraw = 2,
    kNames = 3,
    kClose = 4,
    kTaken = 5,
    kOutput = 101,
    kMessages = 102,
    kStrip = 103,
    kDrawn = 104,
    kSeparations = 105,
    kEnded = 106,
};

// The largest body either end sends or accepts: a strip of the widest page
// the kit renders (its largest side times 65 samples of 2 bytes) for the
// rows of one of Ghostscript's bands is far below it.
constexpr uint64_t kMaxWireBody = uint64_t(1) << 31;

// The descriptors the program is started with: the socket, the document
// it renders (open for reading), and the strip memory, a memory file that
// holds one strip at a time: the program writes a strip there, growing it
// when the strip needs more, and the kit reads it (sealed against
// shrinking, so that neither side's mapping can lose its pages).
constexpr int kSocketDescriptor = 3;
constexpr int kDocumentDescriptor = 4;
constexpr int kStripsDescriptor = 5;

class TWireWriter {
public:
    void U32(uint32_t v) { raw(&v, sizeof v); }
    void I64(int64_t v) { raw(&v, sizeof v); }
    void F64(double v) { raw(&v, sizeof v); }
    void Text(const std::string& v);
    void Texts(const std::vector<std::string>& v);
    void Bytes(const void* data, size_t size);
    const std::string& Body() const { return _body; }

private:
    void raw(const void* data, size_t size) { _body.append(static_cast<const char*>(data), size); }
    std::string _body;
};

class TWireReader {
public:
    explicit TWireReader(const std::string& body) : _body(body) {}
    bool U32(uint32_t& v) { return raw(&v, sizeof v); }
    bool I64(int64_t& v) { return raw(&v, sizeof v); }
    bool I32(int32_t& v);
    bool F64(double& v) { return raw(&v, sizeof v); }
    bool Text(std::string& v);
    bool Texts(std::vector<std::string>& v);
    // The bytes of a Bytes field, left in the body: `data` points into it.
    bool Bytes(const char*& data, size_t& size);

private:
    bool raw(void* data, size_t size);
    const std::string& _body;
    size_t _at = 0;
};

// A page's settings as the program needs them (everything of TGsBand but
// the caller's buffer, job and output receiver).
void WritePage(TWireWriter& out, const TGsBand& page);
bool ReadPage(TWireReader& in, TGsBand& page);

// Writes one whole message; false when the other end is gone (no signal is
// raised for a closed socket) or the body is over the cap.
bool Send(int socket, uint32_t kind, const std::string& body);
// Reads one whole message, waiting for it; false at the end of the stream,
// on a read error or for a length over `limit` (at most the cap): a reader
// allocates no more than it expects, whatever a damaged length says.
bool Receive(int socket, uint32_t& kind, std::string& body, uint64_t limit = kMaxWireBody);

} // namespace gswire
