/*
 * Converts the export configuration to and from its fixed stored form; saving and loading must
 * stream the fields in the same order.
 */
#include "TExportColorationConfig.h"

#include "CSerializer.h"

#include <cstring>

namespace UExportColorationConfig {

namespace {
constexpr int kReserved = 512;
}

void Init(TExportColorationConfig& config)
{
    config = TExportColorationConfig();
}

int32_t SaveToStream(const TExportColorationConfig& config, char* buffer)
{
    char* cursor = buffer;
    CSerializer out(&cursor);
    out << config.version << config.rate << config.x << config.y << config.width << config.height;
    out << config.unitX << config.unitY << config.unitWidth << config.unitHeight << config.rotated;
    // The serializer has moved the cursor past the 61 bytes of fields, so this fills bytes 61 to
    // 572.
    std::memset(cursor, 0, kReserved);
    return 0;
}

int32_t LoadFromStream(TExportColorationConfig& config, const char* buffer, size_t size)
{
    if (!buffer || size < TExportColorationConfig::kStreamSize)
        return -1;
    char* cursor = const_cast<char*>(buffer); // the serializer only reads through it here
    CSerializer in(&cursor);
    // Fields are read into a local record, so a refused version leaves the caller's configuration
    // untouched.
    TExportColorationConfig read;
    in >> read.version;
    if (read.version != TExportColorationConfig::kVersion)
        return -1;
    in >> read.rate >> read.x >> read.y >> read.width >> read.height;
    in >> read.unitX >> read.unitY >> read.unitWidth >> read.unitHeight >> read.rotated;
    config = read;
    return 0;
}

} // namespace UExportColorationConfig
