/*
 * Holds the single steps the page exports are put together from: opening and closing the run,
 * making, saving and closing documents, rendering, writing pixels and checking colorations. Steps
 * that fail inside a page throw an int32_t code, mostly through Check, while the opening and
 * closing ones return it. They share the host's target document and sPSCurrDocIndex, which is
 * cleared ahead of each selection here. OpenExport and CloseExport form a pair around the run, and
 * an export index of 0 means that no document is being made.
 */
#include "PagSetupExportSteps.h"

#include "CStPrefColorSettings.h"
#include "CStProgress.h"
#include "CPILayerCard.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerNColoration.h"
#include "CPSCMMConvertColor.h"
#include "ChannelPixelsHelperCaller.h"
#include "NColoration.h"
#include "NColorations.h"
#include "NInkScheme.h"
#include "ColorationsJobFiles.h"
#include "PSDocumentCommands.h"
#include "PSDocumentInfo.h"
#include "PSDocumentOutput.h"
#include "PagSetupExportFailure.h"
#include "PagSetupExportNames.h"
#include "UCard.h"
#include "UNColoration.h"
#include "UStdAlerts.h"

#include <qelsdk/PIUSuites.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace UPagSetupExportSteps {

namespace {
constexpr uint64_t kAllChannels = 0x1ffffffffffffffULL;
}

// Creates the view, selects the source document and switches the conversion mode to 3. If the
// selection fails the view already exists, so CloseExport is still needed after a failure.
int32_t OpenExport(CPILayerFilterCTNR& filters, int& view, int32_t& exportIndex, int32_t source)
{
    view = filters.CreateView(nullptr, -2);
    if (view == -1)
        return -108;
    exportIndex = 0;
    sPSCurrDocIndex = 0;
    if (const int32_t code = PSSelectDocumentByIndex(source))
        return code;
    CPSCMMConvertColor::SetConversionMode(3);
    return 0;
}

// Undoes OpenExport: sets conversion mode 1, disposes the view and selects the source again,
// returning that selection's code. Setting `view` to -1 keeps a second call from disposing the
// same view twice.
int32_t CloseExport(CPILayerFilterCTNR& filters, int& view, int32_t source)
{
    CPSCMMConvertColor::SetConversionMode(1);
    if (view != -1)
        filters.DisposeView(view);
    view = -1;
    sPSCurrDocIndex = 0;
    return PSSelectDocumentByIndex(source);
}

void Check(int32_t code)
{
    if (code != 0)
        throw code;
}

bool Quiet(int32_t code)
{
    return code == 0 || code == -1 || code == -128 || code == kStopped;
}

void Prompt(const std::string& text)
{
    // A Pascal string has its length in the first byte, so at most 255 bytes of text fit and the
    // rest is dropped.
    unsigned char pascal[256] = {uint8_t(std::min<size_t>(text.size(), 255))};
    std::memcpy(pascal + 1, text.data(), pascal[0]);
    CStProgress::PromptProgress(pascal);
}

// Translates a layer's colour space into the host's image mode, composite channels and document
// class: 0 is RGB, 2 CMYK, 3 Lab. The composite value has one bit a channel, so 7 stands for three
// and 15 for four. For any other space `mode` and `documentClass` keep their old values, and
// callers must stop on false.
bool SpaceMap(int16_t space, qelTypes::TChannelMap& map, int& mode, uint32_t& documentClass)
{
    map = qelTypes::TChannelMap{};
    switch (space) {
    case 0:
        mode = 3, map.composite = 7, documentClass = Code("RGBM");
        break;
    case 2:
        mode = 4, map.composite = 15, documentClass = Code("CMYM");
        break;
    case 3:
        mode = 9, map.composite = 7, documentClass = Code("LbCM");
        break;
    default:
        return false;
    }
    map.mode = mode;
    return true;
}

// Finds the index of the document the host has as its target by asking for its ID first. A
// negative answer means there is none to work with.
int32_t TargetDocumentIndex()
{
    sPSCurrDocIndex = 0;
    int32_t id = 0;
    if (PSGetDocumentID(&id) != 0)
        return -1;
    return PSGetDocumentIndexByID(id);
}

void CloseExportDocument(int32_t& exportIndex)
{
    if (exportIndex != 0) {
        sPSCurrDocIndex = 0;
        // Closing acts on the target document, so it must not run when the selection failed, or a
        // different document would be closed.
        if (PSSelectDocumentByIndex(exportIndex) == 0)
            PSDocumentClose(sPSActionControl.get(), sPSActionDescriptor.get());
    }
    sPSCurrDocIndex = 0;
    // Clearing the index makes a second call harmless, for example from a clean-up after
    // SaveAndClose.
    exportIndex = 0;
}

