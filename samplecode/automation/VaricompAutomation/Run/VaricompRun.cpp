// The run itself: reading the document, building the layer chains,
// measuring the design, the dialog or the scripted mode, and the clean-up
// every run goes through.
#include "CVaricompRun.h"

#include "CColorIndexed.h"
#include "CHistogramHSLBIF.h"
#include "CLayout.h"
#include "CLayoutFillData.h"
#include "CNewDataController.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerFilterItem.h"
#include "CPILayerPreVaricomp.h"
#include "CPILayerReader.h"
#include "CPILayerSepCurve.h"
#include "CPILayerSepNColoration.h"
#include "CPILayerVaricomp.h"
#include "CPIEyedropperComponent.h"
#include "CPIPreviewComponentCTNR.h"
#include "CPSCMMConvertColor.h"
#include "CSeparation.h"
#include "CSeparationColorIndexedIF.h"
#include "CSeparationFilter.h"
#include "CSeparationItem.h"
#include "CSeparationMarked.h"
#include "CStPrefFileXML.h"
#include "NPath.h"
#include "NProfile.h"
#include "NString.h"
#include "PSApplicationInfo.h"
#include "PSChannelInfo.h"
#include "PSDocumentInfo.h"
#include "PSLayerInfo.h"
#include "PSLayerSection.h"
#include "PluginRunParts.h"
#include "UColorGradient.h"
#include "USptSeparation.h"
#include "VaricompAutorestoreFolder.h"

#include <qelsdk/PIUSuites.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Packs four characters into one number with the first in the highest byte: K("RGBC") is
// 0x52474243. The array length of 5 includes the terminator, so a literal of any other length does
// not compile.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

constexpr int32_t kUTF8 = 4;

void raise(int32_t code)
{
    if (code != 0)
        throw code;
}

// The suite holder is cast to a non-const pointer here, in one place, for the containers and
// layers that are built with it.
PSChannelPortsSuite1* ports()
{
    return const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get());
}

} // namespace

CVaricompRun::CVaricompRun() = default;

CVaricompRun::~CVaricompRun()
{
    _cleanUp();
}

// The default text of an id is the UTF-8 mark followed by its digits, so id 12 gives the mark and
// "12".
std::string CVaricompRun::String(int16_t id) const
{
    return "\xEF\xBB\xBF" + std::to_string(id);
}

void CVaricompRun::Alert(int16_t, const std::string&) {}

// The default answer is 1, the value that the callers in this class take as consent. Without an
// override a run therefore accepts a non-pixel layer and loads an autorestore file that it finds.
int CVaricompRun::Ask(int16_t, void*)
{
    return 1;
}

void CVaricompRun::Prompt(const std::string&) {}

// The steps depend on this order: the undo lists point at the separation, _makeUndoLists also
// creates the two colour lists that _measure fills, and _measure adds its filter to the main
// container from _buildContainers. Each step reports failure by throwing. A refusal that was
// already shown to the user throws 0, so the run ends early with the result 0.
int32_t CVaricompRun::Execute()
{
    int32_t result = 0;
    try {
        _readDocument();
        _requireScriptedSeparation();
        _prepareSeparation();
        _makeUndoLists();
        _buildContainers();
        _measure();
        _dispatch();
    } catch (int32_t code) {
        // C++ matches thrown integers by exact type, so int16_t needs its own handler. Without it
        // such a code would end in the last handler and come back as kFbar.
        result = code;
    } catch (int16_t code) {
        result = code;
    } catch (const std::bad_alloc&) {
        result = -108;
    } catch (...) {
        result = kFbar;
    }
    // Stands outside the try block, so it runs after success and after each kind of failure alike.
    _cleanUp();
    return result;
}

