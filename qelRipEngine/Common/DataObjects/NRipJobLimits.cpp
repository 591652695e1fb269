#include "NRipJobLimits.h"

#include "NXML.h"
#include "QelRipEngineExceptions.h"

#include <vips/vips.h>

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

std::mutex gLock;
TRipJobLimits gDefaults;

// A figure as the message shows it: whole numbers up to 10^15, beyond that
// in powers of ten.
std::string figure(double value)
{
    char text[64];
    if (value < 1e15)
        std::snprintf(text, sizeof(text), "%.0f", value);
    else
        std::snprintf(text, sizeof(text), "%.3g", value);
    return text;
}

bool same(const std::string& a, const char* b)
{
    return ::strcasecmp(a.c_str(), b) == 0;
}

// The names of the child elements of the element at `key`, in order.
std::vector<std::string> childNames(NDataContainer& data, const std::string& key)
{
    std::vector<std::string> names;
    data.EnumKeys(
        key,
        [](const std::string& name, void* context) -> int32_t {
            static_cast<std::vector<std::string>*>(context)->push_back(name);
            return 0;
        },
        &names);
    return names;
}

// The objects among the children of the element at `key`: each "Object"
// counts one, each group what it holds. Objects are only named; a group is
// copied to be looked into.
int64_t countMembers(NDataContainer& data, const std::string& key)
{
    int64_t count = 0;
    const std::vector<std::string> names = childNames(data, key);
    for (size_t i = 0; i < names.size(); ++i) {
        if (same(names[i], "Object")) {
            ++count;
        } else if (same(names[i], "Conditional") || same(names[i], "Repetition")) {
            NXML group;
            if (data.GetObjectForKey(key, group, static_cast<int32_t>(i)))
                count += countMembers(group, group.GetMainKey());
        }
    }
    return count;
}

} // namespace

TRipJobLimits DefaultRipJobLimits()
{
    std::lock_guard<std::mutex> hold(gLock);
    return gDefaults;
}

bool SetDefaultRipJobLimits(const TRipJobLimits& limits)
{
    TRipJobLimits set = limits;
    const TRipJobLimits defaults;
    bool taken = true;
    if (!(set.maxPixels > 0) || !std::isfinite(set.maxPixels)) {
        set.maxPixels = defaults.maxPixels;
        taken = false;
    }
    if (!(set.maxOutputBytes > 0) || !std::isfinite(set.maxOutputBytes)) {
        set.maxOutputBytes = defaults.maxOutputBytes;
        taken = false;
    }
    if (set.maxObjects <= 0) {
        set.maxObjects = defaults.maxObjects;
        taken = false;
    }
    std::lock_guard<std::mutex> hold(gLock);
    gDefaults = set;
    return taken;
}

void CheckPageSize(const std::string& page, double width, double height, int32_t bands,
                   int32_t bytesPerSample, const TRipJobLimits& limits)
{
    const double w = std::max(1.0, std::round(width)), h = std::max(1.0, std::round(height));
    const std::string size = page + " is " + figure(w) + " x " + figure(h) + " pixels";
    if (!std::isfinite(width) || !std::isfinite(height) || w > VIPS_MAX_COORD || h > VIPS_MAX_COORD)
        throw QelRuntimeException(size + ": a page side may have at most " + figure(VIPS_MAX_COORD) +
                                      " pixels (the image engine's largest)",
                                  0);
    const double pixels = w * h;
    if (pixels > limits.maxPixels)
        throw QelRuntimeException(size + " (" + figure(pixels) + " pixels): more than the limit of " +
                                      figure(limits.maxPixels) + " pixels a page (MaxPagePixels)",
                                  0);
    const double bytes = pixels * std::max(1, bands) * std::max(1, bytesPerSample);
    if (bytes > limits.maxOutputBytes)
        throw QelRuntimeException(size + " of " + std::to_string(std::max(1, bands)) + " bands (" +
                                      figure(bytes) + " bytes of output): more than the limit of " +
                                      figure(limits.maxOutputBytes) + " bytes a page (MaxPageBytes)",
                                  0);
}

int64_t CountTicketObjects(NDataContainer& layout)
{
    const std::string key = layout.GetMainKey();
    const std::vector<std::string> names = childNames(layout, key);
    int64_t count = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (!same(names[i], "Page"))
            continue;
        NXML page;
        if (layout.GetObjectForKey(key, page, static_cast<int32_t>(i)))
            count += countMembers(page, page.GetMainKey() + ".Objects");
    }
    return count;
}

void CheckTicketObjects(const std::string& ticket, NDataContainer& layout, const TRipJobLimits& limits)
{
    const int64_t count = CountTicketObjects(layout);
    if (count > limits.maxObjects)
        throw QelRuntimeException(
            ticket + " has " + std::to_string(count) + " objects: more than the limit of " +
                std::to_string(limits.maxObjects) + " objects a ticket (MaxTicketObjects)",
            0);
}
