/*
 * Fits the curves of each grey's black filters to the lightness range around its colour base.
 * UpdateAutoSeparations takes an item's lightness, asks GetPrevSeparationValue and
 * GetPostSeparationValue for its neighbours and writes the resulting points into the curves. Both
 * lookups stop at their first match, so the nearest neighbour is found only when the items already
 * stand in ascending lightness, the order CompareItems gives in sort mode 0.
 */
#include "CSeparationGray.h"

#include "CCurveKinds.h"
#include "CListIterator.h"
#include "CSepFilterK.h"
#include "CSeparationItem.h"
#include "SepFilterParts.h"

#include <algorithm>
#include <cstring>

CSeparationGray::CSeparationGray(CMemoryController* controller) : CSeparation(controller)
{
    const unsigned char empty[1] = {0};
    SetName(empty);
}

CSeparationGray::~CSeparationGray() = default;

int CSeparationGray::LightnessOf(CSeparationItem* item)
{
    // Only the first three bytes count, whatever the colour space: 200, 100, 50 gives (200 + 50)
    // >> 1 = 125.
    uint8_t c[4];
    item->GetColorBase(c);
    return (std::max({c[0], c[1], c[2]}) + std::min({c[0], c[1], c[2]})) >> 1;
}

int CSeparationGray::CompareItems(int i, int j)
{
    CSeparationItem* a = GetSeparationItem(i);
    CSeparationItem* b = GetSeparationItem(j);
    if (!a || !b)
        return 0;
    if (GetSortMode() == 0)
        return LightnessOf(a) - LightnessOf(b);
    if (GetSortMode() == 1) {
        // Zeroed because GetName leaves the buffer untouched when a name does not fit; strcmp then
        // sees an empty string.
        char na[64] = {}, nb[64] = {};
        a->GetName(na, sizeof na);
        b->GetName(nb, sizeof nb);
        const int c = std::strcmp(na, nb);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return 0;
}

int16_t CSeparationGray::SortByValue()
{
    return CSeparation::SortByValue();
}

int16_t CSeparationGray::SortByName()
{
    return CSeparation::SortByName();
}

int CSeparationGray::GetPrevSeparationValue(int lightness)
{
    for (int i = CountItems() - 1; i >= 0; --i) {
        const int l = LightnessOf(GetSeparationItem(i));
        if (l < lightness)
            return l;
    }
    return 0;
}

int CSeparationGray::GetPostSeparationValue(int lightness)
{
    for (int i = 0; i < CountItems(); ++i) {
        const int l = LightnessOf(GetSeparationItem(i));
        if (l > lightness)
            return l;
    }
    return 255;
}

void CSeparationGray::UpdateAutoSeparations()
{
    CLockedListIterator lock(this, 0);
    for (int i = 0; i < CountItems(); ++i) {
        CSeparationItem* item = GetSeparationItem(i);
        if (!item || item->GetAutomatic())
            continue;
        const int L = LightnessOf(item);
        const int p = GetPrevSeparationValue(L);
        const int n = GetPostSeparationValue(L);
        // With L 128, p 0 and n 255 the points are 128, 64, 191, 0 and 255: the centre, the two
        // halfway limits, then the neighbours.
        const int32_t band[5] = {L, L - (L - p) / 2, L + (n - L) / 2, p, n};
        const int32_t grey[5] = {0, 0, 10, 0, 10};
        for (int k = 0; k < item->CountFilters(); ++k) {
            auto* black = dynamic_cast<CSepFilterK*>(item->GetFilter(k));
            if (!black)
                continue;
            qelsep::ResetCurve(*black->GetCurveLightness(), 5, band, 256, 6);
            qelsep::ResetCurve(*black->GetCurveSaturation(), 5, grey, 256, 6);
        }
    }
}
