/*
 * Forwards both calls to the image engine's codec; decoding reorders the arguments, as the engine
 * takes the destination before the source length.
 */
#include "UPackBits.h"

#include "QelPsdLib.h"

uint32_t UPackBits::PackBitsEncode(const uint8_t* source, uint8_t* destination, uint32_t length)
{
    return _psdPackBitsEncode(source, destination, length);
}

uint32_t UPackBits::PackBitsDecode(const uint8_t* source, uint32_t sourceLength, uint8_t* destination,
                                   uint32_t length)
{
    return _psdPackBitsDecode(source, destination, sourceLength, length);
}
