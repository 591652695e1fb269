/*
 * Turns a push of the button into the path of a chosen layout file. NotifyPushMessage takes a
 * start folder from StartFolder, runs either the replacement chooser or the file dialog, stores
 * the folder of the choice and announces the path. Folders are handled as plain UTF-8 inside and
 * get the byte-order mark where they go to the file dialog or into the preferences.
 */
#include "LayoutPushButtonPaneUI.h"

#include "CStPrefFileXML.h"
#include "ColorationsLog.h"
#include "ColorationsPrefKeys.h"
#include "NFile.h"
#include "NPath.h"
#include "UNavigationDialogs.h"

#include <qelsdk/SPFileSpec.h>

#include <vector>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// The folder that holds the path, as UTF-8 text.
std::string FolderOf(const std::string& path)
{
    NPath file(NString::RemoveBOMEncoding(path), kUTF8);
    return file.Parent().Data(kUTF8);
}

} // namespace

// The three picture numbers are kept here as well as passed to the base, because Clone needs them
// to construct the copy.
LayoutPushButtonPane::LayoutPushButtonPane(qelADMItemSuite& suite, IADMItem item, int normalID, int pressedID,
                                           int disabledID, void* userData, bool enabled, bool frame)
    : PicturePushButtonPane(suite, item, normalID, pressedID, disabledID, userData, enabled, frame),
      mNormalID(normalID), mPressedID(pressedID), mDisabledID(disabledID)
{
}

LayoutPushButtonPane::LayoutPushButtonPane(qelADMItemSuite& suite, const TPictureButtonParams& params)
    : LayoutPushButtonPane(suite, params.item, int(params.normalID), int(params.pressedID),
                           int(params.disabledID), params.userData, true, false)
{
}

LayoutPushButtonPane::~LayoutPushButtonPane() = default;

// Returns null when the ADM item cannot be cloned. The constructor sets up the pictures and user
// data; Copy then brings over the push message, the plug-in and the chooser.
ItemPane* LayoutPushButtonPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new LayoutPushButtonPane(Suite(), copy, mNormalID, mPressedID, mDisabledID, GetUserData(), true,
                                          true);
    pane->Copy(this);
    return pane;
}

void LayoutPushButtonPane::Copy(LayoutPushButtonPane* other)
{
    PicturePushButtonPane::Copy(other);
    mPushMessage = other->mPushMessage;
    mPlugin = other->mPlugin;
    mChooser = other->mChooser;
}

void LayoutPushButtonPane::ChangeMessage(int oldMessage, int newMessage)
{
    PicturePushButtonPane::ChangeMessage(oldMessage, newMessage);
    // With 18150 held, a change from 18150 to 17113 takes hold; a second change from 18150 then
    // finds no match and leaves 17113 in place.
    if (mPushMessage == oldMessage)
        mPushMessage = newMessage;
}

void LayoutPushButtonPane::ListenToMessage(int32_t message, void* data)
{
    ItemPane::ListenToMessage(message, data);
}

std::string LayoutPushButtonPane::RememberedOrPluginFolder(const char* key, SPPluginRef plugin)
{
    std::string stored;
    if (CStPrefFileXML::GetString(key, stored)) {
        const std::string plain = NString::RemoveBOMEncoding(stored);
        if (!plain.empty() && NFile(NPath(plain, kUTF8)).Exists())
            return plain;
    }
    SPPlatformFileSpecification spec{};
    char path[4096] = {};
    // The suite must be set, the function present and both calls must return 0; any failure falls
    // through to the stored text.
    if (sPluginsSuite && sPluginsSuite->GetPluginFileSpecification &&
        sPluginsSuite->GetPluginFileSpecification(plugin, &spec) == 0 &&
        qelhost_FileSpecPath(&spec, path, sizeof path) == 0)
        return FolderOf(path);
    // The result can be a folder that no longer exists, or empty when nothing was stored, so a
    // caller has to allow for both.
    return NString::RemoveBOMEncoding(stored);
}

std::string LayoutPushButtonPane::StartFolder()
{
    // A plug-in set in mPlugin wins over the one that the item belongs to. Without an item it
    // stays null.
    SPPluginRef plugin = mPlugin;
    if (!plugin && GetItemRef())
        plugin = Suite().GetPluginRef(GetItemRef());
    return RememberedOrPluginFolder(kColorationsFoldersLayoutsPrefStr, plugin);
}

void LayoutPushButtonPane::NotifyPushMessage()
{
    std::string path = StartFolder();
    bool chosen = false;
    if (mChooser) {
        chosen = mChooser(path);
    } else {
        const std::vector<std::string> types{"lyt"};
        // The chooser reads a folder without the mark as Mac Roman.
        const std::string folder = path.empty() ? path : NString::AddBOMEncoding(path, kUTF8);
        // path served as the start folder until now. It is emptied so that the test after the
        // dialog cannot take that folder for a choice.
        path.clear();
        chosen = CustomGetFileExtDlg(nullptr, path, &types, "", "", folder) == 0 && !path.empty();
    }
    if (!chosen)
        return;
    NPath folder(FolderOf(path), kUTF8);
    // The choice stands even when the folder cannot be remembered.
    if (!CStPrefFileXML::SetString(kColorationsFoldersLayoutsPrefStr, folder.DataBOM()))
        AddLogMessage(NString("Layout folder not remembered: " + folder.Data(kUTF8), kUTF8));
    // path is a local variable, so its address is good only during this call; a listener that
    // needs the text later must copy it.
    Announce(mPushMessage, &path);
}
