#include "NChecksum.h"

namespace {

// Poco's type is an enum of two values: any other number must not reach it.
Poco::Checksum::Type engineType(int32_t type)
{
    return type == NChecksum::kAdler32 ? Poco::Checksum::TYPE_ADLER32 : Poco::Checksum::TYPE_CRC32;
}

int32_t knownType(int32_t type)
{
    return type == NChecksum::kAdler32 || type == NChecksum::kCRC32 ? type : NChecksum::kUnknown;
}

} // namespace

NChecksum::NChecksum() : NChecksum(kCRC32) {}

NChecksum::NChecksum(int32_t type) : _type(knownType(type)), _engine(engineType(type)) {}

NChecksum::~NChecksum() = default;

void NChecksum::Update(const void* bytes, uint32_t count)
{
    if (count > 0)
        _engine.update(static_cast<const char*>(bytes), count);
}

void NChecksum::Update(const std::string& bytes)
{
    _engine.update(bytes);
}

void NChecksum::Update(char byte)
{
    _engine.update(byte);
}

uint32_t NChecksum::Checksum() const
{
    return _engine.checksum();
}

int32_t NChecksum::Type() const
{
    return _type;
}
