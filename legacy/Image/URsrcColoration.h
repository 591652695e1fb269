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

#include "qelsdk/SPTypes.h"

class CColorations;

class URsrcColoration {
public:
    URsrcColoration() = delete;

    // No colorations: 0 and no handle.
    static int16 ColorationsToHandle(CColorations* colorations, Handle* handle, int32* length);
    static int16 ColorationsToHandle30(CColorations* colorations, Handle* handle, int32* length);
    // Replaces the file; a collection without colorations gives an empty file.
    static int16 SaveColorations(const char* path, CColorations* colorations);
};
