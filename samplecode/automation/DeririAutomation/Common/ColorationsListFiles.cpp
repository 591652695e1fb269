// The colorations list's coloration files: importing the colorations of an
// XCM or XCL file into the document's collection (17111 code 10), with the
// profile-resolution callback that asks the user once per import for each
// profile that cannot be found, and exporting the selected colorations
// (codes 11 and 12) or all of them (13 and 14) to an XCM file.
#include "ColorationsViewContainerPaneUI.h"

#include "CColorationsRun.h"
#include "ColorationCommandRules.h"
#include "ColorationOptionsDialog.h"
#include "ColorationsGlobals.h"
#include "ColorationsListAttributes.h"
#include "ColorationsPanelMessages.h"
#include "ColorationsPrefKeys.h"
#include "ColorationsVerify.h"

#include "CPSCMMConvertColor.h"
#include "CStPrefFileXML.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationSettings.h"
#include "NColorations.h"
#include "NColorationsMarked.h"
#include "NFile.h"
#include "NPath.h"
#include "UColorationsXCL.h"
#include "UNColoration.h"
#include "UNavigationDialogs.h"
#include "UStdAlerts.h"
#include "qelADMBasic.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <strings.h>

namespace msg = colorationspanels;
using colorationslist::attribute;

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// Profile paths the user was asked for in this import: the path chosen, or
// empty when the question was cancelled (not asked again).
std::map<std::string, std::string>& profileLocations()
{
    // The map is a function-local static, so it outlives a single import. _import therefore
    // empties it through ClearProfileLocations before it starts a reader.
    static std::map<std::string, std::string> locations;
    return locations;
}

// A path from the file panels (marked UTF-8) as plain UTF-8.
std::string plainPath(const std::string& chosen)
{
    return NPath(NString(chosen)).Data(kUTF8);
}

// Size plus one takes the terminating zero along with the text. A failed allocation gives null,
// which the callback below turns into a return of 0. Nothing in this file frees the copy after it
// has left through the callback's char** argument.
char* mallocCopy(const std::string& text)
{
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

} // namespace

void ColorationsViewContainerPane::_messageWithCode(long stringID, long code)
{
    AlertMessageStr(stdalerts::JoinCode(_string(stringID).c_str(), "", code).c_str(), _dialog());
}

// Forgets cancelled questions as well as located paths, so a profile the user declined in one
// import is asked for again in the next.
void ColorationsViewContainerPane::ClearProfileLocations()
{
    profileLocations().clear();
}

// Both readers started by _import get this callback, with the pane itself passed as list. It
// returns 1 with a malloc'd path in *resolved, or 0 when the profile stays unresolved. With a null
// pane it still asks, but without the localized text and without a parent dialog.
int ColorationsViewContainerPane::_loadColorations(const char* path, const char*, char** resolved, void* list)
{
    if (!path || !resolved)
        return 0;
    auto& cache = profileLocations();
    // Three cases are kept apart: no entry means the user has not been asked yet, an empty entry
    // means the question was cancelled, and any other value is the path to use. Ten colorations
    // naming the same missing profile thus cause one question, not ten.
    if (const auto known = cache.find(path); known != cache.end()) {
        if (known->second.empty())
            return 0;
        *resolved = mallocCopy(known->second);
        return *resolved ? 1 : 0;
    }
    const auto* pane = static_cast<const ColorationsViewContainerPane*>(list);
    std::string message = pane ? pane->_plainString(kStrLocateProfile) : std::string();
    message += " '" + NPath(path).GetFileName().Data(kUTF8) + "'";
    std::string chosen;
    if (CustomGetFileExtDlg(pane ? pane->_dialog() : nullptr, chosen, nullptr, message, "", "") != 0) {
        cache[path] = std::string();
        return 0;
    }
    const std::string located = plainPath(chosen);
    // The answer is stored before it is copied, so it is kept even if the copy cannot be
    // allocated.
    cache[path] = located;
    *resolved = mallocCopy(located);
    return *resolved ? 1 : 0;
}

// Makes a new collection on the same engine and fills it with the document collection's header
// data, read without embedded colorations. The caller owns the result and keeps it in a
// unique_ptr. Colorations() must not be null here; _import and _export test it before they call.
NColorations* ColorationsViewContainerPane::_separateCollection()
{
    NColorations* colorations = Colorations();
    auto* separate = new NColorations(colorations->Engine());
    NXML header = colorations->Data(NColorations::kNoEmbedded, 0);
    separate->SetData(header, NColorations::kNoEmbedded, nullptr, nullptr, colorations->Engine());
    return separate;
}

