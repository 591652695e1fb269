/*
 * Converts the settings to and from a fixed block of bytes. Saving and loading both run through
 * Fields, where the constness of the settings picks the direction, and the serializer and the zero
 * areas share one cursor. Loading checks size and version, fills a copy, clamps it and only then
 * replaces the caller's settings.
 */
#include "MulticolorationPagSetupStream.h"

#include "CSerializer.h"

#include <cstring>
#include <type_traits>

namespace UMulticolorationPagSetupStream {

namespace {

constexpr int kFirstZeroArea = 20;
constexpr int kSecondZeroArea = 1024;

// The one field order of the stream, for writing and reading alike: a
// writer serializer takes values, a reader fills them.
template <class S> void Fields(CSerializer& io, S& s, char*& cursor)
{
    constexpr bool writing = std::is_const_v<S>;
    // A flag takes one byte whatever the size of bool; on reading, any nonzero byte counts as
    // true.
    auto flag = [&](auto& value) {
        if constexpr (std::is_const_v<std::remove_reference_t<decltype(value)>>) {
            io << static_cast<unsigned char>(value ? 1 : 0);
        } else {
            unsigned char byte = 0;
            io >> byte;
            value = byte != 0;
        }
    };
    // The width in the stream is that of the field's C++ type, so changing a type in the struct
    // moves every later offset.
    auto num = [&](auto& value) {
        if constexpr (std::is_const_v<std::remove_reference_t<decltype(value)>>)
            io << value;
        else
            io >> value;
    };
    // The bytes are cleared before the serializer steps over them, while cursor still points at
    // their start. When reading, their content is skipped unchecked.
    auto zeros = [&](int count) {
        if constexpr (writing)
            std::memset(cursor, 0, static_cast<size_t>(count));
        io += count;
    };
    // The order here is the format and differs from the order of declaration in the struct. A
    // field added here changes both directions and the total, so kStreamSize must follow.
    flag(s.adjustMode);
    num(s.widthSize);
    num(s.heightSize);
    num(s.widthUnits);
    num(s.heightUnits);
    num(s.resolution);
    num(s.resUnits);
    flag(s.horizontal);
    flag(s.multicoloration);
    num(s.samplesH);
    num(s.samplesV);
    num(s.sampleOriginHPos);
    num(s.sampleOriginVPos);
    num(s.sampleOriginHUnits);
    num(s.sampleOriginVUnits);
    num(s.separationHSize);
    num(s.separationVSize);
    num(s.separationHUnits);
    num(s.separationVUnits);
    num(s.sampleSizeMode);
    num(s.sampleWidthSize);
    num(s.sampleHeightSize);
    num(s.sampleWidthUnits);
    num(s.sampleHeightUnits);
    num(s.sampleScale);
    flag(s.sampleFilled);
    flag(s.exportSamples);
    if constexpr (writing)
        io.Write(s.reserved.data(), static_cast<int>(s.reserved.size()));
    else
        io.Read(s.reserved.data(), static_cast<int>(s.reserved.size()));
    num(s.scale);
    num(s.position);
    num(s.justification);
    num(s.compactSamples);
    num(s.backOutOfSamples);
    zeros(kFirstZeroArea);
    flag(s.saveToDisk);
    zeros(kSecondZeroArea);
}

} // namespace

int32_t SaveToStream(const TMulticolorationPagSetupSettings& settings, char* buffer)
{
    char* cursor = buffer;
    CSerializer io(&cursor);
    io << static_cast<unsigned int>(kVersion);
    Fields(io, settings, cursor);
    return 0;
}

int32_t LoadFromStream(TMulticolorationPagSetupSettings& settings, const char* buffer, size_t size)
{
    // Fields does no bounds checks of its own, so the exact size has to be settled before the
    // first read.
    if (buffer == nullptr || size != kStreamSize)
        return -1;
    // The serializer reads through a writable cursor; it never writes here.
    char* cursor = const_cast<char*>(buffer);
    CSerializer io(&cursor);
    unsigned int version = 0;
    io >> version;
    if (version != kVersion)
        return -1;
    TMulticolorationPagSetupSettings read = settings;
    Fields(io, read, cursor);
    // The settings held so far are the fallback: a stored sampleScale of 0, for instance, gives
    // way to the previous scale.
    UMulticolorationPagSetupSettings::Clamp(read, settings);
    settings = read;
    return 0;
}

} // namespace UMulticolorationPagSetupStream
