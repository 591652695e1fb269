/*
 * Counts the objects a ticket asks for and holds them, along with the pixel and byte sizes of
 * pages and source images, against caps, throwing QelRuntimeException with the figures when one is
 * exceeded. Counts come from a recursive walk of the layout's elements and pass through saturating
 * sums and products, so a huge ticket ends at the ceiling instead of wrapping round to a small
 * number. The process-wide defaults sit behind one mutex and are handed out by value. The tree of
 * nested tickets has its own map and lock and is summed afresh at each record.
 */
#include "NRipJobLimits.h"

#include "NXML.h"
#include "QelRipEngineExceptions.h"
#include "QelVips.h"

#include <vips/vips.h>

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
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
    // Infinity and NaN fail this comparison too and print as "inf" and "nan". 1234 prints as
    // "1234", 2 x 10^16 as "2e+16".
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

constexpr int64_t kCountCeiling = std::numeric_limits<int64_t>::max();

} // namespace

int64_t WrittenCopies(NDataContainer& repetition)
{
    std::string count, enable;
    repetition.GetMainAttributeByName("Count", count);
    repetition.GetMainAttributeByName("enable", enable);
    // An "enable" that holds a variable cannot be judged yet, so the count decides: enable="${on}"
    // with Count="5" gives 5, enable="False" gives 0. An empty one matches none of the words and
    // leaves the repetition enabled.
    if (enable.find("${") == std::string::npos)
        for (const char* word : {"no", "false", "off", "disabled", "0", "n"})
            if (same(enable, word))
                return 0;
    if (count.empty() || count.find("${") != std::string::npos)
        return -1;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would make
    // a small count look overflowed.
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(count.c_str(), &end, 10);
    // "12abc" gives 12; "abc" (no digit read), "0" and "-3" give 0.
    if (end == count.c_str() || n < 1)
        return 0;
    return errno == ERANGE ? kCountCeiling : int64_t(n);
}

namespace {

// The objects among the children of the element at `key`: each "Object"
// counts one, a conditional what it holds, a repetition what it holds times
// its copies (nested ones multiply). Objects are only named; a group is
// copied to be looked into.
int64_t countMembers(NDataContainer& data, const std::string& key)
{
    int64_t count = 0;
    const std::vector<std::string> names = childNames(data, key);
    const auto isGroup = [](const std::string& name) {
        return same(name, "Conditional") || same(name, "Repetition");
    };
    for (const std::string& name : names)
        if (same(name, "Object"))
            count = PlusObjects(count, 1);
    // Without a group the names alone give the count, and no child is copied.
    if (std::none_of(names.begin(), names.end(), isGroup))
        return count;
    // The groups copied in one walk: asking for each by its index would walk
    // the children from the first every time.
    NDataContainerArray children;
    data.GetObjectsForKey(key, children);
    for (NDataContainer* group : children) {
        const std::string name = group->GetMainKey();
        // The objects were counted by name above; counting them here would count them twice.
        if (!isGroup(name))
            continue;
        const int64_t held = countMembers(*group, name);
        // A count left to variables counts once here; the refactor that
        // resolves it counts the rest (NRipJob::CountMadeObjects).
        const int64_t copies = same(name, "Repetition") ? WrittenCopies(*group) : 1;
        // Three objects beside a repetition of Count 4 that holds two objects and a nested Count 5
        // repetition of one: the inner gives 5, the outer holds 7 and gives 28, the total is 31. A
        // group with 0 copies adds nothing.
        count = PlusObjects(count, TimesObjects(held, copies < 0 ? 1 : copies));
    }
    return count;
}

} // namespace

// A count beyond the ceiling is beyond any cap.
int64_t PlusObjects(int64_t a, int64_t b)
{
    // Tested by subtraction, since a + b itself could overflow, which is undefined for signed
    // integers. This needs b to be 0 or more.
    return a > kCountCeiling - b ? kCountCeiling : a + b;
}

