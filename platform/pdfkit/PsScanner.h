#pragma once

// The interpreter kit's DSC scanner for PostScript files: whether a file is
// PostScript (it begins with "%!", or with the binary header C5 D0 D3 C6 of
// an EPS file with a preview, whose PostScript section is then scanned),
// its page count (%%Pages:) and bounding box (%%HiResBoundingBox: or
// %%BoundingBox:, in points). "(atend)" values are taken from the trailer.
// Only the comments are read; the file is never executed.

#include <string>

struct TDscInfo {
    bool isPostScript = false;
    int pages = 0; // 0: no count given
    bool hasBox = false;
    float box[4] = {}; // x0, y0, x1, y1
};

// Scans the bytes of a file.
TDscInfo ScanDsc(const std::string& bytes);

int ps_ispsfile(const char* path);
// The page count, 0 when the file gives none.
int psnpages(const char* path);
// 1 with the bounding box written, 0 when the file gives none.
int psbbox(const char* path, float box[4]);