// Brings freshly read colorations in line with the document while they are still outside it. The
// xcm flag reaches only the profile and inkset checks; the working profile check always gets true.
void ColorationsViewContainerPane::_prepareImported(NColorations* separate, bool xcm, int16_t space,
                                                    const NString& profile)
{
    if (_plugin)
        _plugin->ColorationsSyncDocument(separate, space, profile);
    // When defaults are forced, the settings of each coloration read from the file are replaced
    // here, ahead of the profile and verification steps, so those steps work on the settings that
    // will really be imported.
    if (sForceAsDefault)
        if (NColorationSettings* settings = _defaultSettings())
            for (int i = 0; i < separate->Size(-1); ++i)
                *separate->GetAt(unsigned(i)) = *settings;
    // The default is set first and stands unless GetBool overwrites it.
    bool install = colorationsprefs::kAutoInstallProfilesDefault;
    CStPrefFileXML::GetBool(kColorationsInfoInstallProfilesStr, &install);
    UNColoration::AddEmbeddedProfiles(separate, install);
    const SPPluginRef plugin = _pluginRef();
    VerifyColorationsWorkingProfiles(plugin, separate, _workingRGB, _workingCMYK, _documentInfo, _channelMap,
                                     _layerSource, _repeatTile, _repeat, _documentData, true, _dialog());
    VerifyColorationsProfiles(plugin, separate, _documentInfo, _channelMap, _layerSource, _repeatTile, _repeat,
                              _documentData, xcm, _dialog());
    VerifyColorationsInkset(plugin, separate, _documentInfo, _channelMap, _layerSource, _repeatTile, _repeat,
                            _documentData, xcm, _dialog());
    VerifyColorationsChannelsProfiles(plugin, separate, _documentInfo, _channelMap, _channels, _layerSource,
                                      _repeatTile, _repeat, _documentData, _dialog());
}

// ---- import ----

void ColorationsViewContainerPane::_import()
{
    NColorations* colorations = Colorations();
    if (!colorations)
        return;
    // "ccl" is left out: its reader reads nothing and reports success.
    static const std::vector<std::string> kTypes{"xcm", "xcl"};
    std::string chosen;
    // A non-zero result ends the import before the cursor or the collection has been touched.
    if (CustomGetFileExtDlg(_dialog(), chosen, &kTypes, "", "", "") != 0)
        return;
    const NPath path{NString(chosen)};
    // The reader is picked by the extension alone, not by the content of the file.
    const colorationcommands::TImportKind kind = colorationcommands::ImportKindOf(path.GetExtension().Data(kUTF8));
    if (kind == colorationcommands::TImportKind::kNone)
        return;

    _setCursor("Photoshop Cursor Watch");
    NString profileName;
    int16_t space = 0;
    // Without default settings the profile name stays empty and the space stays 0, and both are
    // passed on like that to the preparation and to the channel map update.
    if (NColorationSettings* settings = _defaultSettings()) {
        settings->ProfileAddr()->ProfileName(profileName);
        space = int16_t(NColor::SpaceNative2PS(settings->ProfileAddr()->Space()));
    }
    // The file is read into a collection of its own, so a read that fails halfway leaves the
    // document's colorations as they were.
    std::unique_ptr<NColorations> separate(_separateCollection());
    ClearProfileLocations();
    const int32_t result =
        kind == colorationcommands::TImportKind::kXCM
            ? separate->SetData(path, NColorations::kAll, _loadColorations, this, colorations->Engine())
            : UColorationsXCL::LoadFromFile(path, separate.get(), NColorations::kAll, _loadColorations, this,
                                            colorations->Engine());
    // This exit has to put the arrow cursor back itself, because the watch cursor was set above.
    if (result != 0) {
        _messageWithCode(kStrImportError, result);
        _setCursor("Photoshop Cursor Arrow");
        return;
    }
    _prepareImported(separate.get(), kind == colorationcommands::TImportKind::kXCM, space, profileName);

    bool composite = false;
    colorations->AttributeForKey("UseCompositeChannels", &composite);
    const NString location = _defaultLocation();
    const int engine = CPSCMMConvertColor::GetCurrentEngine();
    for (int i = 0; i < separate->Size(-1); ++i) {
        NColoration* imported = separate->GetAt(unsigned(i));
        // The search runs on the document's live collection, so colorations added earlier in this
        // loop count too. If the file holds two named "Gold" and the document none, the first
        // finds the name free and the second finds it taken.
        const auto taken = [&](const std::string& name) {
            return ColorationOptionsDialog::SearchColorationName(_pluginRef(), colorations, nullptr,
                                                                 NString(name, kUTF8)) != nullptr;
        };
        const std::string name =
            colorationcommands::UniqueIndexedName(attribute(imported, "Name").Data(kUTF8), taken);
        imported->SetAttributeForKey("Name", NString(name, kUTF8));
        colorations->PushBack(imported, true);
        // The element is fetched back from the end because the changes below must land in the
        // document's collection. The separate one is destroyed when this method returns.
        NColoration* copy = colorations->GetAt(unsigned(colorations->Size(-1) - 1));
        copy->SetLoadPath(NPath());
        copy->SetAttributeForKey("Password", "");
        copy->SetAttributeForKey("LockEdit", "N");
        copy->SetAttributeForKey("Location", location);
        // The comparison ignores case, so "y" counts as well. A coloration that copies its source
        // is updated without composite channels even if the collection uses them.
        const bool copySource = strcasecmp(attribute(copy, "CopySource").Data(kUTF8).c_str(), "Y") == 0;
        if (_channelMap)
            UNColoration::UpdateColorationFromMap(copy, _channelMap,
                                                  _channels ? *_channels : std::vector<TChannelInfo>{},
                                                  _channelName, composite && !copySource, space, profileName,
                                                  engine);
    }
    _selectLastAndShow(false);
    _setCursor("Photoshop Cursor Arrow");
}

