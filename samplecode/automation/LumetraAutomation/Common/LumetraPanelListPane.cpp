/*
 * Turns what happens in the list control into calls on _panels and into announcements for its
 * listeners, and turns incoming messages back into changes of the list. _panels decides what a
 * selection, command, key or menu choice does; this pane draws the result. The marks handed to the
 * constructor go both to the base class and to _panels, so the two work on the same selection.
 * Code here that changes the list mostly ends in _refresh, which brings the scroll bars and the
 * drawing up to date.
 */
#include "LumetraPanelListPane.h"

#include "CContainerMarked.h"
#include "CLumetraData.h"
#include "CLumetraPanel.h"
#include "LumetraMessages.h"
#include "LumetraText.h"
#include "qelADMBasic.h"
#include "qelADMMessage.h"

#include <wx/menu.h>

#include <string>

namespace {

// The list's own messages to the simulation dialog's.
constexpr int kRenumbered[][2] = {{18020, 17200}, {18021, 17201}, {18022, 17202}, {18023, 17203},
                                  {18024, 17204}, {18025, 17205}, {18026, 17206}, {18027, 17207},
                                  {18028, 17208}, {18029, 17209}, {18201, 17213}, {18202, 17213},
                                  {18204, 17214}, {18075, 17220}, {18206, 17401}, {18207, 17402}};
// Menu ids are this base plus the entry's index, so the fourth entry (index 3) has id 1003 and the
// index is recovered by subtraction.
constexpr int kMenuIdBase = 1000;

} // namespace

LumetraPanelListPane::LumetraPanelListPane(qelADMItemSuite& suite, IADMItem item, CMemoryController* controller,
                                           CContainerMarked* marks, CLayout* layout, CLayoutFillData* fill,
                                           int32_t pictureBase, CLumetraData& data, LumetraPanelList::Ask& ask,
                                           CPIFileSharedList* files, const std::vector<TChannelInfo>* channels,
                                           SPPluginRef plugin)
    : ViewContainerCheckPaneDD(suite, item, controller, marks, layout, fill, pictureBase),
      CCommander(ItemPane::MemoryController()), _panels(*this, data, *marks, ask, files, channels), _data(data),
      _plugin(plugin)
{
    // Done in the constructor so that the new numbers are in place before Init makes the first
    // announcement.
    for (const auto& [from, to] : kRenumbered)
        ChangeMessage(from, to);
}

int LumetraPanelListPane::Init()
{
    // The base class sets the item up before the listeners hear of the list, and its result is
    // what the caller gets back.
    const int result = ViewContainerCheckPaneDD::Init();
    Announce(lumetramsg::kPanelListChanged, &_data);
    return result;
}

void LumetraPanelListPane::_refresh(int show)
{
    AdjustScrollBars();
    // A negative index means that there is no row to bring into view; the bars are still adjusted
    // and the item still redrawn.
    if (show >= 0)
        ShowItem(show);
    if (GetItemRef())
        Suite().Invalidate(GetItemRef());
}

void LumetraPanelListPane::NotifySelectMessage(int index)
{
    _panels.NotifySelect(index);
}

void LumetraPanelListPane::NotifyDeselectMessage(int)
{
    Announce(lumetramsg::kCurrentPanel, nullptr);
}

void LumetraPanelListPane::NotifyDataChangesMessage(TViewItemInfo*)
{
    // The base would announce every edit; the panes that edit announce.
}

void LumetraPanelListPane::NotifyCheckMessage(int row)
{
    // Rows are counted from the container's base item, panels from 0: with a base of 1, row 3 is
    // panel 2. Row -1 gives no panel, and the announcement then goes out with null, so listeners
    // must accept that.
    CLumetraPanel* panel = row != -1 ? _data.PanelAt(row - GetContainer()->BaseItem()) : nullptr;
    if (panel)
        panel->SetVisible(1);
    Announce(lumetramsg::kPanelChecked, panel);
}

void LumetraPanelListPane::NotifyUncheckMessage(int row)
{
    CLumetraPanel* panel = row != -1 ? _data.PanelAt(row - GetContainer()->BaseItem()) : nullptr;
    if (panel)
        panel->SetVisible(0);
    Announce(lumetramsg::kPanelUnchecked, panel);
}

