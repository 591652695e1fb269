#pragma once

// A reading cursor over a stream of known length, for the stream and pointer
// forms of the older colorations model, which come from files and documents.
// Numbers are big-endian (those of CSerializer). Every read first checks that
// the bytes are there; a read that would pass the end reads nothing, leaves
// its output unchanged and marks the cursor failed, and every later read then
// fails too, so that a reader can check once per group of fields.

#include "CSerializer.h"

#include <cstdint>
#include <cstring>

class CStreamCursor {
public:
    // The code a reader answers for a stream that is shorter than its counts
    // and fixed fields say, or holds an impossible count.
    static constexpr int16_t kBadStream = -36;

    CStreamCursor(const char* base, long length) : _base(base), _length(length < 0 ? 0 : length) {}

    bool Failed() const { return _failed; }
    long Offset() const { return _offset; }
    long Remaining() const { return _length - _offset; }
    const char* Here() const { return _base + _offset; }
    // Marks the cursor failed (an impossible count found by the reader).
    void Fail() { _failed = true; }

    bool Need(long count)
    {
        if (_failed || count < 0 || count > Remaining())
            _failed = true;
        return !_failed;
    }
    template <class T> CStreamCursor& Number(T& value)
    {
        if (Need(sizeof(T))) {
            char* at = const_cast<char*>(Here());
            CSerializer in(&at);
            in >> value;
            _offset += static_cast<long>(sizeof(T));
        }
        return *this;
    }
    CStreamCursor& Bytes(void* destination, long count)
    {
        if (Need(count)) {
            if (count)
                std::memcpy(destination, Here(), static_cast<size_t>(count));
            _offset += count;
        }
        return *this;
    }
    CStreamCursor& Skip(long count)
    {
        if (Need(count))
            _offset += count;
        return *this;
    }
    // Moves to an offset from the start, which must lie inside the stream.
    bool Seek(long offset)
    {
        if (_failed || offset < 0 || offset > _length)
            _failed = true;
        else
            _offset = offset;
        return !_failed;
    }

private:
    const char* _base;
    long _length;
    long _offset = 0;
    bool _failed = false;
};
