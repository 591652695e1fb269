#pragma once

// Colorations as sequences of image resource blocks, in memory and in
// colorations resource files (type 'CoCl', creator '8BIM'): one 'Colo'
// block per coloration with its stream, identifiers 1, 2, ... in order,
// without pad bytes; the older form holds one 'CoCl' block per coloration in
// the pointer format and a 'CoVe' block with the format version (16-bit,
// big-endian). Handles are made through the current handle suite
// (CStHandleSuite), whose record the block functions are given.
//
// Results: 0; -108 out of memory; the block and file functions' codes. The
// first error ends a loop.

#include "TChannelInfo.h"
#include "qelsdk/SPTypes.h"
#include "qelTypes.h"

#include <vector>

class CColorations;

class URsrcColoration {
public:
    URsrcColoration() = delete;

    // Reads the 'Colo' blocks of a sequence: each becomes a coloration of the
    // space, read from its stream (bounded by its block) and brought in step
    // with the channels. Colorations read before an error stay.
    static int16 HandleToColorations(Handle handle, int32 length, const qelTypes::TChannelMap& map,
                                     const std::vector<TChannelInfo>& channels, const unsigned char* firstName,
                                     int16_t colorSpace, CColorations* colorations);
    // Reads the older form: 'CoVe' gives the version (none: nothing read);
    // versions 30 to 61 hold one 'CoCl' block per coloration, version 20 one
    // coloration whose items are the 'CoCh' blocks; later versions are not read.
    static int16 Handle30ToColorations(Handle handle, int32 length, const qelTypes::TChannelMap& map,
                                       const std::vector<TChannelInfo>& channels, const unsigned char* firstName,
                                       int16_t colorSpace, CColorations* colorations);
    // A colorations resource file, in either form.
    static int16 LoadColorations(const char* path, const qelTypes::TChannelMap& map,
                                 const std::vector<TChannelInfo>& channels, const unsigned char* firstName,
                                 int16_t colorSpace, CColorations* colorations);

    // Takes what LoadColorations takes, reads nothing and adds nothing.
    static int16 ImportColorations(const char* path, const qelTypes::TChannelMap& map,
                                   const std::vector<TChannelInfo>& channels, const unsigned char* firstName,
                                   int16_t colorSpace, CColorations* colorations);

    // No colorations: 0 and no handle.
    static int16 ColorationsToHandle(CColorations* colorations, Handle* handle, int32* length);
    static int16 ColorationsToHandle30(CColorations* colorations, Handle* handle, int32* length);
    // Replaces the file; a collection without colorations gives an empty file.
    static int16 SaveColorations(const char* path, CColorations* colorations);
};