void LumetraPanelListPane::NotifyRightClickMessage(TViewItemInfo* info)
{
    if (!info || !FillDataItemInfo(info))
        return;
    // A click that hit no row is passed on as -1, and the same value goes to ChooseMenuEntry
    // below, so the choice acts on what the menu was built for.
    const int row = info->dataIndex >= 0 ? info->dataIndex - GetContainer()->BaseItem() : -1;
    const std::vector<TLumetraMenuEntry> entries = _panels.ContextMenu(row);
    wxMenu menu;
    for (size_t i = 0; i < entries.size(); ++i) {
        const TLumetraMenuEntry& e = entries[i];
        // A string number of 0 marks a separator. It still uses up its index, which keeps the ids
        // of later entries in step with their places in the vector.
        if (e.string == 0) {
            menu.AppendSeparator();
            continue;
        }
        std::string text = LumetraText(_plugin, e.string);
        if (e.group != 0)
            text += " " + std::to_string(e.group);
        // wxWidgets shows what follows the tab in a menu label as the shortcut.
        if (*e.key)
            text += std::string("\t") + e.key;
        wxMenuItem* item = menu.Append(kMenuIdBase + int(i), wxString::FromUTF8(text), wxEmptyString,
                                       i >= 10 ? wxITEM_CHECK : wxITEM_NORMAL);
        item->Enable(e.enabled);
        // Entries from index 10 on are the check items, and only those may be given a check state.
        // Moving an entry across that place changes its kind.
        if (i >= 10)
            item->Check(e.checked);
    }
    _refresh(-1);
    wxWindow* window = GetItemRef() ? GetItemRef()->GetParent() : nullptr;
    const int chosen = window ? qeladm::PopupMenu(window, menu, wxPoint(info->clickPoint.h, info->clickPoint.v))
                              : wxID_NONE;
    // A menu closed without a choice, or a list with no window, gives an id outside this range and
    // changes nothing.
    if (chosen >= kMenuIdBase && chosen < kMenuIdBase + int(entries.size())) {
        _panels.ChooseMenuEntry(row, chosen - kMenuIdBase);
        _refresh(-1);
    }
}

bool LumetraPanelListPane::OnDrop(DragAndDropADMPane* source, CDataContainer* drop, unsigned short modifiers,
                                  Point point)
{
    // The kind of drop is looked at before the base class carries the drop out; other kinds go
    // straight to the base.
    if (DropKindStored() == kDropMove)
        Announce(lumetramsg::kRedraw, &_data);
    return ViewContainerCheckPaneDD::OnDrop(source, drop, modifiers, point);
}

void LumetraPanelListPane::ListenToMessage(int32_t message, void* data)
{
    // Taken before the command runs, so -1 here means that the list was empty beforehand. A list
    // that had rows is scrolled to its new last row: if 3 panels become 4, row 3 is shown.
    const int last = _data.CountItems() - 1;
    switch (message) {
    case lumetramsg::kPanelCommand:
        if (data && _panels.Command(*static_cast<const int32_t*>(data)))
            _refresh(last < 0 ? -1 : _data.CountItems() - 1);
        break;
    case lumetramsg::kSelectPanel: {
        const int32_t index = data ? *static_cast<const int32_t*>(data) : -1;
        _panels.SelectOnly(index);
        _refresh(index);
        break;
    }
    case lumetramsg::kPanelLines:
        _panels.LinesDrawn(static_cast<const CPIGridCreatorComponent::TCreation*>(data));
        _refresh(_data.CountItems() - 1);
        break;
    case lumetramsg::kSampledColour:
        _panels.Sample(static_cast<const CPIEyedropperComponent::TSample*>(data));
        break;
    case lumetramsg::kAllPanels:
        if (data)
            _panels.SetAllPanels(*static_cast<const uint8_t*>(data) != 0);
        break;
    case lumetramsg::kRedrawViews:
        _refresh(-1);
        break;
    default:
        ViewContainerCheckPaneDD::ListenToMessage(message, data);
        break;
    }
}

bool LumetraPanelListPane::ObeyCommand(int32_t command, void*)
{
    // A key with a modifier is refused before Arrow sees it, so it neither moves the selection nor
    // counts as handled.
    if (CommandModifiers(command) != 0 || !_panels.Arrow(CommandKey(command)))
        return false;
    const int index = GetContainer()->FirstItemBit(LumetraPanelList::kSelected);
    _refresh(index);
    return true;
}
