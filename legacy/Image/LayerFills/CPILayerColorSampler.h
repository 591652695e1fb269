#pragma once

// CPILayerColorSampler: the layer filter item that renders a coloration over
// the layer's channels. Each visible coloration item gives a colour (or, for
// an item coloured by an image file, a texture) and the colour sampler
// filter combines them per pixel; without a coloration the output is filled
// by the fill-colour filter and no source pixel is read.
//
// The layer translates the coloration into the sampler's record before each
// run (DoParameters) and prepares the texture of every image-file item: a
// small chain reads the file through the shared files, converts it to the
// coloration's colour space and keeps the result as a shared image rectangle
// sized to the document (rate = document resolution / file resolution x
// view rate x the item's rate). A texture holds its rectangle's reference
// from DoParameters until DoFinish. An image-file item whose file is missing
// is rendered as a flat colour.
//
// The record has one place for each of 57 items: a coloration with more
// visible items is refused with -50. Other results: -109 no view; -108 the
// coloration's items cannot be locked, a texture file without a port, an
// unexpected failure; the shared lists' and the texture chain's codes.
//
// Messages heard besides the item's: kMsgColoration (a coloration pointer:
// another coloration is taken), kMsgColorationChanged and the other changes
// of the coloration (the output is computed again), kMsgEnable (a flag
// byte: enables or disables the layer when that changes its state). A change
// marks this filter and the filters after it in its container dirty.

#include "CColorSamplerIF.h"
#include "CFillColorIF.h"
#include "CPILayerFilterItem.h"
#include "TItemTextureFilterData.h"
#include "WColorSampler.h"

class CColoration;
class CColorationItem;
class CPIFileSharedList;
class CPIImageRectSharedList;

class CPILayerColorSampler : public CPILayerFilterItem {
public:
    static constexpr int kItems = 57;
    static constexpr int32_t kMsgColoration = 17116;
    static constexpr int32_t kMsgColorationChanged = 17119;
    static constexpr int32_t kMsgColorationItems = 17123;
    static constexpr int32_t kMsgColorationColors = 17318;
    static constexpr int32_t kMsgColorationTextures = 17319;
    static constexpr int32_t kMsgEnable = 17320;
    static constexpr int16_t kTooManyItems = -50;
    static constexpr int16_t kImageFileMethod = 6;
    static constexpr const char* kLabWorkingRGB = WColorSampler::kLabWorkingRGB;

    // The lists may be null (no textures); referenceH and referenceV go to
    // the items' origin calculations; resolution is the document's in pixels
    // per inch, 0 for none.
    CPILayerColorSampler(PSChannelPortsSuite1* suite, CMemoryController* controller, CPIFileSharedList* files,
                         CPIImageRectSharedList* rects, double referenceH, double referenceV, double resolution);
    ~CPILayerColorSampler() override;

    virtual CColoration* GetColoration() { return _coloration; }
    virtual void SetColoration(CColoration* coloration) { _coloration = coloration; }
    void* GetUserData() override { return _coloration; }
    void SetUserData(void* coloration) override { SetColoration(static_cast<CColoration*>(coloration)); }

    // The coloration's colour space, 0 without one.
    int16_t GetColorSpace() override;
    bool GetColorProfileName(char* name, int length) override;

    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    int16_t DoParameters(const TChannelMap* layerMap, int view) override;
    int16_t DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode, double rate,
                      const TChannelMap* srcMap, int depth, unsigned char* changed, int view) override;
    int16_t DoFinish(int view) override;
    void ListenToMessage(int32_t message, void* parameter) override;

    // The texture of an image-file item, at the view's rate.
    int16_t UpdateItemTextureFilterData(CColorationItem* item, TItemTextureFilterData& record, double rate);
    int16_t ReleaseItemTextureFilterData(TItemTextureFilterData& record);

    const TItemTextureFilterData& GetTexture(int index) const { return _textures[index]; }
    CColorSamplerIF& GetSamplerFilter() { return _sampler; }
    CFillColorIF& GetFillFilter() { return _fill; }

    // The channel map of a colour space: RGB, CMYK or Lab; any other space
    // an empty map of mode -1.
    static TChannelMap MapOfColorSpace(int16_t space);

private:
    void _dirty();
    int16_t _fillRecord(const TChannelMap* layerMap, double rate);

    CPIFileSharedList* _files;
    CPIImageRectSharedList* _rects;
    double _referenceH, _referenceV, _resolution;
    CColoration* _coloration = nullptr;
    CFillColorIF _fill;
    CColorSamplerIF _sampler;
    TItemTextureFilterData _textures[kItems];
};
