#pragma once

// Small helpers the format classes share: the comma-separated options of a
// "file:options" name, the magic-number test of a file's first bytes and
// the flags of sequential loaders.

#include <vips/vips.h>

#include <string>
#include <vector>

namespace qelvips {

// "a,,b" gives "a", "" and "b"; an empty text gives no options.
std::vector<std::string> CommaOptions(const std::string& text);
// Up to `count` of the first bytes of the file `filename` names, into
// `into`: how many were read (0 where the file cannot be read, or is no file
// that can be read at an offset: a FIFO, a folder). A descriptor path of
// this process ("/proc/self/fd/<n>") is read through that descriptor at
// offset 0, moving no position another reader of it keeps; another name is
// opened without blocking and closed again.
size_t ReadFileHead(const char* filename, void* into, size_t count);
// True when the file exists and begins with the count bytes of magic.
bool FileBeginsWith(const char* filename, const void* magic, size_t count);
// The flags of a loader that reads its files front to back: sequential, and
// the load's access set to sequential too.
VipsForeignFlags SequentialFileFlags(const char* filename);
VipsForeignFlags SequentialLoadFlags(VipsForeignLoad* load);
// The flags of a loader whose decoder gives its lines once, from the top
// down (`flags` as its file asks: sequential, or partial where the reader
// holds the pixels itself): the access the caller asked for is kept. A
// sequential read gets the decoder's lines as they come; random access to a
// sequential decoder gets the whole image decoded into memory first, never
// into a temporary file.
VipsForeignFlags TopDownLoadFlags(VipsForeignLoad* load, VipsForeignFlags flags);
// Writes raw (which it releases) into out through libvips' tile cache of
// at most maxTiles tiles, by default in random access and not threaded.
// 0 or -1.
int WriteThroughTileCache(VipsImage* raw, VipsImage* out, int tileWidth, int tileHeight, int maxTiles,
                          VipsAccess access = VIPS_ACCESS_RANDOM, bool threaded = false);

} // namespace qelvips
