/*
 * Runs the coverage measurement for the host, from loading the plug-in to unloading it.
 * ReloadPlugin makes the file-level services that each run relies on, and UnloadPlugin deletes
 * them. DoIt reads the action parameters, calls Execute through the history helper and writes the
 * reply. Execute reads the document, builds one filter chain for measuring and one for thumbnails,
 * then either calls ExecuteFilter directly or shows the dialog, which calls back into
 * ExecuteCalculate, ExecuteMakeFilePath and ExecuteFilter. Errors inside a run collect in mError.
 */
#include "SpanderaPlugin.h"

#include "CLayout.h"
#include "CLayoutFillFromChnlViewList.h"
#include "CLayoutFilterRectItem.h"
#include "CNewDataController.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerSpandera.h"
#include "CPILayerSplitChannel.h"
#include "CPSCMMConvertColor.h"
#include "CPSCMMDraw.h"
#include "CPSChannelProcs.h"
#include "CPSLayerProcs.h"
#include "CStPrefFileXML.h"
#include "CustomSuiteTable.h"
#include "NVectorMarked.h"
#include "PSChannelInfo.h"
#include "PSDocumentInfo.h"
#include "PSLayerInfo.h"
#include "PSRapportResources.h"
#include "PlugInIdentity.h"
#include "ProductSettings.h"
#include "SpanderaDialog.h"
#include "SpanderaLayout.h"
#include "TargetHistoryStep.h"
#include "UGlobalADMSuites.h"
#include "qelADMBasic.h"

#include <qelsdk/PIColorSpace.h>
#include <qelsdk/PIUSuites.h>
#include <qelsdk/SPPlugins.h>

#include <cstring>

namespace {

constexpr int32_t kUTF8 = 4;
constexpr int32_t kImageLimit = 30000;

// Packs four characters into a code, first character highest: K("Cmd ") is 0x436D6420. The
// parameter type takes only arrays of five chars, so a literal of another length does not compile.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

// The run's code, kept by the history suspension's callback.
int32 gError = 0;

// Null until ReloadPlugin makes them. The memory controller is handed to other services and to
// each run's chains, so it is made first and deleted last.
CNewDataController* sMemCTRL = nullptr;
CPSLayerProcs* sLayerProcs = nullptr;
CPSChannelProcs* sChannelProcs = nullptr;
CStPrefFileXML* sPreferences = nullptr;
// The drawing service and colour converter the rows' thumbnails are shown
// through (into the list's drawing port, converted to the screen's sRGB).
CPSCMMDraw* sDraw = nullptr;
CPSCMMConvertColor* sConvertColor = nullptr;
PSColorSpaceSuite1* sPSColorSpaceSuite = nullptr;
SPPluginsSuite* sSPPluginsSuite = nullptr;

// Each row names a suite, its version and the pointer that receives it; the empty row closes the
// table.
qelframe::TCustomSuite gImportSuites[] = {
    {kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1, reinterpret_cast<void**>(&sPSColorSpaceSuite)},
    {kSPPluginsSuite, kSPPluginsSuiteVersion, reinterpret_cast<void**>(&sSPPluginsSuite)},
    {nullptr, 0, nullptr},
};

// The value without its byte-order mark.
std::string unmarked(const std::string& text)
{
    // Searching backwards from position 0 tests only the start of the text; a mark further in is
    // left alone.
    return text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
}

// Taking the pointer by reference sets the caller's own variable to null, so a repeated call does
// nothing.
template <class T> void deleteAndClear(T*& object)
{
    delete object;
    object = nullptr;
}

// The host's plug-in mode number of a document mode.
int16_t modeNumber(uint32_t mode)
{
    struct Pair {
        uint32_t mode;
        int16_t number;
    };
    static constexpr Pair kModes[] = {{K("Grys"), 1}, {K("Gryc"), 1}, {K("Indl"), 2}, {K("RGBC"), 3},
                                      {K("ECMY"), 4}, {K("HSLC"), 5}, {K("HSBl"), 6}, {K("Mlth"), 7},
                                      {K("LbCl"), 9}, {K("GryX"), 10}, {K("RGBF"), 11}, {K("LbCF"), 12},
                                      {K("CMSF"), 13}};
    for (const Pair& p : kModes)
        if (p.mode == mode)
            return p.number;
    // A mode that is not in the table comes back as 0.
    return 0;
}

void alert(SPPluginRef plugin, int32 id)
{
    // SpanderaString strips the byte-order mark, so it is put back here for the alert.
    qelADMBasicSuite4().ErrorAlert(("\xEF\xBB\xBF" + SpanderaString(plugin, id)).c_str(), nullptr);
}

} // namespace

