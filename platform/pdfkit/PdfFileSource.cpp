/*
 * Serves reads at a moving position by copying out of cached blocks, which block() finds or fills.
 * Seeking and unreading only change the position, so the file is touched when a read or a line-end
 * search next needs a missing block. Both loop block by block, so a result may span several. The
 * cache and position are changed without a lock, so calls must not overlap.
 */
#include "PdfFileSource.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

CPdfFileSource::CPdfFileSource(int descriptor, std::string name)
    : _descriptor(descriptor), _name(std::move(name))
{
    struct stat st {};
    if (::fstat(descriptor, &st) != 0)
        throw std::runtime_error(_name + ": " + std::strerror(errno));
    _size = int64_t(st.st_size);
    _blocks.resize(kBlocks);
}

const CPdfFileSource::TBlock* CPdfFileSource::block(int64_t offset)
{
    if (offset < 0 || offset >= _size)
        return nullptr;
    // Rounds down to a block's start: offset 70000 gives 65536.
    const int64_t start = offset / kBlock * kBlock;
    TBlock* least = &_blocks[0];
    for (TBlock& b : _blocks) {
        if (b.start == start) {
            b.used = ++_uses;
            return &b;
        }
        // Slots never filled have a use count of 0, so they are taken before any filled one.
        if (b.used < least->used)
            least = &b;
    }
    // Should pread throw below, the slot matches no offset, instead of passing half-replaced bytes
    // off as its old block.
    least->start = -1;
    least->bytes.resize(size_t(std::min(kBlock, _size - start)));
    for (size_t done = 0; done < least->bytes.size();) {
        const ssize_t n = ::pread(_descriptor, least->bytes.data() + done, least->bytes.size() - done,
                                  off_t(start + int64_t(done)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw std::runtime_error(_name + ": " + std::strerror(errno));
        if (n == 0) {
            // The file is shorter than it was: what is left of it is all.
            least->bytes.resize(done);
            _size = start + int64_t(done);
            break;
        }
        done += size_t(n);
    }
    least->start = start;
    least->used = ++_uses;
    // The pointer holds good only until a later call refills this slot.
    return least->bytes.empty() ? nullptr : least;
}

size_t CPdfFileSource::read(char* buffer, size_t length)
{
    last_offset = _position;
    size_t done = 0;
    while (done < length) {
        const TBlock* b = block(_position);
        if (!b)
            break;
        const int64_t at = _position - b->start;
        // The block may have turned out shorter than the size known when it was requested.
        if (at >= int64_t(b->bytes.size()))
            break;
        const size_t n = std::min(length - done, b->bytes.size() - size_t(at));
        std::memcpy(buffer + done, b->bytes.data() + at, n);
        done += n;
        _position += int64_t(n);
    }
    return done;
}

void CPdfFileSource::seek(qpdf_offset_t offset, int whence)
{
    int64_t to = int64_t(offset);
    if (whence == SEEK_CUR)
        to += _position;
    else if (whence == SEEK_END)
        to += _size;
    else if (whence != SEEK_SET)
        throw std::logic_error(_name + ": a seek from nowhere");
    // Only the start is checked: a position past the end is kept, and reads there return 0.
    if (to < 0)
        throw std::runtime_error(_name + ": a seek before the start of the file");
    _position = to;
}

void CPdfFileSource::unreadCh(char)
{
    // The character is ignored, since stepping back makes the next read fetch it from the file
    // again.
    if (_position > 0)
        _position--;
}

qpdf_offset_t CPdfFileSource::findAndSkipNextEOL()
{
    // The offset of the next end of line from the position, and the
    // position past it (past every CR and LF that follow); the end of the
    // file when there is none.
    for (;;) {
        const TBlock* b = block(_position);
        if (!b) {
            _position = std::max(_position, _size);
            return _position;
        }
        const char* from = b->bytes.data() + (_position - b->start);
        const char* end = b->bytes.data() + b->bytes.size();
        const char* eol = std::find_if(from, end, [](char c) { return c == '\r' || c == '\n'; });
        if (eol == end) {
            _position = b->start + int64_t(b->bytes.size());
            continue;
        }
        const qpdf_offset_t found = b->start + (eol - b->bytes.data());
        // With "a\r\n\nb" read from 0, found is 1 and the position ends at 4, on the b. Going
        // through read() lets the run of line ends cross into the next block.
        _position = found + 1;
        char c = 0;
        while (read(&c, 1) == 1)
            if (c != '\r' && c != '\n') {
                unreadCh(c);
                break;
            }
        return found;
    }
}
