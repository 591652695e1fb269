#pragma once

// UColorationMessages: the numbered messages by which the colorations panes
// and dialogs tell the colour filters of a chain that the current coloration
// was replaced or changed, and switch filters on and off. The parameter of
// each message is given beside it.
//
// After a filter changed because of one of these messages, the filters after
// it in its container no longer hold output of the current input:
// DirtyFollowing marks them (Dirty(1, none) on those enabled as a whole).

#include <cstdint>

class CPILayerFilter;

class UColorationMessages {
public:
    UColorationMessages() = delete;

    // The coloration pointer itself: the current coloration.
    static constexpr int32_t kMsgColoration = 17116;
    // The coloration pointer: the coloration changed in place.
    static constexpr int32_t kMsgColorationChanged = 17119;
    // The coloration pointer: its items changed.
    static constexpr int32_t kMsgColorationItemsChanged = 17123;
    // The coloration list panes: the coloration shown changed.
    static constexpr int32_t kMsgColorationListChanged = 17318;
    static constexpr int32_t kMsgColorationListEdited = 17319;
    // A pointer to one byte: 1 switches the filter on, 0 off.
    static constexpr int32_t kMsgEnableFilter = 17320;
    // The coloration pointer: its proofing was switched on, off.
    static constexpr int32_t kMsgProofingOn = 17321;
    static constexpr int32_t kMsgProofingOff = 17322;

    // One of the four messages that say the current coloration changed.
    static bool IsColorationChange(int32_t message)
    {
        return message == kMsgColorationChanged || message == kMsgColorationItemsChanged ||
               message == kMsgColorationListChanged || message == kMsgColorationListEdited;
    }

    // Marks the filters after f in its container dirty; nothing when f is in
    // no container.
    static void DirtyFollowing(CPILayerFilter* f);
};
