/*
 * Fills the mask and shadows menus from a channel list and carries choices between the menu and
 * the current panel. The base class does the shared work: a user's choice goes through
 * NotifyMenuMessage to Store and then to Announce, while a panel arriving by message goes through
 * StoredName and EntryOfStoredName to Choose. The two subclasses supply the fixed entries and the
 * panel's getters and setters. _channelOfEntry runs parallel to the menu, so its index is an
 * entry's position; code that adds entries must keep the two in step.
 */
#include "LumetraChannelPopupPanes.h"

#include "CLumetraPanel.h"
#include "LumetraMessages.h"
#include "NString.h"
#include "UPopupMenu.h"
#include "qelADMList.h"

#include <cstring>

namespace {

constexpr char kBOM[] = "\xEF\xBB\xBF";

std::string withoutBOM(std::string text)
{
    // A text shorter than three bytes compares unequal here, so an empty text passes through
    // unchanged.
    if (text.compare(0, 3, kBOM) == 0)
        text.erase(0, 3);
    return text;
}

std::string entryText(qelADMItemSuite& items, IADMItem item, int position)
{
    qelADMList* list = item ? items.GetList(item) : nullptr;
    qelADMEntry* entry = list ? list->IndexEntry(position) : nullptr;
    if (!entry)
        return {};
    // The zeroed buffer is one byte longer than the 256 given to GetText, so the text stays
    // terminated even when all 256 are written.
    char buffer[257] = {};
    entry->GetText(buffer, 256);
    return withoutBOM(buffer);
}

} // namespace

LumetraChannelPopupPane::LumetraChannelPopupPane(qelADMItemSuite& suite, IADMItem item, int32_t menuMessage,
                                                 void* userData)
    : PopupPane(suite, item, -1, userData), _message(menuMessage)
{
    ChangeMessage(int(kMsgSelectAndAnnounce), menuMessage);
}

int32_t LumetraChannelPopupPane::ChannelOfEntry(int position) const
{
    // The sign is tested before the cast, since a negative position cast to size_t would become a
    // huge index.
    return position >= 0 && size_t(position) < _channelOfEntry.size() ? _channelOfEntry[size_t(position)] : -1;
}

void LumetraChannelPopupPane::AddChannels(const std::vector<TChannelInfo>& channels, int first)
{
    // Fills the places of the fixed entries and separators with -1 and drops an earlier fill. With
    // first = 2 and options on channels 3 and 4 only, the table becomes -1, -1, 3, 4.
    _channelOfEntry.assign(size_t(first), -1);
    for (size_t i = 0; i < channels.size(); ++i) {
        if (!channels[i].hasOptions)
            continue;
        // The length is bounded because a name that fills its field may have no terminating zero.
        const std::string name(channels[i].name, strnlen(channels[i].name, 256));
        AddItemPopup(Suite(), GetItemRef(), name.c_str(), -1);
        _channelOfEntry.push_back(int32_t(i));
    }
}

int LumetraChannelPopupPane::EntryOfName(const std::string& name) const
{
    const std::string wanted = withoutBOM(name);
    if (wanted.empty())
        return -1;
    // Entries that are no channel are passed over, so a channel name cannot match a fixed entry's
    // text. Of two channels with the same name the first is found.
    for (size_t i = 0; i < _channelOfEntry.size(); ++i)
        if (_channelOfEntry[i] >= 0 && entryText(Suite(), GetItemRef(), int(i)) == wanted)
            return int(i);
    return -1;
}

void LumetraChannelPopupPane::Choose(int position)
{
    if (!GetItemRef())
        return;
    SelectItemPopup(Suite(), GetItemRef(), position);
    Suite().Enable(GetItemRef(), true);
}

void LumetraChannelPopupPane::NotifyMenuMessage(int position)
{
    if (!_panel)
        return;
    std::string name;
    int16_t number = -1;
    if (!FixedEntry(position, name, number)) {
        const int32_t channel = ChannelOfEntry(position);
        if (channel < 0)
            return; // a separator, or past the menu
        name = NString(entryText(Suite(), GetItemRef(), position), NString::kEncodingUTF8).DataBOM();
        number = int16_t(channel);
    }
    // The panel is updated before the broadcast, so a listener that reads it back finds the new
    // choice. The broadcast pointer is into a local string and ends with this call.
    Store(name, number);
    Announce(_message, name.data());
}

void LumetraChannelPopupPane::ListenToMessage(int32_t message, void* data)
{
    if (message != lumetramsg::kCurrentPanel) {
        PopupPane::ListenToMessage(message, data);
        return;
    }
    // A null panel is kept too: later menu choices then store and announce nothing.
    _panel = static_cast<CLumetraPanel*>(data);
    if (!_panel)
        return;
    Choose(EntryOfStoredName(StoredName()));
}

