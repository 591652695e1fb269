#pragma once

// The document properties a colour-library sheet layout runs under: the
// tile name is the library's name given at construction, and the one
// property "Page" is the sheet's page number (1 after construction, decimal
// text). Everything else answers the CPSProperties defaults.

#include "CPSProperties.h"
#include "NString.h"

#include <cstdint>

class CColorLibraryProperties : public CPSProperties {
public:
    explicit CColorLibraryProperties(const char* tileName);
    ~CColorLibraryProperties() override;

    // "Page" only: its decimal text when shorter than the size (0), else -1.
    int32_t GetProperty(const char* key, long index, char* out, long outSize) override;
    // "Page" only, a decimal integer (0); anything else -1.
    int32_t SetProperty(const char* key, long index, const char* value) override;
    int32_t CheckSupported() override;
    // The name when its length is below the size (0), else -1.
    int32_t GetTileName(char* buffer, int size) override;

    int32_t PageNumber() const { return _pageNumber; }

private:
    NString _tileName;
    int32_t _pageNumber = 1;
};
