/*
 * Packs fields into a message body, unpacks them again, and moves whole messages over a stream
 * socket. Fixed-size values are copied as raw bytes, while texts and byte runs carry an 8-byte
 * length in front, so "abc" takes 11 bytes. Nothing in a body marks a field's type, so reader and
 * writer must agree on the order. Send and Receive frame a body with a 12-byte head and share one
 * loop that copes with partial transfers.
 */
#include "GsWire.h"

#include "GsBand.h"

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gswire {

void TWireWriter::Text(const std::string& v)
{
    Bytes(v.data(), v.size());
}

void TWireWriter::Texts(const std::vector<std::string>& v)
{
    U32(uint32_t(v.size()));
    for (const std::string& text : v)
        Text(text);
}

void TWireWriter::Bytes(const void* data, size_t size)
{
    I64(int64_t(size));
    raw(data, size);
}

// Every read checks against what is left before moving _at, so _at never passes the body's end and
// the subtraction cannot wrap. A failed read leaves _at where it was.
bool TWireReader::raw(void* data, size_t size)
{
    if (size > _body.size() - _at)
        return false;
    std::memcpy(data, _body.data() + _at, size);
    _at += size;
    return true;
}

bool TWireReader::I32(int32_t& v)
{
    uint32_t u = 0;
    if (!U32(u))
        return false;
    // Signed values travel as their unsigned bit pattern: -1 is written as 0xFFFFFFFF and becomes
    // -1 again here.
    v = int32_t(u);
    return true;
}

bool TWireReader::Bytes(const char*& data, size_t& size)
{
    int64_t n = 0;
    if (!I64(n) || n < 0 || uint64_t(n) > _body.size() - _at)
        return false;
    // No copy is made, so the pointer holds only while the body string lives unchanged.
    data = _body.data() + _at;
    size = size_t(n);
    _at += size;
    return true;
}

bool TWireReader::Text(std::string& v)
{
    const char* data = nullptr;
    size_t size = 0;
    if (!Bytes(data, size))
        return false;
    v.assign(data, size);
    return true;
}

bool TWireReader::Texts(std::vector<std::string>& v)
{
    uint32_t n = 0;
    // Each text takes at least its 8-byte length, so a count above the body's size cannot be true;
    // refusing it here bounds the resize below.
    if (!U32(n) || n > _body.size())
        return false;
    v.resize(n);
    for (std::string& text : v)
        if (!Text(text))
            return false;
    return true;
}

void WritePage(TWireWriter& out, const TGsBand& page)
{
    out.Text(page.path);
    out.U32(page.pdf);
    out.U32(page.epsCrop);
    out.U32(uint32_t(page.page));
    out.F64(page.dpi);
    out.U32(uint32_t(page.pageWidth));
    out.U32(uint32_t(page.pageHeight));
    out.U32(uint32_t(page.colour));
    out.U32(uint32_t(page.channels));
    out.U32(uint32_t(page.bits));
    out.U32(uint32_t(page.maxSpots));
    out.Texts(page.options);
    out.Texts(page.readableFiles);
    out.Texts(page.searchPaths);
    out.Text(page.prologue);
    out.Text(page.privateTemp);
}

// Must read the fields in exactly WritePage's order and widths. On false, page may be partly
// filled.
bool ReadPage(TWireReader& in, TGsBand& page)
{
    uint32_t pdf = 0, eps = 0, colour = 0;
    const bool read = in.Text(page.path) && in.U32(pdf) && in.U32(eps) && in.I32(page.page) &&
                      in.F64(page.dpi) && in.I32(page.pageWidth) && in.I32(page.pageHeight) &&
                      in.U32(colour) && in.I32(page.channels) && in.I32(page.bits) && in.I32(page.maxSpots) &&
                      in.Texts(page.options) && in.Texts(page.readableFiles) && in.Texts(page.searchPaths) &&
                      in.Text(page.prologue) && in.Text(page.privateTemp);
    // The range check comes before the cast, so page.colour never holds a value past the last
    // enumerator.
    if (!read || colour > uint32_t(EGsColour::Separation))
        return false;
    page.pdf = pdf != 0;
    page.epsCrop = eps != 0;
    page.colour = EGsColour(colour);
    return true;
}

namespace {

// Moves all `size` bytes, a piece at a time; false once the other end is
// gone or the system refuses.
template <typename Data, typename Move> bool whole(Data* data, size_t size, Move move)
{
    while (size > 0) {
        const ssize_t n = move(data, size);
        // A signal interrupted the call before any byte moved, so the same piece is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool sendAll(int socket, const char* data, size_t size)
{
    return whole(data, size,
                 [&](const char* at, size_t left) { return ::send(socket, at, left, MSG_NOSIGNAL); });
}

bool receiveAll(int socket, char* data, size_t size)
{
    return whole(data, size, [&](char* at, size_t left) { return ::recv(socket, at, left, 0); });
}

} // namespace

// Head and body go out in separate calls, so threads sharing a socket must hold a lock around
// this.
bool Send(int socket, uint32_t kind, const std::string& body)
{
    if (body.size() > kMaxWireBody)
        return false;
    char head[12];
    const uint64_t length = body.size();
    std::memcpy(head, &kind, 4);
    std::memcpy(head + 4, &length, 8);
    return sendAll(socket, head, sizeof head) && sendAll(socket, body.data(), body.size());
}

bool Receive(int socket, uint32_t& kind, std::string& body, uint64_t limit)
{
    char head[12];
    if (!receiveAll(socket, head, sizeof head))
        return false;
    uint64_t length = 0;
    std::memcpy(&kind, head, 4);
    std::memcpy(&length, head + 4, 8);
    // Checked before the resize, so a refused length allocates nothing; its body stays unread in
    // the stream, which can then no longer be followed.
    if (length > kMaxWireBody || length > limit)
        return false;
    body.resize(size_t(length));
    return receiveAll(socket, body.data(), body.size());
}

} // namespace gswire
