#pragma once

// A stream buffer over a TReadFile: the file's bytes from its start, read
// through its descriptor a block at a time, as far as the file reached when
// it was opened (a file that grows meanwhile is read only that far). A read
// that fails ends the stream early and is kept: Error() says what it was
// (an errno value, 0 when none failed), so that a reader that took the
// short stream for a truncated file can say why it was short.

#include "QelReadFile.h"

#include <cstdint>
#include <streambuf>
#include <vector>

namespace qelfolders {

class TReadFileBuffer : public std::streambuf {
public:
    explicit TReadFileBuffer(const TReadFile& file);
    TReadFileBuffer(const TReadFileBuffer&) = delete;
    TReadFileBuffer& operator=(const TReadFileBuffer&) = delete;

    int Error() const { return _error; }

    // The bytes read at once.
    static constexpr size_t kBlockBytes = size_t(1) << 16;

protected:
    int_type underflow() override;

private:
    const TReadFile& _file;
    uint64_t _offset = 0;
    int _error = 0;
    std::vector<char> _block;
};

} // namespace qelfolders
