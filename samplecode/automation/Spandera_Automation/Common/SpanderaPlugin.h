#pragma once

// The ink coverage plug-in (SpanderaAutomation): the one plug-in object of
// the bundle. One run measures every channel of the active 8-bit document
// through a layer filter chain (reader, then the coverage stage) and either
// shows the channel list in the coverage dialog, from which the user writes
// a report, or, run without a dialog, writes the report at once: a text or
// XML file beside the document by the export mode ("Interface.ExportMode":
// 0 text, 1 XML, 2 none), or, for a caller that plays it with 'Cmd ' 'Exec',
// the XML text of the report in the reply under 'XCvg'. The reply's 'Rslt'
// is 'OK  ', 'NoCd' for a descriptor without 'Cmd ' (the dialog is then
// shown) or 'Unkn' for another command (measured and written by the export
// mode). A run is one history step named after the plug-in; a failed run
// writes no reply.

#include "AutomationWXPlugin.h"
#include "CChnlViewItem.h"
#include "ChannelPixelsHelperCaller.h"
#include "NPath.h"
#include "ResourcesHelperCaller.h"
#include "SpanderaReport.h"
#include "TChannelInfo.h"
#include "TDocumentInfo.h"
#include "TLayerInfo.h"
#include "TLayerSrcDesc.h"
#include "CPILayerReader.h"
#include "qelTypes.h"

#include <memory>
#include <string>
#include <vector>

class CLayout;
class CLayoutFillFromChnlViewList;
class CLayoutFilterRectItem;
class CPILayerFilterCTNR;
class CPILayerSpandera;
class CPILayerSplitChannel;
class NVectorMarked;

class SpanderaPlugin : public AutomationWXPlugin, public ResourcesHelperCaller, public ChannelPixelsHelperCaller {
public:
    static constexpr int32 kParm = 0x5061726D;  // 'Parm'
    static constexpr int32 kFbar = 0x66626172;  // 'fbar'
    static constexpr uint32 kOK = 0x4F4B2020;   // 'OK  '
    static constexpr uint32 kNoCd = 0x4E6F4364; // 'NoCd'
    static constexpr uint32 kUnkn = 0x556E6B6E; // 'Unkn'
    static constexpr uint32 kExec = 0x45786563; // 'Exec'
    static constexpr int32 kCancelled = -128;
    static constexpr int32 kMeasureViewErr = -108;

    explicit SpanderaPlugin(SPPluginRef plugin);
    ~SpanderaPlugin() override;

    int32 DoIt(PSActionsPlugInMessage* message) override;
    int32 UnloadPlugin(SPInterfaceMessage* message) override;
    int32 ReloadPlugin(SPInterfaceMessage* message) override;

    virtual int32 DoInitParams();
    virtual int32 DoReadScriptParams(void* message);
    virtual int32 DoWriteScriptParams(void* message);

    // One run on the current document (inside the history suspension).
    int32 Execute();
    // The history suspension's callback: 'Parm' without data.
    static SPErr Execute(void* data);
    // One measurement of the measuring chain over the whole document (the
    // dialog's timer runs it too); its failure becomes the run's error.
    int32 ExecuteCalculate();
    // The report step: select the document, measure, then the report.
    int32 ExecuteFilter();
    // Asks where to save the report (extension "txt" or "xml"); 0 or the
    // save dialog's result.
    int32 ExecuteMakeFilePath(const char* extension);

    int32 GetExportMode() const { return mExportMode; }
    void SetExportMode(int32 mode) { mExportMode = mode; }
    const std::vector<NBaseObject*>& Items() const { return mItemList; }
    NVectorMarked* ListAdapter() { return mListAdapter.get(); }
    CLayout* RowLayout() { return mLayout.get(); }
    CLayoutFillFromChnlViewList* LayoutFiller() { return mFiller.get(); }
    CPILayerFilterCTNR* PreviewChain() { return mPreviewChain.get(); }
    const TDocumentInfo& DocumentInfo() const { return mDocInfo; }

    static int32 AcquireCustomSuites();
    static void ReleaseCustomSuites();

private:
    int32 _suspend();
    int32 _readDocument();
    void _freeRun();
    TCoverageReport _report() const;
    std::string _outputFile(const char* extension) const;

    int32 mPlayOption = 1;
    uint32 mResult = kOK;
    uint32 mCommand = 0;
    int32 mError = 0;
    char mTitle[64] = {};
    NPath mDocPath;
    int32 mDocIndex = 0;
    TDocumentInfo mDocInfo{};
    std::vector<TLayerInfo> mLayers;
    std::vector<TChannelInfo> mChannels;
    qelTypes::TChannelMap mChannelMap{};
    TLayerSrcDesc mSrcDesc{};
    qelTypes::TVRapportInfo mRapport{};
    qelTypes::TRepeatInfo mRepeat{};
    int32 mExportMode = 0;
    std::string mTitles[3];
    NPath mOutputPath;
    std::string mReplyText;

    std::unique_ptr<CPILayerFilterCTNR> mMeasureChain;
    std::unique_ptr<CPILayerReader> mMeasureReader;
    std::unique_ptr<CPILayerSpandera> mCoverage;
    std::unique_ptr<CPILayerFilterCTNR> mPreviewChain;
    std::unique_ptr<CPILayerReader> mPreviewReader;
    std::unique_ptr<CPILayerSplitChannel> mThumbnailStage;
    int32 mThumbnailIndex = -1;
    std::vector<std::unique_ptr<CChnlViewItem>> mItems;
    std::vector<NBaseObject*> mItemList;
    std::unique_ptr<CLayout> mLayout;
    CLayoutFilterRectItem* mThumbnail = nullptr;
    std::unique_ptr<NVectorMarked> mListAdapter;
    std::unique_ptr<CLayoutFillFromChnlViewList> mFiller;
};

// The plug-in's texts: the plug-in string of the id as UTF-8 (without a mark).
std::string SpanderaString(SPPluginRef plugin, int32 id);
