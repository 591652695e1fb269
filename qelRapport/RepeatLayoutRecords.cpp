// The repeat layout and automatic-repeat records, and the rescaling of the
// repeat-tile record.

#include "qelRapport.h"

#include "NByteOrder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kNormal = 0x4E726D6C; // 'Nrml'

// Half away from zero, held within the 32-bit fields.
int32_t rounded(double v)
{
    // The half is added away from zero on either side: 2.5 gives floor(3.0) = 3 and -2.5 gives
    // ceil(-3.0) = -3.
    const double r = v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5);
    // Written as a negated comparison so that a value that is not a number lands here too.
    // Converting it, or a value outside the range, to int32_t would be undefined.
    if (!(r >= double(INT32_MIN)))
        return INT32_MIN;
    if (r > double(INT32_MAX))
        return INT32_MAX;
    return int32_t(r);
}

template <class T> void flip(T& v)
{
    v = NByteOrder::flipBytes(v);
}

uint32_t readBe32(const uint8_t* p)
{
    // Each byte is widened before its shift, since a plain byte becomes a signed int and 0x80 or
    // more moved up by 24 would reach the sign bit. Reading byte by byte gives the same value on
    // either host order and needs no alignment.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint64_t readBe64(const uint8_t* p)
{
    return uint64_t(readBe32(p)) << 32 | readBe32(p + 4);
}

void terminate(char* text, size_t room)
{
    // A text that fills its field without a zero loses its last character to the terminator.
    if (std::memchr(text, '\0', room) == nullptr)
        text[room - 1] = '\0';
}

void clearSlots(qelTypes::TAutoRapportInfo* r)
{
    std::memset(r->layerSlots, 0, sizeof r->layerSlots);
    // The id -1 is what the search for a free slot looks for, so clearing the moves alone would
    // not free a slot.
    std::fill(std::begin(r->layerIDs), std::end(r->layerIDs), -1);
}

// Copies a zero-terminated text of at most room - 1 bytes.
void copyText(char* out, size_t room, const char* in, size_t available)
{
    // Stops at the field's last place, at the end of the input or at its zero, whichever comes
    // first. A field of 19 bytes thus takes at most 18 characters, and the input need not be
    // terminated.
    size_t n = 0;
    while (n + 1 < room && n < available && in[n])
        ++n;
    std::memcpy(out, in, n);
    out[n] = '\0';
}

} // namespace

