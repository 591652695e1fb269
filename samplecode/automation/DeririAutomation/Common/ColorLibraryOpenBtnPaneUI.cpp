/*
 * Builds a library menu, enables its entries and turns a chosen one into a broadcast. The work is
 * in free functions that take the list, the flags and the broadcaster as arguments; the pane
 * supplies its own list and the library it last received. Filling empties the list, so an update
 * of the enabled states has to follow each fill. A choice that needs a path runs a file dialog
 * first, stores the folder and then broadcasts the path.
 */
#include "ColorLibraryOpenBtnPaneUI.h"

#include "CColorLibraryViewData.h"
#include "CStPrefFileXML.h"
#include "ColorationsGlobals.h"
#include "ColorationsLog.h"
#include "ColorationsPanelMessages.h"
#include "ColorationsPrefKeys.h"
#include "ColorationsSharedLibraries.h"
#include "LayoutPushButtonPaneUI.h"
#include "NPath.h"
#include "UNavigationDialogs.h"
#include "UPopupMenu.h"
#include "qelADMBasic.h"
#include "qelADMList.h"

#include <wx/dialog.h>

#include <vector>

namespace msg = colorationspanels;
namespace om = colorlibraryopenmenu;

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// The buffer is zeroed first, so a lookup that writes nothing yields an empty string. A leading
// byte order mark is dropped because callers join the text to other strings.
std::string pluginString(SPPluginRef plugin, long id)
{
    char buffer[256] = {};
    qelADMBasicSuite4::GetIndexString(plugin, int32(id), 1, buffer, sizeof buffer);
    return NString::RemoveBOMEncoding(buffer);
}

// The mark goes before the path is parsed, otherwise it would count as part of the first path
// component.
std::string folderOf(const std::string& path)
{
    return NPath(NString::RemoveBOMEncoding(path), kUTF8).Parent().Data(kUTF8);
}

// The chosen file's folder is kept for the next dialog; the choice stands
// even when it cannot be.
void rememberFolder(const std::string& path)
{
    const NPath folder(folderOf(path), kUTF8);
    if (!CStPrefFileXML::SetString(kColorationsFoldersLibrariesPrefStr, folder.DataBOM()))
        AddLogMessage(NString("Library folder not remembered: " + folder.Data(kUTF8)));
}

// Read afresh at each call: filling uses it to decide whether the reload entry exists, updating
// passes it to the rule for each entry.
bool serverEntries()
{
    return sHTTPConnection;
}

} // namespace

std::string ColorLibraryOpenStartFolder(SPPluginRef plugin)
{
    // A remembered folder that is gone is no start.
    return om::StartFolder(
        LayoutPushButtonPane::RememberedOrPluginFolder(kColorationsFoldersLibrariesPrefStr, plugin),
        std::string());
}

// The separators take an index too. Strings kStrFirst to kStrFirst + 4 therefore land at 0, 1, 3,
// 4 and 6, and the reload entry at 8. An entry inserted in between shifts the indexes that
// om::Enabled and the switch in ColorLibraryOpenNotifyMenu work with.
void ColorLibraryOpenFillMenu(IADMList list, SPPluginRef plugin)
{
    if (!list)
        return;
    EmptyPopup(list);
    AddStrResItemPopup(list, plugin, int(om::kStrFirst), -1);
    AddStrResItemPopup(list, plugin, int(om::kStrFirst + 1), -1);
    AddSeparatorPopup(list, -1);
    AddStrResItemPopup(list, plugin, int(om::kStrFirst + 2), -1);
    AddStrResItemPopup(list, plugin, int(om::kStrFirst + 3), -1);
    AddSeparatorPopup(list, -1);
    AddStrResItemPopup(list, plugin, int(om::kStrFirst + 4), -1);
    if (!serverEntries())
        return;
    AddSeparatorPopup(list, -1);
    std::string reload = pluginString(plugin, om::kStrFirst + 5) + " ";
    if (NString description; sInformationDictionary.ObjectForKey("appDescription", description))
        reload += NString::RemoveBOMEncoding(description.Data(kUTF8));
    AddItemPopup(list, plugin, reload.c_str(), -1);
}

void ColorLibraryOpenUpdateMenu(IADMList list, unsigned char shown, unsigned char shared)
{
    if (!list)
        return;
    // Runs over what the list really holds, so a menu filled without the reload entry is handled
    // by the same loop.
    for (int i = 0; i < list->NumberOfEntries(); ++i)
        list->IndexEntry(i)->Enable(om::Enabled(i, shown != 0, shared != 0, serverEntries()));
}

