#pragma once

#include "NBaseObject.h"

#include <cstdint>

// Reads and writes big-endian numbers and raw bytes at a cursor that belongs
// to the caller: every operation works at the byte the caller's pointer
// points to and moves that pointer past what it read or wrote. The
// serializer owns no buffer and knows no bounds; the caller provides room for
// every byte read or written.
class NSerializer : public NBaseObject {
public:
    // Keeps the address of the caller's pointer, which must outlive the serializer.
    explicit NSerializer(unsigned char** ppCursor);
    ~NSerializer() override;

    NSerializer& operator<<(char value);
    NSerializer& operator<<(unsigned char value);
    NSerializer& operator<<(int16_t value);
    NSerializer& operator<<(uint16_t value);
    NSerializer& operator<<(int32_t value);
    NSerializer& operator<<(uint32_t value);
    NSerializer& operator<<(float value);
    NSerializer& operator<<(double value);
    // Copies `count` bytes as they are.
    NSerializer& Write(const void* bytes, int32_t count);

    NSerializer& operator>>(char& value);
    NSerializer& operator>>(unsigned char& value);
    NSerializer& operator>>(int16_t& value);
    NSerializer& operator>>(uint16_t& value);
    NSerializer& operator>>(int32_t& value);
    NSerializer& operator>>(uint32_t& value);
    NSerializer& operator>>(float& value);
    NSerializer& operator>>(double& value);
    // Copies `count` bytes into `output`.
    NSerializer& Read(void* output, int32_t count);

    // Move the caller's pointer forward or back without touching the bytes.
    NSerializer& operator+=(int32_t count);
    NSerializer& operator-=(int32_t count);

private:
    template <class U> void _put(U value);
    template <class U> U _get();

    unsigned char** _ppCursor;
};