std::string SpanderaString(SPPluginRef plugin, int32 id)
{
    // Zeroed beforehand, so a lookup that writes nothing yields an empty string.
    char buffer[256] = {};
    qelADMBasicSuite4::GetIndexString(plugin, id, 1, buffer, sizeof buffer);
    return unmarked(buffer);
}

AutomationWXPlugin* AllocatePlugin(SPPluginRef plugin)
{
    return new SpanderaPlugin(plugin);
}

SpanderaPlugin::SpanderaPlugin(SPPluginRef plugin) : AutomationWXPlugin(plugin) {}

SpanderaPlugin::~SpanderaPlugin()
{
    // Done in the body, while all members still exist, because the thumbnail has to be detached
    // from the preview chain before either goes.
    _freeRun();
}

// --- Suites ------------------------------------------------------------------------------------

int32 SpanderaPlugin::AcquireCustomSuites()
{
    return qelframe::AcquireCustomSuiteTable(gImportSuites);
}

void SpanderaPlugin::ReleaseCustomSuites()
{
    qelframe::ReleaseCustomSuiteTable(gImportSuites);
}

// --- Reload and unload ---------------------------------------------------------------------------

int32 SpanderaPlugin::ReloadPlugin(SPInterfaceMessage* message)
{
    int32 result = AutomationWXPlugin::ReloadPlugin(message);
    // Their codes only tell which suites are there; the plug-in goes on.
    if (const int32 code = UGlobalADMSuites::AcquireCustomSuites())
        std::fprintf(stderr, "Coverage: pane suites not acquired (%d)\n", int(code));
    if (const int32 code = AcquireCustomSuites())
        std::fprintf(stderr, "Coverage: host suites not acquired (%d)\n", int(code));
    // Resources are loaded only when the base class reloaded without an error; the services below
    // are made in either case.
    if (result == 0)
        result = ReloadPluginResources("SpanderaUI", "xrc", 16000);
    sMemCTRL = new CNewDataController();
    sLayerProcs = new CPSLayerProcs(sMemCTRL);
    sChannelProcs = new CPSChannelProcs(sMemCTRL);
    sDraw = new CPSCMMDraw(sPSUIHooks.get() ? sPSUIHooks->DisplayPixels : nullptr, sMemCTRL, nullptr, true);
    // Needs the suite pointer that AcquireCustomSuites fills, so it has to come after that call.
    sConvertColor = new CPSCMMConvertColor(sPSColorSpaceSuite);
    const NString vendor(qelIdentityText(&VendorGetPlugInVendor));
    const NString name(qelIdentityText(&VendorGetPlugInName) + ".xprf");
    sPreferences = new CStPrefFileXML(name, vendor);
    return result;
}

int32 SpanderaPlugin::UnloadPlugin(SPInterfaceMessage* message)
{
    // A remaining run holds chains and a layout built on the memory controller, so it goes before
    // the services. The suites are released after the objects that were given them.
    _freeRun();
    deleteAndClear(sLayerProcs);
    deleteAndClear(sChannelProcs);
    deleteAndClear(sConvertColor);
    deleteAndClear(sDraw);
    // Deleting the preference file saves it.
    deleteAndClear(sPreferences);
    deleteAndClear(sMemCTRL);
    ReleaseCustomSuites();
    UGlobalADMSuites::ReleaseCustomSuites();
    UnloadPluginResources();
    return AutomationWXPlugin::UnloadPlugin(message);
}

// --- The action descriptor ---------------------------------------------------------------------

int32 SpanderaPlugin::DoInitParams()
{
    // Execute shows the dialog for play option 1, so this is the default when the parameters do
    // not say otherwise.
    mPlayOption = 1;
    mResult = kOK;
    mCommand = 0;
    return 0;
}

