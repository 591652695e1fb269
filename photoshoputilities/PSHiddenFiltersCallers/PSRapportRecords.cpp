/*
 * Turns the repeat records into the byte strings kept in storage and back. Writing works on a copy
 * that goes through the matching qelRapp_Endian call, so the caller's record is not altered.
 * Reading accepts only the exact stored size, and the two rapport forms must also pass
 * URapportInfo::IsUsableRapport before the caller's record is replaced. The older rapport form
 * holds 16-bit fields, so RapportFits should be asked before RapportToStored.
 */
#include "PSRapportRecords.h"

#include "URapportInfo.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace psrapport {

namespace {

template <class T> std::string Bytes(const T& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// Both ends are allowed, and the range is the same on either side of zero.
bool Within(int32_t v)
{
    return v >= -kRapportLimit && v <= kRapportLimit;
}

} // namespace

void ResetVRapport(qelTypes::TVRapportInfo& record, uint32_t width, uint32_t height, uint32_t largest)
{
    // Three times the side, held to the largest allowed and to INT_MAX: 1000 gives 3000, or 2500
    // when largest is 2500. The product is taken in 64 bits, since three times 2000000000 would
    // wrap in 32.
    const auto side = [&](uint32_t n) { return int(std::min<uint64_t>(std::min<uint64_t>(3ull * n, largest), INT_MAX)); };
    record = qelTypes::TVRapportInfo{};
    qelRapp_ResetVRapport(&record, int(std::min<uint32_t>(width, INT_MAX)), int(std::min<uint32_t>(height, INT_MAX)),
                          INT_MAX);
    // Set after the reset call, so these two values stand whatever it wrote there.
    record.finalRect.bottom = side(height);
    record.finalRect.right = side(width);
}

std::string VRapportToStored(const qelTypes::TVRapportInfo& record)
{
    qelTypes::TVRapportInfo stored = record;
    qelRapp_EndianVRapport(&stored);
    return Bytes(stored);
}

bool VRapportFromStored(const void* bytes, size_t size, qelTypes::TVRapportInfo& record)
{
    if (!bytes || size != kVRapportSize)
        return false;
    // Read into a local first, so refused bytes leave the caller's record as it was.
    qelTypes::TVRapportInfo read;
    std::memcpy(&read, bytes, kVRapportSize);
    qelRapp_EndianVRapport(&read);
    if (!URapportInfo::IsUsableRapport(read))
        return false;
    record = read;
    return true;
}

bool RapportFits(const qelTypes::TVRapportInfo& r)
{
    const int32_t values[] = {r.dropNumerator,    r.dropDenominator,   r.rapportRect.top,  r.rapportRect.left,
                              r.rapportRect.bottom, r.rapportRect.right, r.finalRect.top,    r.finalRect.left,
                              r.finalRect.bottom, r.finalRect.right,   r.offsetVertical,   r.offsetHorizontal};
    return std::all_of(std::begin(values), std::end(values), Within);
}

std::string RapportToStored(const qelTypes::TVRapportInfo& r)
{
    qelTypes::TRapportInfo old{};
    old.horizontal = r.horizontal;
    // These casts check nothing: a value of 40000 would be stored as -25536.
    old.dropNumerator = int16_t(r.dropNumerator);
    old.dropDenominator = int16_t(r.dropDenominator);
    old.showLines = r.showLines;
    old.showRepeats = r.showRepeats;
    old.rapportRect[0] = int16_t(r.rapportRect.top);
    old.rapportRect[1] = int16_t(r.rapportRect.left);
    old.rapportRect[2] = int16_t(r.rapportRect.bottom);
    old.rapportRect[3] = int16_t(r.rapportRect.right);
    old.repeatsVertical = int16_t(r.repeatsVertical);
    old.repeatsHorizontal = int16_t(r.repeatsHorizontal);
    old.finalRect[0] = int16_t(r.finalRect.top);
    old.finalRect[1] = int16_t(r.finalRect.left);
    old.finalRect[2] = int16_t(r.finalRect.bottom);
    old.finalRect[3] = int16_t(r.finalRect.right);
    old.offsetVertical = int16_t(r.offsetVertical);
    old.offsetHorizontal = int16_t(r.offsetHorizontal);
    qelRapp_EndianRapport(&old);
    return Bytes(old);
}

bool RapportFromStored(const void* bytes, size_t size, qelTypes::TVRapportInfo& record)
{
    if (!bytes || size != kRapportSize)
        return false;
    qelTypes::TRapportInfo old;
    std::memcpy(&old, bytes, kRapportSize);
    qelRapp_EndianRapport(&old);
    // Starts as a copy of the caller's record, so whatever the conversion from the older form does
    // not set keeps its present value.
    qelTypes::TVRapportInfo read = record;
    qelRapp_Rapport2VRapport(&read, &old);
    if (!URapportInfo::IsUsableRapport(read))
        return false;
    record = read;
    return true;
}

std::string RepeatToStored(const qelTypes::TRepeatInfo& record)
{
    qelTypes::TRepeatInfo stored = record;
    qelRapp_EndianRepeat(&stored);
    return Bytes(stored);
}

bool RepeatFromStored(const void* bytes, size_t size, qelTypes::TRepeatInfo& record)
{
    if (!bytes || size != kRepeatSize)
        return false;
    // Written straight into the caller's record, because nothing after the size test can refuse
    // the bytes.
    std::memcpy(&record, bytes, kRepeatSize);
    qelRapp_EndianRepeat(&record);
    return true;
}

std::string AutoRapportToStored(const qelTypes::TAutoRapportInfo& record)
{
    qelTypes::TAutoRapportInfo stored = record;
    qelRapp_EndianAutoRapport(&stored);
    return Bytes(stored);
}

bool AutoRapportFromStored(const void* bytes, size_t size, qelTypes::TAutoRapportInfo& record)
{
    // The pointer and size go on unchecked, and whether the bytes were taken is read from the
    // nonzero result.
    return qelRapp_CopyAutoRapport(&record, bytes, size) != 0;
}

} // namespace psrapport