// The document, its checks, its channel map and profile, and the
// separation stored with it.
void CVaricompRun::_readDocument()
{
    // Clears what an earlier Execute on the same object may have left before new state is built.
    _cleanUp();
    if (mPlayOption == 1) {
        // The flag is set before the call, so _cleanUp sends the matching "Strt" even when a later
        // check ends the run.
        mRelayStopped = true;
        CallTvexPRL(K("Stop"));
    }
    if (const PSPropertySuite1* properties = sPSProperty.get())
        raise(properties->SetProperty(K("8BIM"), K("wtch"), 0, 1, nullptr));

    char title[256] = {};
    raise(PSGetDocumentTitle(title, sizeof title));
    mTitle = title;
    mSourceIndex = PSGetDocumentIndexByName(title);
    if (mSourceIndex == -1)
        throw kParm;
    sPSCurrDocIndex = mSourceIndex;
    raise(PSGetDocumentInfo(&mDocumentInfo));
    // The user has been told by the alert, so 0 is thrown and the caller gets no error code on top
    // of it.
    if (mDocumentInfo.mode != K("RGBC")) {
        Alert(kAlertNotRGB);
        throw int32_t(0);
    }
    if (mDocumentInfo.depth != 8) {
        Alert(kAlertDepth);
        throw int32_t(0);
    }
    raise(PSGetLayerInfoV2(&mDocumentInfo.layerCount, mLayers));
    raise(PSGetChannelInfo(mDocumentInfo.channelCount, mChannels));
    // One pass collects both facts: whether a selected layer has a sectionKind other than 1, and
    // how many layers are selected. The question comes before the count check, so two selected
    // layers of another kind cause the question first and then, if it is accepted, the selection
    // alert.
    bool otherLayer = false;
    int selected = 0;
    for (const TLayerInfo& layer : mLayers) {
        if (!layer.selected)
            continue;
        ++selected;
        otherLayer = otherLayer || layer.sectionKind != 1;
    }
    if (otherLayer && Ask(kQuestionNonPixelLayer) != 1)
        throw int32_t(0);
    // No selected layer is refused just like several. A document with an empty layer list skips
    // the check.
    if (!mLayers.empty() && selected != 1) {
        Alert(kAlertLayerSelection);
        throw int32_t(0);
    }
    raise(CallInfoChannelPixels(K("Info"), &mChannelMap));
    mTransparencyOrdinal = TransparencyOrdinal(mChannelMap);

    mProofCurvePath.clear();
    // The path is emptied again when the preference is not found, so that nothing a failed read
    // may have written is used as a curve file.
    if (!CStPrefFileXML::GetString("Production.Curve.Path", mProofCurvePath))
        mProofCurvePath.clear();
    CPSCMMConvertColor::SetCurrentEngine(0);

    // Created before the separation, the layers and the lists, because they all take this pointer;
    // _cleanUp releases it after them.
    mMemory = std::make_unique<CNewDataController>();
    void* window = ShowProgressDialogs();

    std::string rgb, cmyk;
    raise(PSGetColorSettings(sPSActionControl.get(), sPSActionDescriptor.get(), sASZString.get(), rgb, cmyk));
    SetWorkingProfiles(rgb, cmyk);
    UColorGradient::sMode = 1;
    UColorGradient::sMethod = 4;
    UColorGradient::sGamma = 1.0f;
    ReadDocumentProfile();

    mAutorestoreFolder = GetVaricompAutorestoreFolderPath("\xEF\xBB\xBFPavona", "Autosave", true);
    // Never the bundle's own folder, where another user could plant or read the file.
    if (mAutorestoreFolder.empty())
        mAutorestoreFolder = qelrun::PrivateAutorestoreFolder();

    // The document's own separation is read first. TestAutorestore then either leaves it or
    // replaces it, and needs the path that InitFileAutorestore has just set.
    mSeparation = std::make_unique<CSeparation>(mMemory.get());
    ExecuteReadResources();
    InitFileAutorestore(mAutorestoreFolder, title);
    TestAutorestore(window);
}

// A run without the dialog generates from the separation the document
// carries (or its autorestore copy): without one there is nothing to
// generate, and a blank result would pass for a separation.
void CVaricompRun::_requireScriptedSeparation()
{
    if (mPlayOption == 1 || mSeparation->CountItems() > 0)
        return;
    Alert(kAlertNoSeparation);
    throw kParm;
}

