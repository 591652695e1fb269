#pragma once

// Curve maps to and from files of raw curves: 256 bytes a curve, back to
// back, without a header; a file holds length / 256 curves and a shorter
// remainder is ignored. Paths are UTF-8. Codes: 0; -1 when a file cannot be
// opened, made or written; -108 when the map cannot be locked or has no such
// curve; the map's code when it cannot grow.

#include <cstdint>

class CArbitraryMap;
class NFileStream;

class UAMapDataFork {
public:
    UAMapDataFork() = delete;

    static int16_t SaveToDataFork(CArbitraryMap& map, NFileStream& stream);
    static int16_t LoadFromDataFork(CArbitraryMap& map, NFileStream& stream, long length);
    static int16_t SaveToDataFork(CArbitraryMap& map, int16_t curve, NFileStream& stream);
    // Adds identity curves at the end until the curve exists, then reads it.
    static int16_t LoadFromDataFork(CArbitraryMap& map, int16_t curve, NFileStream& stream);

    // The file is replaced whole; the creator and type codes are not used.
    static int16_t SaveToFile(CArbitraryMap& map, const char* path, uint32_t creator, uint32_t type);
    static int16_t SaveToFile(CArbitraryMap& map, int16_t curve, const char* path, uint32_t creator, uint32_t type);
    static int16_t LoadFromFile(CArbitraryMap& map, const char* path);
    // The file's first 256 bytes into the curve.
    static int16_t LoadFromFile(CArbitraryMap& map, int16_t curve, const char* path);
};
