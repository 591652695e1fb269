#pragma once

// CPILayerPort: a document layer as a named set of host channel ports of one
// image mode and one depth. It owns its channels (CPIChannelPort), kept in
// seven lists in the order of a channel map's sets: composite, transparency,
// layer mask, merged composite, merged transparency, alpha, selection. The
// position of a channel in its list is its bit in the map's set (at most 56).
// Channels get host memory only while the port has non-empty bounds and the
// channel is selected; the pipeline reads and writes their host ports tile by
// tile through GetChannelPortArray.
//
// Results are 16-bit codes: 0, the host's error when a channel cannot get
// its host port, -108 for any other failure.
//
// A port is a live object of kind ULiveObjects::kLayerPort from its
// construction to its destruction, so its address may travel to the
// channel-pixels service; the access that service uses on it
// (TLayerPortAccess) is registered by every deliverable holding this class
// when it is loaded (RegisterAccess, run by the library itself).

#include "BItemList.h"
#include "CPIChannelPort.h"
#include "qelTypes.h"

#include "qelsdk/PIChannelPorts.h"

#include <cstddef>
#include <cstdint>

class CPILayerPort : public BItemList {
public:
    using VRect = qelTypes::VRect;
    using VPoint = qelTypes::VPoint;
    using TChannelMap = qelTypes::TChannelMap;

    enum List { kComposite, kTransparency, kLayerMask, kMergedComposite, kMergedTransparency, kAlpha, kSelection };
    static constexpr int kLists = 7;
    static constexpr int kMaxChannels = 56;
    static constexpr uint32_t kMergedID = 0xFFFFFFFFu;
    // A list position outside the list.
    static constexpr int16_t kBadPosition = -50;

    CPILayerPort(PSChannelPortsSuite1* suite, int32_t mode, const char* name, int32_t depth);
    CPILayerPort(PSChannelPortsSuite1* suite, int32_t mode, const char* name, int32_t depth, const VPoint& tileSize);
    ~CPILayerPort() override;

    // Hands this copy's layer-port access to the process's table of live
    // objects; once per copy, later calls do nothing.
    static void RegisterAccess();

    void InitLayerPort(PSChannelPortsSuite1* suite, int32_t mode, const char* name, int32_t depth,
                       const VPoint& tileSize);
    void DisposeLayerPort();
    // The host channel type and name of a composite position in this mode.
    void CompositeDescriptionByIndex(int32_t index, int16_t& type, char name[8]) const;
    uint32_t AlphaChannelFirstID() const;

    virtual PSChannelPortsSuite1* GetChannelPortsSuite() const { return _suite; }
    virtual int16_t SetBounds(const VRect& bounds);
    virtual int16_t SetBounds(const VRect& bounds, const TChannelMap& map);
    virtual VRect GetBounds() const { return _bounds; }
    virtual const char* GetName() const { return _name; }
    virtual int16_t SetDepth(int32_t depth);
    virtual int32_t GetDepth() const { return _depth; }
    virtual int16_t SetMode(int32_t mode);
    virtual int32_t GetMode() const { return _mode; }
    virtual int16_t SetChannelMap(const TChannelMap& map);
    virtual TChannelMap GetChannelMap() const;
    virtual CPIChannelPort* CreateChannel(int16_t type, const char* name, uint32_t alphaID);
    virtual int16_t CreateChannels(const TChannelMap& map);
    virtual int16_t DisposeChannels(const TChannelMap& map);
    virtual void DisposeAllChannels();
    virtual void DisposeCompositeChannel() { DisposeList(kComposite); }
    virtual void DisposeTransparencyChannel() { DisposeList(kTransparency); }
    virtual void DisposeLayerMaskChannel() { DisposeList(kLayerMask); }
    virtual void DisposeMergedCompositeChannel() { DisposeList(kMergedComposite); }
    virtual void DisposeMergedTransparencyChannel() { DisposeList(kMergedTransparency); }
    virtual void DisposeAlphaChannel() { DisposeList(kAlpha); }
    virtual void DisposeSelectionChannel() { DisposeList(kSelection); }
    virtual int16_t SwapMergedChannel();
    virtual int16_t MoveAlphaChannel(int32_t from, int32_t to);
    virtual CPIChannelPort* FindChannelByName(const char* name, uint32_t alphaID) const;
    virtual CPIChannelPort* FindChannelByType(int16_t type, uint32_t alphaID) const;
    virtual CPIChannelPort* FindChannelByAlphaID(uint32_t alphaID) const;
    virtual CPIChannelPort* FindChannelByAlphaIndex(uint32_t index) const;
    virtual CPIChannelPort* GetCompositeChannel() const { return _lists[kComposite]; }
    virtual CPIChannelPort* GetTransparencyChannel() const { return _lists[kTransparency]; }
    virtual CPIChannelPort* GetLayerMaskChannel() const { return _lists[kLayerMask]; }
    virtual CPIChannelPort* GetMergedCompositeChannel() const { return _lists[kMergedComposite]; }
    virtual CPIChannelPort* GetMergedTransparencyChannel() const { return _lists[kMergedTransparency]; }
    virtual CPIChannelPort* GetAlphaChannel() const { return _lists[kAlpha]; }
    virtual CPIChannelPort* GetSelectionChannel() const { return _lists[kSelection]; }
    // The host ports of the selected channels in list and position order,
    // at most `capacity` of them (the count says how many were written;
    // selected channels beyond the room are left out). The transparency
    // index is the place of the last transparency port, or -1.
    virtual void GetChannelPortArray(const TChannelMap& map, PIChannelPort* ports, int32_t capacity,
                                     int32_t& count, int32_t& transparencyIndex) const;
    // The same into an array whose size is the capacity.
    template <size_t N>
    void GetChannelPortArray(const TChannelMap& map, PIChannelPort (&ports)[N], int32_t& count,
                             int32_t& transparencyIndex) const
    {
        GetChannelPortArray(map, ports, int32_t(N), count, transparencyIndex);
    }
    virtual void SetTileSize(const VPoint& size);
    virtual VPoint GetTileSize() const;
    virtual VPoint GetTileOrigin() const;
    virtual void GetTileGrid(VPoint& origin, VPoint& size) const;

    // The set of a list in a channel map (composite .. selection).
    static uint64_t MaskOf(const TChannelMap& map, int list);
    static void SetMaskOf(TChannelMap& map, int list, uint64_t mask);

private:
    void DisposeList(int list);
    // The list a type belongs to, -1 for none.
    static int ListOfType(int16_t type, uint32_t alphaID);
    CPIChannelPort* NewChannel(int list, int position, const TChannelMap* map) const;
    int Collect(int list, CPIChannelPort* slots[kMaxChannels]) const;
    void Relink(int list, CPIChannelPort* const slots[kMaxChannels], int count);
    void RenumberAlpha();

    PSChannelPortsSuite1* _suite = nullptr;
    VRect _bounds{};
    int32_t _depth = 0;
    char _name[256]{};
    int32_t _mode = 0;
    VPoint _tileSize{};
    bool _tileSizeFixed = false;
    CPIChannelPort* _lists[kLists]{};
};
