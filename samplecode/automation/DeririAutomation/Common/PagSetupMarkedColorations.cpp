/*
 * Wraps each coloration in a marked view whose items drawn by method 1 carry a bit, and switches
 * two document filters off and on again. Containers hands out plain pointers to the views that
 * Make put into `marked`, so `marked` has to outlive their use. ShowFilters relies on the `wasOn`
 * that HideFilters filled.
 */
#include "PagSetupMarkedColorations.h"

#include "CPILayerFilterCTNR.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorationMarked.h"
#include "NColorations.h"
#include "NString.h"

namespace UPagSetupMarkedColorations {

void Make(NColorations& colorations, TMarked& marked)
{
    for (int c = 0; c < colorations.Size(); ++c) {
        NColoration* coloration = colorations.GetAt(unsigned(c));
        if (!coloration) {
            // The null keeps the places in step: with `marked` empty at the start, marked[3] still
            // belongs to coloration 3.
            marked.push_back(nullptr);
            continue;
        }
        auto view = std::make_unique<NColorationMarked>(coloration);
        for (int i = 0; i < coloration->Size(); ++i) {
            // A new string for each item, so an item without the attribute is not judged by the
            // method of the one before.
            NString method;
            NColorationItem* item = coloration->GetAt(unsigned(i));
            if (item)
                item->AttributeForKey("Method", method);
            if (item && NColorationItem::MethodFromString(method.Data()) == 1)
                view->MarkItemBit(i, 0x10);
            else
                view->UnmarkItemBit(i, 0x10);
        }
        marked.push_back(std::move(view));
    }
}

void Containers(const TMarked& marked, CLayoutEnvelopItem::TContainer& containers)
{
    containers.clear();
    for (const auto& view : marked)
        containers.push_back(view.get());
}

void HideFilters(CPILayerFilterCTNR& filters, const int32_t (&indexes)[2], bool (&wasOn)[2])
{
    // Only true is written here, so `wasOn` has to come in as false, or ShowFilters would turn on
    // a filter that was off.
    for (int h = 0; h < 2; ++h)
        if (CPILayerFilter* filter = indexes[h] >= 0 ? filters.GetFilter(indexes[h]) : nullptr;
            filter && filter->IsEnable()) {
            wasOn[h] = true;
            filter->Enable(0);
        }
}

void ShowFilters(CPILayerFilterCTNR& filters, const int32_t (&indexes)[2], const bool (&wasOn)[2])
{
    for (int h = 0; h < 2; ++h)
        if (CPILayerFilter* filter = wasOn[h] ? filters.GetFilter(indexes[h]) : nullptr)
            filter->Enable(1);
}

} // namespace UPagSetupMarkedColorations
