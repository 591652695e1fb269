#pragma once

// Whether two paths name the same file: the same device and inode when both
// exist, else the absolute paths (UTF-8) compared exactly. Letter case
// counts: on this system "A.tif" and "a.tif" are two files.

#include "NString.h"

class USameFile {
public:
    USameFile() = delete;
    static bool Same(const NString& a, const NString& b);
};