// Fills mCommand, mPlayOption and mResult from the host's descriptor. With no descriptor only the
// play option is taken; with a descriptor lacking "Cmd " the defaults stay and the reply will
// carry kNoCd. A non-zero return comes only from a failed descriptor call and stops DoIt before
// the run.
int32 SpanderaPlugin::DoReadScriptParams(void* message)
{
    auto* m = static_cast<PSActionsPlugInMessage*>(message);
    if (!m || !m->actionParameters)
        return 0;
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    PIActionDescriptor descriptor = m->actionParameters->descriptor;
    if (!descriptor || !d) {
        mPlayOption = m->actionParameters->playInfo;
        return 0;
    }
    Boolean has = false;
    if (const int32 code = d->HasKey(descriptor, K("Cmd "), &has))
        return code;
    if (!has) {
        // The dialog is shown whatever the play option.
        mResult = kNoCd;
        return 0;
    }
    DescriptorEnumTypeID type = 0;
    DescriptorEnumID value = 0;
    if (const int32 code = d->GetEnumerated(descriptor, K("Cmd "), &type, &value))
        return code;
    mCommand = value;
    // An unknown command does not stop the run; the reply reports it through mResult.
    if (mCommand != kExec)
        mResult = kUnkn;
    mPlayOption = m->actionParameters->playInfo;
    return 0;
}

// Builds a new descriptor with the result code and, for a kExec command that was accepted, the XML
// text that _suspend left in mReplyText.
int32 SpanderaPlugin::DoWriteScriptParams(void* message)
{
    auto* m = static_cast<PSActionsPlugInMessage*>(message);
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    if (!m || !m->actionParameters || !d)
        return 0;
    PIActionDescriptor out = nullptr;
    if (const int32 code = d->Make(&out))
        return code;
    int32 code = d->PutEnumerated(out, K("Rslt"), K("TRsl"), mResult);
    if (code == 0 && mCommand == kExec && mResult == kOK)
        code = d->PutString(out, K("XCvg"), const_cast<char*>(mReplyText.c_str()));
    if (code != 0) {
        // Until this point the message is untouched, so freeing the new descriptor leaves the
        // host's parameters as they came.
        d->Free(out);
        return code;
    }
    // The old descriptor is freed before its pointer is overwritten; from then on the message
    // holds the new one.
    if (m->actionParameters->descriptor)
        d->Free(m->actionParameters->descriptor);
    m->actionParameters->descriptor = out;
    m->actionParameters->recordInfo = 0;
    return 0;
}

// --- Do It -------------------------------------------------------------------------------------

SPErr SpanderaPlugin::Execute(void* data)
{
    if (!data)
        return kParm;
    // The callback returns 0 even when the run failed. The run's own code travels through gError,
    // which DoIt passes to RunInTargetHistory.
    gError = static_cast<SpanderaPlugin*>(data)->Execute();
    return 0;
}

int32 SpanderaPlugin::DoIt(PSActionsPlugInMessage* message)
{
    // Must precede the reading, which leaves some fields alone on several paths and would
    // otherwise keep values from the previous run.
    DoInitParams();
    if (const int32 code = DoReadScriptParams(message))
        return code;
    fErrorCode = 0;
    int32 result = qelframe::RunInTargetHistory(fPluginRef, &SpanderaPlugin::Execute, this, gError);
    fErrorCode = result;
    // A failed or cancelled run writes no reply.
    if (result == 0)
        result = DoWriteScriptParams(message);
    return result;
}

// --- The run -----------------------------------------------------------------------------------

void SpanderaPlugin::_freeRun()
{
    // Frees the run from its users down to what they use. The thumbnail first lets go of the
    // preview chain; it belongs to the layout, so its pointer is only cleared. Layout, filler and
    // adapter go before the item list they point to, and the chains before the stages they were
    // given as plain pointers. Calling this with nothing built is harmless, which Execute relies
    // on at its start.
    if (mThumbnail)
        mThumbnail->SetFilterCTNR(nullptr);
    mThumbnail = nullptr;
    mLayout.reset();
    mFiller.reset();
    mListAdapter.reset();
    mItemList.clear();
    mItems.clear();
    mMeasureChain.reset();
    mPreviewChain.reset();
    mCoverage.reset();
    mThumbnailStage.reset();
    mMeasureReader.reset();
    mPreviewReader.reset();
    mThumbnailIndex = -1;
}

