#pragma once

// The older binary colorations file (XCL) on the older coloration classes: a
// sequence of tagged records (CDummyStreamBuffer) in this order:
//   'XCL '  the version 0x00010000, big-endian
//   'Colo'  the collection's header (its name and settings, never items)
//   'CCnt'  the number of colorations, least significant byte first
//   'Clrt'  one per coloration, its stream form
//   'Xolo'  the extended collection's header
//   'XCnt'  the number of extended colorations, least significant byte first
//   'Xlrt'  one per extended coloration, its stream form
// The extended data is kept apart and matched again on loading by coloration
// name and channel number (UFillColorationEXT). Readers skip records whose
// tags they do not use; a truncated record ends the reading and keeps what
// came before it.
//
// Results are signed 16-bit codes: 0 success, -108 no room for the buffer,
// -19 bytes that are not an XCL file, -43 a file that cannot be read or
// written.

#include "QelFolders.h"

#include <cstdint>
#include <string>

class CColorations;
class CDummyBuffer;

class UXclColoration {
public:
    UXclColoration() = delete;

    static constexpr uint32_t kFileTag = qelfolders::FourCC('X', 'C', 'L', ' ');
    static constexpr uint32_t kCollectionTag = qelfolders::FourCC('C', 'o', 'l', 'o');
    static constexpr uint32_t kCountTag = qelfolders::FourCC('C', 'C', 'n', 't');
    static constexpr uint32_t kColorationTag = qelfolders::FourCC('C', 'l', 'r', 't');
    static constexpr uint32_t kCollectionEXTTag = qelfolders::FourCC('X', 'o', 'l', 'o');
    static constexpr uint32_t kCountEXTTag = qelfolders::FourCC('X', 'C', 'n', 't');
    static constexpr uint32_t kColorationEXTTag = qelfolders::FourCC('X', 'l', 'r', 't');
    static constexpr uint32_t kCreator = qelfolders::FourCC('Q', 'e', 'l', 'C');
    static constexpr int32_t kFileVersion = 0x00010000;
    static constexpr unsigned kAllColorations = 0xFFFFFFFFu;

    static constexpr int16_t kNoRoom = -108;
    static constexpr int16_t kWrongKind = -19;
    static constexpr int16_t kUnreadable = -43;

    // Sizes the buffer to the whole file and writes it; the first failing
    // save stops the writing and gives its code.
    static int16_t SaveColorationsToBuffer(CColorations& collection, CDummyBuffer& buffer);
    // Builds the whole file in memory first and writes it only then; -43 when
    // the file cannot be written.
    static int16_t SaveColorations(CColorations& collection, const std::string& path);
    // Appends the buffer's colorations (all, or only the one at `index` among
    // the file's colorations) and restores the collection's settings. Every
    // loaded coloration is told `path`. A coloration whose payload does not
    // read is not kept. Only the first `length` bytes of the buffer are read.
    static int16_t LoadColorationsFromBuffer(CColorations& collection, const char* bytes, uint32_t length,
                                             const std::string& path, unsigned index);
    static int16_t LoadColorationsFromBuffer(CColorations& collection, CDummyBuffer& buffer,
                                             const std::string& path, unsigned index);
    // -43 when the file cannot be opened or read (nothing is loaded), -19
    // when it does not begin with "XCL " (the collection is unchanged).
    static int16_t LoadColorations(CColorations& collection, const std::string& path, unsigned index);
};
