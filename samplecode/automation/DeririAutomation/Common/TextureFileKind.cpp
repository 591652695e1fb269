#include "TextureFileKind.h"

#include <cstring>
#include <fstream>

bool TextureFileKind::IsIndexedImage(const unsigned char* bytes, size_t size)
{
    // Signature, the IHDR chunk's length and type, width, height, bit
    // depth, then the colour type (3: palette indexes).
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!bytes || size < 26 || std::memcmp(bytes, kSignature, 8) != 0 ||
        std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    return bytes[25] == 3;
}

bool TextureFileKind::IsIndexedImageFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char head[26] = {0};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head))
        return false;
    return IsIndexedImage(head, sizeof head);
}
