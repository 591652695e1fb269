/*
 * Supplies the mask dialog's table for the preview options menu and switches its options tab with
 * the list's selection. The table is plain data for TPreviewOptionsMenu; the pane adds only its
 * own answer to the selection message.
 */
#include "MaskPreviewOptions.h"

namespace {

using TEntry = TPreviewOptionsMenu::TEntry;
constexpr TEntry kEntries[] = {
    {16010, 16125, TPreviewOptionsMenu::kAll},       {0, 0, TPreviewOptionsMenu::kUnchanged},
    {16011, 16128, TPreviewOptionsMenu::kComposite}, {16012, 16129, TPreviewOptionsMenu::kComposite},
    {16013, 16130, TPreviewOptionsMenu::kComposite}, {0, 0, TPreviewOptionsMenu::kUnchanged},
    {16014, 16132, TPreviewOptionsMenu::kUnchanged}};

} // namespace

// The length follows the array, but 6 (the toggle) and 2 (the first start entry) are positions in
// it and must move when a row is inserted before them.
const TPreviewOptionsMenu kMaskPreviewMenu = {kEntries, int(sizeof kEntries / sizeof kEntries[0]), 6, 2};

MaskOptionsTabPane::MaskOptionsTabPane(qelADMItemSuite& suite, IADMItem tabItem, IADMItem menuItem,
                                       const TTabData& block, long normalID, long pressedID, long disabledID,
                                       bool hideIfEmpty)
    : SepOptionsTabPane(suite, tabItem, menuItem, &block, 1, normalID, pressedID, disabledID, hideIfEmpty)
{
}

void MaskOptionsTabPane::ListenToMessage(int32_t message, void* data)
{
    if (message != kMsgSelected) {
        Tabs()->ListenToMessage(message, data);
        return;
    }
    // The item serves only as a yes or no here and is not read.
    if (data)
        Tabs()->SetTabData(BlockData(0), Tabs()->GetTabIndex());
    else
        Tabs()->SetTabData(EmptyBlock(), 0);
}
