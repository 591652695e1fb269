/*
 * Keeps three popups in step with the selected filter. A selection message picks the matching
 * entry and announces it without writing to the filter. A choice ends in NotifyMenuMessage, which
 * saves an undo state on the owning separation set where one is due, writes the filter and then
 * announces the position, in that order. Entry positions are not filter values: in the separation
 * and channel popups position 0 is none and 1 a separator, so numbers start at position 2.
 */
#include "SepFilterPopupPanes.h"

#include "CSepFilterChannel.h"
#include "CSepFilterSeparation.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "SepFilterValues.h"

#include "ButtonPaneSupport.h"
#include "UPopupMenu.h"
#include "qelADMList.h"

#include <algorithm>
#include <cstring>

namespace {

// A user's choice goes to NotifyMenuMessage with the active entry's
// position; other notifiers are passed over.
void notifyChoice(PopupPane& pane, IADMNotifier notifier)
{
    if (!buttonpane::IsUserChange(notifier) || !pane.GetItemRef())
        return;
    qelADMList* list = pane.Suite().GetList(pane.GetItemRef());
    qelADMEntry* entry = list ? list->GetActiveEntry() : nullptr;
    // Without an active entry nothing is sent, so NotifyMenuMessage does not have to deal with a
    // missing position.
    if (entry)
        pane.NotifyMenuMessage(int(entry->GetIndex()));
}

// 18200: the entry at the position `data` points to (int32_t) is selected
// and applied as the user's choice.
void chooseEntry(PopupPane& pane, void* data)
{
    if (!data || !pane.GetItemRef())
        return;
    const int32_t position = *static_cast<const int32_t*>(data);
    // NotifyMenuMessage does not move the menu itself, so the entry has to be selected here for
    // the popup to show what is applied.
    SelectItemPopup(pane.Suite(), pane.GetItemRef(), position);
    pane.NotifyMenuMessage(position);
}

} // namespace

// ---- the mode popup ----

SepFilterModePopupPane::SepFilterModePopupPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : PopupPane(suite, item, 0, userData)
{
    FillMenu();
    ChangeMessage(int(AnnounceMessage()), kMsgMode);
    if (item)
        suite.Enable(item, false);
}

void SepFilterModePopupPane::FillMenu()
{
    if (!GetItemRef())
        return;
    EmptyPopup(Suite(), GetItemRef());
    for (int m = 0; m < kModes; ++m)
        AddStrResItemPopup(Suite(), GetItemRef(), kFirstString + m, m);
}

void SepFilterModePopupPane::Notify(IADMNotifier notifier)
{
    notifyChoice(*this, notifier);
}

void SepFilterModePopupPane::NotifyMenuMessage(int position)
{
    if (_filter) {
        // The choice is a step of its own even when the mode stays.
        if (CSeparation* owner = sepfiltervalues::OwnerOf(_filter))
            owner->SaveState(1);
        // Has to follow SaveState, so that the saved state still holds the old mode.
        _filter->SetMode(position);
    }
    int32_t chosen = position;
    Announce(kMsgMode, &chosen);
}

void SepFilterModePopupPane::ListenToMessage(int32_t message, void* data)
{
    if (message != kMsgFilterSelected) {
        PopupPane::ListenToMessage(message, data);
        return;
    }
    _filter = static_cast<CSeparationFilter*>(data);
    if (!GetItemRef())
        return;
    // A filter of whatever kind will do here, as the mode is read through CSeparationFilter
    // itself; only none disables the popup.
    if (!_filter) {
        Suite().Enable(GetItemRef(), false);
        return;
    }
    int32_t mode = _filter->GetMode();
    SelectItemPopup(Suite(), GetItemRef(), mode);
    Suite().Enable(GetItemRef(), true);
    Announce(kMsgSetValue, &mode);
}

// ---- the separation popup ----

SepFilterSeparationPopupPane::SepFilterSeparationPopupPane(qelADMItemSuite& suite, IADMItem item, CSeparation* set,
                                                           void* userData)
    : PopupPane(suite, item, 0, userData), _set(set)
{
    ChangeMessage(int(AnnounceMessage()), kMsgSeparation);
    if (item)
        suite.Enable(item, false);
}