int32 SpanderaPlugin::_readDocument()
{
    std::memset(mTitle, 0, sizeof mTitle);
    if (const int32 code = PSGetDocumentTitle(mTitle, sizeof mTitle))
        return code;
    char path[512] = {};
    mDocPath = NPath();
    // A document without a file still runs; its path stays empty.
    if (PSGetDocumentFullPath(path, sizeof path) == 0 && std::strlen(path) > 3)
        mDocPath = NPath(NString(std::string(path)));
    // The document is looked up by its title; a negative index means it was not found and ends the
    // run with kParm.
    mDocIndex = PSGetDocumentIndexByName(mTitle);
    if (mDocIndex < 0)
        return kParm;
    // PSGetDocumentInfo takes no index, so the current document is set before the call.
    sPSCurrDocIndex = mDocIndex;
    return PSGetDocumentInfo(&mDocInfo);
}

int32 SpanderaPlugin::Execute()
{
    try {
        _freeRun();
        mError = 0;
        mReplyText.clear();
        if (const int32 code = _readDocument())
            return code;
        // Both refusals, indexed mode and a depth other than 8 bits, show a message and return 0,
        // so the run ends without an error code.
        if (mDocInfo.mode == K("Indl")) {
            alert(fPluginRef, 16001);
            return 0;
        }
        if (mDocInfo.depth != 8) {
            alert(fPluginRef, 16000);
            return 0;
        }
        int32_t layerCount = mDocInfo.layerCount;
        mLayers.clear();
        if (const int32 code = PSGetLayerInfo(&layerCount, mLayers))
            return code;
        mChannels.clear();
        if (const int32 code = PSGetChannelInfo(mDocInfo.channelCount, mChannels))
            return code;
        // Reset before the call, so nothing from an earlier run remains in the map that both
        // chains are built on.
        mChannelMap = {};
        if (const int32 code = CallInfoChannelPixels(K("Info"), &mChannelMap))
            return code;
        mSrcDesc = MakeLayerSrcDesc(mDocInfo.width, mDocInfo.height, mDocInfo.resolution, mChannelMap.mode,
                                    mDocInfo.depth, mDocInfo.channelCount);

        int mode = 0;
        mExportMode = CStPrefFileXML::GetInt("Interface.ExportMode", &mode) ? mode : 0;
        for (int i = 0; i < 3; ++i) {
            mTitles[i] = SpanderaString(fPluginRef, 16100 + i);
            if (mTitles[i].size() > 31)
                mTitles[i].resize(31);
        }

        bool found = false;
        mRapport = {};
        if (const int16 code = ReadRapportResource(this, &mRapport, uint32(mDocInfo.width), uint32(mDocInfo.height),
                                                   kImageLimit, true, &found))
            return code;
        // The rectangle is given as top, left, bottom, right, so height comes before width: a
        // document 800 wide and 600 high gives 0, 0, 600, 800. It replaces whatever rectangle the
        // resource held.
        mRapport.rapportRect = qelTypes::VRect{0, 0, int32_t(mDocInfo.height), int32_t(mDocInfo.width)};
        mRepeat = {};
        if (const int32 code = ReadRepeatResource(this, &mRepeat, mDocInfo.resolution, mDocInfo.mode, true))
            return code;

        // The returns above need no cleanup because nothing of the run is built yet. From here on
        // a failure has to go through _freeRun.
        auto* ports = const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get());
        mMeasureChain = std::make_unique<CPILayerFilterCTNR>(ports, sMemCTRL, &mChannelMap, &mSrcDesc);
        mMeasureReader = std::make_unique<CPILayerReader>(ports, sMemCTRL);
        mMeasureReader->SetRapportInfo(&mRapport);
        mMeasureReader->SetRepeatInfo(&mRepeat);
        mCoverage = std::make_unique<CPILayerSpandera>(ports, sMemCTRL);
        // The reader is added ahead of the coverage stage. AddFilter returns the index that
        // EnableFilter needs, and the chain gets plain pointers while the members keep ownership.
        mMeasureChain->EnableFilter(1, mMeasureChain->AddFilter(mMeasureReader.get()));
        mMeasureChain->EnableFilter(1, mMeasureChain->AddFilter(mCoverage.get()));

        mPreviewChain = std::make_unique<CPILayerFilterCTNR>(ports, sMemCTRL, &mChannelMap, &mSrcDesc);
        mPreviewReader = std::make_unique<CPILayerReader>(ports, sMemCTRL);
        mPreviewReader->SetRapportInfo(&mRapport);
        mPreviewReader->SetRepeatInfo(&mRepeat);
        mThumbnailStage = std::make_unique<CPILayerSplitChannel>(ports, sMemCTRL);
        mPreviewChain->EnableFilter(1, mPreviewChain->AddFilter(mPreviewReader.get()));
        // The index is kept because the thumbnail needs it to find its stage in the preview chain.
        mThumbnailIndex = mPreviewChain->AddFilter(mThumbnailStage.get());
        mPreviewChain->EnableFilter(1, mThumbnailIndex);

        for (size_t i = 0; i < mChannels.size(); ++i) {
            auto item = std::make_unique<CChnlViewItem>();
            item->SetName(NString(std::string(mChannels[i].name)));
            item->SetNo(int32_t(i));
            item->SetSpanderaLayerFilter(mCoverage.get());
            // The plain pointer must be stored before the move, which leaves `item` empty. mItems
            // owns the rows and mItemList shows them in the same order, so row index and channel
            // index agree.
            mItemList.push_back(item.get());
            mItems.push_back(std::move(item));
        }
        mLayout = std::make_unique<CLayout>(sMemCTRL, nullptr);
        if (const int16_t code = spanderalayout::CreatePreviewLayout(*mLayout, &mItemList, mPreviewChain.get(),
                                                                     mThumbnailIndex, &mThumbnail)) {
            _freeRun();
            return code;
        }
        // The thumbnail fits the whole document into its rectangle.
        mThumbnail->SetSourceSize(double(mDocInfo.width), double(mDocInfo.height));
        mListAdapter = std::make_unique<NVectorMarked>(&mItemList);
        mFiller = std::make_unique<CLayoutFillFromChnlViewList>(&mItemList);

        int32 result = 0;
        if (mPlayOption != 1) {
            // Without a dialog nobody is asked for a path, so the report takes the document's own
            // path with another extension.
            if (mExportMode != 2)
                mOutputPath = mDocPath;
            result = ExecuteFilter();
        } else {
            const int32 ended = RunSpanderaDialog(*this);
            // Item 2 is Cancel and a negative value means the dialog could not be shown. After OK
            // the outcome is in mError, set by the ExecuteFilter call the dialog made.
            result = ended == 2 ? kCancelled : (ended < 0 ? ended : mError);
        }
        _freeRun();
        return result;
    } catch (...) {
        // No exception leaves this method; the run is freed and kFbar reported instead.
        _freeRun();
        return kFbar;
    }
}

