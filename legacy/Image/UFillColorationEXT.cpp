/*
 * Carries extension data between colorations and separate extension objects, in both directions.
 * Going in, colorations are matched by name and items by channel number, and nothing is added;
 * going out, the target is emptied and rebuilt in the source's order.
 */
#include "UFillColorationEXT.h"

#include "CColoration.h"
#include "CColorationEXT.h"
#include "CColorationItem.h"
#include "CColorationItemEXT.h"
#include "CColorations.h"
#include "CColorationsEXT.h"

void UFillColorationEXT::FillColorationFromColorationEXT(CColoration& coloration, CColorationEXT& source)
{
    CColorationEXT* own = coloration.GetDataEXT();
    // The source may be the coloration's own extension, in which case there is nothing to assign.
    if (own != &source)
        *own = source;
    for (int i = 0, n = source.CountItems(); i < n; ++i) {
        CColorationItemEXT* extended = source.ItemAt(i);
        if (!extended)
            continue;
        // An extended item whose channel number the coloration lacks is skipped.
        if (CColorationItem* item = coloration.GetColorationItemFromChannelNo(extended->GetChannelNo()))
            *item->GetDataEXT() = *extended;
    }
}

void UFillColorationEXT::FillColorationsFromColorationsEXT(CColorations& collection, CColorationsEXT& source)
{
    for (int i = 0, n = collection.CountItems(); i < n; ++i) {
        CColoration* coloration = collection.ItemAt(i);
        if (!coloration)
            continue;
        unsigned char name[33];
        coloration->GetName(name);
        // A coloration without a namesake in the source keeps its extension data.
        if (CColorationEXT* extended = source.SearchItem(name, nullptr))
            FillColorationFromColorationEXT(*coloration, *extended);
    }
}

void UFillColorationEXT::UpdateColorationEXTFromColoration(CColorationEXT& target, CColoration& coloration)
{
    target.DisposeAllItems();
    for (int i = 0, n = coloration.CountItems(); i < n; ++i)
        if (CColorationItem* item = coloration.ItemAt(i))
            target.NewItem(item->GetDataEXT());
}

void UFillColorationEXT::UpdateColorationsEXTFromColorations(CColorationsEXT& target, CColorations& collection)
{
    target.DisposeAllItems();
    for (int i = 0, n = collection.CountItems(); i < n; ++i) {
        CColoration* coloration = collection.ItemAt(i);
        if (!coloration)
            continue;
        // The new entry is made from the coloration's extension, then its items are replaced by
        // those held in the coloration's items, so the item list follows the coloration itself.
        if (CColorationEXT* extended = target.NewItem(coloration->GetDataEXT()))
            UpdateColorationEXTFromColoration(*extended, *coloration);
    }
}
