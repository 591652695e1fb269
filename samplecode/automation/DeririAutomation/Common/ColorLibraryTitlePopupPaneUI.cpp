/*
 * Shows the entry list in the popup control and turns a choice into a message carrying a library
 * id. Messages about opened and closing libraries change _entries, after which FillMenu rebuilds
 * the control, the id table and the selection from _entries and _shown together. A choice travels
 * the other way: its position is looked up in _ids and the id is broadcast.
 */
#include "ColorLibraryTitlePopupPaneUI.h"

#include "CColorLibraryViewData.h"
#include "ColorationsPanelMessages.h"
#include "UPopupMenu.h"
#include "qelADMBasic.h"

namespace msg = colorationspanels;

namespace {

std::string baseName(const CColorLibraryViewData& record)
{
    return record.fileName.GetBaseName().DataBOM(NString::kEncodingUTF8);
}

} // namespace

ColorLibraryTitlePopupPane::ColorLibraryTitlePopupPane(qelADMItemSuite& suite, IADMItem item, SPPluginRef plugin)
    : PopupPane(suite, item, 0, nullptr), _plugin(plugin)
{
    // FillMenu needs _plugin for the string and the pictures, so it can run only after the
    // initialisers; called from here, it is this class's version that runs.
    FillMenu();
    ChangeMessage(int(AnnounceMessage()), kMsgChosen);
}

ItemPane* ColorLibraryTitlePopupPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new ColorLibraryTitlePopupPane(Suite(), copy, _plugin);
    pane->Copy(this);
    return pane;
}

void ColorLibraryTitlePopupPane::Copy(ColorLibraryTitlePopupPane* source)
{
    PopupPane::Copy(source);
    if (source == this)
        return;
    // _ids and _selected are not copied: FillMenu derives both from these two members.
    _entries = source->_entries;
    _shown = source->_shown;
    FillMenu();
}

void ColorLibraryTitlePopupPane::FillMenu()
{
    _ids.clear();
    char noLibrary[256] = {};
    qelADMBasicSuite4::GetIndexString(_plugin, int32(ColorLibraryTitleEntries::kStrNoLibrary), 1, noLibrary,
                                      sizeof noLibrary);
    const auto entries = _entries.Entries(noLibrary);
    if (IADMItem item = GetItemRef()) {
        EmptyPopup(Suite(), item);
        for (const auto& entry : entries) {
            const int at = entry.separator ? AddSeparatorPopup(Suite(), item, -1)
                                           : AddItemPopup(Suite(), item, entry.text.c_str(), -1);
            if (entry.picture)
                SetPictureIDItemPopup(Suite(), item, at, _plugin, entry.picture, 1, 1);
        }
    }
    // Separators take a slot too, so that a popup position can index _ids directly.
    for (const auto& entry : entries)
        _ids.push_back(entry.id);
    // The popup always shows an entry: the view's library, or "no library"
    // when the view shows none or its library is no longer listed.
    const int at = _entries.IndexOf(_shown);
    // _shown keeps its id even while that id is not listed; if the library is announced later, the
    // refill selects it again.
    _selected = at >= 0 ? at : 0;
    if (IADMItem item = GetItemRef())
        SelectItemPopup(Suite(), item, _selected);
}

void ColorLibraryTitlePopupPane::NotifyMenuMessage(int position)
{
    // A position out of range sends id 0, but leaves _selected and _shown as they were.
    uint32_t id = position >= 0 && size_t(position) < _ids.size() ? _ids[size_t(position)] : 0;
    // The popup shows the entry chosen; the view's answer (17218) comes
    // back while this pane is not listening.
    if (position >= 0 && size_t(position) < _ids.size()) {
        _selected = position;
        _shown = id;
    }
    const bool listening = IsListening();
    StopListening();
    BroadcastMessage(kMsgChosen, &id);
    if (listening)
        StartListening();
}

void ColorLibraryTitlePopupPane::ListenToMessage(int32_t message, void* data)
{
    auto* record = static_cast<CColorLibraryViewData*>(data);
    switch (message) {
    case msg::kMsgLibraryOpened:
        if (record) {
            _entries.Announce(record->libraryID, baseName(*record), record->sharedFlag);
            FillMenu();
        }
        return;
    case msg::kMsgShowInGroup:
        // By id, so that two libraries of one name are told apart.
        if (const int at = _entries.IndexOf(record ? record->libraryID : 0); at >= 0) {
            // Reached only when the id has an entry; otherwise the selection and _shown stay.
            _selected = at;
            _shown = record ? record->libraryID : 0;
            if (GetItemRef())
                SelectItemPopup(Suite(), GetItemRef(), at);
        }
        return;
    case msg::kMsgLibraryClosing:
        if (record) {
            _entries.Remove(record->libraryID);
            FillMenu();
        }
        return;
    default:
        PopupPane::ListenToMessage(message, data);
    }
}
