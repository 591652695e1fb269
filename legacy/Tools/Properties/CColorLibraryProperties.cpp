/*
 * Keeps a tile name and a page number for a layout and hands them out as text; a request it
 * refuses returns kNotAvailable and leaves the caller's buffer and the stored page as they were.
 */
#include "CColorLibraryProperties.h"

#include <charconv>
#include <cstring>
#include <string>

CColorLibraryProperties::CColorLibraryProperties(const char* tileName) : _tileName(tileName ? tileName : "")
{
}

CColorLibraryProperties::~CColorLibraryProperties() = default;

int32_t CColorLibraryProperties::GetProperty(const char* key, long, char* out, long outSize)
{
    if (!key || !out || std::strcmp(key, "Page") != 0)
        return kNotAvailable;
    const std::string text = std::to_string(_pageNumber);
    // The terminator needs a byte too, so "123" fits in 4 bytes but not in 3.
    if (static_cast<long>(text.size()) >= outSize)
        return kNotAvailable;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 0;
}

int32_t CColorLibraryProperties::SetProperty(const char* key, long, const char* value)
{
    if (!key || !value || std::strcmp(key, "Page") != 0)
        return kNotAvailable;
    int32_t page = 0;
    const char* end = value + std::strlen(value);
    auto [ptr, ec] = std::from_chars(value, end, page);
    // The whole text must be one number in range: "12x" stops early and an empty text consumes
    // nothing.
    if (ptr == value || ec != std::errc() || ptr != end)
        return kNotAvailable;
    _pageNumber = page;
    return 0;
}

int32_t CColorLibraryProperties::CheckSupported()
{
    return 1;
}

int32_t CColorLibraryProperties::GetTileName(char* buffer, int size)
{
    const char* name = _tileName.CStr();
    const size_t length = std::strlen(name);
    // A negative size is caught before the cast, which would turn it into a huge one.
    if (!buffer || size < 0 || length >= static_cast<size_t>(size))
        return kNotAvailable;
    std::memcpy(buffer, name, length + 1);
    return 0;
}
