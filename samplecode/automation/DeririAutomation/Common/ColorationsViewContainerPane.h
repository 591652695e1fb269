#pragma once

// The list of the document's colorations in the main dialog (and the list
// of one coloration's items, which works the same way): a view container
// over the marked colorations. Message 17114 with a 32-bit index makes the
// coloration at that index current: the list scrolls it into view and
// announces 17116 with the coloration (none for an index outside the list).
//
// Made over one coloration's items with the document's size and channels,
// the list announces 17312 with the selected row's index (an unsigned
// 32-bit value) when a row is selected and 17313 when the selection is
// cleared.

#include "ViewContainerPaneDD.h"

#include "TChannelInfo.h"
#include "qelTypes.h"

#include <cstdint>
#include <vector>

class NColoration;

class ColorationsViewContainerPane : public ViewContainerPaneDD {
public:
    static constexpr int32_t kMsgSelectColoration = 17114;
    static constexpr int32_t kMsgCurrentColoration = 17116;

    static constexpr int32_t kMsgRowSelected = 17312;
    static constexpr int32_t kMsgSelectionCleared = 17313;

    using ViewContainerPaneDD::ViewContainerPaneDD;
    // The list of one coloration's items over the document (borrowed).
    ColorationsViewContainerPane(qelADMItemSuite& suite, IADMItem item, CMemoryController* controller,
                                 CContainerMarked* container, CLayout* layout, CLayoutFillData* fill,
                                 double width, double height, double resolution,
                                 qelTypes::TChannelMap* channelMap, std::vector<TChannelInfo>* channels,
                                 void* userData = nullptr);

    double DocumentWidth() const { return _width; }
    double DocumentHeight() const { return _height; }
    double DocumentResolution() const { return _resolution; }
    qelTypes::TChannelMap* ChannelMap() const { return _channelMap; }
    std::vector<TChannelInfo>* Channels() const { return _channels; }

    void ListenToMessage(int32_t message, void* data) override;
    // The coloration at the index of the list, or none.
    NColoration* ColorationAt(int index);

private:
    double _width = 0, _height = 0, _resolution = 0;
    qelTypes::TChannelMap* _channelMap = nullptr;
    std::vector<TChannelInfo>* _channels = nullptr;
};
