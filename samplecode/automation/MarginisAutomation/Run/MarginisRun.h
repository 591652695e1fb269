#pragma once

// MarginisRun: one run of the trapping plug-in on the host's target
// document, without windows. It checks the document (a multichannel
// document of 8-bit channels with at least two channels), reads its repeat
// records, trapping settings ('Trap') and colorations, keeps the settings in
// step with the channels, builds the layer chain (the document reader, the
// trapping stage, the coloration stage that draws the channels in their
// colours and the repeater) with what the dialog's channel list draws (the
// row layout, the marked first coloration and its filler), and then, as the
// play option and the dialog's answer say, stores the settings in the
// document, or computes the trapped channels and writes them back through
// the channel pixels service.
//
// The coloration stage and the repeater serve only the preview: the write
// step switches them off (and the trapping stage's preview mode) while it
// computes, and on again afterwards, whatever happened.
//
// The channels are computed whole into the chain's view first and written
// back in one call after every target channel succeeded: a failure leaves
// the document's channels as they were. Before the write, the channels with
// a colour of their own (every channel of a multichannel document) become
// the host's target channels again, so that the write lands on them whatever
// the user had selected; a host that refuses a selection ends the step.
//
// What the plug-in object shows goes through the hooks: the alerts (a
// message string id, and the write step's error with its code) and the
// trapping dialog (its result: 1 store the settings, 2 cancelled, 14 remove
// the stored settings and compute). Results: 0; -128 cancelled or a shifted
// repeat; 'Parm' for 16- and 32-bit colour modes or a document that cannot
// be found; 'fbar' for an unexpected failure; a host or service code.

#include "CTrapping.h"
#include "ChannelPixelsHelperCaller.h"
#include "NColorations.h"
#include "ResourcesHelperCaller.h"
#include "SettingsResourcesHostCaller.h"
#include "TChannelInfo.h"
#include "TDocumentInfo.h"
#include "TLayerInfo.h"
#include "TLayerSrcDesc.h"
#include "qelRapport.h"
#include "qelTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CLayout;
class CLayoutFillFromNColoration;
class CMemoryController;
class CPIFileSharedList;
class CPIImageRectSharedList;
class CPILayerFilterCTNR;
class CPILayerNColoration;
class CPILayerReader;
class CPILayerRepeater;
class CPILayerTrapping;
class CPSAutomationProperties;
class NColorationCommonMarked;

class MarginisRun : public ResourcesHelperCaller, public ChannelPixelsHelperCaller {
public:
    static constexpr int32_t kParm = 0x5061726D; // 'Parm'
    static constexpr int32_t kFbar = 0x66626172; // 'fbar'
    static constexpr int32_t kCancelled = -128;
    static constexpr int32_t kNoView = -108;
    static constexpr int32_t kStopped = 20304;
    // Messages.
    static constexpr int32_t kMsgDepth = 16000, kMsgMode = 16001, kMsgChannels = 16002,
                             kMsgWriteFailed = 16003, kMsgShiftedRepeat = 16004;
    // Dialog results.
    static constexpr int32_t kDialogStore = 1, kDialogCancel = 2, kDialogCompute = 14;
    // The final computation's view: the container numbers it.
    static constexpr int kFinalView = -2;

    struct THooks {
        std::function<void(int32_t message)> alert;
        // The write step's failure: message 16003 followed by the code.
        std::function<void(int32_t code)> writeFailed;
        std::function<int32_t(MarginisRun&)> dialog;
        // A string of the plug-in (16070 the new coloration's name, 16071
        // the background item's).
        std::function<std::string(int32_t id)> text;
        // The progress's prompt (a string id: 19103 computing, 19101
        // writing), and its start and stop around the write step.
        std::function<void(int32_t id)> prompt;
        std::function<void(bool running)> progress;
    };
    static constexpr int32_t kPromptCompute = 19103, kPromptWrite = 19101;

    // The channel-row layout of the dialog's list: a colour swatch and the
    // channel's name.
    static const char kRowLayoutText[];
    static const size_t kRowLayoutSize;

