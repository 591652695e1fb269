#pragma once

// TilerunModule: the builder of the repeat preview document. The source's
// merged image is read once through the hidden channel-pixels plug-in,
// already scaled to the preview resolution (scale factor s, at most 1,
// computed in single precision), into a layer port; the preview document
// "qelRep <title>" is made, or an open one of that name reused and updated
// in place: its mode, layers (one normal layer when the source has
// transparency, else a background), depth and extra channels matched to the
// source's; then, inside one history step "Qz Repeat View" of the preview,
// its guides are removed, its canvas and resolution set to the final
// rectangle at the preview resolution, the port written into it with the
// repeat records attached (the hidden plug-in lays the copies out), its
// ruler origin set ('DOrg'), and four guides added around the first tile
// when the tile record shows lines.
//
// Lengths are pixels; records scaled to the preview: a drop in pixels, the
// tile, the distances (rounded), the offsets (the guide origin). An open
// preview with unsaved changes of the user's own is reused only when the
// user agrees (Ask answers 1); a silent run fails with 'Parm' and a declined
// question with -128. Every step throws its failing code as an int32; the
// entry catches it and answers it, 0 on success, 'fbar' for any other
// exception. The layer port is freed on every path.

#include "ChannelPixelsHelperCaller.h"

#include "TChannelInfo.h"
#include "TDocumentInfo.h"
#include "TLayerInfo.h"
#include "qelRapport.h"

#include "qelsdk/SPTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CPILayerPort;
class CStProgress;

class TilerunModule {
public:
    static constexpr int32 kParm = 0x5061726D; // 'Parm'
    static constexpr int32 kFbar = 0x66626172; // 'fbar'
    // Every channel of a channel-pixels call's set: bits 0 to 56.
    static constexpr uint64_t kAllChannels = 0x1FFFFFFFFFFFFFFULL;

    // What the run lends the build: its progress display (may be null),
    // the prompt of a string id on it, the question about an open preview
    // with the user's changes (1 yes) and whether the run may ask at all.
    struct THooks {
        CStProgress* progress = nullptr;
        std::function<void(int32 id)> prompt;
        std::function<int32(int32 id)> ask;
        bool interactive = false;
    };

    TilerunModule();
    ~TilerunModule();

    // The merged entry; the source records stay the caller's.
    int32 ExecuteMergeTilerun(uint32 writeCommand, const std::string& previewName, int32_t sourceIndex,
                              const TDocumentInfo* sourceInfo, const std::vector<TLayerInfo>* sourceLayers,
                              const std::vector<TChannelInfo>* sourceChannels,
                              const qelTypes::TVRapportInfo& tile, const qelTypes::TRepeatInfo& repeat,
                              const std::string& profileDescription, const THooks& hooks);

    // The layered entry: the source's layers kept, each read into a port of
    // its own; an open preview is reused only while its mode, depth, layers
    // and channels (by name, in order) equal the source's, else it is closed
    // (asked as above) and the source duplicated under the preview name.
    int32 ExecuteTilerun(uint32 writeCommand, const std::string& previewName, int32_t sourceIndex,
                         const TDocumentInfo* sourceInfo, const std::vector<TLayerInfo>* sourceLayers,
                         const std::vector<TChannelInfo>* sourceChannels, const qelTypes::TVRapportInfo& tile,
                         const qelTypes::TRepeatInfo& repeat, const THooks& hooks);

    // The steps of the merged entry, then of the layered one.
    void ExecuteMergeFilterReadPreview();
    void ExecuteMergeFilterCreatePreview(const std::string& profileDescription);
    void ExecuteMergeFilterResizePreview();
    void ExecuteMergeFilterWritePreview();
    void ExecuteFilterReadPreview();
    void ExecuteFilterDuplicatePreview();
    void ExecuteFilterResizePreview() { ExecuteMergeFilterResizePreview(); }
    void ExecuteFilterWritePreview();

    // The preview's mode class for a source mode ('Parm' thrown for indexed
    // and bitmap), and the class its new document is made in.
    static uint32 TargetModeClass(uint32 sourceMode);
    static uint32 NewDocumentModeClass(uint32 sourceMode);

    // What a run left, for the caller and the tests.
    double Scale() const { return _scale; }
    const qelTypes::TVRapportInfo& Tile() const { return _tile; }
    const qelTypes::TRepeatInfo& Repeat() const { return _repeat; }
    const qelTypes::VPoint& GuideOrigin() const { return _guideOrigin; }
    const qelTypes::VRect& PreviewRect() const { return _previewRect; }
    int32_t PreviewIndex() const { return _previewIndex; }
    // The document ids of the previews this plug-in made, which a later run
    // may update unasked.
    static std::set<int32_t>& MadeDocuments();

private:
    void _check(int32 code);
    void _prompt(int32 id);
    void _begin(uint32 writeCommand, const std::string& previewName, int32_t sourceIndex,
                const TDocumentInfo* sourceInfo, const std::vector<TLayerInfo>* sourceLayers,
                const std::vector<TChannelInfo>* sourceChannels, const qelTypes::TVRapportInfo& tile,
                const qelTypes::TRepeatInfo& repeat, const THooks& hooks);
    void _scaleRecords();
    void _suspendOnPreview(int32_t (*step)(void*));
    int32 _end(int32 result);
    int32_t _portMode() const;
    void _mayReplaceTarget();
    void _writeOriginAndGuides(CPILayerPort* port);
    bool _matchesSource() const;
    void _readPreview();
    void _matchChannels();
    bool _portHasTransparency() const;
    int32_t _portAlphaCount() const;

    friend int32_t TvexSuspendMergeTilerun(void* module);
    friend int32_t TvexSuspendTilerun(void* module);

    qelTypes::TVRapportInfo _tile{};
    qelTypes::TRepeatInfo _repeat{};
    qelTypes::VPoint _guideOrigin{};
    qelTypes::VRect _sourceRect{}, _previewSourceRect{}, _previewRect{};
    uint32 _writeCommand = 0x57726974; // 'Writ'
    int32_t _sourceIndex = -1;
    const TDocumentInfo* _sourceInfo = nullptr;
    const std::vector<TLayerInfo>* _sourceLayers = nullptr;
    const std::vector<TChannelInfo>* _sourceChannels = nullptr;
    std::string _previewName;
    int32_t _previewIndex = -1;
    TDocumentInfo _previewInfo{};
    std::vector<TLayerInfo> _previewLayers;
    std::vector<TChannelInfo> _previewChannels;
    std::unique_ptr<CPILayerPort> _port;                     // the merged entry's
    std::vector<std::unique_ptr<CPILayerPort>> _layerPorts; // the layered entry's, one a source layer
    THooks _hooks;
    double _scale = 1;
};

// The history procedures of the preview document: resize, then write; 0,
// an integer thrown, or 'fbar'; the code is kept in gTilerunError too.
int32_t TvexSuspendMergeTilerun(void* module);
int32_t TvexSuspendTilerun(void* module);