int64_t TimesObjects(int64_t a, int64_t b)
{
    // The test for 0 guards the division. For a = 5 x 10^18 the quotient is 1, so b = 2 is held at
    // the ceiling and b = 1 is multiplied.
    return a != 0 && b > kCountCeiling / a ? kCountCeiling : a * b;
}

TRipJobLimits DefaultRipJobLimits()
{
    // The copy is made before the lock is released, so its three figures come from one and the
    // same setting.
    std::lock_guard<std::mutex> hold(gLock);
    return gDefaults;
}

bool SetDefaultRipJobLimits(const TRipJobLimits& limits)
{
    TRipJobLimits set = limits;
    // These are the built-in figures of the struct, not the ones now in gDefaults. Each bad field
    // is replaced on its own: maxPixels of -1 with maxObjects of 500 stores the built-in pixels
    // and 500, and answers false.
    const TRipJobLimits defaults;
    bool taken = true;
    // Written as "not above 0" so that NaN, which fails every comparison, is caught as well.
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
    // A side that rounds to 0 still counts as one pixel.
    const double w = std::max(1.0, std::round(width)), h = std::max(1.0, std::round(height));
    const std::string size = page + " is " + figure(w) + " x " + figure(h) + " pixels";
    // The sides are tested as they were given, because std::max(1.0, NaN) is 1: a NaN width would
    // otherwise count as one pixel.
    if (!std::isfinite(width) || !std::isfinite(height) || w > VIPS_MAX_COORD || h > VIPS_MAX_COORD)
        throw QelRuntimeException(size + ": a page side may have at most " + figure(VIPS_MAX_COORD) +
                                      " pixels (the image engine's largest)",
                                  0);
    const double pixels = w * h;
    if (pixels > limits.maxPixels)
        throw QelRuntimeException(size + " (" + figure(pixels) + " pixels): more than the limit of " +
                                      figure(limits.maxPixels) + " pixels a page (MaxPagePixels)",
                                  0);
    // The product runs in double from the left, so no integer can overflow; 10 000 x 10 000 pixels
    // of 4 bands at 2 bytes are 8 x 10^8 bytes. Bands or bytes below 1 count as 1.
    const double bytes = pixels * std::max(1, bands) * std::max(1, bytesPerSample);
    if (bytes > limits.maxOutputBytes)
        throw QelRuntimeException(size + " of " + std::to_string(std::max(1, bands)) + " bands (" +
                                      figure(bytes) + " bytes of output): more than the limit of " +
                                      figure(limits.maxOutputBytes) + " bytes a page (MaxPageBytes)",
                                  0);
}

// Only the product counts here: a long, narrow image passes as long as its pixels fit, and its
// bands and sample size are not considered.
void CheckSourceSize(const std::string& source, double width, double height, const TRipJobLimits& limits)
{
    const double pixels = width * height;
    if (pixels > limits.maxPixels)
        throw QelRuntimeException(source + " is " + figure(width) + " x " + figure(height) + " pixels (" +
                                      figure(pixels) + " pixels): more than the limit of " +
                                      figure(limits.maxPixels) + " pixels a page (MaxPagePixels)",
                                  0);
}

int64_t CountTicketObjects(NDataContainer& layout)
{
    // The pages in one walk: asking for each by its index would walk the
    // layout's children from the first every time.
    NDataContainerArray pages;
    layout.GetObjectsForKey(layout.GetMainKey(), pages);
    int64_t count = 0;
    // Children with other names are passed over. The key is built from the page's name as written,
    // since the match ignores case.
    for (NDataContainer* page : pages)
        if (same(page->GetMainKey(), "Page"))
            count = PlusObjects(count, countMembers(*page, page->GetMainKey() + ".Objects"));
    return count;
}

int64_t CountGroupObjects(NDataContainer& group)
{
    return countMembers(group, group.GetMainKey());
}