int16_t SepFilterSeparationPopupPane::SaveState(unsigned char clearRedo)
{
    return sepfiltervalues::SaveState(_set, clearRedo);
}

int16_t SepFilterSeparationPopupPane::RemoveState()
{
    return sepfiltervalues::RemoveState(_set);
}

void SepFilterSeparationPopupPane::EmptyRedo()
{
    sepfiltervalues::EmptyRedo(_set);
}

void SepFilterSeparationPopupPane::FillMenu(CSeparationItem* own)
{
    IADMItem item = GetItemRef();
    if (!item)
        return;
    EmptyPopup(Suite(), item);
    AddStrResItemPopup(Suite(), item, kNoneString, 0);
    if (!_set)
        return;
    AddSeparatorPopup(Suite(), item, 1);
    qelADMList* list = Suite().GetList(item);
    bool reachedOwn = false;
    const int count = _set->CountItems();
    for (int i = 0; i < count; ++i) {
        CSeparationItem* separation = _set->GetSeparationItem(i);
        if (!separation)
            continue;
        char name[257] = {};
        separation->GetName(name, 256);
        const int at = AddItemPopup(Suite(), item, name, i + 2);
        // Once set, the flag stays set for the rest of the loop. With four separations and the
        // third as own, positions 2 and 3 are enabled and positions 4 and 5 disabled. When own is
        // not in the set, all of them stay enabled.
        reachedOwn = reachedOwn || separation == own;
        qelADMEntry* entry = list ? list->IndexEntry(at) : nullptr;
        if (entry)
            entry->Enable(!reachedOwn);
    }
}

void SepFilterSeparationPopupPane::Notify(IADMNotifier notifier)
{
    notifyChoice(*this, notifier);
}

void SepFilterSeparationPopupPane::NotifyMenuMessage(int position)
{
    // _filter holds the selected filter whatever its kind, so the class has to be checked again
    // before the cast. For another kind the choice is still announced, but nothing is written.
    if (_filter && _filter->GetClassID() == QelFourCC("sSep")) {
        auto* filter = static_cast<CSepFilterSeparation*>(_filter);
        // Positions 0 and 1 (none and the separator) both give -1; position 2 gives separation 0
        // and position 5 gives separation 3.
        const int32_t number = position <= 1 ? -1 : position - 2;
        if (number != filter->GetSeparationNo())
            SaveState(1);
        filter->SetSeparationNo(number);
    }
    int32_t chosen = position;
    Announce(kMsgSeparation, &chosen);
}

void SepFilterSeparationPopupPane::ListenToMessage(int32_t message, void* data)
{
    if (message == kMsgChoose) {
        chooseEntry(*this, data);
        return;
    }
    if (message != kMsgFilterSelected) {
        PopupPane::ListenToMessage(message, data);
        return;
    }
    _filter = static_cast<CSeparationFilter*>(data);
    if (!GetItemRef())
        return;
    if (!_filter || _filter->GetClassID() != QelFourCC("sSep")) {
        Suite().Enable(GetItemRef(), false);
        return;
    }
    auto* filter = static_cast<CSepFilterSeparation*>(_filter);
    // The menu is rebuilt on each selection because the disabled entries depend on which
    // separation item owns the filter; GetSuper supplies that item. It must come before
    // SelectItemPopup, since filling empties the menu.
    FillMenu(reinterpret_cast<CSeparationItem*>(filter->GetSuper()));
    int32_t number = filter->GetSeparationNo();
    SelectItemPopup(Suite(), GetItemRef(), number == -1 ? 0 : number + 2);
    Suite().Enable(GetItemRef(), true);
    Announce(kMsgSetValue, &number);
}

// ---- the channel popup ----

SepFilterChannelPopupPane::SepFilterChannelPopupPane(qelADMItemSuite& suite, IADMItem item,
                                                     const std::vector<TChannelInfo>* channels, int64_t excluded,
                                                     void* userData)
    : PopupChannelsPane(suite, item, channels, userData), _excluded(excluded)
{
    ChangeMessage(int(AnnounceMessage()), kMsgChannel);
    if (!item)
        return;
    // Both entries go in at position 0, the separator first, so none ends up at 0, the separator
    // at 1 and the channels from 2 on. Swapping the two calls would break the position arithmetic
    // in NotifyMenuMessage and ListenToMessage.
    AddSeparatorPopup(suite, item, 0);
    AddStrResItemPopup(suite, item, kNoneString, 0);
    SelectItemPopup(suite, item, 0);
    suite.Enable(item, false);
}

