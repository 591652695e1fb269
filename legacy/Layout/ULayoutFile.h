#pragma once

// Reads a layout file (`lyt`, plain text) from disk into a document: the
// whole file into one block of the memory controller, parsed with
// CLayout::LoadFromStream against the file's folder. Results: 0; the
// stream's open result (-1) for a file that cannot be opened; the
// controller's last error when no block is given; -108 when the block
// cannot be locked; -43 when the file cannot be read whole; else the
// parse's result. The layout is emptied only once the whole file is read:
// a file that cannot be read leaves it as it was.

#include <cstdint>

class CLayout;
class CMemoryController;

class ULayoutFile {
public:
    static constexpr int16_t kNoRoom = -108;
    static constexpr int16_t kReadError = -43;

    // `named`, when given, is the path the layout answers as and reads its
    // relative names against, while the bytes come from `path` (a file
    // opened under that name, read through its descriptor's path).
    static int16_t ReadFile(CMemoryController* controller, CLayout* layout, const char* path,
                            const char* named = nullptr);
};