int32 SpanderaPlugin::ExecuteFilter()
{
    if (const int32 code = PSSelectDocumentByIndex(mDocIndex)) {
        mError = code;
        return code;
    }
    // Errors arrive in two ways: _suspend returns what was thrown and stores the rest in mError
    // itself. Both are merged into mError, which is what the caller gets.
    const int32 result = _suspend();
    if (result != 0)
        mError = result;
    return mError;
}

int32 SpanderaPlugin::_suspend()
{
    try {
        mError = 0;
        // Measures again even if the dialog's timer already did, so the report does not depend on
        // that earlier pass.
        ExecuteCalculate();
        if (mCommand == kExec) {
            // A command run writes no file; its XML goes to mReplyText for DoWriteScriptParams.
            if (mError == 0)
                if (const int32 code = spanderareport::MakeXmlString(_report(), mReplyText))
                    mError = code;
        } else if (mExportMode != 2 && mOutputPath.Data(kUTF8).empty()) {
            // A document without a file has no folder for its report: nothing
            // is written, and the run says so rather than writing a bare
            // ".txt" wherever the process happens to be.
            mError = spanderareport::kWriteErr;
        } else if (mExportMode == 1) {
            if (mError == 0)
                mError = spanderareport::SaveXmlFile(_report(), _outputFile("xml"));
        } else if (mExportMode != 2) {
            // The catch below returns this code and ExecuteFilter stores it in mError again, so no
            // text file is written after a failed measurement.
            if (mError != 0)
                throw int32(mError);
            mError = spanderareport::SaveTextFile(spanderareport::Data2String(_report()), _outputFile("txt"));
        }
        // Reached with mError set as well; 0 only says that nothing was thrown.
        return 0;
    } catch (int32 code) {
        return code;
    } catch (...) {
        return kFbar;
    }
}

