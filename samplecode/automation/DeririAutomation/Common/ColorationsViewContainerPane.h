#pragma once

// The list of the document's colorations in the main dialog (and the list
// of one coloration's items, which works the same way): a view container
// over the marked colorations. Message 17114 with a 32-bit index makes the
// coloration at that index current: the list scrolls it into view and
// announces 17116 with the coloration (none for an index outside the list).

#include "ViewContainerPaneDD.h"

#include <cstdint>

class NColoration;

class ColorationsViewContainerPane : public ViewContainerPaneDD {
public:
    static constexpr int32_t kMsgSelectColoration = 17114;
    static constexpr int32_t kMsgCurrentColoration = 17116;

    using ViewContainerPaneDD::ViewContainerPaneDD;

    void ListenToMessage(int32_t message, void* data) override;
    // The coloration at the index of the list, or none.
    NColoration* ColorationAt(int index);
};
