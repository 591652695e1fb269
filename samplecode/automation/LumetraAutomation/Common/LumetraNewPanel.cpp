/*
 * Offers the panel menu with its keyboard shortcuts, and the dialog that names a new panel and
 * sets its mask and shadows. A menu choice and a shortcut both end in NotifyMenuMessage, which
 * announces the entry number and leaves the work to listeners. The button's _panelSelected flag
 * follows the current-panel messages and gates duplicate and delete. The dialog writes edits
 * straight to its panel, so panel and channels have to be set before its items are initialised.
 */
#include "LumetraNewPanel.h"

#include "CLumetraPanel.h"
#include "LumetraChannelPopupPanes.h"
#include "LumetraMessages.h"
#include "LumetraPreferenceKeys.h"
#include "NString.h"
#include "UDialogPlacement.h"
#include "UPopupMenu.h"
#include "qelADMList.h"
#include "qelADMTracker.h"

namespace {

constexpr uint16_t kModCommand = 0x40, kModOption = 0x80;
constexpr uint16_t kKeyBackspace = 8, kKeyDelete = 127;

} // namespace

// ---- the panel menu button ----

LumetraNewBtnPane::LumetraNewBtnPane(qelADMItemSuite& suite, IADMItem item, long normalID, long pressedID,
                                     long disabledID, bool saveAllowed, void* userData)
    : PictureMenuButtonPane(suite, item, normalID, pressedID, disabledID, userData),
      CCommander(ItemPane::MemoryController()), _saveAllowed(saveAllowed ? 1 : 0)
{
    // Called from a constructor, so this class's FillMenu runs even if a derived class overrides
    // it.
    FillMenu();
}

void LumetraNewBtnPane::FillMenu()
{
    IADMItem item = GetItemRef();
    if (!item)
        return;
    qelADMItemSuite& items = Suite();
    EmptyPopup(items, item);
    // The positions given here must match the Entry values, because the index is announced as it
    // is and also used to enable entries; the separator takes 3, so load is 4.
    AddStrResItemPopup(items, item, 16020, 0, "N", kModCommand);
    AddStrResItemPopup(items, item, 16021, 1, "D", kModCommand);
    AddStrResItemPopup(items, item, 16024, 2, "Del", 0);
    AddSeparatorPopup(items, item, 3);
    AddStrResItemPopup(items, item, 16022, 4);
    AddStrResItemPopup(items, item, 16023, 5);
    items.Enable(item, true); // the separator disabled the button
    // A fresh menu has no panel yet, so duplicate and delete start disabled until a current panel
    // is announced.
    _panelEntries(false);
    if (!_saveAllowed)
        _enableEntry(kSave, false);
}

void LumetraNewBtnPane::_enableEntry(int index, bool on)
{
    qelADMList* list = GetItemRef() ? Suite().GetList(GetItemRef()) : nullptr;
    if (qelADMEntry* entry = list ? list->IndexEntry(index) : nullptr)
        entry->Enable(on);
}

bool LumetraNewBtnPane::EntryEnabled(int index)
{
    qelADMList* list = GetItemRef() ? Suite().GetList(GetItemRef()) : nullptr;
    qelADMEntry* entry = list ? list->IndexEntry(index) : nullptr;
    return entry && !entry->IsSeparator() && entry->IsEnabled();
}

// Entries and flag change together: the menu obeys the entries, but ObeyCommand checks the flag.
void LumetraNewBtnPane::_panelEntries(bool on)
{
    _enableEntry(kDuplicate, on);
    _enableEntry(kDelete, on);
    _panelSelected = on ? 1 : 0;
}

void LumetraNewBtnPane::NotifyMenuMessage(int index)
{
    // Listeners get a pointer to this local, which is valid only until Announce returns.
    int32_t entry = index;
    Announce(kMsgPanelCommand, &entry);
}

void LumetraNewBtnPane::ListenToMessage(int32_t message, void* data)
{
    if (message == lumetramsg::kCurrentPanel)
        _panelEntries(data != nullptr);
    else if (message == kMsgPanelDeleting)
        _panelEntries(false);
    else
        PictureMenuButtonPane::ListenToMessage(message, data);
}

