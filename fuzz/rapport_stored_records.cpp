// Stored repeat records arrive from documents and files with any length and
// any bytes: the automatic-repeat record through the library and the
// plug-ins' conversion, and the tile record in its 520- and 32-byte forms,
// which, when they count as usable, must give a walk and a split that hold.
#include "URapportInfo.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// A drop of more than one pitch is a valid record but makes the walk visit
// about drop / pitch empty copies a column; the walk is driven only within
// one pitch, so that each input ends in time.
bool withinOnePitch(const qelTypes::TVRapportInfo& r, int w, int h)
{
    const int64_t pitch = r.horizontal ? w : h;
    if (r.dropDenominator == 0)
        return r.dropNumerator >= -pitch && r.dropNumerator <= pitch;
    return r.dropNumerator >= -r.dropDenominator && r.dropNumerator <= r.dropDenominator;
}

void walkAndSplit(const qelTypes::TVRapportInfo& r)
{
    if (!URapportInfo::IsUsableRapport(r))
        return;
    const int w = r.rapportRect.right - r.rapportRect.left, h = r.rapportRect.bottom - r.rapportRect.top;
    if (!withinOnePitch(r, w, h))
        return;
    qelRapp_Ref walk = qelRapp_InitRapportEx(64, 64, w, h, r.horizontal, r.dropNumerator, r.dropDenominator, 0, 0,
                                             r.offsetHorizontal, r.offsetVertical, r.repeatsHorizontal,
                                             r.repeatsVertical);
    if (walk) {
        int s[4], d[4];
        int more = qelRapp_InitRepeat(walk, r.finalRect.left, r.finalRect.top, 64, 64, &s[0], &s[1], &s[2], &s[3],
                                      &d[0], &d[1], &d[2], &d[3]);
        for (int pieces = 0; more && pieces < 4096; ++pieces)
            more = qelRapp_GetNextRect(walk, &s[0], &s[1], &s[2], &s[3], &d[0], &d[1], &d[2], &d[3]);
        // A rectangle no larger than the tile, at the record's origin kept in range.
        const int top = std::min(r.finalRect.top, INT32_MAX - 16), left = std::min(r.finalRect.left, INT32_MAX - 16);
        const qelTypes::VRect inside{top, left, top + std::min(h, 16), left + std::min(w, 16)};
        qelTypes::VRect sources[4];
        qelRapp_CalculateSrc4VRects(walk, &inside, sources);
        qelRapp_EndRapport(walk);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact heap copy, so that a read past the end is caught.
    void* bytes = std::malloc(size ? size : 1);
    if (size)
        std::memcpy(bytes, data, size);
    auto automatic = std::make_unique<qelTypes::TAutoRapportInfo>();
    qelRapp_ResetAutoRapport(automatic.get());
    qelRapp_CopyAutoRapport(automatic.get(), bytes, size);
    URapportInfo::CopyAutoRapport(*automatic, bytes, size);
    if (size == sizeof(qelTypes::TVRapportInfo)) {
        qelTypes::TVRapportInfo tile;
        std::memcpy(&tile, bytes, size);
        qelRapp_EndianVRapport(&tile);
        walkAndSplit(tile);
    }
    if (size == sizeof(qelTypes::TRapportInfo)) {
        qelTypes::TRapportInfo old;
        std::memcpy(&old, bytes, size);
        qelRapp_EndianRapport(&old);
        qelTypes::TVRapportInfo tile{};
        qelRapp_Rapport2VRapport(&tile, &old);
        walkAndSplit(tile);
    }
    std::free(bytes);
    return 0;
}
