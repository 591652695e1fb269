#pragma once

// Whether an image file keeps its pixels as indexes into a palette: a PNG
// whose header chunk names the palette colour type, or a TIFF whose first
// image says photometric palette (3). The image readers expand such pixels
// to RGB, so the layer they give does not tell; a channel texture must be a
// grey, RGB, CMYK or Lab image. Classic and big TIFFs of either byte order
// are read; a file that cannot be read or parsed is not indexed.

#include <cstddef>
#include <string>

class TextureFileKind {
public:
    TextureFileKind() = delete;

    // A whole file's bytes, or the first of them: at least 26 tell a PNG; a
    // TIFF is told when its first directory lies within the bytes.
    static bool IsIndexedImage(const unsigned char* bytes, size_t size);
    // The file itself, reading only the header and the first directory;
    // false when it cannot be read.
    static bool IsIndexedImageFile(const std::string& path);
};