void ReplaceOpenDocument(const std::string& name, const std::string& sourceTitle, int32_t& source,
                         SPPluginRef plugin, wxWindow* parent)
{
    const int32_t open = PSGetDocumentIndexByName(name.c_str());
    if (open < 0)
        return;
    // Declining counts as the user's stop, which Quiet lets pass without an alert.
    if (AlertQuestionStrRes(plugin, 16015, parent) != 1)
        throw kStopped;
    sPSCurrDocIndex = 0;
    Check(PSSelectDocumentByIndex(open));
    Check(PSDocumentClose(sPSActionControl.get(), sPSActionDescriptor.get()));
    // With the source at index 3 and the replaced document at 1, closing moves the source to 2, so
    // it is looked up again by title. If the title is not found the old index stays.
    sPSCurrDocIndex = 0;
    // A document opened before the source moves the source's index down.
    if (const int32_t moved = PSGetDocumentIndexByName(sourceTitle.c_str()); moved >= 0)
        source = moved;
}

void NewDocument(const std::string& name, int32_t width, int32_t height, double resolution, uint32_t documentClass,
                 int32_t depth, const std::string& profile, char (&valid)[256], int32_t& exportIndex)
{
    std::snprintf(valid, sizeof valid, "%s", name.c_str());
    // The name is adjusted in place, and the caller uses this buffer later as the file name.
    PSValidDocumentName(valid, 64, true);
    char hostProfile[257] = {0};
    // The profile name is converted in a local copy, so the caller's keeps its form for the later
    // `profileFits` check.
    std::snprintf(hostProfile, sizeof hostProfile, "%s", profile.c_str());
    if (hostProfile[0])
        CStPrefColorSettings::PS2CMMProfileDesc(hostProfile, sizeof hostProfile);
    Check(PSDocumentNew(sPSActionControl.get(), sPSActionDescriptor.get(), width, height, float(resolution),
                        documentClass, Code("Wht "), depth, valid, hostProfile));
    sPSCurrDocIndex = 0;
    const int32_t made = TargetDocumentIndex();
    if (made < 0)
        throw kParm;
    // The index is handed out once the new document has been found; a failure before this leaves
    // the caller's value alone.
    exportIndex = made;
    sPSCurrDocIndex = made;
}

void SaveAndClose(const std::string& folder, const char* name, bool large, int32_t& exportIndex)
{
    std::string file;
    // A name that gives no path component throws before the document is touched, so it stays open
    // with its index still set.
    if (!UPagSetupExportNames::PathComponent(name, file))
        throw kParm;
    Handle alias = nullptr;
    Check(SaveDocCreateAlias(&alias, file, folder, large ? "psb" : "psd"));
    // The code is kept rather than checked at once, so that the alias is disposed and the document
    // closed even when saving fails. Check reports it last.
    const int32_t saved =
        large ? PSDocumentSavePhotoshopPSB(sPSActionControl.get(), sPSActionDescriptor.get(), alias)
              : PSDocumentSavePhotoshop35(sPSActionControl.get(), sPSActionDescriptor.get(), alias);
    if (alias && sPSHandle.get())
        sPSHandle->Dispose(alias);
    CloseExportDocument(exportIndex);
    Check(saved);
}

void Render(CPILayerFilterCTNR& filters, int16_t space, const qelTypes::VRect& rect, int32_t depth, int view,
            bool transparency)
{
    qelTypes::TChannelMap map{};
    int mode = 0;
    uint32_t documentClass = 0;
    if (!SpaceMap(space, map, mode, documentClass))
        throw kParm;
    if (transparency)
        map.transparency = 1;
    unsigned char changed = 0;
    // DoPrepare must come before DoFilter, which gets the `changed` flag it filled, and both must
    // be given the same view and channel map.
    Check(filters.DoPrepare(rect, rect, &map, mode, 1.0, filters.GetSrcChannelMap(), depth, &changed, view));
    Check(filters.DoFilter(nullptr, &rect, &map, &changed, nullptr, nullptr, view));
}

void WritePort(CPILayerPort* port, const qelTypes::VRect& rect, bool transparency)
{
    if (!port)
        throw int32_t(-108);
    CStProgress::DoUpdateProgress(1, 1);
    ChannelPixelsHelperCaller::TChannelSets sets{};
    sets.composite = kAllChannels;
    if (transparency)
        sets.transparency = kAllChannels;
    // The host's own rectangle type is filled side by side in the order top, left, bottom, right,
    // the same order in which ExportDocuments builds its page rectangle.
    const ::VRect area{rect.top, rect.left, rect.bottom, rect.right};
    Check(ChannelPixelsHelperCaller::CallRdWrChannelPixels(Code("Writ"), port, nullptr, nullptr, area, area,
                                                           false, sets, true, nullptr));
}

