// The run itself: the document checks, the separation read and offered
// back from its autorestore file, the layer chain with the previews and the
// card layout the dialog works with, the dialog or the scripted generation,
// and the clean-up every run goes through.
#include "CVelarisRun.h"

#include "CLayout.h"
#include "CLayoutFillFromNMSeparation.h"
#include "CNewDataController.h"
#include "CPIEyedropperComponent.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerNMSepNColoration.h"
#include "CPILayerReader.h"
#include "CPILayerSepCurve.h"
#include "CPILayerVipsVelaris.h"
#include "CPIPreviewComponentCTNR.h"
#include "CPSCMMConvertColor.h"
#include "CStPrefFileXML.h"
#include "NFile.h"
#include "NMSeparation.h"
#include "NMSeparationMarked.h"
#include "NMSeparationUndo.h"
#include "NPath.h"
#include "NProfile.h"
#include "PSApplicationInfo.h"
#include "PSChannelInfo.h"
#include "PSDocumentInfo.h"
#include "PSLayerInfo.h"
#include "PSLayerSection.h"
#include "PluginRunParts.h"
#include "QelVips.h"
#include "UColorGradient.h"
#include "VelarisPreferencesTag.h"

#include <qelsdk/PIUSuites.h>

#include <cstdio>
#include <cstring>

// Set by Execute for the length of a run and null again afterwards.
CVelarisRun* CVelarisRun::gPluginInstance = nullptr;

// One list entry: the coloration colour, the name and the group colour.
const char CVelarisRun::kCardLayoutText[] =
    "<TITLE\tSTRING=\"Separacion.lyt\"><BODY\tWIDTH= \"230\"\tHEIGHT=\"31\"\t"
    "<FILTERCOLOR\t\tNAME=\"ColorationRGB\"\t\tTOP=\"5\"\t\tLEFT=\"2\"\t\tWIDTH= \"20\"\t\tHEIGHT=\"20\""
    "\t\tBORDER_COLOR=\"#808080\"\t\tBORDER_WIDTH=\"1\"\t\tBORDER_HEIGHT=\"1\"\t>\t"
    "<FIELD\t\tNAME=\"Name\"\t\tSTRING=\"S-\"\t\tTOP=\"12\"\t\tLEFT=\"28\"\t\tWIDTH=\"180\"\t\tHEIGHT=\"12\""
    "\t\tFONT_NAME=\"Geneva\"\t\tFONT_SIZE=\"10\"\t>\t"
    "<FILTERCOLOR\t\tNAME=\"GroupColor\"\t\tTOP=\"12\"\t\tLEFT=\"212\"\t\tWIDTH= \"7\"\t\tHEIGHT=\"7\""
    "\t\tBORDER_COLOR=\"#808080\"\t\tBORDER_WIDTH=\"1\"\t\tBORDER_HEIGHT=\"1\"\t>>";
// Counts the closing zero too, 465 bytes in all. The test checks that number, so a change to the
// card text has to be carried over there.
const size_t CVelarisRun::kCardLayoutSize = sizeof kCardLayoutText;

namespace {

constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

constexpr int32_t kUTF8 = 4;
// The image engine's budget for one run: 700 MiB.
constexpr unsigned long kEngineBudget = 734003200UL;

void failOn(int32_t code)
{
    if (code != 0)
        throw code;
}

// The suite pointer is held as const, while the layer classes take a plain one; the cast bridges
// the two.
PSChannelPortsSuite1* ports()
{
    return const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get());
}

} // namespace

CVelarisRun::CVelarisRun() = default;

// After Execute this is a second clean-up. The flags for the selection, the relay and the engine
// are down by then, so the document is not touched and neither of the other two is ended twice.
CVelarisRun::~CVelarisRun()
{
    _cleanUp();
}

// Gives the id's digits behind a UTF-8 byte order mark: id 12 becomes the mark and "12".
std::string CVelarisRun::String(int16_t id) const
{
    return "\xEF\xBB\xBF" + std::to_string(id);
}

// Shows nothing in this class; the run goes on or ends by the code thrown beside the call, not by
// the alert.
void CVelarisRun::Alert(int16_t, const std::string&) {}

// 1 is the answer _readDocument takes as consent, so a run that does not override this accepts a
// layer of another kind.
int CVelarisRun::Ask(int16_t, void*)
{
    return 1;
}

void CVelarisRun::Prompt(const std::string&) {}

