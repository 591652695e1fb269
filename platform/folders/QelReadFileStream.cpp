/*
 * Feeds a stream from positioned reads on the descriptor of a TReadFile, which must outlive the
 * buffer; the descriptor's own file position is neither used nor moved.
 */
#include "QelReadFileStream.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace qelfolders {

TReadFileBuffer::TReadFileBuffer(const TReadFile& file) : _file(file), _block(kBlockBytes)
{
    // An empty get area makes the first read call underflow.
    setg(_block.data(), _block.data(), _block.data());
}

TReadFileBuffer::int_type TReadFileBuffer::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (_error != 0 || _offset >= _file.size())
        return traits_type::eof();
    // With 70000 bytes and a block of 65536, the second read asks for 4464.
    const size_t want = size_t(std::min<uint64_t>(_block.size(), _file.size() - _offset));
    ssize_t got = -1;
    do
        got = ::pread(_file.fd(), _block.data(), want, off_t(_offset));
    while (got < 0 && errno == EINTR);
    if (got <= 0) {
        // A file that shrank meanwhile ends where it ends now.
        if (got < 0)
            _error = errno;
        return traits_type::eof();
    }
    _offset += uint64_t(got);
    setg(_block.data(), _block.data(), _block.data() + got);
    return traits_type::to_int_type(*gptr());
}

} // namespace qelfolders