void CheckObjectCount(const std::string& ticket, int64_t count, const TRipJobLimits& limits)
{
    // A count equal to the limit passes. One held at the ceiling is no exact figure, so the
    // message then says "more than 9.22e+18".
    if (count > limits.maxObjects)
        throw QelRuntimeException(
            ticket + " has " +
                (count == kCountCeiling ? "more than " + figure(double(count)) : std::to_string(count)) +
                " objects: more than the limit of " + std::to_string(limits.maxObjects) +
                " objects a ticket (MaxTicketObjects)",
            0);
}

bool ObjectsFitMemory(double count)
{
    // With 8192 bytes an object, 1 GiB holds exactly 131 072 objects, and that number still fits.
    return count * double(kObjectBytes) <= double(QelVips::GetEngineMemory());
}

void CheckObjectMemory(const std::string& ticket, double count)
{
    const double memory = double(QelVips::GetEngineMemory());
    const double held = count * double(kObjectBytes);
    if (!ObjectsFitMemory(count))
        throw QelRuntimeException(ticket + " has " + figure(count) + " objects, which hold about " +
                                      figure(held) + " bytes while the job runs (" +
                                      std::to_string(kObjectBytes) +
                                      " bytes an object): more than the engine's memory of " +
                                      figure(memory) + " bytes (MaxMemory)",
                                  0);
}

void CheckCopies(const std::string& ticket, double copies, int64_t objects, const TRipJobLimits& limits)
{
    // A ticket without objects counts as one, so the number of copies is bounded even then.
    const double each = double(std::max<int64_t>(1, objects));
    const double all = std::floor(copies) * each;
    // With a limit of 100 000, 2000.9 copies of 50 objects are floored to 2000 and just pass; 2001
    // copies make 100 050 and are refused.
    if (all > double(limits.maxObjects))
        throw QelRuntimeException(ticket + " asks for " + figure(std::floor(copies)) + " copies (Output Copies) of " +
                                      figure(each) + (each == 1 ? " object" : " objects") + ", " + figure(all) +
                                      " objects: more than the limit of " + std::to_string(limits.maxObjects) +
                                      " objects a ticket (MaxTicketObjects)",
                                  0);
}

void CheckTicketObjects(const std::string& ticket, NDataContainer& layout, const TRipJobLimits& limits)
{
    CheckObjectCount(ticket, CountTicketObjects(layout), limits);
}

namespace {

// Deeper than nested jobs may go (NRJob::kMaxDepth): a ticket that names
// itself counts no further.
constexpr size_t kDeepestNesting = 16;

} // namespace

int64_t TNestedTickets::Record(const std::string& file, int64_t objects, std::vector<std::string> nested,
                               const std::string& root)
{
    const std::lock_guard<std::mutex> hold(_lock);
    // A file recorded again replaces its earlier entry, so reading it twice adds nothing.
    _tickets[file] = {objects, std::move(nested)};
    // The sums are kept for this call only: a new ticket changes the totals of those above it.
    std::map<std::string, int64_t> known;
    return _below(root, 0, known);
}

// Reads _tickets without locking, so the caller must hold _lock, as Record does.
int64_t TNestedTickets::_below(const std::string& file, size_t depth, std::map<std::string, int64_t>& known) const
{
    const auto ticket = _tickets.find(file);
    // A ticket not read yet adds 0 for now. The depth is what ends a cycle: a ticket of one object
    // that names itself is counted at depths 0 to 16 and gives 17.
    if (ticket == _tickets.end() || depth > kDeepestNesting)
        return 0;
    // Each file's tree once a count: the same file under many sources
    // costs one walk, however wide the tree.
    if (const auto done = known.find(file); done != known.end())
        return done->second;
    int64_t count = ticket->second.first;
    // A child named twice is added twice: 10 own objects and two sources naming a ticket of 100
    // give 210.
    for (const std::string& child : ticket->second.second)
        count = PlusObjects(count, _below(child, depth + 1, known));
    known[file] = count;
    return count;
}