// Turns whatever `write` throws into a code, so a history step can return it instead of letting
// the exception travel on. The alert is shown here, with the cause still known. Codes 0, -1 and
// kStopped show none; unlike in Quiet, -128 is not among them.
int32_t HistoryWrite(const std::function<void()>& write, SPPluginRef plugin, long alertText, wxWindow* parent)
{
    try {
        write();
        return 0;
    } catch (...) {
        const UPagSetupExportFailure::TFailure failure = UPagSetupExportFailure::Current();
        if (!(failure.code == 0 || failure.code == -1 || failure.code == kStopped))
            UPagSetupExportFailure::Alert(failure, plugin, alertText, parent);
        return failure.code;
    }
}

// Sets the layer's colour space, profile, intent and black point by one of three cases. Settings
// that do not fit together raise `alert` and give mode -1, with space 3 and an empty profile. An
// ink scheme supplies its own space and profile, with mode 7. Otherwise they are calculated from
// the colorations, and `alert` tells whether these are mixed.
void LayerSpaceAndProfile(CCard* card, NColorations* colorations, CPILayerCard& layer, int16_t& mode,
                          std::string& profileName, bool& alert)
{
    NInkScheme* scheme = nullptr;
    uint8_t compatible = 1;
    UCard::CardRipSettings(card, colorations, &scheme, &compatible, 1);
    int16_t space = 3;
    NString profile;
    long intent = -1;
    int8_t blackPoint = -1;
    if (!compatible) {
        alert = true;
        mode = -1;
    } else if (scheme) {
        UNColoration::GetInkSchemeSpace(scheme, space, profile, 0);
        alert = false;
        mode = 7;
    } else {
        uint8_t mixed = 0;
        UCard::CalculateLayerSpaceAndProfile(card, colorations, &space, profile, &intent, &blackPoint, &mixed);
        alert = mixed != 0;
        mode = CPILayerNColoration::ImageModeOfSpace(space);
    }
    profileName = NString::RemoveBOMEncoding(profile.Data(NString::kEncodingUTF8));
    layer.SetColorSpace(space);
    layer.SetColorProfileName(profileName.c_str());
    // Just the calculated case can fill in the intent and black point. A value still at -1 resets
    // the layer, so that nothing set for an earlier page stays in force.
    if (intent < 0)
        layer.ResetRenderingIntent();
    else
        layer.SetRenderingIntent(int(intent));
    if (blackPoint < 0)
        layer.ResetBlackPointCompensation();
    else
        layer.SetBlackPointCompensation(blackPoint);
}

// Returns 2 when a card mixes inksets, 1 when it mixes spaces or profiles, else 0. Each card's
// colorations are compared with the first one found on that card, not across cards: with two a
// card, selection {4, 5, 6} compares 4 with 5, and 6 stands alone.
int32_t VerifySpaceAndProfile(const std::vector<int32_t>& selected, int32_t perCard, NColorations* colorations)
{
    if (perCard <= 0 || !colorations)
        return 0;
    bool sameSpace = true, sameInkset = true;
    const int32_t count = int32_t(selected.size());
    // An inkset mismatch gives the highest answer, so later cards need no look. A space mismatch
    // does not stop the loop, as a later card may still raise the result to 2.
    for (int32_t start = 0; start < count && sameInkset; start += perCard) {
        bool reference = false;
        int16_t refSpace = 0;
        NString refProfile, refInkName;
        bool refInk = false;
        for (int32_t p = start; p < start + perCard && p < count; ++p) {
            const int32_t index = selected[size_t(p)];
            NColoration* coloration =
                index >= 0 && index < colorations->Size() ? colorations->GetAt(unsigned(index)) : nullptr;
            // Indices outside the list and empty entries are skipped and never become the
            // reference.
            if (!coloration)
                continue;
            int16_t space = 0;
            NString profile, inkName;
            bool ink = false;
            UNColoration::GetColorationSpace(coloration, space, profile);
            UNColoration::GetColorationInkset(coloration, ink, inkName);
            if (!reference) {
                reference = true;
                refSpace = space, refProfile = profile, refInk = ink, refInkName = inkName;
                continue;
            }
            if (space != refSpace || !(profile == refProfile.Data()))
                sameSpace = false;
            if (ink != refInk || !(inkName == refInkName.Data()))
                sameInkset = false;
        }
    }
    return !sameInkset ? 2 : !sameSpace ? 1 : 0;
}

} // namespace UPagSetupExportSteps
