#pragma once

// Whether an image file keeps its pixels as indexes into a palette, from
// its first bytes: a PNG whose header chunk names the palette colour type.
// The image readers expand such pixels to RGB, so the layer they give does
// not tell; a channel texture must be a grey, RGB, CMYK or Lab image.

#include <cstddef>
#include <string>

class TextureFileKind {
public:
    TextureFileKind() = delete;

    // The bytes a file starts with (at least 26 to tell a PNG).
    static bool IsIndexedImage(const unsigned char* bytes, size_t size);
    // The file's first bytes; false when it cannot be read.
    static bool IsIndexedImageFile(const std::string& path);
};