int64_t CVaricompRun::TransparencyOrdinal(const qelTypes::TChannelMap& map)
{
    return qelrun::TransparencyIndex(map);
}

// The separation's name and colour, its links, and the stream the change
// test compares with.
void CVaricompRun::_prepareSeparation()
{
    // The name is a length byte followed by the characters, so it holds at most 255 of them. An
    // unnamed separation of "Flowers.tif" gets the length 7 and the text "Flowers"; a name that
    // exists already is kept.
    unsigned char name[256] = {};
    mSeparation->GetName(name);
    if (name[0] == 0) {
        const std::string base = NString::RemoveBOMEncoding(NPath(NString(mTitle)).GetBaseName().Data(kUTF8));
        const size_t length = std::min<size_t>(base.size(), 255);
        name[0] = uint8_t(length);
        std::memcpy(name + 1, base.data(), length);
        mSeparation->SetName(name);
    }
    if (mHasProfile)
        mSeparation->SetColorInfo(mProfile.colorSpace, mProfile.name.Data(kUTF8).c_str());
    // Bit 1 is cleared on every item and filter before the two update calls below work on the
    // separation.
    for (int i = 0; i < mSeparation->CountItems(); ++i) {
        CSeparationItem* item = mSeparation->GetSeparationItem(i);
        item->UnmarkBit(1);
        for (int f = 0; f < item->CountItems(); ++f)
            item->GetFilter(f)->UnmarkBit(1);
    }
    USeparation::UpdateSeparationFromMap(mSeparation.get(), mChannels.data(), int(mChannels.size()),
                                         int(mTransparencyOrdinal));
    USeparation::UpdateFilterSeparationLinks(mSeparation.get());
    // The comparison stream is taken last. Taken earlier, the name, the colour information and the
    // updated links set in this method would look like changes made by the user.
    raise(USptSeparation::SaveSeparationToBuffer(mSeparation.get(), &mSavedStream));
    mSavedSize = mSeparation->GetStreamSize();
}

// The main and histogram chains over the document's channel map.
void CVaricompRun::_buildContainers()
{
    // The order of adding fixes the filter positions: reader 0, pre-layer 1, separation layer 2,
    // curve 3, coloration 4. Only the reader starts enabled; the others are added switched off.
    CMemoryController* memory = mMemory.get();
    mMain = std::make_unique<CPILayerFilterCTNR>(ports(), memory, &mChannelMap, nullptr);
    mReader = _makeReader();
    mMain->AddFilter(mReader.get());
    mPreLayer = std::make_unique<CPILayerPreVaricomp>(ports(), memory);
    mMain->AddFilter(mPreLayer.get());
    mPreLayer->Enable(0);
    mSepLayer = std::make_unique<CPILayerVaricomp>(ports(), memory, mSeparation.get());
    mMain->AddFilter(mSepLayer.get());
    mSepLayer->Enable(0);
    mCurveLayer = std::make_unique<CPILayerSepCurve>(ports(), memory);
    {
        // The message gets a writable pointer into a local copy, which lives only to the end of
        // this block; mProofCurvePath itself stays unchanged.
        std::string path = mProofCurvePath;
        mCurveLayer->ListenToMessage(CPILayerSepCurve::kMsgCurveFile, path.data());
    }
    mMain->AddFilter(mCurveLayer.get());
    mCurveLayer->Enable(0);
    const NProfile profile(ColorProfileName(), CPSCMMConvertColor::GetCurrentEngine(), nullptr);
    mColorationLayer = std::make_unique<CPILayerSepNColoration>(ports(), memory, mSeparation.get(), profile);
    mMain->AddFilter(mColorationLayer.get());
    mColorationLayer->Enable(0);

    // The histogram chain has a reader of its own, so it can run without touching the state of the
    // main chain.
    mHistogramCTNR = std::make_unique<CPILayerFilterCTNR>(ports(), memory, &mChannelMap, nullptr);
    mHistogramReader = _makeReader();
    mHistogramCTNR->AddFilter(mHistogramReader.get());
    mHistogramIF = std::make_unique<CHistogramHSLBIF>();
    mHistogramItem = std::make_unique<CPILayerFilterItem>(ports(), memory, mHistogramIF.get());
    mHistogramCTNR->AddFilter(mHistogramItem.get());
    mHistogramItem->Enable(1);
}