// ---- export ----

void ColorationsViewContainerPane::_export(int32_t code)
{
    NColorations* colorations = Colorations();
    CContainerMarked* marked = GetContainer();
    if (!colorations || !marked)
        return;
    const bool selectedOnly = code == 11 || code == 12;
    const std::vector<int> selected = _selectedIndices();
    // This exit also protects selected.front() below, which needs at least one index.
    if (selectedOnly && selected.empty())
        return;

    int32_t format = colorationsprefs::kSaveFormatDefault;
    CStPrefFileXML::GetInt32(kColorationsSaveFormatPrefStr, &format);
    const std::string extension = colorationcommands::ExportExtension(format);

    NString ownName;
    colorations->AttributeForKey("Name", ownName);
    const std::string collectionName = ownName.Data(kUTF8);
    const std::string base =
        selectedOnly ? colorationcommands::ExportBaseName(collectionName, int(selected.size()),
                                                          colorations->Size(-1),
                                                          attribute(ColorationAt(selected.front()), "Name").Data(kUTF8),
                                                          _plainString(kStrExportPart))
                     : collectionName;
    // Collection and coloration names are free text, so the name is made valid for a file before
    // the extension goes on.
    NPath proposed(NString(base, kUTF8));
    proposed.ValidateFileName();
    if (!extension.empty())
        proposed.SetExtension(extension);
    // The string goes into the dialog as the proposal and comes back as the user's choice.
    std::string chosen = proposed.Data(kUTF8);
    if (CustomPutFileExtDlg(_dialog(), chosen, "", "") != 0)
        return;
    NPath target{NString(chosen)};
    if (!extension.empty()) {
        const std::string confirmed = target.Data(kUTF8);
        // The extension belonging to the format wins over what was typed: with "xcm", a choice of
        // "Set.txt" becomes "Set.xcm", which differs from the confirmed path and leads to the
        // check below.
        target.SetExtension(extension);
        // The panel confirmed replacing the name the user chose, not this
        // one: a file standing at the new name is not replaced unasked.
        if (target.Data(kUTF8) != confirmed && NFile(target.Data(kUTF8), kUTF8).Exists()) {
            qelADMBasicSuite4 basic;
            basic.SetAlertButtonText(nullptr, nullptr, "");
            if (basic.QuestionAlert(_string(kStrReplaceQuestion).c_str(), _dialog()) != 1)
                return;
        }
    }

    // Codes 11 and 13 save only profiles that are not installed, 12 and 14 use the plain profile
    // flag. The choice is independent of whether the selection or the whole collection is written.
    const unsigned long flags = (code == 11 || code == 13) ? NColorations::kSaveProfilesNotInstalled
                                                           : NColorations::kSaveProfiles;
    // Declared outside the block below because written may point into it until the data has been
    // saved.
    std::unique_ptr<NColorations> copies;
    NColorations* written = colorations;
    // A selection is exported from copies, so clearing the password, the lock and the location
    // does not touch the document. Codes 13 and 14 write the document's own collection with its
    // attributes as they stand.
    if (selectedOnly) {
        copies.reset(_separateCollection());
        for (int index : selected) {
            copies->PushBack(ColorationAt(index), true);
            NColoration* copy = copies->GetAt(unsigned(copies->Size(-1) - 1));
            copy->SetAttributeForKey("Password", "");
            copy->SetAttributeForKey("LockEdit", "N");
            copy->SetAttributeForKey("Location", "Local");
        }
        written = copies.get();
    }
    _setCursor("Photoshop Cursor Watch");
    int32_t result = 0;
    if (format == 1)
        result = written->Data(target, NColorations::kAll, flags);
    else if (format == 0)
        result = -1; // the older binary format is read only
    _setCursor("Photoshop Cursor Arrow");
    if (result != 0)
        _messageWithCode(kStrExportError, result);
}
