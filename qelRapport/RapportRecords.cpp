// The repeat records' reset, byte order and widening.

#include "qelRapport.h"

#include "NByteOrder.h"

#include <algorithm>
#include <cstring>

namespace {

template <class T> void swapInPlace(T& field)
{
    field = NByteOrder::flipBytes(field);
}

} // namespace

extern "C" {

// Leaves the padding bytes as they are; each named field and the reserved tail get a value.
void qelRapp_ResetVRapport(qelTypes::TVRapportInfo* r, int width, int height, int limit)
{
    r->horizontal = 1;
    r->dropNumerator = 1;
    r->dropDenominator = 1;
    r->showLines = 128;
    r->showRepeats = 0;
    // The order is top, left, bottom, right, so height stands before width.
    r->rapportRect = {0, 0, height, width};
    r->repeatsVertical = 0;
    r->repeatsHorizontal = 0;
    // The tripling is done in 64 bits so that it cannot overflow before the limit cuts it: a
    // height of 1000000000 with a limit of 30000 gives 3000000000, then 30000.
    r->finalRect = {0, 0, int(std::min<int64_t>(3 * int64_t(height), limit)),
                    int(std::min<int64_t>(3 * int64_t(width), limit))};
    r->offsetVertical = 0;
    r->offsetHorizontal = 0;
    std::memset(r->reserved, 0, sizeof r->reserved);
}

void qelRapp_EndianVRapport(qelTypes::TVRapportInfo* r)
{
    // The one-byte flags and the reserved tail have no byte order and stay out of the list. A
    // 32-bit field added to the record must be added here too.
    for (int32_t* f : {&r->dropNumerator, &r->dropDenominator, &r->rapportRect.top, &r->rapportRect.left,
                       &r->rapportRect.bottom, &r->rapportRect.right, &r->repeatsVertical, &r->repeatsHorizontal,
                       &r->finalRect.top, &r->finalRect.left, &r->finalRect.bottom, &r->finalRect.right,
                       &r->offsetVertical, &r->offsetHorizontal})
        swapInPlace(*f);
}

void qelRapp_EndianRapport(qelTypes::TRapportInfo* r)
{
    swapInPlace(r->dropNumerator);
    swapInPlace(r->dropDenominator);
    for (int16_t& f : r->rapportRect)
        swapInPlace(f);
    swapInPlace(r->repeatsVertical);
    swapInPlace(r->repeatsHorizontal);
    for (int16_t& f : r->finalRect)
        swapInPlace(f);
    swapInPlace(r->offsetVertical);
    swapInPlace(r->offsetHorizontal);
}

// The older record must already be in host order. A stored 1 read unswapped on a little-endian
// host is 256, and widening keeps it 256, which a later 32-bit swap would turn into 65536, not 1.
void qelRapp_Rapport2VRapport(qelTypes::TVRapportInfo* out, const qelTypes::TRapportInfo* in)
{
    out->horizontal = in->horizontal;
    out->dropNumerator = in->dropNumerator;
    out->dropDenominator = in->dropDenominator;
    out->showLines = in->showLines;
    out->showRepeats = in->showRepeats;
    out->rapportRect = {in->rapportRect[0], in->rapportRect[1], in->rapportRect[2], in->rapportRect[3]};
    out->repeatsVertical = in->repeatsVertical;
    out->repeatsHorizontal = in->repeatsHorizontal;
    out->finalRect = {in->finalRect[0], in->finalRect[1], in->finalRect[2], in->finalRect[3]};
    out->offsetVertical = in->offsetVertical;
    out->offsetHorizontal = in->offsetHorizontal;
    std::memset(out->reserved, 0, sizeof out->reserved);
}

} // extern "C"