int16_t SepFilterChannelPopupPane::SaveState(unsigned char clearRedo)
{
    return sepfiltervalues::SaveState(_undo, clearRedo);
}

int16_t SepFilterChannelPopupPane::RemoveState()
{
    return sepfiltervalues::RemoveState(_undo);
}

void SepFilterChannelPopupPane::EmptyRedo()
{
    sepfiltervalues::EmptyRedo(_undo);
}

void SepFilterChannelPopupPane::NotifyMenuMessage(int position)
{
    // Choosing none leaves the name empty and the number at -1; both are then written, so the old
    // channel name does not linger in the filter.
    if (_filter && _filter->GetClassID() == QelFourCC("sChn")) {
        auto* filter = static_cast<CSepFilterChannel*>(_filter);
        unsigned char name[256] = {};
        int32_t channel = -1;
        if (position != 0) {
            qelADMList* list = GetItemRef() ? Suite().GetList(GetItemRef()) : nullptr;
            qelADMEntry* entry = list ? list->IndexEntry(position) : nullptr;
            if (entry) {
                // The list gives its texts marked as UTF-8; the filter
                // holds the channel's name as the document gave it.
                char text[260] = {};
                entry->GetText(text, sizeof text);
                const char* bytes = std::strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3 : text;
                // The name is a Pascal string whose first byte is the length, hence the cap at
                // 255. The 260-byte buffer has room for the three marker bytes, 255 bytes of name
                // and the terminator.
                const size_t length = strnlen(bytes, 255);
                name[0] = static_cast<unsigned char>(length);
                std::memcpy(name + 1, bytes, length);
            }
            // With channel 2 excluded, position 3 gives channel 1, while position 4 gives 2 and is
            // moved on to 3.
            channel = position - 2;
            // The excluded channel has no entry: those after it sit one earlier.
            if (_excluded >= 0 && channel >= _excluded)
                ++channel;
        }
        // Number and name are both compared, so a channel that kept its number but changed its
        // name still counts as a change. The comparison takes in the length byte: a three-byte
        // name compares four bytes, and names of different length differ at once.
        unsigned char held[256] = {};
        filter->GetChannelName(held);
        if (channel != filter->GetChannelNo() || std::memcmp(held, name, size_t(name[0]) + 1) != 0)
            SaveState(1);
        filter->SetChannelNo(channel);
        filter->SetChannelName(name);
    }
    int32_t chosen = position;
    Announce(kMsgChannel, &chosen);
}

void SepFilterChannelPopupPane::ListenToMessage(int32_t message, void* data)
{
    if (message == kMsgChoose) {
        chooseEntry(*this, data);
        return;
    }
    if (message != kMsgFilterSelected) {
        PopupChannelsPane::ListenToMessage(message, data);
        return;
    }
    // The undo target is looked up once per selection and before the kind is checked, so
    // SaveState, RemoveState and EmptyRedo refer to the owner of the current filter and not to
    // that of the previous one.
    _undo = nullptr;
    _filter = static_cast<CSeparationFilter*>(data);
    if (_filter)
        _undo = sepfiltervalues::OwnerOf(_filter);
    if (!GetItemRef())
        return;
    if (!_filter || _filter->GetClassID() != QelFourCC("sChn")) {
        Suite().Enable(GetItemRef(), false);
        return;
    }
    const int32_t n = static_cast<CSepFilterChannel*>(_filter)->GetChannelNo();
    int32_t value = n;
    int entry = 0;
    if (n != -1) {
        // The reverse of the step in NotifyMenuMessage: with channel 2 excluded, channel 3 becomes
        // 2 and is found at position 4, while channel 1 stays 1 at position 3.
        if (_excluded >= 0 && n >= _excluded)
            value = n - 1;
        entry = value + 2;
    }
    SelectItemPopup(Suite(), GetItemRef(), entry);
    Suite().Enable(GetItemRef(), true);
    Announce(kMsgSetValue, &value);
}