// Runs the four stages in order and turns whatever they throw into the result. A thrown 0 is a
// quiet end: a refused document gets its alert, the later stages are skipped and the caller
// receives 0.
int32_t CVelarisRun::Execute()
{
    int32_t result = 0;
    gPluginInstance = this;
    try {
        _readDocument();
        _prepareSeparation();
        _buildPipeline();
        _dispatch();
    } catch (int32_t code) {
        result = code;
    } catch (int16_t code) {
        // A handler of its own, because an int16_t is not caught as int32_t and would end as kFbar
        // below.
        result = code;
    } catch (const std::bad_alloc&) {
        result = -108;
    } catch (...) {
        result = kFbar;
    }
    // Runs while gPluginInstance still points here, and before the pointer is given up.
    _cleanUp();
    // The pointer is cleared just when it is still this run's, so another run's entry is left
    // alone.
    if (gPluginInstance == this)
        gPluginInstance = nullptr;
    return result;
}

// Steps 1 to 22: the checks, the channel map, the colour set-up, the
// separation and its autorestore file.
void CVelarisRun::_readDocument()
{
    // Begins from empty members, also when the same object is executed a second time.
    _cleanUp();
    QelVips::InitWorld(1024, kEngineBudget, 0);
    mEngineStarted = true;
    if (mPlayOption == 1) {
        // Raised before the call, so the start message is sent by _cleanUp even if the stop call
        // throws.
        mRelayStopped = true;
        CallTvexPRL(K("Stop"));
    }
    if (const PSPropertySuite1* properties = sPSProperty.get())
        failOn(properties->SetProperty(K("8BIM"), K("wtch"), 0, 1, nullptr));

    char title[256] = {};
    failOn(PSGetDocumentTitle(title, sizeof title));
    mTitle = title;
    mSourceIndex = PSGetDocumentIndexByName(title);
    if (mSourceIndex == -1)
        throw kParm;
    sPSCurrDocIndex = mSourceIndex;
    failOn(PSGetDocumentInfo(&mDocumentInfo));
    if (mDocumentInfo.mode != K("RGBC")) {
        Alert(kAlertNotRGB);
        throw int32_t(0);
    }
    if (mDocumentInfo.depth != 8) {
        Alert(kAlertDepth);
        throw int32_t(0);
    }
    failOn(PSGetLayerInfoV2(&mDocumentInfo.layerCount, mLayers));
    failOn(PSGetChannelInfo(mDocumentInfo.channelCount, mChannels));
    // From here on _cleanUp restores the selection. It is raised after both lists are read, since
    // restoring from half-read lists would change the user's layers or channels.
    mSelectionRead = true;
    bool otherLayer = false;
    int selected = 0;
    // Counts the selected layers and notes whether one is of a kind other than 1. A pixel and a
    // text layer selected together lead to the question first and, if that is accepted, to the
    // alert about the count.
    for (const TLayerInfo& layer : mLayers) {
        if (!layer.selected)
            continue;
        ++selected;
        otherLayer = otherLayer || layer.sectionKind != 1;
    }
    if (otherLayer && Ask(kQuestionNonPixelLayer) != 1)
        throw int32_t(0);
    // A document without a layer list passes. With one, exactly one layer has to be selected; none
    // is refused just as two are.
    if (!mLayers.empty() && selected != 1) {
        Alert(kAlertLayerSelection);
        throw int32_t(0);
    }
    failOn(CallInfoChannelPixels(K("Info"), &mChannelMap));
    mTransparencyIndex = qelrun::TransparencyIndex(mChannelMap);

    mProofCurvePath.clear();
    // A preference that cannot be read is no failure: the path stays empty and the run goes on.
    if (!CStPrefFileXML::GetString(kVelarisProofCurvePathPrefStr, mProofCurvePath))
        mProofCurvePath.clear();
    CPSCMMConvertColor::SetCurrentEngine(0);

    // Made before the pipeline, whose components are given this pointer.
    mMemory = std::make_unique<CNewDataController>();
    void* window = ShowProgressDialogs();

    std::string rgb, cmyk;
    failOn(
        PSGetColorSettings(sPSActionControl.get(), sPSActionDescriptor.get(), sASZString.get(), rgb, cmyk));
    qelrun::InstallWorkingProfiles(rgb, cmyk);
    UColorGradient::sMode = 1;
    UColorGradient::sMethod = 4;
    UColorGradient::sGamma = 1.0f;
    mHasProfile = qelrun::ReadDocumentProfile(*this, mProfile);

    // When the shared folder cannot be had, the run's own folder takes its place, so the
    // autorestore file has somewhere to go.
    mAutorestoreFolder = GetVelarisrestoreFolderPath("\xEF\xBB\xBFPavona", "Autosave", true);
    if (mAutorestoreFolder.empty())
        mAutorestoreFolder = qelrun::PrivateAutorestoreFolder();

    mSeparation = std::make_unique<NMSeparation>();
    ResetSeparationUndo();
    // The separation kept with the document is read before the autorestore file is offered, and
    // the file's path has to be set up in between.
    ExecuteReadResources();
    InitFileAutorestore(mAutorestoreFolder, title);
    TestAutorestore(window);
}

