// The libtiff set-up shared by the reader and the writer, and the repeat
// record helpers.

#include "QelTiff.h"

#include "QelDescriptorName.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

TIFFExtendProc parentExtender = nullptr;

// libtiff's field bit of tags that a directory read skips (FIELD_IGNORE in its
// private headers).
constexpr unsigned short kFieldIgnore = 0;

// Photoshop's layer data, however large, is skipped when a directory is read.
const TIFFFieldInfo kPrivateFields[] = {
    {TIFFTAG_IMAGESOURCEDATA, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_BYTE, kFieldIgnore, 1, 1,
     const_cast<char*>("Image Source Data")},
};

void extender(TIFF* tiff)
{
    TIFFMergeFieldInfo(tiff, kPrivateFields, 1);
    if (parentExtender)
        parentExtender(tiff);
}

} // namespace

extern "C" {

void qelvips__thandler_error(const char* module, const char* format, va_list ap)
{
    char text[1024];
    std::vsnprintf(text, sizeof text, format, ap);
    // A file read through its descriptor is named as the user named it.
    const std::string module_ = qelfolders::WithFileNames(module ? module : "tiff");
    vips_error(module_.c_str(), "%s", qelfolders::WithFileNames(text).c_str());
}

void qelvips__thandler_warning(const char*, const char*, va_list) {}

} // extern "C"

namespace qeltiff {

void InstallHandlers()
{
    TIFFSetErrorHandler(qelvips__thandler_error);
    TIFFSetWarningHandler(qelvips__thandler_warning);
    static std::once_flag once;
    std::call_once(once, [] { parentExtender = TIFFSetTagExtender(extender); });
}

bool Get16(TIFF* tiff, ttag_t tag, int* value)
{
    uint16_t v = 0;
    if (!TIFFGetFieldDefaulted(tiff, tag, &v)) {
        vips_error("tiff2vips", "required field %d missing", int(tag));
        return false;
    }
    *value = v;
    return true;
}

bool Get32(TIFF* tiff, ttag_t tag, int* value)
{
    uint32_t v = 0;
    if (!TIFFGetFieldDefaulted(tiff, tag, &v)) {
        vips_error("tiff2vips", "required field %d missing", int(tag));
        return false;
    }
    *value = int(v);
    return true;
}

bool Equals(TIFF* tiff, ttag_t tag, int value)
{
    int found = 0;
    if (!Get16(tiff, tag, &found))
        return false;
    if (found != value) {
        vips_error("tiff2vips", "required field %d=%d, not %d", int(tag), found, value);
        return false;
    }
    return true;
}

void PutRecord32(uint8_t* record, size_t at, int32_t value)
{
    const uint32_t v = uint32_t(value);
    record[at] = uint8_t(v >> 24);
    record[at + 1] = uint8_t(v >> 16);
    record[at + 2] = uint8_t(v >> 8);
    record[at + 3] = uint8_t(v);
}

int32_t GetHost32(const uint8_t* record, size_t at)
{
    int32_t v;
    std::memcpy(&v, record + at, 4);
    return v;
}

void SetHost32(uint8_t* record, size_t at, int32_t value)
{
    std::memcpy(record + at, &value, 4);
}

void RecordToStored(uint8_t* record)
{
    auto swap = [record](size_t at) { PutRecord32(record, at, GetHost32(record, at)); };
    swap(4);
    swap(8);
    for (size_t at = 16; at <= 60; at += 4)
        swap(at);
}

bool TruncToInt(double value, int32_t* result)
{
    if (!std::isfinite(value))
        return false;
    const double t = std::trunc(value);
    if (t < -2147483648.0 || t > 2147483647.0)
        return false;
    *result = int32_t(t);
    return true;
}

} // namespace qeltiff
