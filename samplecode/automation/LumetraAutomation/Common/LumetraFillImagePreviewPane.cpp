/*
 * Lets the user pick a fill image for the current panel and keeps the preview in step with that
 * panel. The current-panel message sets the panel and shows its image. A click or the key command
 * then runs GetFillImagePreview, which checks the file, hands over the references and updates the
 * panel and its group members; only a result of 0 leads to NotifyPushMessage. The pane's path and
 * its reference in the shared file list must change together.
 */
#include "LumetraFillImagePreviewPane.h"

#include "CLumetraPanel.h"
#include "CPIFileSharedList.h"
#include "CPILayerPort.h"
#include "CStProfileList.h"
#include "LumetraLayerModes.h"
#include "LumetraMessages.h"
#include "LumetraPanelGroup.h"
#include "TDocumentInfo.h"
#include "TFileSharedItem.h"
#include "UNavigationDialogs.h"
#include "UStdAlerts.h"
#include "qelADMTracker.h"

#include <cstring>

namespace {

constexpr uint16_t kModOption = 0x80;

bool empty(const NString& path)
{
    return path.Data().empty();
}

} // namespace

// The file list and the document are kept as plain pointers. The list must outlive the pane, since
// the destructor still releases a reference through it.
LumetraFillImagePreviewPane::LumetraFillImagePreviewPane(qelADMItemSuite& suite, IADMItem item,
                                                         CPIFileSharedList* files, PSChannelPortsSuite1* ports,
                                                         CStDraw* draw, const TDocumentInfo* document,
                                                         bool framed, const char* caption, SPPluginRef plugin,
                                                         void* userData)
    : PreviewButtonPane(suite, item, ports, draw, ItemPane::MemoryController(), framed, caption, userData),
      CCommander(ItemPane::MemoryController()), _files(files), _document(document), _plugin(plugin)
{
}

LumetraFillImagePreviewPane::~LumetraFillImagePreviewPane()
{
    _release(_path);
}

const std::vector<std::string>& LumetraFillImagePreviewPane::FileTypes()
{
    // The list is built once and lives as long as the program, so the pointer given to the chooser
    // stays valid.
    static const std::vector<std::string> types{"PSD", "PSB", "PDF", "EPS", "AI",  "PS", "TIF",
                                                "TIFF", "JPG", "JPEG", "PNG", "PPM", "V",  "PKSP"};
    return types;
}

int32_t LumetraFillImagePreviewPane::RequiredMode(uint32_t documentMode)
{
    return LumetraDestinationMode(documentMode);
}

void LumetraFillImagePreviewPane::_release(const NString& path)
{
    // An empty path never took a reference, so callers may pass one without checking first.
    if (_files && !empty(path))
        _files->RemoveFileRef(path);
}

int LumetraFillImagePreviewPane::ChooseFile(std::string& path)
{
    return CustomGetFileExtDlg(GetItemRef() ? GetItemRef()->GetParent() : nullptr, path, &FileTypes(), "", "",
                               "");
}

void LumetraFillImagePreviewPane::AlertCode(long stringID, long code)
{
    AlertErrorStrResCode(_plugin, stringID, code);
}

void LumetraFillImagePreviewPane::AlertMessage(long stringID)
{
    AlertMessageStrRes(_plugin, stringID);
}

void LumetraFillImagePreviewPane::_show(const NString& path, bool withProfile)
{
    TFileSharedItem file;
    // Any failure clears the preview, so the picture of an earlier panel does not stay behind.
    if (empty(path) || !_files || _files->GetReadFileItem(path, &file) != 0 || !file.port) {
        SetLayerPort(nullptr, nullptr);
        return;
    }
    std::string profile;
    if (withProfile && file.profile && file.profileSize) {
        TProfileDesc description;
        if (CStProfileList::OpenProfileFromMem(file.profile, file.profileSize, &description))
            profile = description.name.Data(NString::kEncodingUTF8).substr(0, 255);
    }
    // A profile that is absent or cannot be opened gives an empty name, while a null pointer is
    // passed only when no profile was asked for.
    SetLayerPort(file.port, withProfile ? profile.c_str() : nullptr);
}

void LumetraFillImagePreviewPane::NotifyPushMessage()
{
    // Both messages carry pointers to local variables, so a listener that needs the values later
    // must copy them.
    std::string path = _path.DataBOM();
    Announce(kMsgImage, &path);
    uint8_t on = 1;
    Announce(kMsgImageRadio, &on);
}

