#pragma once

// The paths that layout and card files write: folders separated by ':' (a
// leading ':' marks a path relative to the file's folder and is dropped),
// turned into a path of the platform's style. Nothing is resolved here.

#include "NPath.h"

#include <string>

class ULayoutPaths {
public:
    ULayoutPaths() = delete;

    // The text (without its byte-order mark) in the encoding as a path;
    // false, the path left as it was, for a text no path syntax accepts.
    static bool FromColonPath(std::string text, int32_t encoding, NPath& path);
};
