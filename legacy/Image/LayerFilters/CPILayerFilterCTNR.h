#pragma once

// CPILayerFilterCTNR: the filter container, an ordered list of layer filters
// that is itself a filter, so containers nest. Each list entry is a filter
// (not owned: its creator deletes it after the container) and the rectangle
// it must produce in the current pass. The container keeps the layer's
// source channel map and description, and the destination prepared by
// DoPrepare, which DoFilter uses.
//
// A run walks backwards to learn what every enabled filter must produce,
// then forwards, filtering only where a filter's views hold dirty tiles or
// the filter before it recomputed; each filter reads the output port of the
// one before it. EnableFilter, DeleteFilter and kMsgDirty mark the filters
// after the change dirty, so only what depends on it is computed again.
//
// Indices count from 0 in chain order. Host thread only.

#include "CList.h"
#include "CPILayerFilter.h"

#include <vector>

class CPILayerFilterCTNR : public CPILayerFilter {
public:
    static constexpr uint32_t kClassID = 0x4C794643; // 'LyFC'

    // Null records: the source map unset (first field -1, else 0), the
    // description all 0.
    CPILayerFilterCTNR(PSChannelPortsSuite1* suite, CMemoryController* controller, const TChannelMap* srcMap,
                       const TLayerSrcDesc* srcDesc);
    ~CPILayerFilterCTNR() override;

    uint32_t GetClassID() const override { return kClassID; }
    TChannelMap* GetSrcChannelMap() override { return &_srcMap; }
    TLayerSrcDesc* GetSrcDescription() override { return &_srcDesc; }

    int CreateView(CListener* listener, int view) override;
    void DisposeView(int view) override;
    bool ExistView(int view) override;
    void FreeView(int view) override;
    void InvalidateView(int view, unsigned char dirty) override;

    void Dirty(unsigned char dirty, const VRect* rect) override;
    void Dirty(unsigned char dirty, int view, const VRect* rect) override;
    bool IsDirty(int view, const VRect* rect) override;
    void Dirty(unsigned char dirty, unsigned column, unsigned row) override;
    void Dirty(unsigned char dirty, unsigned column, unsigned row, int view) override;
    bool IsDirty(unsigned column, unsigned row, int view) override;

    int16_t CreateChannels(const TChannelMap* map) override;
    int16_t DisposeChannels(const TChannelMap* map) override;

    void Enable(unsigned char enable) override;
    void Enable(unsigned char enable, int view) override;
    bool IsEnable() override { return _enabled != 0; }
    bool IsEnable(int view) override;

    void SetTileSize(VPoint size) override;
    CPILayerPort* GetLayerPort(int view) override;
    CBitMap2D* GetLayerStatus(int view) override;

    int16_t GetColorSpace() override;
    bool GetColorProfileName(char* name, int length) override;

    bool IsBusy() override;
    void SetCropPreview(unsigned char crop) override;

    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    int16_t DoParameters(const TChannelMap* layerMap, int view) override;
    int16_t DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode, double rate,
                      const TChannelMap* srcMap, int depth, unsigned char* changed, int view) override;
    int16_t DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                     unsigned char* changed, double* done, double* total, int view) override;
    int16_t DoFinish(int view) override;

    // Both ignore null.
    virtual void SetSrcChannelMap(const TChannelMap* map);
    virtual void SetSrcDescription(const TLayerSrcDesc* desc);

    // From f itself to the end, the filters enabled as a whole.
    virtual void DirtyFilter(unsigned char dirty, const CPILayerFilter* f, const VRect* rect);
    virtual void DirtyFilter(unsigned char dirty, const CPILayerFilter* f, int view, const VRect* rect);
    virtual void DirtyFilter(unsigned char dirty, const CPILayerFilter* f, unsigned column, unsigned row);
    virtual void DirtyFilter(unsigned char dirty, const CPILayerFilter* f, unsigned column, unsigned row, int view);
    // After f: enabled as a whole, or, with a view, enabled for the view.
    virtual void DirtyNextFilter(unsigned char dirty, const CPILayerFilter* f, const VRect* rect);
    virtual void DirtyNextFilter(unsigned char dirty, const CPILayerFilter* f, int view, const VRect* rect);
    virtual void DirtyNextFilter(unsigned char dirty, const CPILayerFilter* f, unsigned column, unsigned row);
    virtual void DirtyNextFilter(unsigned char dirty, const CPILayerFilter* f, unsigned column, unsigned row,
                                 int view);
    virtual void SetTileSizeNextFilter(VPoint size, const CPILayerFilter* f);

    // Enabled filters before index (all of them when index is at or past
    // the end), last to first: the first answer other than -1.
    virtual int16_t GetColorSpace(int index);
    // Enabled filters from f back to the first.
    virtual int16_t GetColorSpace(const CPILayerFilter* f);
    virtual bool GetColorProfileName(char* name, int length, int view);
    virtual bool GetColorProfileName(int index, char* name, int length);
    virtual bool GetColorProfileName(const CPILayerFilter* f, char* name, int length);

    virtual int CountFilters();
    // The new index, -1 when the filter could not be added.
    virtual int AddFilter(CPILayerFilter* f);
    // The removed filter, null (nothing changed) when there is none.
    virtual CPILayerFilter* DeleteFilter(int index);
    virtual CPILayerFilter* GetFilter(int index);
    virtual CPILayerFilter* GetNextFilter(const CPILayerFilter* f);
    virtual CPILayerFilter* GetPreviousFilter(const CPILayerFilter* f);
    virtual void EnableFilter(unsigned char enable, int index);
    virtual void EnableFilter(unsigned char enable, int index, int view);
    virtual void EnableFilter(unsigned char enable, const CPILayerFilter* f);
    virtual void EnableFilter(unsigned char enable, const CPILayerFilter* f, int view);
    virtual bool IsEnableFilter(int index);
    virtual bool IsEnableFilter(int index, int view);

    // The rectangle the filter at index must produce in the current pass.
    VRect GetFilterRect(int index);

private:
    struct Entry {
        CPILayerFilter* filter;
        VRect rect;
    };

    int _indexOf(const CPILayerFilter* f);
    // The entries in chain order, copied under the list lock, so that a
    // filter may change the list while the walk goes on.
    std::vector<Entry> _snapshot();
    // The source channel map of a run.
    TChannelMap _runSourceMap(const TChannelMap* srcMap, int view, bool overwrite);
    // The last filter enabled for the view; null when none.
    CPILayerFilter* _lastEnabled(int view);
    int16_t _colorSpaceBackFrom(int last);
    bool _profileNameBackFrom(int last, char* name, int length, const int* view);
    void _dirtyAfter(int index, const int* view);

    CList _filters;
    unsigned char _enabled = 1;
    TChannelMap _preparedMap{};
    VRect _preparedRect{};
    int _preparedMode = -1;
    double _preparedRate = 1.0;
    TChannelMap _srcMap{};
    TLayerSrcDesc _srcDesc{};
};
