#pragma once

// CPILayerVirtualTexture: the fill of the current panel for the texture
// preview: the panel's texture image when it is filled with an image file
// that exists (a shared file reader), otherwise the checker tile
// (CPILayerSquare). It owns both sub-layers and forwards the pipeline's
// calls to the active one (view creation, channels and tile size to both),
// and whenever the active one changes or is forced to update, it tells its
// listeners the repeat of what it shows (17100 with the repeat record, 17101
// with the repeat information), with its own listening off meanwhile, and
// invalidates itself and the filters after it.

#include "CPILayerFileSharedReader.h"
#include "CPILayerFilterItem.h"
#include "CPILayerSquare.h"

#include <cstdint>
#include <memory>

class CLumetraPanel;
class CPIFileSharedList;

class CPILayerVirtualTexture : public CPILayerFilterItem {
public:
    static constexpr int32_t kSquare = 0;
    static constexpr int32_t kReader = 1;

    CPILayerVirtualTexture(CPIFileSharedList* files, PSChannelPortsSuite1* suite, CMemoryController* controller);
    ~CPILayerVirtualTexture() override;

    // Made, kept and freed in the square and the reader alike, so that
    // either can take over: views, channels, enabling and the tile size. A
    // view is there, and enabled, when both have it; the first error of the
    // two is the answer.
    int CreateView(CListener* listener, int view) override;
    void DisposeView(int view) override;
    bool ExistView(int view) override;
    void FreeView(int view) override;
    int16_t CreateChannels(const TChannelMap* map) override;
    int16_t DisposeChannels(const TChannelMap* map) override;
    void Enable(unsigned char enable) override;
    void Enable(unsigned char enable, int view) override;
    bool IsEnable() override { return _enabled != 0; }
    bool IsEnable(int view) override;
    void SetTileSize(VPoint size) override;

    // The active one's alone: dirt, the port and the tile status.
    void InvalidateView(int view, unsigned char dirty) override;
    void Dirty(unsigned char dirty, const VRect* rect) override;
    void Dirty(unsigned char dirty, int view, const VRect* rect) override;
    bool IsDirty(int view, const VRect* rect) override;
    void Dirty(unsigned char dirty, unsigned column, unsigned row) override;
    void Dirty(unsigned char dirty, unsigned column, unsigned row, int view) override;
    bool IsDirty(unsigned column, unsigned row, int view) override;
    CPILayerPort* GetLayerPort(int view) override;
    CBitMap2D* GetLayerStatus(int view) override;

    int16_t GetColorSpace() override { return _colorSpace; }
    // Copies the name when it fits (else an empty string) and answers true;
    // true without copying for a null buffer.
    bool GetColorProfileName(char* name, int length) override;

    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    int16_t DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode, double rate,
                      const TChannelMap* srcMap, int depth, unsigned char* changed, int view) override;
    int16_t DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                     unsigned char* changed, double* done, double* total, int view) override;
    void ListenToMessage(int32_t message, void* parameter) override;

    // Sub-layer 0 (the checker) or 1 (the reader); null for any other index.
    virtual CPILayerFilterItem* GetFilter(int index);
    // The active sub-layer's; -1 when none is active.
    virtual int16_t GetRapportInfo(qelTypes::TVRapportInfo* rapport);
    virtual int16_t GetRepeatInfo(qelTypes::TRepeatInfo* repeat);
    // The name is kept when shorter than 257 characters, else emptied.
    virtual void SetColorInfo(int16_t space, const char* name);

    int16_t GetVisibleMode() const { return _visibleMode; }
    void SetVisibleMode(int16_t mode) { _visibleMode = mode; }
    int32_t GetActiveIndex() const { return _active; }
    // Chooses the active sub-layer; see the class comment.
    void UpdateLayerVirtualTexture();

private:
    CPILayerFilterItem* _activeLayer();

    [[maybe_unused]] CPIFileSharedList* _files;
    std::unique_ptr<CPILayerSquare> _square;
    std::unique_ptr<CPILayerFileSharedReader> _reader;
    int16_t _visibleMode = 1;
    int32_t _active = kSquare;
    int16_t _colorSpace = -1;
    char _profile[257] = {};
    unsigned char _enabled = 1;
    bool _needsUpdate = true;
    CLumetraPanel* _panel = nullptr;
};