extern "C" {

void qelRapp_UpdateVRapport(qelTypes::TVRapportInfo* r, int width, int height)
{
    // Both ratios are new size over old size, so they must be taken before rapportRect is
    // overwritten at the end. The old sides are subtracted in 64 bits so that extreme coordinates
    // cannot overflow.
    const double hr = double(width) / double(int64_t(r->rapportRect.right) - r->rapportRect.left);
    const double vr = double(height) / double(int64_t(r->rapportRect.bottom) - r->rapportRect.top);
    // A drop in pixels scales along the axis it moves on: when rows shift, a drop of 50 in a tile
    // widened from 200 to 300 becomes 75. A fraction such as 1/2 is relative to the tile and needs
    // no change.
    if (r->dropDenominator == 0)
        r->dropNumerator = rounded(r->dropNumerator * (r->horizontal ? hr : vr));
    r->offsetHorizontal = rounded(r->offsetHorizontal * hr);
    r->offsetVertical = rounded(r->offsetVertical * vr);
    r->rapportRect = {0, 0, height, width};
}

void qelRapp_ResetRepeat(qelTypes::TRepeatInfo* r, double reference)
{
    r->version = 16;
    r->verticalDistance = 0;
    r->horizontalDistance = 0;
    r->direction = 0;
    r->colorSpace = 0;
    const uint8_t white[4] = {255, 255, 255, 0};
    std::memcpy(r->color, white, 4);
    r->gapFlag = 1;
    r->blendMode = kNormal;
    r->firstResolution = reference;
    // The resolutions agree with the percentages set below, so qelRapp_UpdateRepeat with the same
    // reference leaves them unchanged.
    r->secondResolution = reference * 0.25;
    r->firstPercentage = 100.0;
    r->secondPercentage = 25.0;
}

void qelRapp_UpdateRepeat(qelTypes::TRepeatInfo* r, double reference)
{
    // A percentage that is not a number counts as set.
    if (r->firstPercentage != 0.0) {
        // A set percentage wins and the stored resolution is overwritten: 50 percent of a
        // reference of 300 gives 150.
        r->firstResolution = r->firstPercentage * reference / 100.0;
    } else {
        r->firstResolution = std::min(r->firstResolution, reference);
        // Derived after the cap, so it cannot exceed 100 for a positive reference: 400 against a
        // reference of 300 is cut to 300 and gives 100. Once non-zero, the percentage drives the
        // next call, and the resolution then follows a new reference.
        r->firstPercentage = r->firstResolution / reference * 100.0;
    }
    if (r->secondPercentage != 0.0) {
        r->secondResolution = r->secondPercentage * reference / 100.0;
    } else {
        // The cap here is half the reference: 200 against 300 becomes 150, which is 50 percent.
        r->secondResolution = std::min(r->secondResolution, 0.5 * reference);
        r->secondPercentage = r->secondResolution / reference * 100.0;
    }
}

void qelRapp_EndianRepeat(qelTypes::TRepeatInfo* r)
{
    // The colour bytes and gapFlag are single bytes and keep their order.
    flip(r->version);
    flip(r->verticalDistance);
    flip(r->horizontalDistance);
    flip(r->direction);
    flip(r->colorSpace);
    flip(r->blendMode);
    flip(r->firstResolution);
    flip(r->secondResolution);
    flip(r->firstPercentage);
    flip(r->secondPercentage);
}

void qelRapp_ResetAutoRapport(qelTypes::TAutoRapportInfo* r)
{
    r->version = 64;
    r->enabled = 0;
    r->referenceLayer[0] = '\0';
    r->writerVersion[0] = '\0';
    clearSlots(r);
    std::memset(r->reserved, 0, sizeof r->reserved);
}

void qelRapp_EndianAutoRapport(qelTypes::TAutoRapportInfo* r)
{
    flip(r->version);
    for (auto& slot : r->layerSlots)
        for (double& v : slot)
            flip(v);
    for (int32_t& id : r->layerIDs)
        flip(id);
}

int qelRapp_CopyAutoRapport(qelTypes::TAutoRapportInfo* out, const void* stored, size_t length)
{
    // At least four bytes are needed before the version can be read. This and the size check below
    // both return before anything is written to the destination.
    if (!out || !stored || length < 4)
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(stored);
    const int32_t version = int32_t(readBe32(bytes));
    size_t expected = 0;
    if (version == 64)
        expected = qelRapp_kAutoRapportSize64;
    else if (version == 48 || version == 32)
        expected = qelRapp_kAutoRapportSize48;
    else if (version == 16)
        expected = qelRapp_kAutoRapportSize16;
    if (expected == 0 || length != expected)
        return 0;
    if (version == 64) {
        // The stored block has exactly the size of the struct, so it is copied whole and then
        // swapped in place.
        std::memcpy(out, stored, sizeof *out);
        qelRapp_EndianAutoRapport(out);
        // A stored text without its terminator ends at its field; a
        // terminated one keeps every byte.
        terminate(out->referenceLayer, sizeof out->referenceLayer);
        terminate(out->writerVersion, sizeof out->writerVersion);
        return 1;
    }
    // The version-16 record ends with its 255-byte version text at 261.
    const size_t versionRoom = version == 16 ? 255 : sizeof out->writerVersion;
    out->version = 64;
    out->enabled = bytes[4];
    // The older forms share the start of the layout: four bytes of version, one of enabled, then
    // 256 of reference layer from 5, which puts the version text at 261.
    copyText(out->referenceLayer, sizeof out->referenceLayer, reinterpret_cast<const char*>(bytes + 5), 256);
    copyText(out->writerVersion, sizeof out->writerVersion, reinterpret_cast<const char*>(bytes + 261),
             versionRoom);
    // Must come before the version-48 slots are read: those fill slots 0 to 127, and 128 to 255
    // have to stay free.
    clearSlots(out);
    if (version == 48) {
        // 128 slots of six doubles at 280, then their 128 layer ids.
        constexpr size_t kSlots48 = 128, kSlotsAt = 280, kIDsAt = kSlotsAt + kSlots48 * 6 * sizeof(double);
        // 128 slots of 48 bytes are 6144, and 280 + 6144 = 6424. The ids take 512 more and end at
        // 6936, within the 7448 bytes already checked.
        static_assert(kIDsAt == 6424, "the version-48 layer ids follow its slots");
        for (size_t slot = 0; slot < kSlots48; ++slot) {
            for (size_t v = 0; v < 6; ++v)
                out->layerSlots[slot][v] =
                    std::bit_cast<double>(readBe64(bytes + kSlotsAt + (slot * 6 + v) * sizeof(double)));
            out->layerIDs[slot] = int32_t(readBe32(bytes + kIDsAt + slot * sizeof(int32_t)));
        }
    }
    return 1;
}

int qelRapp_GetAutoRapportLayerIDIndex(const qelTypes::TAutoRapportInfo* r, int layerID)
{
    // Searching for -1 yields the first free slot, which is how a slot is found for a new layer.
    for (int i = 0; i < qelTypes::TAutoRapportInfo::kSlots; ++i)
        if (r->layerIDs[i] == layerID)
            return i;
    return -1;
}

int qelRapp_AddAutoRapportLayerIDIndex(qelTypes::TAutoRapportInfo* r, int layerID)
{
    // The layer is not looked up first, so adding it twice takes two slots, and later lookups find
    // the lower one.
    const int slot = qelRapp_GetAutoRapportLayerIDIndex(r, -1);
    if (slot < 0)
        return -1;
    std::fill(std::begin(r->layerSlots[slot]), std::end(r->layerSlots[slot]), 0.0);
    r->layerIDs[slot] = layerID;
    return slot;
}

int qelRapp_RemoveAutoRapportLayerIDIndex(qelTypes::TAutoRapportInfo* r, int layerID)
{
    // The other slots are not moved up, so indices held for other layers stay valid.
    const int slot = qelRapp_GetAutoRapportLayerIDIndex(r, layerID);
    if (slot < 0)
        return -1;
    std::fill(std::begin(r->layerSlots[slot]), std::end(r->layerSlots[slot]), 0.0);
    r->layerIDs[slot] = -1;
    return slot;
}

} // extern "C"