// Steps 23 to 25: the separation's name and profile, the items' marks, the
// snapshot the change test compares with and the marked list.
void CVelarisRun::_prepareSeparation()
{
    // The title loses its extension and its byte order mark: "Layered.tif" names the separation
    // "Layered".
    const std::string base = NString::RemoveBOMEncoding(NPath(NString(mTitle)).GetBaseName().Data(kUTF8));
    mSeparation->SetAttributeForKey("Name", base.c_str());
    if (mHasProfile)
        mSeparation->SetAttributeForKey("ProfileName", mProfile.name);
    for (unsigned i = 0; i < mSeparation->Size(); ++i) {
        NMSeparationItem* item = mSeparation->GetAt(i);
        // Starts as true so that the mark falls to 0 just for an item whose attribute says hidden.
        bool visible = true;
        item->AttributeForKey("Visible", &visible);
        item->SetUserMark(visible ? 2 : 0);
    }
    // Taken after the name, the profile and the marks are set; earlier, these would count as
    // changes of the user when the dialog opens.
    mSnapshot = std::make_unique<NMSeparation>(*mSeparation);
    // Works on the live separation, not on the snapshot.
    mMarked = std::make_unique<NMSeparationMarked>(mSeparation.get());
}

// Steps 26 to 29: the containers and the chain, the previews' eyedroppers,
// the card layout and the result names.
void CVelarisRun::_buildPipeline()
{
    // Every component below is given this raw pointer, which is why _cleanUp drops mMemory after
    // them.
    CMemoryController* memory = mMemory.get();
    mMain = std::make_unique<CPILayerFilterCTNR>(ports(), memory, &mChannelMap, nullptr);
    for (auto& other : mOthers)
        other = std::make_unique<CPILayerFilterCTNR>(ports(), memory, &mChannelMap, nullptr);

    mReader = std::make_unique<CPILayerReader>(ports(), memory);
    mReader->SetRapportInfo(&mRapport);
    mReader->SetRepeatInfo(&mRepeat);
    if (mHasProfile)
        mReader->SetColorInfo(mProfile.colorSpace, mProfile.name.Data(kUTF8).c_str());
    mReader->Enable(1);
    // The order of the AddFilter calls is the order of the chain: reader 0, mask 1, curve 2,
    // coloration 3.
    mMain->AddFilter(mReader.get());

    mMaskLayer = std::make_unique<CPILayerVipsVelaris>(ports(), memory, mSeparation.get());
    // Off at first, like the two layers after it, so the chain begins with the reader's picture
    // alone.
    mMaskLayer->Enable(0);
    mLayerIds[0] = mMain->AddFilter(mMaskLayer.get());

    mCurveLayer = std::make_unique<CPILayerSepCurve>(ports(), memory);
    {
        // The call takes a writable buffer; the copy keeps the stored path out of its reach.
        std::string path = mProofCurvePath;
        mCurveLayer->ListenToMessage(CPILayerSepCurve::kMsgCurveFile, path.data());
    }
    mCurveLayer->Enable(0);
    mLayerIds[1] = mMain->AddFilter(mCurveLayer.get());

    const NProfile profile(mHasProfile ? mProfile.name : NString(), CPSCMMConvertColor::GetCurrentEngine(),
                           nullptr);
    mColorationLayer =
        std::make_unique<CPILayerNMSepNColoration>(ports(), memory, mSeparation.get(), &profile);
    mColorationLayer->Enable(0);
    mLayerIds[2] = mMain->AddFilter(mColorationLayer.get());

    for (int p = 0; p < 2; ++p) {
        mPreviews[p] = std::make_unique<CPIPreviewComponentCTNR>(memory);
        // Each preview has a pair of eyedroppers, on the reader at 2p and on the mask layer at 2p
        // + 1, so the second preview uses 2 and 3.
        auto& onReader = mDroppers[2 * p];
        auto& onMasks = mDroppers[2 * p + 1];
        onReader = std::make_unique<CPIEyedropperComponent>(memory);
        onReader->SetLayerFilter(mReader.get());
        // The message numbers are exchanged pair by pair, which lets the two eyedroppers of one
        // preview be told apart.
        for (const auto& m : kReaderDropperMessages)
            onReader->ChangeMessage(m[0], m[1]);
        onMasks = std::make_unique<CPIEyedropperComponent>(memory);
        onMasks->SetLayerFilter(mMaskLayer.get());
        for (const auto& m : kMaskDropperMessages)
            onMasks->ChangeMessage(m[0], m[1]);
        for (auto* dropper : {onReader.get(), onMasks.get()})
            if (mPreviews[p]->AddComponent(dropper, 0, 1) < 0)
                throw int32_t(-108);
    }

    mCardLayout = std::make_unique<CLayout>(memory, nullptr);
    failOn(mCardLayout->LoadFromStream(kCardLayoutText, long(kCardLayoutSize), nullptr));
    mCardFiller = std::make_unique<CLayoutFillFromNMSeparation>(mSeparation.get());

    const char* prefixes[2] = {"S-", "C-"};
    const std::string title = NString::RemoveBOMEncoding(mTitle);
    for (int i = 0; i < 2; ++i) {
        char name[256] = {};
        // The name check gets the buffer itself and may have changed it, so a refused name is
        // built anew.
        std::snprintf(name, sizeof name, "%s%s", prefixes[i], title.c_str());
        // A name that does not fit as a file name stays as it was made.
        if (PSValidDocumentName(name, sizeof name, false) != 0)
            std::snprintf(name, sizeof name, "%s%s", prefixes[i], title.c_str());
        mResultNames[i] = NString::RemoveBOMEncoding(name);
    }
    // 0 stands for no result document yet, the value the failure path of ExecuteSeparationFilter
    // meets when none could be made.
    mResultIndex = 0;
}

