#include "UColorationMessages.h"

#include "CPILayerFilterCTNR.h"

void UColorationMessages::DirtyFollowing(CPILayerFilter* f)
{
    if (!f)
        return;
    // Only a filter container adds a filter and records itself in it.
    if (auto* container = static_cast<CPILayerFilterCTNR*>(f->GetFilterContainer()))
        container->DirtyNextFilter(1, f, nullptr);
}
