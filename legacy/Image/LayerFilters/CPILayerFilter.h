#pragma once

// CPILayerFilter: the abstract base of every layer filter and of the filter
// container. A layer filter turns the pixels of a document layer into the
// pixels of a preview or of a result, one rectangle at a time, and keeps its
// output per consumer in a view (a tiled pixel buffer with one status bit a
// tile, set = computed, clear = dirty), so that after a change only the dirty
// tiles are computed again. Filters are chained in a CPILayerFilterCTNR: the
// first filter reads the layer, each following one reads the output of the
// one before it.
//
// Results are host-style 16-bit codes: 0, -109 a missing view or port,
// -2036 a view without area, -108 an unexpected failure or a stop asked for
// by the user; codes of views, pixel procedures and nested filters pass
// through unchanged. A filter is busy for the duration of its DoFilter.
//
// Messages heard: kMsgDirty (one byte: the filter marks all its views with
// Dirty(byte, none)). Host thread only.

#include "CBroadcaster.h"
#include "CListener.h"
#include "TLayerSrcDesc.h"
#include "qelTypes.h"

#include "qelsdk/PIChannelPorts.h"

#include <cstdint>

class CBitMap2D;
class CMemoryController;
class CPILayerPort;

class CPILayerFilter : public CBroadcaster, public CListener {
public:
    using VRect = qelTypes::VRect;
    using VPoint = qelTypes::VPoint;
    using TChannelMap = qelTypes::TChannelMap;

    static constexpr uint32_t kClassID = 0x4C794162; // 'LyAb'
    // One byte: Dirty(byte, none) on every view of the filter.
    static constexpr int32_t kMsgDirty = 18220;
    // The image filter's record (items): SetFilterData, then Dirty(1, none).
    static constexpr int32_t kMsgFilterData = 18221;
    // A channel word of a destination map standing for the same word of the
    // layer's source map.
    static constexpr uint64_t kSourceChannels = 0x01FFFFFFFFFFFFFFull;

    static constexpr int16_t kNoErr = 0;
    static constexpr int16_t kNothingToRun = -1;
    static constexpr int16_t kMissingErr = -109;
    static constexpr int16_t kEmptyViewErr = -2036;
    static constexpr int16_t kFailedErr = -108;
    // The code a stop request is raised with inside a run; it comes back as
    // kFailedErr.
    static constexpr int16_t kAbortRaised = 20304;

    CPILayerFilter(PSChannelPortsSuite1* suite, CMemoryController* controller);
    ~CPILayerFilter() override;
    CPILayerFilter(const CPILayerFilter&) = delete;
    CPILayerFilter& operator=(const CPILayerFilter&) = delete;

    virtual uint32_t GetClassID() const { return kClassID; }
    virtual PSChannelPortsSuite1* GetChannelPortsSuite() const { return _suite; }
    virtual CMemoryController* GetMemoryController() const { return _controller; }
    // The layer channels the filter reads by itself; none in the base.
    virtual TChannelMap* GetSrcChannelMap() { return nullptr; }
    virtual TLayerSrcDesc* GetSrcDescription() { return nullptr; }

    // Views ---------------------------------------------------------------
    // Answers the id of the new view (kAutomaticID draws a new one).
    virtual int CreateView(CListener* listener, int view) = 0;
    virtual void DisposeView(int view) = 0;
    virtual bool ExistView(int view) = 0;
    // Releases the view's pixels and marks its tiles dirty; -1: every view.
    virtual void FreeView(int view) = 0;
    // -1: every view.
    virtual void InvalidateView(int view, unsigned char dirty) = 0;

    // Status marking: byte 1 marks dirty, 0 computed; no rectangle means
    // every tile. Columns and rows count from the tile holding the view's
    // top-left pixel.
    virtual void Dirty(unsigned char dirty, const VRect* rect) = 0;
    virtual void Dirty(unsigned char dirty, int view, const VRect* rect) = 0;
    virtual bool IsDirty(int view, const VRect* rect) = 0;
    virtual void Dirty(unsigned char dirty, unsigned column, unsigned row) = 0;
    virtual void Dirty(unsigned char dirty, unsigned column, unsigned row, int view) = 0;
    virtual bool IsDirty(unsigned column, unsigned row, int view) = 0;

    virtual int16_t CreateChannels(const TChannelMap* map) = 0;
    virtual int16_t DisposeChannels(const TChannelMap* map) = 0;

    virtual void Enable(unsigned char enable) = 0;
    virtual void Enable(unsigned char enable, int view) = 0;
    virtual bool IsEnable() = 0;
    virtual bool IsEnable(int view) = 0;