// Steps 30 and 31: generation at once when played without the dialog,
// else what the dialog answered.
void CVelarisRun::_dispatch()
{
    // Without the dialog a failed generation leaves through Execute as its result; the dialog path
    // catches it below and ends with 0.
    if (mPlayOption != 1) {
        ExecuteSeparationFilter(mMode == kModeHybrid);
        return;
    }
    const int32_t answer = RunMainDialog();
    // The dialog's Generate chooses the mode.
    const bool hybrid = mMode == kModeHybrid;
    if (answer == kDialogOK) {
        ExecuteWriteResources();
    } else if (answer == kDialogCancel) {
        // Nothing has been stored at this point, so Cancel leaves the document's separation as it
        // was.
        throw kCancel;
    } else if (answer == kDialogGenerate) {
        // Stored before generating, so the user's edits stay in the document even when the
        // generation fails.
        ExecuteWriteResources();
        try {
            ExecuteSeparationFilter(hybrid);
        } catch (int32_t code) {
            // The dialog path ends with its own alert and no failure of the
            // run; what the history step showed already (and the user's
            // stop) is not shown twice.
            if (code != 0 && code != kAbort && code != mHistoryError)
                Alert(hybrid ? kAlertHybridFailed : kAlertSeparationFailed, " " + std::to_string(code));
        }
    }
}

// Step 32: everything the run made goes, the autorestore file too, on
// every path.
void CVelarisRun::_cleanUp()
{
    // The file is deleted while its path is still known; the path is emptied after that.
    DeleteFileAutorestore();
    mAutorestorePath.clear();
    // A run that ended before its layers and channels were read has nothing to put back.
    if (mSelectionRead && mSourceIndex > 0) {
        sPSCurrDocIndex = 0;
        PSSelectDocumentByIndex(mSourceIndex);
        PSRestoreLayerSection(mLayers);
        PSRestoreChannelSection(mDocumentInfo.layerCount, mChannels);
    }
    mSelectionRead = false;
    CloseProgressDialogs();
    mCardFiller.reset();
    mCardLayout.reset();
    // The containers before the components and filters they list.
    for (auto& preview : mPreviews)
        preview.reset();
    for (auto& dropper : mDroppers)
        dropper.reset();
    mMain.reset();
    for (auto& other : mOthers)
        other.reset();
    mReader.reset();
    mMaskLayer.reset();
    mCurveLayer.reset();
    mColorationLayer.reset();
    mLayerIds[0] = mLayerIds[1] = mLayerIds[2] = -1;
    // The marked list points into the separation, so it goes first.
    mMarked.reset();
    mSnapshot.reset();
    mSeparation.reset();
    mMemory.reset();
    mLayers.clear();
    mChannels.clear();
    mSourceIndex = -1;
    // Each flag is lowered before its call, so a further clean-up does not send the message or end
    // the engine again.
    if (mRelayStopped) {
        mRelayStopped = false;
        CallTvexPRL(K("Strt"));
    }
    // The engine ends last, when the layers of the chain no longer exist.
    if (mEngineStarted) {
        mEngineStarted = false;
        QelVips::Terminate();
    }
}