int32 SpanderaPlugin::ExecuteCalculate()
{
    // Each measurement gets its own view of the chain. Without a chain the view is -1 and the call
    // ends with kMeasureViewErr.
    const int view = mMeasureChain ? mMeasureChain->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID) : -1;
    if (view < 0) {
        mError = kMeasureViewErr;
        return mError;
    }
    const qelTypes::VRect rect{0, 0, int32_t(mDocInfo.height), int32_t(mDocInfo.width)};
    qelTypes::TChannelMap dstMap{};
    dstMap.mode = -1;
    // The colour channels and the spot and alpha channels of the document:
    // the coverage stage counts those two lists.
    dstMap.composite = CPILayerFilter::kSourceChannels;
    dstMap.extra = CPILayerFilter::kSourceChannels;
    unsigned char changed = 0;
    int16_t code = mMeasureChain->DoPrepare(rect, rect, &dstMap, modeNumber(mDocInfo.mode), 1.0, &mChannelMap,
                                            mDocInfo.depth, &changed, view);
    double done = 0, total = 0;
    // Filtering starts only after a successful preparation, with the same rectangle and view.
    if (code == 0)
        code = mMeasureChain->DoFilter(nullptr, &rect, &mChannelMap, &changed, &done, &total, view);
    // The view is given back for zero and non-zero codes alike, before the code is looked at.
    mMeasureChain->DisposeView(view);
    // A successful pass leaves mError as it was, which is why _suspend clears it beforehand.
    if (code != 0)
        mError = code;
    return code;
}

// Gathers the data shared by the XML and text reports, with byte-order marks removed from the
// names and the title.
TCoverageReport SpanderaPlugin::_report() const
{
    TCoverageReport report;
    report.pluginName = unmarked(qelIdentityText(&VendorGetPlugInName));
    report.documentTitle = unmarked(mTitle);
    report.channelCount = mDocInfo.channelCount;
    for (const TChannelInfo& channel : mChannels)
        report.names.push_back(unmarked(channel.name));
    for (int i = 0; i < 3; ++i)
        report.titles[i] = mTitles[i];
    CPILayerSpandera* stage = mCoverage.get();
    // The readings are fetched on demand through the stage pointer, so the report must be used
    // before _freeRun deletes the stage. Without a stage each reading is -1.
    report.gray = [stage](int32_t i) { return stage ? stage->GetAmountOfGray(i) : -1.0; };
    report.coverage = [stage](int32_t i) { return stage ? stage->GetCoverage(i) : -1.0; };
    spanderareport::StampNow(report);
    return report;
}

std::string SpanderaPlugin::_outputFile(const char* extension) const
{
    // Works on a copy, so mOutputPath keeps its form for the next call.
    NPath path(mOutputPath);
    path.SetExtension(NString(std::string(extension)));
    return path.Data(kUTF8);
}

int32 SpanderaPlugin::ExecuteMakeFilePath(const char* extension)
{
    // A document without a file is proposed under its title instead of a path.
    NPath proposal = mDocPath.Data(kUTF8).empty() ? NPath(NString(std::string(unmarked(mTitle)))) : mDocPath;
    proposal.SetExtension(NString(std::string(extension)));
    std::string chosen;
    // A cancelled question returns here with mOutputPath unchanged, and the dialog stays open on
    // the non-zero code.
    if (const int32 code = AskReportPath(proposal.DataBOM(kUTF8), chosen))
        return code;
    // The chosen path without its extension; the writer adds the report's.
    std::string base = unmarked(chosen);
    const size_t slash = base.find_last_of('/');
    const size_t dot = base.find_last_of('.');
    // A dot counts only after the last slash. "/jobs/rose.txt" has its slash at 5 and dot at 10
    // and becomes "/jobs/rose", while "/jobs.v2/rose" stays whole because its dot at 5 lies before
    // the slash at 8.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        base.resize(dot);
    mOutputPath = NPath(NString(base, kUTF8));
    return 0;
}

// --- Identity ----------------------------------------------------------------------------------

void VendorGetPlugInName(std::string& name)
{
    // This text also names the preference file in ReloadPlugin and appears in the report, so
    // changing it makes the plug-in use a different preference file.
    qelSetIdentityValue(name, "Qz Coverage");
}

void VendorGetPlugInNameOld(std::string& name)
{
    qelSetIdentityValue(name, "Qz Coverage");
}

void VendorGetPlugInVendor(std::string& vendor)
{
    // Passed together with the name when the preference file is opened.
    qelSetIdentityValue(vendor, "Quorvex Software");
}

void VendorGetPlugInFamily(std::string& family)
{
    qelSetIdentityValue(family, "Pavona");
}

void VendorGetPlugInVendorURL(std::string& url)
{
    qelSetIdentityValue(url, qelproduct::VendorURL().c_str());
}