std::unique_ptr<CPILayerReader> CVaricompRun::_makeReader()
{
    // Each chain gets a separate reader with the same settings. The rapport and repeat records are
    // handed over as pointers to members, so they must be filled in before the chains run.
    auto reader = std::make_unique<CPILayerReader>(ports(), mMemory.get());
    reader->SetRapportInfo(&mRapport);
    reader->SetRepeatInfo(&mRepeat);
    if (mHasProfile)
        reader->SetColorInfo(mProfile.colorSpace, mProfile.name.Data(kUTF8).c_str());
    reader->Enable(1);
    return reader;
}

// The histograms, the palette and the result names.
void CVaricompRun::_measure()
{
    ExecuteHistogramFilter();
    // The histograms are copied out of the filter first, so the smoothing changes only the run's
    // copy.
    std::memcpy(&mHistogram, mHistogramIF->GetFilterDataAddr(), sizeof mHistogram);
    // Hue is a circle, so it is smoothed with the ends joined: a peak at 255 also reaches bins 0
    // to 2. The other three stop at their ends.
    DoGaussSmooth(mHistogram.hue, 256, true);
    DoGaussSmooth(mHistogram.saturation, 256, false);
    DoGaussSmooth(mHistogram.lightness, 256, false);
    DoGaussSmooth(mHistogram.brightness, 256, false);

    CMemoryController* memory = mMemory.get();
    mIndexedCTNR = std::make_unique<CPILayerFilterCTNR>(ports(), memory, &mChannelMap, nullptr);
    mIndexedReader = _makeReader();
    mIndexedCTNR->AddFilter(mIndexedReader.get());
    mIndexedIF = std::make_unique<CSeparationColorIndexedIF>(true);
    mIndexedItem = std::make_unique<CPILayerFilterItem>(ports(), memory, mIndexedIF.get());
    mIndexedCTNR->AddFilter(mIndexedItem.get());
    mIndexedItem->Enable(1);
    StartProgress();
    // The progress display is stopped on both ways out, and the exception goes on unchanged to
    // Execute.
    try {
        ExecuteIndexedColorFilter();
    } catch (...) {
        StopProgress();
        throw;
    }
    StopProgress();
    // The same item serves the main chain, disabled there until the dialog
    // chooses indexed colours.
    mMain->AddFilter(mIndexedItem.get());
    mMain->EnableFilter(0, mIndexedItem.get());

    const auto* record =
        reinterpret_cast<const CSeparationColorIndexedIF::TRecord*>(mIndexedIF->GetFilterDataAddr());
    // The recorded length is held to 0 to 256 before it is used as an index limit, so a negative
    // length adds no colours.
    const int length = std::clamp(int(record->paletteLength), 0, 256);
    for (int k = 0; k < length; ++k) {
        const uint8_t colour[4] = {record->red[k], record->green[k], record->blue[k], 0};
        // The intensity is the middle of the largest and smallest component, in whole numbers:
        // 200, 40, 40 gives (200 + 40) / 2 = 120, and 255, 0, 0 gives 127.
        const int mx = std::max({colour[0], colour[1], colour[2]});
        const int mn = std::min({colour[0], colour[1], colour[2]});
        // Both lists receive an item of their own for each colour, so each can be edited and
        // undone separately.
        for (CColorIndexed* list : {mIndexed.get(), mIndexedIntensity.get()}) {
            CColorIndexedItem* item = list->NewItem(nullptr);
            if (!item)
                throw int32_t(-108);
            item->SetColorBase(colour);
            item->SetIntensity((mx + mn) / 2);
            item->SetContrast(0);
            item->SetIntensitySgn(1);
            item->SetSpot(1);
            item->SetSeparationIntensity(100);
        }
    }
    mIndexed->Sort();
    mIndexedIntensity->Sort();
    _makePreviews();

    const char* prefixes[3] = {"S-", "H-", "C-"};
    const std::string title = NString::RemoveBOMEncoding(mTitle);
    // For "Logo.tif" the three names are "S-Logo.tif", "H-Logo.tif" and "C-Logo.tif". A longer
    // title is cut by snprintf at 255 bytes including the prefix.
    for (int i = 0; i < 3; ++i) {
        char name[256] = {};
        std::snprintf(name, sizeof name, "%s%s", prefixes[i], title.c_str());
        // A name that does not fit as a file name stays as it was made.
        if (PSValidDocumentName(name, sizeof name, false) != 0)
            std::snprintf(name, sizeof name, "%s%s", prefixes[i], title.c_str());
        mResultNames[i] = NString::RemoveBOMEncoding(name);
    }
    mResultIndex = 0;
    BuildLayouts(mSelectionIcon);
    _makeFillers();
}

