// The first bytes of a texture file the user chooses decide whether it is
// a palette image; any bytes must be told apart safely.
#include "TextureFileKind.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TextureFileKind::IsIndexedImage(data, size);
    return 0;
}