int16_t LumetraFillImagePreviewPane::GetFillImagePreview()
{
    if (!_panel || !_files)
        return 1;
    std::string chosen;
    if (ChooseFile(chosen) != 0 || chosen.empty())
        return 1;
    const NString path(chosen);
    // The file is referenced before it is read; each refusal below gives this reference back.
    if (const int16_t added = _files->AddFileRef(path); added != 0)
        return added;
    TFileSharedItem file;
    if (const int16_t read = _files->GetReadFileItem(path, &file); read != 0 || !file.port) {
        // A read that succeeds without a layer port becomes -1, so a refusal can never return 0
        // and pass for a new image.
        const int16_t code = read != 0 ? read : int16_t(-1);
        AlertCode(kStrUnreadable, code);
        _files->RemoveFileRef(path);
        return code;
    }
    // A missing document counts as mode 0, which refuses every file, even one whose port reports 0
    // itself.
    const int32_t required = _document ? RequiredMode(_document->mode) : 0;
    if (required == 0 || file.port->GetMode() != required) {
        AlertMessage(kStrWrongMode);
        _files->RemoveFileRef(path);
        return 1;
    }

    // The reference of the chooser's step becomes the pane's; the panel
    // takes one of its own before giving up its old one.
    _release(_path);
    // Choosing the same file again, when only the pane and the panel hold it, takes its count from
    // 2 to 3 at the chooser's step, to 2 after the pane's release, to 3 for the panel and back to
    // 2 with the old reference.
    NString old;
    const bool hadOld = _panel->GetImageFile(&old) == 0 && !empty(old);
    if (_files->AddFileRef(path) == 0 && hadOld)
        _release(old);
    _path = NPath(chosen);
    // The resolution is 16.16 fixed point: 19660800 / 65536 gives 300.
    const double resolution = double(file.hres) / 65536.0;
    _panel->SetImageFile(path);
    _panel->SetFillMode(1);
    _panel->SetImageAreaRes(resolution, true);
    // Each member holds a reference of its own, so the same exchange is made once per member.
    if (ForEachGroupMember(_panel, [&](CLumetraPanel* member) {
            NString previous;
            const bool had = member->GetImageFile(&previous) == 0 && !empty(previous);
            const bool taken = _files->AddFileRef(path) == 0;
            if (had && taken)
                _release(previous);
            member->SetImageFile(path);
            member->SetFillMode(1);
            member->SetImageAreaRes(resolution, true);
        }))
        Announce(lumetramsg::kPanelChanged, nullptr);
    SetLayerPort(file.port, nullptr);
    return 0;
}

void LumetraFillImagePreviewPane::Notify(IADMNotifier notifier)
{
    // With a panel set, the click is used up here even if the chooser is cancelled; without one it
    // goes to the base class.
    qelADMNotifierSuite2 n;
    if (_panel && n.IsNotifierType(notifier, "ADM User Changed Notifier")) {
        if (GetFillImagePreview() == 0)
            NotifyPushMessage();
        return;
    }
    PreviewButtonPane::Notify(notifier);
}

bool LumetraFillImagePreviewPane::ObeyCommand(int32_t command, void*)
{
    // Option-T arrives as 0x00540080, the key above the modifiers. Only the option bit is tested,
    // so other modifiers may be down as well. The command counts as handled even when no image was
    // taken.
    const uint16_t key = CommandKey(command), modifiers = CommandModifiers(command);
    if ((key != 'T' && key != 't') || !(modifiers & kModOption) || !_panel)
        return false;
    if (GetFillImagePreview() == 0)
        NotifyPushMessage();
    return true;
}

void LumetraFillImagePreviewPane::ListenToMessage(int32_t message, void* data)
{
    if (message != lumetramsg::kCurrentPanel) {
        ItemPane::ListenToMessage(message, data);
        return;
    }
    _panel = static_cast<CLumetraPanel*>(data);
    if (!_panel)
        return;
    NString path;
    if (_panel->GetImageFile(&path) != 0) {
        SetLayerPort(nullptr, nullptr);
        return;
    }
    // The new panel's file is referenced before the old path is let go, so a file both panels
    // share stays referenced. An empty path skips this step but still releases the old one, and
    // _show then clears the picture.
    if (!empty(path) && _files && _files->AddFileRef(path) != 0)
        return;
    _release(_path);
    _path = NPath(path.Data(NString::kEncodingUTF8));
    _show(path, true);
}
