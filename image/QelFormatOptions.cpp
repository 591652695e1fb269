// Option lists and magic numbers of the format classes.

#include "QelFormatOptions.h"

#include <cstdio>
#include <cstring>

namespace qelvips {

std::vector<std::string> CommaOptions(const std::string& text)
{
    std::vector<std::string> parts;
    if (text.empty())
        return parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

bool FileBeginsWith(const char* filename, const void* magic, size_t count)
{
    FILE* f = filename ? std::fopen(filename, "rb") : nullptr;
    if (!f)
        return false;
    std::vector<unsigned char> head(count);
    const size_t n = std::fread(head.data(), 1, count, f);
    std::fclose(f);
    return n == count && std::memcmp(head.data(), magic, count) == 0;
}

VipsForeignFlags SequentialFileFlags(const char*)
{
    return VIPS_FOREIGN_SEQUENTIAL;
}

VipsForeignFlags SequentialLoadFlags(VipsForeignLoad* load)
{
    load->access = VIPS_ACCESS_SEQUENTIAL;
    return VIPS_FOREIGN_SEQUENTIAL;
}

VipsForeignFlags TopDownLoadFlags(VipsForeignLoad* load, VipsForeignFlags flags)
{
    // libvips puts the pixels of a load with memory set into memory whatever
    // the flags and access are: only the random reads of a sequential
    // decoder ask for it.
    if ((flags & VIPS_FOREIGN_SEQUENTIAL) && load->access == VIPS_ACCESS_RANDOM)
        load->memory = TRUE;
    return flags;
}

int WriteThroughTileCache(VipsImage* raw, VipsImage* out, int tileWidth, int tileHeight, int maxTiles,
                          VipsAccess access, bool threaded)
{
    VipsImage* cached = nullptr;
    const int failed = vips_tilecache(raw, &cached, "tile_width", tileWidth, "tile_height", tileHeight,
                                      "max_tiles", maxTiles, "access", access, "threaded", gboolean(threaded),
                                      nullptr);
    g_object_unref(raw);
    if (failed)
        return -1;
    const int result = vips_image_write(cached, out);
    g_object_unref(cached);
    return result;
}

} // namespace qelvips