// The path sent is a local string, so a listener may use the pointer during the broadcast but has
// to copy whatever it keeps.
void ColorLibraryOpenNotifyMenu(long index, wxDialog* dialog, SPPluginRef plugin, CBroadcaster* broadcaster,
                                NString* fileName)
{
    if (!broadcaster)
        return;
    const std::string start = ColorLibraryOpenStartFolder(plugin);
    switch (index) {
    case om::kNew:
    case om::kOpen: {
        const std::vector<std::string> types =
            index == om::kNew ? std::vector<std::string>{"vdb"}
                              : std::vector<std::string>{"vdb", "csv", "aco", "txt", "xml"};
        std::string path;
        if (CustomGetFileExtDlg(dialog, path, &types, "", "", start) != 0 || path.empty())
            return;
        // Stored before the broadcast, so the folder is kept whatever the listeners make of the
        // file.
        rememberFolder(path);
        broadcaster->BroadcastMessage(index == om::kNew ? msg::kMsgNewLibrary : msg::kMsgOpenLibrary, &path);
        return;
    }
    case om::kCopyWithRecords:
    case om::kCopyWithoutRecords: {
        const std::string name = fileName && !fileName->Empty()
                                     ? NString::RemoveBOMEncoding(fileName->Data(kUTF8))
                                     : std::string();
        // The string carries the proposal into the dialog and the chosen path out of it.
        std::string path =
            NPath(om::CopyProposal(start, name, pluginString(plugin, om::kStrCopySuffix)), kUTF8)
                .DataBOM(kUTF8);
        // A result holding only the byte order mark is not empty as it stands, so the mark is
        // removed for the test.
        if (CustomPutFileExtDlg(dialog, path, "", "") != 0 || NString::RemoveBOMEncoding(path).empty())
            return;
        NPath chosen(NString::RemoveBOMEncoding(path), kUTF8);
        chosen.SetExtension("vdb");
        std::string text = chosen.DataBOM(kUTF8);
        rememberFolder(text);
        broadcaster->BroadcastMessage(
            index == om::kCopyWithRecords ? msg::kMsgCopyLibrary : msg::kMsgCopyLibraryEmpty, &text);
        return;
    }
    case om::kClose:
        broadcaster->BroadcastMessage(msg::kMsgCloseLibrary, nullptr);
        return;
    case om::kReload:
        broadcaster->BroadcastMessage(msg::kMsgReloadShared, nullptr);
        return;
    default:
        return; // the separators
    }
}

// The user data has to be the plug-in reference, because it is cast to one without a check.
// FillMenu and UpdateActivation are virtual, but inside the constructor they run as this class
// defines them, not as a derived class might. No library is selected yet.
ColorLibraryOpenBtnPane::ColorLibraryOpenBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID,
                                                 int pressedID, int disabledID, void* userData, bool enabled,
                                                 bool frame)
    : PictureMenuButtonPane(suite, item, normalID, pressedID, disabledID, userData, enabled, frame),
      mPlugin(static_cast<SPPluginRef>(userData)), mNormalID(normalID), mPressedID(pressedID),
      mDisabledID(disabledID)
{
    FillMenu();
    UpdateActivation();
}

// Gives null when the item itself cannot be cloned. Copy runs last and replaces the menu the
// constructor has already filled.
ItemPane* ColorLibraryOpenBtnPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane =
        new ColorLibraryOpenBtnPane(Suite(), copy, mNormalID, mPressedID, mDisabledID, mPlugin, true, false);
    pane->Copy(this);
    return pane;
}

void ColorLibraryOpenBtnPane::Copy(ColorLibraryOpenBtnPane* source)
{
    // The base part is copied even for the pane itself; the menu and the selection are left alone
    // in that case.
    PictureMenuButtonPane::Copy(source);
    if (source != this) {
        // The copy's own menu, filled anew, without a shown library.
        FillMenu();
        mSelected = nullptr;
        UpdateActivation();
    }
}

void ColorLibraryOpenBtnPane::FillMenu()
{
    ColorLibraryOpenFillMenu(GetItemRef() ? Suite().GetList(GetItemRef()) : nullptr, mPlugin);
}

// A pane without an item passes a null list, which the update ignores. The shared flag is read
// only when a library is selected.
void ColorLibraryOpenBtnPane::UpdateActivation()
{
    ColorLibraryOpenUpdateMenu(GetItemRef() ? Suite().GetList(GetItemRef()) : nullptr, mSelected ? 1 : 0,
                               mSelected && mSelected->sharedFlag ? 1 : 0);
}

int ColorLibraryOpenBtnPane::Init()
{
    UpdateActivation();
    return PictureMenuButtonPane::Init();
}

void ColorLibraryOpenBtnPane::NotifyMenuMessage(int index)
{
    wxDialog* dialog = GetItemRef() ? dynamic_cast<wxDialog*>(Suite().GetDialog(GetItemRef())) : nullptr;
    ColorLibraryOpenNotifyMenu(index, dialog, mPlugin, this, mSelected ? &mSelected->fileName : nullptr);
}

// The library is kept as a plain pointer and read again on later updates and menu choices, so the
// sender has to announce null or another library before the old one goes away. This message is
// consumed here; others go on to the base class.
void ColorLibraryOpenBtnPane::ListenToMessage(int32_t message, void* data)
{
    if (message == msg::kMsgShowInGroup) {
        mSelected = static_cast<CColorLibraryViewData*>(data);
        UpdateActivation();
        return;
    }
    PictureMenuButtonPane::ListenToMessage(message, data);
}
