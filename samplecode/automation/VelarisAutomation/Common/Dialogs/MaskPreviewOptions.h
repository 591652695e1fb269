#pragma once

// The mask dialog's forms of the separation plug-in's preview options menu
// and options tab.
//
// kMaskPreviewMenu: texts 16010 to 16014 with separators at 1 and 5; what
// each announces and gives the preview (all = channels 0 to 56):
//
// | entry | message | layer map                           | profile    |
// |-------|---------|-------------------------------------|------------|
// | 0     | 16125   | composite, transparency, alpha all  | the pane's |
// | 2..4  | 16128..16130 | composite all                  | empty      |
// | 6     | 16132   | unchanged (the toggle; also Command-Y)           |
//
// The separation preview starts at entry 2 without a stored entry.
//
// MaskOptionsTabPane: the options tab over the mask list instead of the
// filter list: one tab block (the item editor's); on 16113 with an item it
// shows that block at the current tab, without one the empty block at tab
// 0; every other message goes to the tab pane.

#include "SeparationPreviewGroups.h"

extern const TPreviewOptionsMenu kMaskPreviewMenu;

class MaskOptionsTabPane : public SepOptionsTabPane {
public:
    static constexpr int32_t kMsgSelected = 16113;

    MaskOptionsTabPane(qelADMItemSuite& suite, IADMItem tabItem, IADMItem menuItem, const TTabData& block,
                       long normalID, long pressedID, long disabledID, bool hideIfEmpty);

    void ListenToMessage(int32_t message, void* data) override;
};
