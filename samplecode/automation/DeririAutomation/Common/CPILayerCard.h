#pragma once

// The card layer: renders a card (not owned) into the pixels of the preview
// views. It reads no source: each invalid tile of a view is filled with the
// paper of the layer's colour space in one tile buffer (kept between tiles
// and updates, rebuilt only when the tile size, depth, channel count or
// layout change), the card draws itself into that buffer in the layer's
// space, profile, rendering intent and black point compensation, and the
// buffer goes into the view's port; then the tile's status bit is set.
//
// Colour space: 0 RGB (mode 3), 2 CMYK (mode 4), 3 Lab (mode 9); any other
// prepares an empty channel map and leaves the fill colour as it was. The
// paper at 8 bits: FF FF FF (RGB), FF FF FF FF (CMYK), FF 80 80 (Lab); at 16
// bits 0x8000 a channel but Lab's 0x3FC0 for a and b; then 0 for the
// transparency. The profile name holds at most 256 characters; intent -1
// and black point compensation 255 mean "not set". No setter dirties.
//
// Messages: 17700 (a 16-bit space: set, every view and the filters after
// this one dirty), 17850 (the card: the same one again does nothing, another
// dirties as 17700), 17851 (a 32-bit view id: that view dirty); the rest go
// to the filter item (fill data 18221, dirty all 18220).
//
// Results of a view's update: -109 no such view, -2036 an empty view (the
// busy flag untouched), the fill's, the card's or the port write's code as
// it is, 20304 when the user stops, -108 for any other failure.

#include "CPILayerFilterItem.h"

#include <cstdint>

class CCard;
class CFillColorIF;
class CTileBufferPlus;

class CPILayerCard : public CPILayerFilterItem {
public:
    static constexpr uint32_t kClassID = 0x4C794364; // 'LyCd'
    static constexpr int32_t kMsgColorSpace = 17700;
    static constexpr int32_t kMsgCard = 17850;
    static constexpr int32_t kMsgDirtyView = 17851;
    static constexpr int kProfileNameSize = 257;

    CPILayerCard(PSChannelPortsSuite1* suite, CMemoryController* controller);
    ~CPILayerCard() override;

    uint32_t GetClassID() const override { return kClassID; }
    int CreateView(CListener* listener, int view) override;
    void DisposeView(int view) override;
    void FreeView(int view) override;
    void InvalidateView(int view, unsigned char dirty) override;
    int16_t GetColorSpace() override { return _space; }
    // Always true: with no buffer nothing is copied; a name that does not
    // fit leaves an empty string.
    bool GetColorProfileName(char* name, int length) override;
    void SetCropPreview(unsigned char on) override;
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    int16_t DoParameters(const TChannelMap* layerMap, int view) override;
    int16_t DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode, double rate,
                      const TChannelMap* srcMap, int depth, unsigned char* changed, int view) override;
    int16_t DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                     unsigned char* changed, double* done, double* total, int view) override;
    void ListenToMessage(int32_t message, void* parameter) override;

    virtual CCard* GetCard() const { return _card; }
    virtual void SetColorSpace(short space) { _space = space; }
    // A missing name or one longer than 256 characters empties the name.
    virtual void SetColorProfileName(const char* name);
    virtual int GetRenderingIntent() const { return _intent; }
    virtual void SetRenderingIntent(int intent) { _intent = intent; }
    virtual void ResetRenderingIntent() { _intent = -1; }
    virtual int GetBlackPointCompensation() const { return _blackPoint; }
    virtual void SetBlackPointCompensation(int compensation) { _blackPoint = uint8_t(compensation); }
    virtual void ResetBlackPointCompensation() { _blackPoint = 255; }

    // Keeps the tile buffer when its bounds, depth and layout are the ones
    // asked and it holds at least the channels; otherwise makes a new one.
    void UpdateTileBuffer(const VRect& bounds, int32_t depth, int32_t channels, bool interlaced);
    void DisposeTileBuffers();
    CTileBufferPlus* TileBuffer() const { return _tile; }
    CFillColorIF& FillFilter() const { return *_fill; }
    // The paper of a space at a depth as the fill filter takes it; false
    // (the data left as it is) for a space other than 0, 2 and 3.
    static bool PaperWhite(int16_t space, int depth, char* data);

private:
    void InitLayerCard();
    void DisposeLayerCard();
    // Marks every view, or one, and the filters after this one dirty.
    void _dirty(const int* view);

    CCard* _card = nullptr;
    int16_t _space = 0;
    char _profile[kProfileNameSize] = {};
    int32_t _intent = -1;
    uint8_t _blackPoint = 255;
    CFillColorIF* _fill = nullptr;
    CTileBufferPlus* _tile = nullptr;
};
