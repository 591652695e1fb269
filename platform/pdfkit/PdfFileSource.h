#pragma once

// The bytes of a PDF document as qpdf reads them: from an open descriptor
// by position (pread), through a small cache of whole blocks (16 of 64 KiB,
// the least used one given up), so the many short reads of a cross-reference
// table or a long array cost one system call a block, not one a read, and
// the memory kept is the cache's whatever the file's size. The position is
// the source's own: two sources over one descriptor never disturb each
// other. The descriptor is not owned and must outlive the source. A read
// the system refuses raises std::runtime_error naming the document.

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/InputSource.hh>

#include <cstdint>
#include <string>
#include <vector>

class CPdfFileSource : public InputSource {
public:
    CPdfFileSource(int descriptor, std::string name);

    qpdf_offset_t findAndSkipNextEOL() override;
    std::string const& getName() const override { return _name; }
    qpdf_offset_t tell() override { return _position; }
    void seek(qpdf_offset_t offset, int whence) override;
    void rewind() override { _position = 0; }
    size_t read(char* buffer, size_t length) override;
    void unreadCh(char) override;

private:
    static constexpr int64_t kBlock = 65536;
    static constexpr size_t kBlocks = 16;
    struct TBlock {
        int64_t start = -1;
        std::vector<char> bytes; // fewer than kBlock only at the end of the file
        uint64_t used = 0;
    };
    // The block holding `offset`, read when missing; null past the end.
    const TBlock* block(int64_t offset);

    int _descriptor;
    std::string _name;
    int64_t _size = 0;
    int64_t _position = 0;
    std::vector<TBlock> _blocks;
    uint64_t _uses = 0;
};
