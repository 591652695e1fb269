/*
 * Prepares a coloration from the test's parameters, runs one of two assign-profile dialogs over it
 * and reports as text what the dialog left behind. The profile, ink set, channel profiles and
 * texture method are set first, so the dialog opens on them. A preview built from the current
 * document is then handed to the dialog chosen by ID. After the run, the results are read from the
 * dialog and from the information stored in the coloration or its items. The coloration belongs to
 * the caller and is changed in place.
 */
#include "probe_assign_profile.h"

#include "CNewDataController.h"
#include "CPSCMMDraw.h"
#include "ChannelAssignProfileDialog.h"
#include "ColorationAssignProfileDialog.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NGradient.h"
#include "NInkSetting.h"
#include "NPath.h"
#include "NProfile.h"
#include "PSDocumentInfo.h"
#include "qelADMBasic.h"

#include "qelsdk/PIUSuites.h"

#include <sstream>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

std::string plain(const NString& text)
{
    return NString::RemoveBOMEncoding(text.Data(kUTF8));
}

// Leaves out untouched when the key is missing, so a caller's empty string stays empty; the return
// value alone tells a missing key from one stored with an empty value.
template <class T> bool valueOf(T* information, const char* key, std::string& out)
{
    NString text;
    if (!information->ValueForKey(key, text, nullptr))
        return false;
    out = plain(text);
    return true;
}

} // namespace

AssignProfileRun runAssignProfile(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                                  long dialogID, NColoration& coloration, qelTypes::TChannelMap& map,
                                  std::vector<TChannelInfo>& channels, const AssignProfileParams& params)
{
    coloration.SetAttributeForKey("Name", "Navy");
    if (!params.profile.empty()) {
        // A profile known by its name only, as read from a file.
        const std::string text = "<ProfileInfo ProfileName=\"" + params.profile + "\" Space=\"RGB\"/>";
        NProfile named(text.c_str(), unsigned(text.size()), 0, nullptr);
        *coloration.ProfileAddr() = named;
    }
    if (!params.inkSet.empty())
        coloration.InkSettingAddr()->SetAttributeForKey("Name", NString(params.inkSet, kUTF8));
    std::stringstream names(params.channelProfiles);
    unsigned position = 0;
    // The position advances for empty names too, so "a;;b" sets channels 0 and 2 and leaves
    // channel 1 as it was. Names beyond the last channel find no item and are skipped.
    for (std::string name; std::getline(names, name, ';'); ++position)
        if (NColorationItem* item = coloration.GetAt(position); item && !name.empty())
            item->GradientAddr()->Assign(NPath(NString(name, kUTF8)));
    // The default of -1 makes no channel a texture one; the test also keeps a negative number from
    // being cast to a huge unsigned position.
    if (params.texture >= 0)
        if (NColorationItem* item = coloration.GetAt(unsigned(params.texture)))
            item->SetAttributeForKey("Method", "Texture");

    TDocumentInfo info{};
    PSGetDocumentInfo(&info);
    qelTypes::TVRapportInfo rapport{};
    // The height comes before the width: a document 16 wide and 12 high gives {0, 0, 12, 16}.
    rapport.rapportRect = qelTypes::VRect{0, 0, int32(info.height), int32(info.width)};
    rapport.finalRect = rapport.rapportRect;
    qelTypes::TRepeatInfo repeat{};
    repeat.version = 16;
    repeat.blendMode = 0x4E726D6C; // 'Nrml'
    CNewDataController memory;
    // The draw object takes the address of memory, so memory is declared first and is destroyed
    // after it.
    CPSCMMDraw draw(sPSUIHooks.get() ? sPSUIHooks->DisplayPixels : nullptr, &memory, nullptr, false);
    // The preview holds pointers to this function's locals and to the caller's map and channels;
    // all of them have to outlive the dialog's run.
    TAssignProfilePreview preview;
    preview.documentInfo = &info;
    preview.channelMap = &map;
    preview.rapport = &rapport;
    preview.repeat = &repeat;
    preview.allowSRGB = params.allowSRGB;
    preview.channels = &channels;

    char message[512] = {0};
    AssignProfileRun out;
    std::ostringstream look;
    // Any ID other than this one opens the channel dialog.
    if (dialogID == ColorationAssignProfileDialog::kResourceID) {
        qelADMBasicSuite4::GetIndexString(self, 16926, 1, message, sizeof message);
        ColorationAssignProfileDialog dialog(dialogs, items, &coloration, message);
        dialog.mPreview = preview;
        dialog.mPreviewDraw = &draw;
        dialog.mAllowSRGB = params.allowSRGB;
        // The end code is dropped here; mMethod and mApplyToAll are read after the run, once the
        // user's choice has been made.
        dialog.Run(self, dialogID);
        out.result = dialog.mMethod;
        out.applyToAll = dialog.mApplyToAll;
        look << dialog.mZoom;
        NIData* information = coloration.InformationAddr();
        // The fixed key order keeps the report comparable. A missing key leaves no gap: with the
        // ink set names absent, the old profile's entry is followed directly by the new one's.
        for (const char* key : {"OldProfileName", "OldInksetName", "NewProfileName", "NewProfileMethod",
                                "NewInksetName", "ProfileChangeDate"}) {
            std::string value;
            if (valueOf(information, key, value))
                out.messages += (out.messages.empty() ? "" : ";") + std::string(key) + "=" + value;
        }
    } else {
        qelADMBasicSuite4::GetIndexString(self, 16928, 1, message, sizeof message);
        ChannelAssignProfileDialog dialog(dialogs, items, &coloration, message);
        dialog.mPreview = preview;
        dialog.mPreviewDraw = &draw;
        out.result = dialog.Run(self, dialogID);
        look << dialog.mZoom;
        int dates = 0, library = 0;
        for (int i = 0; i < coloration.Size(); ++i) {
            NColorationItem* item = coloration.GetAt(unsigned(i));
            // Fresh strings for each channel, since valueOf does not clear them; a channel with
            // none of the first three keys reports ">=;".
            std::string old, now, method, date, lib;
            valueOf(item->InformationAddr(), ChannelAssignProfileDialog::kOldName, old);
            valueOf(item->InformationAddr(), ChannelAssignProfileDialog::kNewName, now);
            valueOf(item->InformationAddr(), ChannelAssignProfileDialog::kNewMethod, method);
            dates += valueOf(item->InformationAddr(), ChannelAssignProfileDialog::kChangeDate, date) ? 1 : 0;
            // The key must be present and empty to count. A missing key leaves lib empty as well,
            // but valueOf then returns false.
            library += valueOf(item->InformationAddr(), "Library", lib) && lib.empty() ? 1 : 0;
            out.messages += old + ">" + now + "=" + method + ";";
        }
        // No separator is needed before the dates, as each channel's entry already ends in one.
        out.messages += "dates=" + std::to_string(dates) + ";library=" + std::to_string(library);
    }
    out.look = look.str();
    return out;
}