    MarginisRun(CMemoryController* memory, THooks hooks);
    ~MarginisRun() override;

    // The shared file and image-rectangle lists of the plug-in, handed to
    // the coloration stage; without them the run keeps lists of its own.
    void SetSharedLists(CPIFileSharedList* files, CPIImageRectSharedList* images);
    // The vendor, whose shared folder holds the RIP settings ("TvexRipSettings").
    void SetVendor(std::string vendor) { _vendor = std::move(vendor); }
    MarginisRun(const MarginisRun&) = delete;
    MarginisRun& operator=(const MarginisRun&) = delete;

    // One run with the play option (1 shows the dialog).
    int32_t Execute(int32_t playOption);
    int32_t ExecuteReadResources();
    int32_t ExecuteWriteResources();
    int32_t ExecuteDeleteResources();
    // Computes and writes the channels; reports its own failure (hooks)
    // and answers its code.
    int32_t ExecuteFilter();

    CTrapping* Trapping() { return _trapping.get(); }
    NColorations* Colorations() { return _colorations.get(); }
    CPILayerFilterCTNR* FilterContainer() { return _container.get(); }
    CPILayerTrapping* TrappingStage() { return _stage.get(); }
    CPILayerNColoration* ColorationStage() { return _colorationStage.get(); }
    CPILayerRepeater* Repeater() { return _repeater.get(); }
    CLayout* RowLayout() { return _layout.get(); }
    NColorationCommonMarked* MarkedColoration() { return _marked.get(); }
    CLayoutFillFromNColoration* LayoutFiller() { return _filler.get(); }
    CPSAutomationProperties* Properties() { return _properties.get(); }
    const TDocumentInfo& DocumentInfo() const { return _info; }
    const std::vector<TChannelInfo>& Channels() const { return _channels; }
    const qelTypes::TChannelMap& ChannelMap() const { return _map; }
    const qelTypes::TVRapportInfo& Rapport() const { return _rapport; }
    const std::string& Title() const { return _title; }
    CMemoryController* Memory() const { return _memory; }

private:
    int32_t _execute(int32_t playOption);
    int32_t _readDocument();
    int32_t _readColorations();
    // The first coloration as the preview shows it (see the source).
    void _prepareFirstColoration();
    int32_t _buildChain();
    int32_t _buildRows();
    // Switches the preview's stages on (true) or off for the write step.
    void _previewStages(bool on);
    int32_t _write();
    // Makes the spot and alpha channels the host's target channels.
    int32_t _targetChannels();
    void _free();

    CMemoryController* _memory;
    THooks _hooks;
    SettingsResourcesHostCaller _settingsCaller;
    std::string _title, _path, _folder, _vendor = "Quorvex Software";
    CPIFileSharedList* _files = nullptr;
    CPIImageRectSharedList* _images = nullptr;
    // The host's working profiles by name ("Generic Lab Profile" is Lab's).
    std::string _rgbProfile, _cmykProfile;
    int32_t _index = -1;
    TDocumentInfo _info{};
    std::vector<TLayerInfo> _layers;
    std::vector<TChannelInfo> _channels;
    qelTypes::TChannelMap _map{};
    qelTypes::TVRapportInfo _rapport{};
    qelTypes::TRepeatInfo _repeat{};
    TLayerSrcDesc _srcDesc{};
    std::unique_ptr<CTrapping> _trapping;
    std::unique_ptr<NColorations> _colorations;
    std::unique_ptr<CPILayerFilterCTNR> _container;
    std::unique_ptr<CPILayerReader> _reader;
    std::unique_ptr<CPILayerTrapping> _stage;
    std::unique_ptr<CPILayerNColoration> _colorationStage;
    std::unique_ptr<CPILayerRepeater> _repeater;
    std::unique_ptr<CPIFileSharedList> _ownFiles;
    std::unique_ptr<CPIImageRectSharedList> _ownImages;
    std::unique_ptr<CPSAutomationProperties> _properties;
    std::unique_ptr<CLayout> _layout;
    std::unique_ptr<NColorationCommonMarked> _marked;
    std::unique_ptr<CLayoutFillFromNColoration> _filler;
};