// ---- mask ----

LumetraMaskPopupPane::LumetraMaskPopupPane(qelADMItemSuite& suite, IADMItem item,
                                           const std::vector<TChannelInfo>& channels, void* userData)
    : LumetraChannelPopupPane(suite, item, kMsgMask, userData)
{
    // The menu is filled here and not in the base constructor, where FillMenu is still pure
    // virtual. FillMenu ends by enabling the item, so the disabling has to follow it.
    FillMenu(channels);
    if (item)
        suite.Enable(item, false);
}

void LumetraMaskPopupPane::FillMenu(const std::vector<TChannelInfo>& channels)
{
    IADMItem item = GetItemRef();
    if (!item)
        return;
    EmptyPopup(Suite(), item);
    AddStrResItemPopup(Suite(), item, int(kStrNone), 0);
    bool anyChannel = false;
    for (const TChannelInfo& c : channels)
        anyChannel = anyChannel || c.hasOptions;
    if (anyChannel)
        AddSeparatorPopup(Suite(), item, 1);
    // The second argument must equal the number of entries already added: the fixed one, plus the
    // separator if there is one.
    AddChannels(channels, anyChannel ? 2 : 1);
    if (qelADMList* list = Suite().GetList(item))
        if (qelADMEntry* active = list->GetActiveEntry())
            active->Select(false);
    Suite().Enable(item, true);
}

bool LumetraMaskPopupPane::FixedEntry(int position, std::string& name, int16_t& number) const
{
    if (position != 0)
        return false;
    name.clear();
    number = -1;
    return true;
}

void LumetraMaskPopupPane::Store(const std::string& name, int16_t number)
{
    _panel->SetMask(name.c_str());
    _panel->SetMaskNo(number);
}

std::string LumetraMaskPopupPane::StoredName() const
{
    char buffer[257] = {};
    _panel->GetMask(buffer, 256);
    return buffer;
}

int LumetraMaskPopupPane::EntryOfStoredName(const std::string& name) const
{
    const int entry = EntryOfName(name);
    return entry < 0 ? 0 : entry;
}

// ---- shadows ----

LumetraShadowsPopupPane::LumetraShadowsPopupPane(qelADMItemSuite& suite, IADMItem item,
                                                 const std::vector<TChannelInfo>& channels, void* userData)
    : LumetraChannelPopupPane(suite, item, kMsgShadows, userData)
{
    FillMenu(channels);
    if (item)
        suite.Enable(item, false);
}

void LumetraShadowsPopupPane::FillMenu(const std::vector<TChannelInfo>& channels)
{
    IADMItem item = GetItemRef();
    if (!item)
        return;
    EmptyPopup(Suite(), item);
    AddStrResItemPopup(Suite(), item, int(kStrNone), 0);
    AddSeparatorPopup(Suite(), item, 1);
    AddStrResItemPopup(Suite(), item, int(kStrImage), 2);
    bool anyChannel = false;
    for (const TChannelInfo& c : channels)
        anyChannel = anyChannel || c.hasOptions;
    if (anyChannel)
        AddSeparatorPopup(Suite(), item, 3);
    AddChannels(channels, anyChannel ? 4 : 3);
    if (qelADMList* list = Suite().GetList(item))
        if (qelADMEntry* active = list->GetActiveEntry())
            active->Select(false);
    Suite().Enable(item, true);
}

bool LumetraShadowsPopupPane::FixedEntry(int position, std::string& name, int16_t& number) const
{
    if (position == 0) {
        name = kNone;
        number = -2;
        return true;
    }
    // Positions 1 and 3 are no fixed entries; where they are separators, the table holds -1 for
    // them and the choice is ignored.
    if (position == 2) {
        name = kImage;
        number = -1;
        return true;
    }
    return false;
}

void LumetraShadowsPopupPane::Store(const std::string& name, int16_t number)
{
    _panel->SetShadows(name.c_str());
    _panel->SetShadowsNo(number);
}

std::string LumetraShadowsPopupPane::StoredName() const
{
    char buffer[257] = {};
    _panel->GetShadows(buffer, 256);
    return buffer;
}

int LumetraShadowsPopupPane::EntryOfStoredName(const std::string& name) const
{
    // The fixed names are tested before the channels, so a channel that bears one of them shows
    // the fixed entry.
    if (withoutBOM(name) == kNone)
        return 0;
    if (withoutBOM(name) == kImage)
        return 2;
    const int entry = EntryOfName(name);
    return entry < 0 ? 0 : entry;
}
