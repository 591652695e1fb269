/*
 * Carries a filter through a load and a save without interpreting it: the base class handles the
 * common part and the remaining bytes are kept as they came.
 */
#include "CSepFilterStored.h"

#include "SeparationStream.h"

#include <cstring>

CSepFilterStored::CSepFilterStored(uint32_t kind, char* owner) : CSeparationFilter(owner), _kind(kind) {}

CSepFilterStored::CSepFilterStored(CSepFilterStored* source, char* owner)
    : CSeparationFilter(source, owner), _kind(source->_kind), _own(source->_own)
{
}

bool CSepFilterStored::IsStoredKind(uint32_t kind)
{
    return kind == QelFourCC("sCID");
}

uint32_t CSepFilterStored::GetStreamSize()
{
    return kBaseStreamSize + static_cast<uint32_t>(_own.size());
}

int16_t CSepFilterStored::SaveToStreamOffset(char* destination, int* used)
{
    int written = 0;
    const int16_t result = CSeparationFilter::SaveToStreamOffset(destination, &written);
    // An empty vector may give a null data(), which memcpy must not get even for zero bytes.
    if (result == 0 && !_own.empty()) {
        std::memcpy(destination + written, _own.data(), _own.size());
        written += static_cast<int>(_own.size());
    }
    if (used)
        *used = written;
    return result;
}

int16_t CSepFilterStored::LoadFromStreamOffset(const char* source, long length, int* used)
{
    if (used)
        *used = 0;
    if (length < long(kBaseStreamSize))
        return qelsep::kShortStream;
    int consumed = 0;
    const int16_t result = CSeparationFilter::LoadFromStreamOffset(source, length, &consumed);
    if (result != 0)
        return result;
    // The size of the own part is not known here, so everything up to length belongs to it: with
    // 10 bytes after the base part, 10 are kept. The caller must therefore pass the length of this
    // filter alone.
    _own.assign(source + kBaseStreamSize, source + length);
    if (used)
        *used = static_cast<int>(length);
    return 0;
}
