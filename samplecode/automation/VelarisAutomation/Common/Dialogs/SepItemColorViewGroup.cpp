/*
 * Assembles the editor block of the selected item and carries out its reset. The five panes are
 * subscribed to the group, while a selection message leaves the group its own binding. MenuChoice
 * resets the item of that binding and announces 16115, on which the tolerance and plain-ink panes
 * read the item again.
 */
#include "SepItemColorViewGroup.h"

#include "NMSeparation.h"
#include "NMSeparationItem.h"
#include "SeparationPreviewGroups.h"

SepItemColorViewGroup::SepItemColorViewGroup(qelADMItemSuite& items, const TSepItemColorViewItems& ids)
    : SepFilterViewGroup(items, ids.frame)
{
    _slider = Own(std::make_unique<SepItemSliderTolerancePane>(items, ids.slider));
    _text = Own(std::make_unique<SepItemETextTolerancePane>(items, ids.editText));
    _colour = Own(std::make_unique<SepItemColorProfilePane>(items, ids.colour));
    _group = Own(std::make_unique<SepItemGroupPopupPane>(items, ids.group));
    _plain = Own(std::make_unique<SepItemPlainInkPane>(items, ids.plainInk));
    for (IADMItem label : {ids.label1, ids.label2, ids.label3})
        Label(label);
    for (ItemPane* pane : Panes())
        AddListener(pane);
    _slider->AddListener(_text);
    _text->AddListener(_slider);
}

void SepItemColorViewGroup::ListenToMessage(int32_t message, void* data)
{
    // The message ends here: the group only notes the item and its separation for a later reset.
    if (message == kMsgSelected) {
        _bound.Bind(data);
        return;
    }
    SepFilterViewGroup::ListenToMessage(message, data);
}

bool SepItemColorViewGroup::MenuChoice(int32_t)
{
    // With no item bound the choice is refused before an undo state is taken.
    if (!_bound.item)
        return false;
    // Saved before both writes, so that one undo brings back the old tolerance and plain-ink state
    // together.
    _bound.SaveState(true);
    _bound.item->SetTolerance(255);
    _bound.item->SetPainInk(false);
    Announce(kMsgChanged, _bound.separation);
    return true;
}

std::unique_ptr<SeparationEditGroup> MakeMaskEditGroup(qelADMItemSuite& items, BaseADMDialog* dialog,
                                                       int groupID, const int (&ids)[7],
                                                       const TMaskEditPanes& panes)
{
    // The separation plug-in's fifth pane (its filter list) has no mask form.
    ItemPane* const members[SeparationEditGroup::kMembers] = {
        panes.profile, panes.value, panes.grey, panes.parameters, nullptr, panes.list, panes.tabs};
    return std::make_unique<SeparationEditGroup>(items, dialog, groupID, ids, members);
}
