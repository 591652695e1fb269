#pragma once

// A separation filter of a kind this build reads but does not compute
// (the indexed-colour filter 'sCID'):
// the base part is read as for every filter, the kind's own part is kept as
// the bytes it was read from and written back unchanged, so that a separation
// read and saved again keeps these filters whole. It builds no pixel filter.

#include "CSeparationFilter.h"

#include <vector>

class CSepFilterStored : public CSeparationFilter {
public:
    CSepFilterStored(uint32_t kind, char* owner);
    CSepFilterStored(CSepFilterStored* source, char* owner);

    uint32_t GetClassID() override { return _kind; }
    uint32_t GetStreamSize() override;
    int16_t SaveToStreamOffset(char* destination, int* used) override;
    // Reads the base part and keeps the rest of the `length` bytes.
    int16_t LoadFromStreamOffset(const char* source, long length, int* used) override;

    // The kinds kept this way.
    static bool IsStoredKind(uint32_t kind);

private:
    uint32_t _kind;
    std::vector<char> _own;
};