// The dialog, or the scripted mode at once.
void CVaricompRun::_dispatch()
{
    // A scripted run generates at once. With the dialog, Cancel throws before anything is stored,
    // OK stores the separation and stops, and Generate stores it and goes on.
    bool generate = true;
    if (mPlayOption == 1) {
        const int32_t answer = RunMainDialog();
        if (answer == kDialogCancel)
            throw kCancel;
        ExecuteWriteResources();
        generate = answer == kDialogGenerate;
    }
    if (!generate)
        return;
    // The mode is read only after the dialog has closed, so a mode chosen there decides which
    // result is made.
    if (mMode == kModeHybrid)
        ExecuteSeparationFilter(true);
    else if (mMode == kModeColoration)
        ExecuteColorationFilter();
    else
        ExecuteSeparationFilter(false);
}

// Everything the run made goes, the autorestore file too.
void CVaricompRun::_cleanUp()
{
    // The file has to be deleted while its path is still known, hence before the path is cleared.
    DeleteFileAutorestore();
    mAutorestorePath.clear();
    // The source document is made current first, because generating may have left another one
    // selected. The saved layer and channel lists are still needed here and are cleared further
    // down. A run that failed before reading the layers has nothing to restore.
    if (mSourceIndex > 0 && !mLayers.empty()) {
        PSSelectDocumentByIndex(mSourceIndex);
        PSRestoreLayerSection(mLayers);
        PSRestoreChannelSection(mDocumentInfo.layerCount, mChannels);
    }
    CloseProgressDialogs();
    _releaseDialogParts();
    // The containers before the filters they list; the item both chains
    // share after both.
    mMain.reset();
    mHistogramCTNR.reset();
    mIndexedCTNR.reset();
    mReader.reset();
    mHistogramReader.reset();
    mIndexedReader.reset();
    mPreLayer.reset();
    mSepLayer.reset();
    mCurveLayer.reset();
    mColorationLayer.reset();
    // Each filter item goes before the filter object whose raw pointer it was built with; the
    // indexed pair below follows the same order.
    mHistogramItem.reset();
    mHistogramIF.reset();
    mIndexedItem.reset();
    mIndexedIF.reset();
    mIndexed.reset();
    mIndexedIntensity.reset();
    for (auto& layout : mLayouts)
        layout.reset();
    // The separation goes after the layers and undo lists that point at it, and the memory
    // controller last of all.
    mSeparation.reset();
    mMemory.reset();
    mLayers.clear();
    mChannels.clear();
    mSourceIndex = -1;
    // The flag is cleared before the call, so a second clean-up, such as the one in the
    // destructor, does not start the relay again.
    if (mRelayStopped) {
        mRelayStopped = false;
        CallTvexPRL(K("Strt"));
    }
}
