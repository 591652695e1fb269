/*
 * Connects a list of colorations to the dialog's messages. The constructor gives the frame's
 * selection messages this pane's numbers; an incoming kMsgSelectColoration is resolved to a
 * coloration, brought into view and passed on as kMsgCurrentColoration. Other messages go to the
 * base class.
 */
#include "ColorationsViewContainerPane.h"

#include "NColorationsMarked.h"

namespace {
constexpr int32_t kSelected = 18201, kDeselected = 18202;
} // namespace

ColorationsViewContainerPane::ColorationsViewContainerPane(
    qelADMItemSuite& suite, IADMItem item, CMemoryController* controller, CContainerMarked* container,
    CLayout* layout, CLayoutFillData* fill, double width, double height, double resolution,
    qelTypes::TChannelMap* channelMap, std::vector<TChannelInfo>* channels, void* userData)
    : ViewContainerPaneDD(suite, item, controller, container, layout, fill, userData), _width(width),
      _height(height), _resolution(resolution), _channelMap(channelMap), _channels(channels)
{
    ChangeMessage(kSelected, kMsgRowSelected);
    ChangeMessage(kDeselected, kMsgSelectionCleared);
}

NColoration* ColorationsViewContainerPane::ColorationAt(int index)
{
    // The cast also yields null for a missing container, so the caller gets null instead of a
    // failed access.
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
    // Sent even when the index has no coloration; listeners must accept a null pointer.
    BroadcastMessage(kMsgCurrentColoration, coloration);
}
