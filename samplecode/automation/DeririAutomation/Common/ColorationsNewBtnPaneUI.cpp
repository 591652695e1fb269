#include "ColorationsNewBtnPaneUI.h"

#include "ColorationsPanelMessages.h"
#include "ColorationsPanelParams.h"

#include "NColoration.h"
#include "NColorations.h"
#include "UPopupMenu.h"


namespace msg = colorationspanels;

namespace {

constexpr uint16_t kKeyBackspace = 8, kKeyDelete = 127;

// The menu in index order: string id (0 a separator), key text, modifiers.
struct TEntry {
    int stringID;
    const char* key;
    int modifiers;
};
constexpr TEntry kMenu[ColorationsNewBtnPane::kEntryCount] = {
    {16020, "N", msg::kModCommand}, {16021, "D", msg::kModCommand}, {16022, "Del", 0}, {0, nullptr, 0},
    {16023, nullptr, 0},            {0, nullptr, 0},                {16024, "I", msg::kModCommand},
    {0, nullptr, 0},                {16025, nullptr, 0},            {0, nullptr, 0},
    {16026, nullptr, 0},            {16027, nullptr, 0},            {16036, nullptr, 0},
    {16028, nullptr, 0},            {16037, nullptr, 0},
};

} // namespace

ColorationsNewBtnPane::ColorationsNewBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID, int pressedID,
                                             int disabledID, void* userData)
    : PictureMenuButtonPane(suite, item, normalID, pressedID, disabledID, userData, true, false),
      CCommander(ItemPane::MemoryController())
{
    FillMenu();
}

ColorationsNewBtnPane::~ColorationsNewBtnPane() = default;

void ColorationsNewBtnPane::FillMenu()
{
    if (!GetItemRef())
        return;
    qelADMItemSuite& items = Suite();
    EmptyPopup(items, GetItemRef());
    for (const TEntry& entry : kMenu) {
        if (entry.stringID == 0)
            AddSeparatorPopup(items, GetItemRef(), -1);
        else if (entry.key)
            AddStrResItemPopup(items, GetItemRef(), entry.stringID, -1, entry.key, entry.modifiers);
        else
            AddStrResItemPopup(items, GetItemRef(), entry.stringID, -1);
    }
    items.Enable(GetItemRef(), true);
}

void ColorationsNewBtnPane::_enableEntry(int index, bool on)
{
    EnableMenuEntry(*this, index, on);
}

bool ColorationsNewBtnPane::EntryEnabled(int index)
{
    return MenuEntryEnabled(*this, index);
}

void ColorationsNewBtnPane::UpdateActivation()
{
    if (_current) {
        bool locked = false;
        _current->AttributeForKey("LockEdit", &locked);
        _enableEntry(msg::kCommandDuplicate, true);
        _enableEntry(msg::kCommandDelete, _count >= 2 || !locked);
        _enableEntry(msg::kCommandHueSaturation, !locked && _count < 2);
    } else {
        for (int index : {msg::kCommandDuplicate, msg::kCommandDelete, msg::kCommandHueSaturation})
            _enableEntry(index, false);
    }
    _enableEntry(msg::kCommandInformation, _count < 2);
    const bool any = _colorations && _colorations->Size(-1) != 0;
    for (int index : {msg::kCommandSort, 11, 12, 13, 14})
        _enableEntry(index, any);
}

void ColorationsNewBtnPane::_send(int32_t index)
{
    BroadcastMessage(msg::kMsgColorationCommand, &index);
}

void ColorationsNewBtnPane::NotifyMenuMessage(int index)
{
    // The list may answer with messages the button needs: it keeps listening.
    _send(index);
}

void ColorationsNewBtnPane::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case msg::kMsgCurrentColoration: {
        auto* coloration = static_cast<NColoration*>(data);
        if (coloration == _current)
            return;
        if (!_current)
            ++_count;
        else if (!coloration)
            --_count;
        _current = coloration;
        break;
    }
    case msg::kMsgSelectionCount:
        if (data)
            _count += *static_cast<int32_t*>(data);
        break;
    case msg::kMsgColorationsShown:
    case msg::kMsgColorationsAdded:
        _colorations = static_cast<NColorations*>(data);
        break;
    case msg::kMsgColorationsDeleted:
        _colorations = static_cast<NColorations*>(data);
        _current = nullptr;
        _count = 0;
        break;
    case msg::kMsgColorationOptions:
        break;
    default:
        PictureMenuButtonPane::ListenToMessage(message, data);
        return;
    }
    UpdateActivation();
}

bool ColorationsNewBtnPane::ObeyCommand(int32_t command, void*)
{
    const uint16_t key = CommandKey(command);
    const bool commandKey = (CommandModifiers(command) & msg::kModCommand) != 0;
    int32_t index = -1;
    if (key == kKeyBackspace || key == kKeyDelete)
        index = msg::kCommandDelete;
    else if (commandKey && (key == 'D' || key == 'd'))
        index = msg::kCommandDuplicate;
    else if (commandKey && (key == 'I' || key == 'i'))
        index = msg::kCommandInformation;
    else if (commandKey && (key == 'N' || key == 'n'))
        index = msg::kCommandNew;
    if (index < 0)
        return false;
    _send(index);
    return true;
}