    virtual void SetTileSize(VPoint size) = 0;
    virtual CPILayerPort* GetLayerPort(int view) = 0;
    virtual CBitMap2D* GetLayerStatus(int view) = 0;

    // -1: no colour space.
    virtual int16_t GetColorSpace() = 0;
    // True when a name was written.
    virtual bool GetColorProfileName(char* name, int length) = 0;

    virtual bool IsBusy() { return _busy != 0; }
    virtual void SetBusy(unsigned char busy) { _busy = busy; }
    virtual void* GetFilterContainer() { return _container; }
    virtual void SetFilterContainer(void* container) { _container = container; }

    virtual void* GetUserData() { return nullptr; }
    virtual void SetUserData(void*) {}
    virtual void SetCropPreview(unsigned char) {}

    // The protocol ---------------------------------------------------------
    // What the filter must read to produce dstRect: source rectangle,
    // channels, mode and rate, and the cost (output pixels).
    virtual int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate,
                                     double* cost, const VRect* dstRect, const TChannelMap* dstMap,
                                     int dstMode, double dstRate, const TChannelMap* layerMap, int view) = 0;
    virtual int16_t DoParameters(const TChannelMap* layerMap, int view) = 0;
    // Sets the filter up to produce dstRect with the channels of dstMap in
    // the mode, rate and depth given; *changed = 1 when the output was reset.
    virtual int16_t DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode,
                              double rate, const TChannelMap* srcMap, int depth, unsigned char* changed,
                              int view) = 0;
    // Produces the dirty tiles of dstRect from srcPort; *changed = 1 when
    // pixels were written; done and total (both or none) drive the progress.
    virtual int16_t DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                             unsigned char* changed, double* done, double* total, int view) = 0;
    virtual int16_t DoFinish(int view) = 0;

    // Tile by tile over the output port's grid, by rows: an empty *tile
    // starts at the first tile of area, otherwise the walk goes on after it.
    // DoFilterNextRect skips computed tiles and filters the next dirty one;
    // DoProcessNextRect moves one tile and filters it when it is dirty. An
    // exhausted area leaves *tile empty and answers 0. No source port is
    // passed, so the chain must begin with a filter that reads its own
    // source.
    virtual int16_t DoFilterNextRect(const VRect* area, VRect* tile, const TChannelMap* layerMap, int view);
    virtual int16_t DoProcessNextRect(const VRect* area, VRect* tile, const TChannelMap* layerMap, int view);

    void ListenToMessage(int32_t message, void* parameter) override;

    // Helpers shared by the chain's classes.
    static bool EmptyRect(const VRect& r) { return r.top >= r.bottom || r.left >= r.right; }
    // True when any of the seven channel words is set.
    static bool NamesChannel(const TChannelMap* map);
    // The channels a map names: the set bits among bits 0 to 31 of its
    // seven channel words.
    static int32_t CountChannels(const TChannelMap& map);
    static uint64_t* ChannelWord(TChannelMap& map, int index);
    static uint64_t ChannelWord(const TChannelMap& map, int index);
    // First field -1, everything else 0.
    static void ClearMap(TChannelMap& map);
    // A copy of the map, or the unset map for none.
    static TChannelMap CopyMap(const TChannelMap* map);
    // Writes the source values to the outputs given (null ones are skipped).
    static void AnswerSource(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect& rect, const TChannelMap& map, int mode, double rate, double sum);
    // The rectangle widened to whole tiles of the grid, then cut to clip.
    static VRect SnapToTiles(const VRect& rect, const VPoint& tileSize, const VPoint& tileOrigin,
                             const VRect& clip);

protected:
    // Busy for the scope's lifetime, cleared however it ends.
    class BusyScope {
    public:
        explicit BusyScope(CPILayerFilter& filter) : _filter(filter) { _filter.SetBusy(1); }
        ~BusyScope() { _filter.SetBusy(0); }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        CPILayerFilter& _filter;
    };

    // After each piece of work: adds its area to *done and reports it
    // against *total (both given), then asks the current abort tester;
    // kFailedErr when the user asked to stop.
    static int16_t ReportAndTestAbort(const VRect& piece, double* done, double* total);

private:
    // The next tile of the walk; false when the area is exhausted (tile
    // empty). Column and row are those of the port's status map.
    bool _advance(const VRect& area, VRect& tile, const VPoint& size, const VPoint& origin,
                  const VRect& bounds, unsigned& column, unsigned& row);

    PSChannelPortsSuite1* _suite;
    CMemoryController* _controller;
    void* _container = nullptr;
    unsigned char _busy = 0;
};
