#pragma once

// CPILayerVipsVelaris: the mask layer filter. It runs the image engine's
// mask operation (qelVlrs) over the document region with the options of a
// mask separation (NMSeparation::SeparationFilterData, refilled at every
// preparation) and writes one 8-bit alpha channel a mask colour, then the
// colour-difference channel when it is exported, and the RGB composite and
// transparency when RGB export is on. Without colours it writes one alpha
// channel of 255 through its own fill filter.
//
// The operation is built once a run, over an image of the run's area, but
// its pixels are asked tile by tile: the calling thread reads the source of
// each dirty tile into a tile buffer and writes the finished masks into the
// view, while the bands of the tiles in flight compute them. A band asks the
// operation once for each distinct colour of its rows and spreads the
// answers over its pixels (the answers depend on the colour alone), so no
// buffer of the area's size is made. A run that exports the delta-E channel
// goes over the whole area instead: the engine's statistics it ends with
// count every pixel.
//
// The operation may answer with a device-link profile instead of masks
// (status 4): the source is then converted through that profile. The
// device-link file lies in the user's private temporary folder; a file or
// link found there is removed before the run, and the file after it.
//
// Results: 0; -36 the operation failed; 4 it gave no profile; -108 also
// when the source asked for a tile is not that tile; the base's codes
// otherwise. The separation is not owned. Host thread only.

#include "CPILayerVipsFilter.h"
#include "QelVlrs.h"

#include <memory>

class CFillColorIF;
class NMSeparation;

class CPILayerVipsVelaris : public CPILayerVipsFilter {
public:
    static constexpr uint32_t kClassIDVelaris = 0x4C795672; // 'LyVr'
    static constexpr int16_t kOperationFailed = -36;
    static constexpr int16_t kNoProfile = 4;

    // Messages of the mask dialog.
    enum : int32_t {
        kMsgCurrentItem = 16113,
        kMsgSeparationChanged = 16115,
        kMsgItemRemoved = 16116,
        kMsgItemAdded = 16117,
        kMsgDataChanged = 16120,
        kMsgItemChanged = 16123,
        kMsgPreviewOff = 16125,
        kMsgPreviewMasks = 16128,
        kMsgPreviewDeltaE = 16129,
        kMsgPreviewColours = 16130,
        kMsgOverprint2 = 16200,
        kMsgOverprint3 = 16201,
        kMsgExportRGB = 16202,
        kMsgQuality = 16203,
        kMsgTolerance = 16691,
        kMsgColour = 16692,
        kMsgPlainInk = 16693,
        kMsgGroup = 16694,
    };

    CPILayerVipsVelaris(PSChannelPortsSuite1* suite, CMemoryController* controller, NMSeparation* separation);
    ~CPILayerVipsVelaris() override;

    void InitLayerVipsVelaris(NMSeparation* separation);
    void DisposeLayerVipsVelaris();

    uint32_t GetClassID() const override { return kClassIDVelaris; }
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    int16_t DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode, double rate,
                      const TChannelMap* srcMap, int depth, unsigned char* changed, int view) override;
    int16_t DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                     unsigned char* changed, double* done, double* total, int view) override;
    void ListenToMessage(int32_t message, void* parameter) override;
    int16_t FilterVips(QelVImage* source, QelVImage* destination) override;

    // The channels a preparation asks of the view for these options.
    static TChannelMap MaskMap(const VLRSOptions& options);

    NMSeparation* GetSeparation() const { return _separation; }
    const VLRSOptions& GetOptions() const { return _options; }
    void* GetCurrentItemData() const { return _currentItem; }
    CFillColorIF* GetFillFilter() const { return _fill.get(); }

protected:
    // The engine's mask operation: its status and profile handle.
    virtual std::pair<int, void*> _operation(QelVImage* source, QelVImage* destination);

private:
    // Dirty, then the filters after this one in its container.
    void _refresh();
    void _dirtyNext();
    // Runs the operation and, for a device link, the conversion.
    int16_t _runOperation(QelVImage* source, QelVImage* destination);
    // The masks of the dirty tiles of the run, tile by tile (above).
    int16_t _filterTiles(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                         unsigned char* changed, double* done, double* total, int view);

    VLRSOptions _options;
    std::unique_ptr<CFillColorIF> _fill;
    NMSeparation* _separation = nullptr;
    void* _currentItem = nullptr;
};
