/*
 * Keeps two states in step: the check mark of the single menu entry and the "Active" attribute of
 * the current coloration's proofing. A user's choice runs from Notify to NotifyMenuMessage, which
 * flips both and announces the edit; messages reach ListenToMessage, which either replaces the
 * coloration pointer or changes the mark alone. The pointer is borrowed, so a sender has to
 * announce another coloration, or null, before the current one goes away.
 */
#include "ColorationsPreviewOptionsPaneUI.h"

#include "ButtonPaneSupport.h"
#include "ColorationsPanelMessages.h"
#include "UPopupMenu.h"

#include "NColoration.h"
#include "qelADMList.h"

namespace msg = colorationspanels;

ColorationsPreviewOptionsPane::ColorationsPreviewOptionsPane(qelADMItemSuite& suite, IADMItem item,
                                                             void* userData)
    : ArrowMenuButtonPane(suite, item, userData, true, true), CCommander(ItemPane::MemoryController())
{
    FillMenu();
}

ColorationsPreviewOptionsPane::~ColorationsPreviewOptionsPane() = default;

// Unlike the base, the item keeps whether it is enabled.
int ColorationsPreviewOptionsPane::Init()
{
    return 0;
}

void ColorationsPreviewOptionsPane::FillMenu()
{
    if (!GetItemRef())
        return;
    // Emptying first lets FillMenu run again without a second proofing entry.
    EmptyPopup(Suite(), GetItemRef());
    AddStrResItemPopup(Suite(), GetItemRef(), int(kStrProofEntry), 0, "Y", msg::kModCommand);
}

void ColorationsPreviewOptionsPane::Notify(IADMNotifier notifier)
{
    if (!buttonpane::IsUserChange(notifier))
        return;
    qelADMList* list = Suite().GetList(GetItemRef());
    qelADMEntry* entry = list ? list->GetActiveEntry() : nullptr;
    if (entry)
        NotifyMenuMessage(entry->GetIndex());
}

// A missing item, list or entry is passed over silently, so messages may arrive before the menu is
// filled.
void ColorationsPreviewOptionsPane::_check(int index, bool on)
{
    qelADMList* list = GetItemRef() ? Suite().GetList(GetItemRef()) : nullptr;
    if (qelADMEntry* entry = list ? list->IndexEntry(index) : nullptr)
        entry->Check(on);
}

bool ColorationsPreviewOptionsPane::EntryChecked(int index)
{
    qelADMList* list = GetItemRef() ? Suite().GetList(GetItemRef()) : nullptr;
    qelADMEntry* entry = list ? list->IndexEntry(index) : nullptr;
    return entry && entry->IsChecked();
}

void ColorationsPreviewOptionsPane::NotifyMenuItemCheck(int index)
{
    _check(index, true);
}

void ColorationsPreviewOptionsPane::NotifyMenuItemUncheck(int index)
{
    _check(index, false);
}

void ColorationsPreviewOptionsPane::NotifyMenuMessage(int index)
{
    // The stored attribute decides the direction, not the check mark, so one choice also brings a
    // stray mark back in step: with "Y" stored and the entry unchecked, the result is "N" and
    // still unchecked.
    if (_coloration) {
        bool active = false;
        _coloration->ProofingAddr()->AttributeForKey("Active", &active);
        if (active) {
            NotifyMenuItemUncheck(index);
            _coloration->ProofingAddr()->SetAttributeForKey("Active", "N");
        } else {
            NotifyMenuItemCheck(index);
            _coloration->ProofingAddr()->SetAttributeForKey("Active", "Y");
        }
    } else {
        NotifyMenuItemCheck(index);
    }
    Announce(msg::kMsgColorationEdited, _coloration);
}

void ColorationsPreviewOptionsPane::ListenToMessage(int32_t message, void* parameter)
{
    switch (message) {
    case msg::kMsgCurrentColoration:
    case msg::kMsgColorationEdited:
        // The cast is unchecked: senders of these two messages must pass an NColoration or null.
        _coloration = static_cast<NColoration*>(parameter);
        break;
    case msg::kMsgProofingOn:
        NotifyMenuItemCheck(0);
        break;
    case msg::kMsgProofingOff:
        NotifyMenuItemUncheck(0);
        break;
    default:
        break;
    }
    ItemPane::ListenToMessage(message, parameter);
}

bool ColorationsPreviewOptionsPane::ObeyCommand(int32_t, void*)
{
    return false;
}
