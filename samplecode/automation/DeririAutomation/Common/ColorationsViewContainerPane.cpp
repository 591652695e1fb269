#include "ColorationsViewContainerPane.h"

#include "NColorationsMarked.h"

NColoration* ColorationsViewContainerPane::ColorationAt(int index)
{
    auto* colorations = dynamic_cast<NColorationsMarked*>(GetContainer());
    return colorations ? colorations->ColorationAt(index) : nullptr;
}

void ColorationsViewContainerPane::ListenToMessage(int32_t message, void* data)
{
    if (message != kMsgSelectColoration || !data) {
        ViewContainerPaneDD::ListenToMessage(message, data);
        return;
    }
    const int32_t index = *static_cast<int32_t*>(data);
    NColoration* coloration = ColorationAt(index);
    if (coloration && GetLayout())
        VisibleItem(index);
    BroadcastMessage(kMsgCurrentColoration, coloration);
}
