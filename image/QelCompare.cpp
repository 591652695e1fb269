// Whether two images are the same: identical embedded profiles, equal profile
// checksums and equal pixels. When the pixels differ, the difference image is
// written beside a named file with the largest difference and its place in
// the name.

#include "QelDifferences.h"

#include "QelOperations.h"
#include "QelSaveToFile.h"

#include <atomic>
#include <cstring>
#include <string>

namespace {

constexpr const char* kDomain = "qel_compare";

// LabQ images are compared unpacked; the unpacked image belongs to owner.
VipsImage* comparable(VipsImage* in, VipsImage* owner)
{
    if (in->Coding != VIPS_CODING_LABQ)
        return in;
    VipsImage* unpacked = vips_image_new();
    vips_object_local(owner, unpacked);
    return qel_LabQ2LabS(in, unpacked) ? nullptr : unpacked;
}

bool profile(VipsImage* in, const void** data, size_t* length)
{
    *data = nullptr;
    *length = 0;
    if (vips_image_get_typeof(in, VIPS_META_ICC_NAME))
        return vips_image_get_blob(in, VIPS_META_ICC_NAME, data, length) == 0;
    return true;
}

int checksum(VipsImage* in)
{
    int value = 0;
    if (vips_image_get_typeof(in, "qel-icc-checksum") && vips_image_get_int(in, "qel-icc-checksum", &value))
        return 0;
    return value;
}

// Set at the first non-zero byte of the difference image.
struct Scan {
    std::atomic<bool> differs{false};
};

int scanRegion(VipsRegion* region, VipsRect* area, void* a)
{
    auto* scan = static_cast<Scan*>(a);
    if (scan->differs.load(std::memory_order_relaxed))
        return 0;
    const size_t bytes = size_t(area->width) * VIPS_IMAGE_SIZEOF_PEL(region->im);
    for (int y = 0; y < area->height; ++y) {
        const VipsPel* p = VIPS_REGION_ADDR(region, area->left, area->top + y);
        for (size_t i = 0; i < bytes; ++i)
            if (p[i] != 0) {
                scan->differs.store(true, std::memory_order_relaxed);
                return 0;
            }
    }
    return 0;
}

// The dot of the file name's extension, npos when the name has none: a dot
// in a folder above it (a user's "Designs 2.0/") is no extension.
size_t extensionDot(const std::string& name)
{
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : std::string::npos;
}

std::string differenceName(const std::string& name, const DifferencesInfo& info)
{
    const size_t dot = extensionDot(name);
    return name.substr(0, dot) + "_diffs_d" + std::to_string(info.maximum) + "_b" + std::to_string(info.band) +
           "_x" + std::to_string(info.x) + "_y" + std::to_string(info.y) + "." + name.substr(dot + 1);
}

int compare(VipsImage* owner, VipsImage* a0, VipsImage* b0, unsigned int* same, const char* name)
{
    VipsImage* a = comparable(a0, owner);
    VipsImage* b = comparable(b0, owner);
    if (!a || !b)
        return -1;
    const void *profileA = nullptr, *profileB = nullptr;
    size_t lengthA = 0, lengthB = 0;
    if (!profile(a, &profileA, &lengthA) || !profile(b, &profileB, &lengthB))
        return -1;
    if (lengthA != lengthB) {
        vips_error(kDomain, "%s", " ICC compare length error");
        return -1;
    }
    if (lengthA > 0 && std::memcmp(profileA, profileB, lengthA) != 0) {
        vips_error(kDomain, "%s", " ICC compare data error");
        return -1;
    }
    bool checksumsEqual = true;
    if (checksum(a) != checksum(b)) {
        vips_error(kDomain, "%s", " ICC compare checksum error");
        checksumsEqual = false;
    }

    DifferencesInfo info{0, 0, 0, 0, 0};
    VipsImage* diff = vips_image_new();
    vips_object_local(owner, diff);
    Scan scan;
    if (qel_differences(a, b, diff, &info) || vips_sink_disc(diff, scanRegion, &scan))
        return -1;
    const bool differs = scan.differs.load();
    const char* file = name ? name : vips_image_get_filename(b0);
    if (differs && file && extensionDot(file) != std::string::npos) {
        const std::string target = differenceName(file, info);
        if (qelvips::SaveToFile(diff, target.c_str()))
            return -1;
    }
    *same = checksumsEqual && !differs ? 1 : 0;
    return 0;
}

} // namespace

extern "C" int qel_compare(VipsImage* a, VipsImage* b, unsigned int* same, const char* name)
{
    if (!a || !b || !same) {
        vips_error(kDomain, "%s", "no images to compare");
        return -1;
    }
    // Every intermediate belongs to this one image, released on every path.
    VipsImage* owner = vips_image_new();
    const int status = compare(owner, a, b, same, name);
    g_object_unref(owner);
    return status;
}
