#pragma once

// Verification of the profiles and ink sets that colorations name, before
// they are shown or exported: every coloration whose profile or ink set
// cannot be resolved here gets the assign-profile dialog (16080 for a
// coloration, 16081 for its channels), which changes the coloration it was
// opened for; the walks decide when a dialog opens, with which message
// (strings 16925 to 16928), and repeat the user's choice on the later
// colorations of the same kind when the dialog's apply-to-others box is on.
// Colour spaces are the host's: 0 RGB, 2 CMYK, 3 Lab. A profile is missing
// when the profile list does not know its name, an ink set when the ink
// scheme folder has no scheme of its name. None of the walks fails: a
// dialog closed without a choice leaves the coloration as the dialog left
// it. The callers run them in their own order (the run: working profiles,
// profiles, channel profiles, ink sets).
//
// The dialogs belong to the toolkit; their library installs the opener
// (InstallAssignProfileDialogs). Without one no dialog opens and the walks
// go on as if each had been closed without a choice.

#include "NColoration.h"
#include "NColorations.h"
#include "NString.h"
#include "TChannelInfo.h"
#include "TDocumentInfo.h"
#include "TLayerSrcDesc.h"
#include "qelRapport.h"
#include "qelTypes.h"

#include <qelsdk/SPBasic.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ResourcesHelperCaller;
class wxDialog;

// What the assign-profile dialogs show beside the coloration: the preview's
// inputs (borrowed), whether the embedded sRGB remedy is offered and, for
// the channel dialog, the document's channels.
struct TAssignProfilePreview {
    TDocumentInfo* documentInfo = nullptr;
    qelTypes::TChannelMap* channelMap = nullptr;
    TLayerSrcDesc* layerSource = nullptr;
    qelTypes::TVRapportInfo* rapport = nullptr;
    qelTypes::TRepeatInfo* repeat = nullptr;
    void* colorInfo = nullptr;
    bool allowSRGB = false;
    std::vector<TChannelInfo>* channels = nullptr;
};

// The dialog's report: mode 0 a profile or ink set chosen, 1 the embedded
// sRGB, another value no choice; the apply-to-others box.
struct TAssignProfileAnswer {
    int32_t mode = -1;
    bool applyToAll = false;
};

// Opens dialog `resource` (16080 or 16081) modally for the coloration with
// the message (marked UTF-8) over the parent.
using TAssignProfileOpener = std::function<TAssignProfileAnswer(
    int32_t resource, SPPluginRef plugin, NColoration* coloration, const std::string& message,
    const TAssignProfilePreview& preview, wxDialog* parent)>;
// Installs the opener (an empty one: no dialogs); answers the previous one.
TAssignProfileOpener SetAssignProfileOpener(TAssignProfileOpener opener);

constexpr int32_t kAssignColorationProfileDialog = 16080;
constexpr int32_t kAssignChannelProfileDialog = 16081;

void VerifyColorationsWorkingProfiles(SPPluginRef plugin, NColorations* colorations, const char* rgbName,
                                      const char* cmykName, TDocumentInfo* documentInfo,
                                      qelTypes::TChannelMap* channelMap, TLayerSrcDesc* layerSource,
                                      qelTypes::TVRapportInfo* rapport, qelTypes::TRepeatInfo* repeat,
                                      void* colorInfo, bool allowSRGB, wxDialog* parent);
void VerifyColorationsProfiles(SPPluginRef plugin, NColorations* colorations, TDocumentInfo* documentInfo,
                               qelTypes::TChannelMap* channelMap, TLayerSrcDesc* layerSource,
                               qelTypes::TVRapportInfo* rapport, qelTypes::TRepeatInfo* repeat,
                               void* colorInfo, bool allowSRGB, wxDialog* parent);
void VerifyColorationsInkset(SPPluginRef plugin, NColorations* colorations, TDocumentInfo* documentInfo,
                             qelTypes::TChannelMap* channelMap, TLayerSrcDesc* layerSource,
                             qelTypes::TVRapportInfo* rapport, qelTypes::TRepeatInfo* repeat, void* colorInfo,
                             bool allowSRGB, wxDialog* parent);
void VerifyColorationsChannelsProfiles(SPPluginRef plugin, NColorations* colorations,
                                       TDocumentInfo* documentInfo, qelTypes::TChannelMap* channelMap,
                                       std::vector<TChannelInfo>* channels, TLayerSrcDesc* layerSource,
                                       qelTypes::TVRapportInfo* rapport, qelTypes::TRepeatInfo* repeat,
                                       void* colorInfo, wxDialog* parent);
// True when the document's own ICC profile opens and its name equals the
// given one without regard to letter case; the host's handle is disposed
// on every path.
bool VerifyDocumentProfile(ResourcesHelperCaller* caller, NString name);

// The coloration's profile information before and after a change, in its
// information data (tag 19): "OldInksetName" or "OldProfileName";
// "NewInksetName", or "NewProfileName" with "NewProfileMethod" ("Assign"
// for mode 0, "Convert" for 1, empty otherwise); "ProfileChangeDate"
// (RFC 1123, UTC).
void UpdateIDataOldColorationProfile(NColoration* coloration);
void UpdateIDataNewColorationProfile(NColoration* coloration, int32_t mode);