// Turns a key press into a menu entry. True means the key was used; false leaves it for others to
// handle.
bool LumetraNewBtnPane::ObeyCommand(int32_t command, void*)
{
    const uint16_t key = CommandKey(command), modifiers = CommandModifiers(command);
    const bool withCommand = (modifiers & kModCommand) != 0;
    const bool withOption = (modifiers & kModOption) != 0;
    int entry = -1;
    // Command is not needed here. With no panel selected the test fails, and even with Command the
    // switch below has no case for these keys, so the result is false.
    if ((key == kKeyBackspace || key == kKeyDelete) && !withOption && _panelSelected)
        entry = kDelete;
    else if (withCommand)
        switch (key) {
        case 'N':
        case 'n':
            entry = kNew;
            break;
        case 'D':
        case 'd':
            // Without a panel the entry stays -1 and Command-D is reported as not handled.
            entry = _panelSelected ? kDuplicate : -1;
            break;
        case 'L':
        case 'l':
            entry = kLoad;
            break;
        case 'S':
        case 's':
            entry = kSave;
            break;
        default:
            break;
        }
    if (entry < 0)
        return false;
    NotifyMenuMessage(entry);
    return true;
}

// ---- the new panel dialog ----

LumetraNewPanelDialog::LumetraNewPanelDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items)
    : LumetraADMDialog(dialogs, items)
{
}

// Defined here, where the popup pane types are complete, as the unique_ptr members need for
// deletion.
LumetraNewPanelDialog::~LumetraNewPanelDialog() = default;

int LumetraNewPanelDialog::Init()
{
    const int result = LumetraADMDialog::Init();
    LoadDialogPosition(Suite(), GetDialogRef(), kLumetraNewPanelPositionDLOGStr);
    return result;
}

void LumetraNewPanelDialog::InitItems()
{
    for (long label : {6L, 7L, 8L})
        if (wxControl* item = Item(label))
            _items.SetJustify(item, 2);
    Separator(9);
    if (panel)
        if (wxControl* name = Item(3)) {
            // One byte more than the 256 passed on, so the zeroed buffer leaves room for a closing
            // null.
            char text[257] = {};
            panel->GetName(text, 256);
            _items.SetText(name, NString(text).DataBOM(NString::kEncodingUTF8).c_str());
        }
    // Stands in when no channels were given; being static, it outlives this call and the panes
    // built from it.
    static const std::vector<TChannelInfo> kNone;
    const std::vector<TChannelInfo>& list = channels ? *channels : kNone;
    if (wxControl* item = Item(4)) {
        _mask = std::make_unique<LumetraMaskPopupPane>(_items, item, list);
        // The pane is handed the panel through the same message it would hear elsewhere, so it
        // starts on that panel's choice.
        _mask->ListenToMessage(lumetramsg::kCurrentPanel, panel);
    }
    if (wxControl* item = Item(5)) {
        _shadows = std::make_unique<LumetraShadowsPopupPane>(_items, item, list);
        _shadows->ListenToMessage(lumetramsg::kCurrentPanel, panel);
    }
    _focusName();
}

void LumetraNewPanelDialog::_focusName()
{
    FocusField(3);
}

void LumetraNewPanelDialog::Destroy()
{
    // The bounds are read while the dialog still exists, before the base class destroys it.
    SaveDialogBoundsRect(Suite(), GetDialogRef(), kLumetraNewPanelPositionDLOGStr);
    // The panes' items go with the dialog: the panes are released first.
    _mask.reset();
    _shadows.reset();
    LumetraADMDialog::Destroy();
}

void LumetraNewPanelDialog::Notify(qelADMNotifier* notifier)
{
    qelADMNotifierSuite2 n;
    // InitItems already set the focus; it is set again once the window is shown, and the notifier
    // still goes on to the base class.
    if (notifier && n.IsNotifierType(notifier, "ADM Show Window Notifier"))
        _focusName();
    LumetraADMDialog::Notify(notifier);
}

void LumetraNewPanelDialog::Changed(long id)
{
    // Only the name field is stored here; the two menus change the panel themselves.
    if (id != 3 || !panel)
        return;
    char text[257] = {};
    if (wxControl* name = Item(3))
        _items.GetText(name, text, 256);
    panel->SetName(NString(text, NString::kEncodingUTF8).DataBOM().c_str());
}
