#pragma once

// CPILayerNColoration: the layer filter item that recolours a document by a
// coloration. Every coloration item is a channel of the document; the colour
// framework's coloration filter combines the channel values into a
// composite colour image in the coloration profile's space, which is then
// re-encoded for the host. Items of the texture method also lay a texture
// image over their colour: the texture file is read and converted into the
// coloration's profile by a small filter chain of its own, kept once for
// every channel, filter and run in the shared-image list (keyed by the
// path's checksum, bounds, channels, mode, rate and profile name), and
// answered at document positions by a repeater.
//
// Without a coloration the item fills with its fill-colour filter. The
// texture table holds 57 records, one per channel filter in the coloration
// filter's order: channel filters past the 57th run without texture (the
// rest of the coloration still runs).
//
// The coloration messages (UColorationMessages): kMsgColoration with another
// coloration makes it current; the change messages mark the item dirty;
// kMsgEnableFilter switches it on (and marks it dirty) or off. After each
// change the filters after this one in its container are marked dirty.
//
// Codes: 0; -109 no view; -50 an empty view rectangle; -108 a texture chain
// or file port missing, or any unexpected failure; the coloration filter's
// preparation codes and the shared-image codes as they come. A texture whose
// file is missing is no error. Host thread only.

#include "CFillColorIF.h"
#include "CPILayerFilterItem.h"
#include "NColorationFilter.h"
#include "NString.h"
#include "TItemNTextureFilterData.h"

#include <cstdint>
#include <memory>

class CPIFileSharedList;
class CPIImageRectSharedList;
class NColoration;
class NColorationItem;

class CPILayerNColoration : public CPILayerFilterItem {
public:
    using TImageRect = qelTypes::TImageRect;
    using TVRapportInfo = qelTypes::TVRapportInfo;

    static constexpr int kTextureRecords = 57;
    static constexpr int16_t kParamErr = -50;
    // The coloration framework's texture method.
    static constexpr int kTextureMethod = 6;
    // Coloration items the user switched off carry this bit in their mark.
    static constexpr int kUserDisabledMark = 0x100;
    // The host image mode of a host colour space, -1 for none.
    static int16_t ImageModeOfSpace(int16_t space);

    // What the filter handler hands the coloration filter per tile.
    struct THandlerData {
        NColorationFilter* filter = nullptr;
        int32_t colorSpace = -1;
        void* profile = nullptr;
        int32_t channelOffset = 0;
    };

    CPILayerNColoration(PSChannelPortsSuite1* suite, CMemoryController* controller, CPIFileSharedList* files,
                        CPIImageRectSharedList* images, double hFactor, double vFactor, double resolution);
    ~CPILayerNColoration() override;

    using CPILayerFilterItem::GetColorProfileName;
    virtual bool GetColorProfileName(NString& name);
    virtual NColoration* GetColoration() { return _coloration; }
    virtual void SetColoration(NColoration* coloration) { _coloration = coloration; }

    int16_t GetColorSpace() override;
    bool GetColorProfileName(char* name, int length) override;
    void* GetUserData() override;
    void SetUserData(void* data) override;

    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    int16_t DoParameters(const TChannelMap* layerMap, int view) override;
    int16_t DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode, double rate,
                      const TChannelMap* srcMap, int depth, unsigned char* changed, int view) override;
    int16_t DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                     unsigned char* changed, double* done, double* total, int view) override;
    int16_t DoFinish(int view) override;
    void ListenToMessage(int32_t message, void* parameter) override;

    // Loads record's texture for the item at the rate (see the header).
    virtual int16_t UpdateItemTextureFilterData(NColorationItem* item, TItemNTextureFilterData* record,
                                                double rate);
    virtual int16_t ReleaseItemTextureFilterData(TItemNTextureFilterData* record);

    NColorationFilter& GetColorationFilter() { return *_colorationFilter; }
    CFillColorIF& GetFillColorFilter() { return *_fill; }
    TItemNTextureFilterData& GetTextureRecord(int index) { return _textures[index]; }
    const THandlerData& GetHandlerData() const { return _handler; }

    // The flags of the coloration filter's preparation for a host
    // conversion mode.
    static uint32_t PrepareFlags(int conversionMode);
    // The per-tile handler: the coloration filter over the rectangles, then
    // the host re-encoding of the destination. -1 without a filter.
    static int _qelColor_DoFilterHandler(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect,
                                         void* data);

protected:
    // Always: without an image filter the coloration filter runs through
    // the handler.
    bool _canFilter() const override;
    int16_t _filterTile(CPILayerPort* srcPort, const TChannelMap& srcMap, const VRect& srcRect, CPILayerPort* port,
                        const TChannelMap& viewMap, const VRect& tile) override;

private:
    int16_t _updateTexture(NColorationItem* item, TItemNTextureFilterData& record, double rate);
    void _setUpHandler();
    void _changed();

    CPIFileSharedList* _files;
    CPIImageRectSharedList* _images;
    double _hFactor;
    double _vFactor;
    double _resolution;
    NColoration* _coloration = nullptr;
    std::unique_ptr<CFillColorIF> _fill;
    std::unique_ptr<NColorationFilter> _colorationFilter;
    TItemNTextureFilterData _textures[kTextureRecords];
    THandlerData _handler;
};
