/*
 * Reads and writes the numeric parameters of a separation filter for callers that hold only the
 * base pointer. Each access checks the filter's class ID and only then casts down, so a reader
 * that returns false leaves its output untouched. The intensity goes through one shared switch
 * over the kinds, while the fuzziness and the kernel radius test a single kind each. The undo
 * helpers forward to a separation, which OwnerOf can find by climbing from the filter through its
 * item.
 */
#include "SepFilterValues.h"

#include "CSepFilterCMY.h"
#include "CSepFilterChannel.h"
#include "CSepFilterColorIndexed.h"
#include "CSepFilterHSB.h"
#include "CSepFilterHSL.h"
#include "CSepFilterK.h"
#include "CSepFilterLAB.h"
#include "CSepFilterMedian.h"
#include "CSepFilterSeparation.h"
#include "CSepFilterW.h"
#include "CSeparation.h"
#include "CSeparationItem.h"

namespace sepfiltervalues {

namespace {

// Calls `use` with the filter as its own kind when that kind has an
// intensity; false otherwise.
template <class Use> bool withIntensityKind(CSeparationFilter* filter, Use use)
{
    if (!filter)
        return false;
    // The ID alone justifies the static_cast, so each case must name the class that carries that
    // ID. A new kind with an intensity needs a case here and both GetIntensity and SetIntensity,
    // because every lambda passed in is compiled for every case.
    switch (filter->GetClassID()) {
    case QelFourCC("sCID"):
        use(static_cast<CSepFilterColorIndexed*>(filter));
        return true;
    case QelFourCC("sCMY"):
        use(static_cast<CSepFilterCMY*>(filter));
        return true;
    case QelFourCC("sChn"):
        use(static_cast<CSepFilterChannel*>(filter));
        return true;
    case QelFourCC("sHSB"):
        use(static_cast<CSepFilterHSB*>(filter));
        return true;
    case QelFourCC("sHSL"):
        use(static_cast<CSepFilterHSL*>(filter));
        return true;
    case QelFourCC("sK  "):
        use(static_cast<CSepFilterK*>(filter));
        return true;
    case QelFourCC("sLAB"):
        use(static_cast<CSepFilterLAB*>(filter));
        return true;
    case QelFourCC("sSep"):
        use(static_cast<CSepFilterSeparation*>(filter));
        return true;
    case QelFourCC("sW  "):
        use(static_cast<CSepFilterW*>(filter));
        return true;
    default:
        return false;
    }
}

} // namespace

bool IsKind(CSeparationFilter* filter, const char (&kind)[5])
{
    return filter && filter->GetClassID() == QelFourCC(kind);
}

bool HasIntensity(CSeparationFilter* filter)
{
    return withIntensityKind(filter, [](auto*) {});
}

bool Intensity(CSeparationFilter* filter, int32_t* value)
{
    return withIntensityKind(filter, [value](auto* f) { *value = f->GetIntensity(); });
}

void SetIntensity(CSeparationFilter* filter, int32_t value)
{
    withIntensityKind(filter, [value](auto* f) { f->SetIntensity(value); });
}

bool Fuzziness(CSeparationFilter* filter, int32_t* value)
{
    // The conversion cuts the fraction: a tolerance of 12.9 reads as 12, and writing that 12 back
    // stores 12.0.
    if (!IsKind(filter, "sLAB"))
        return false;
    *value = int32_t(static_cast<CSepFilterLAB*>(filter)->GetTolerance());
    return true;
}

void SetFuzziness(CSeparationFilter* filter, int32_t value)
{
    if (IsKind(filter, "sLAB"))
        static_cast<CSepFilterLAB*>(filter)->SetTolerance(float(value));
}

bool KernelRadius(CSeparationFilter* filter, int32_t* value)
{
    if (!IsKind(filter, "sMed"))
        return false;
    *value = static_cast<CSepFilterMedian*>(filter)->GetKernelRadius();
    return true;
}

void SetKernelRadius(CSeparationFilter* filter, int32_t value)
{
    if (IsKind(filter, "sMed"))
        static_cast<CSepFilterMedian*>(filter)->SetKernelRadius(value);
}

CSeparation* OwnerOf(CSeparationFilter* filter)
{
    // Neither cast is checked: the filter's super has to be its item, and the item's super the
    // separation. Either link may be null.
    auto* item = filter ? reinterpret_cast<CSeparationItem*>(filter->GetSuper()) : nullptr;
    return item ? reinterpret_cast<CSeparation*>(item->GetSuper()) : nullptr;
}

int16_t SaveState(CSeparation* undo, unsigned char clearRedo)
{
    return undo ? undo->SaveState(clearRedo) : 0;
}

int16_t RemoveState(CSeparation* undo)
{
    if (undo)
        undo->RemoveState();
    return 0;
}

void EmptyRedo(CSeparation* undo)
{
    if (undo)
        undo->EmptyRedo();
}

} // namespace sepfiltervalues
