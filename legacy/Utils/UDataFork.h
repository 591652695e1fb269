#pragma once

// A block of bytes to and from a whole file. Paths are UTF-8. Results: 0, or
// -1 when the file cannot be opened, made or written; a load also answers
// -39 when the file holds fewer bytes than asked, -36 when a read fails,
// -108 when there is no room to read into and -50 for a negative length or
// no destination.

#include <cstdint>

class UDataFork {
public:
    UDataFork() = delete;

    static constexpr int16_t kCannotOpen = -1;
    static constexpr int16_t kReadFailed = -36;
    static constexpr int16_t kEndOfFile = -39;
    static constexpr int16_t kBadArgument = -50;
    static constexpr int16_t kNoRoom = -108;

    // Replaces the file's contents with the `length` bytes, making the file
    // when it is missing. The file is saved whole: a failed save leaves the
    // earlier file as it was. The creator and type codes are accepted and
    // not used; so is `replace`, since an existing file is always replaced.
    static int16_t SaveToFile(const void* bytes, long length, const char* path, uint32_t creator, uint32_t type,
                              uint8_t replace);
    // Reads the first `length` bytes of the file into the caller's area. The
    // area changes only when all of them were read: after an error it holds
    // what it held before.
    static int16_t LoadFromFile(void* destination, long length, const char* path);
    // The file's length in bytes.
    static int16_t GetEOFFile(long* length, const char* path);
};
