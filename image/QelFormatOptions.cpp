// Option lists and magic numbers of the format classes.

#include "QelFormatOptions.h"

#include "QelDescriptorName.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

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

size_t ReadFileHead(const char* filename, void* into, size_t count)
{
    if (!filename)
        return 0;
    // The engine hands its sources to the loaders as descriptor paths, and
    // every loader's probe asks for the first bytes of each, several times
    // a load: opening the path again would walk /proc each time.
    int fd = qelfolders::DescriptorOfPath(filename);
    int own = -1;
    if (fd < 0)
        fd = own = ::open(filename, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return 0;
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd, static_cast<char*>(into) + got, count - got, off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += size_t(n);
    }
    if (own >= 0)
        ::close(own);
    return got;
}

bool FileBeginsWith(const char* filename, const void* magic, size_t count)
{
    std::vector<unsigned char> head(count);
    return ReadFileHead(filename, head.data(), count) == count && std::memcmp(head.data(), magic, count) == 0;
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
