#pragma once

// CPILayerRepeater: a layer filter that fills its output with repeats of its
// input. The input holds one repeat tile at its origin; the output shows
// that tile laid out over the whole output rectangle by a repeat-tile record
// (the tile, its drop or brick) and the repeat options (spacing, direction,
// gap colour, blend mode). Tile (0, 0) starts at the output's origin.
//
// Tiles abut (spacing 0: each selected channel is copied tile by tile),
// stand apart (positive spacing: the gaps take the background of the
// channel's host type, from the gap colour) or overlap (negative spacing:
// later tiles are composed over earlier ones, normal or multiply, through
// the source's transparency; a source without one gets a transparency
// channel made from the gap colour for the run, removed again afterwards).
// Geometry is taken for the view's rate (sizes, drops in pixels and spacing
// scaled, rounded half away from zero).
//
// Results are 16-bit codes: 0; -50 a blend mode other than 'Nrml' and
// 'Mltp', or a geometry without a step from tile to tile (a tile plus its
// spacing of 0 pixels or less, or a tile that scales to nothing), both
// refused before any pixel is written; -108 a transparency channel that
// cannot be made, an unexpected failure or a stop asked for by the user;
// -109 no view or no source port; -2036 a view without area; codes of the
// pixel procedures pass through.
//
// Messages heard besides the item's: kMsgRapportInfo (a repeat-tile record)
// and kMsgRepeatInfo (repeat options); either marks this filter and the
// filters after it in its container dirty. Host thread only.

#include "CMaxIC.h"
#include "CMultiplyIC.h"
#include "CMultiplyTransColorIC.h"
#include "CNormalIC.h"
#include "CNormalTransColorIC.h"
#include "CPILayerFilterItem.h"
#include "CRepeater.h"
#include "CTransparentColorIF.h"
#include "qelRapport.h"

class CImageComposition;
class CPIChannelPort;
class CPILayerPort;

class CPILayerRepeater : public CPILayerFilterItem {
public:
    using TVRapportInfo = qelTypes::TVRapportInfo;
    using TRepeatInfo = qelTypes::TRepeatInfo;

    static constexpr int32_t kMsgRapportInfo = 17100;
    static constexpr int32_t kMsgRepeatInfo = 17101;
    static constexpr uint32_t kModeNormal = 0x4E726D6C;   // 'Nrml'
    static constexpr uint32_t kModeMultiply = 0x4D6C7470; // 'Mltp'
    static constexpr int16_t kParamErr = -50;
    // The narrowest band a crop preview keeps around its filter rectangle.
    static constexpr int32_t kCropBand = 5000;

    // A 100 x 100 tile repeated edge to edge on white, composed normally.
    CPILayerRepeater(PSChannelPortsSuite1* suite, CMemoryController* controller);
    ~CPILayerRepeater() override;

    void SetCropPreview(unsigned char crop) override { _cropPreview = crop; }
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    int16_t DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode, double rate,
                      const TChannelMap* srcMap, int depth, unsigned char* changed, int view) override;
    int16_t DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                     unsigned char* changed, double* done, double* total, int view) override;
    void ListenToMessage(int32_t message, void* parameter) override;

    // Copy the record; null is ignored.
    virtual void SetRapportInfo(const TVRapportInfo* rapport);
    virtual void SetRepeatInfo(const TRepeatInfo* repeat);

    const TVRapportInfo& GetRapportInfo() const { return _rapport; }
    const TRepeatInfo& GetRepeatInfo() const { return _repeat; }
    unsigned char IsCropPreview() const { return _cropPreview; }

    // The repeating steps over the repeat area, with the repeater set up.
    // Every tile of the area is copied, or composed over the destination,
    // from the source channel; with fill the area is first filled with value.
    int16_t RepeatChannel(CPIChannelPort* src, CPIChannelPort* dst, bool fill, uint8_t value);
    int16_t RepeatFilteredChannel(CPIChannelPort* src, CPIChannelPort* dst, CImageComposition* composition,
                                  bool fill, uint8_t value);
    int16_t RepeatFilteredTransChannel(CPIChannelPort* src, CPIChannelPort* dst, CPIChannelPort* transparency,
                                       CImageComposition* composition, bool fill, uint8_t value);
    // Repeats the channels of the map from the source into the destination
    // over the repeat area, with the repeater set up from the working copies
    // (SetUpForRate).
    int16_t RepeatLayer(CPILayerPort* src, CPILayerPort* dst, const TChannelMap& map);

    // The repeat area of the next RepeatLayer.
    void SetRepeatArea(const VRect& area) { _repeatArea = area; }
    // The working copies for a view rate and the repeater set up from them;
    // kParamErr for geometry without a step from tile to tile.
    int16_t SetUpForRate(double rate);
    const CRepeater& GetRepeater() const { return _repeater; }

private:
    // The repeater from the working copies; kParamErr as SetUpForRate.
    int16_t _setUpRepeater();
    // The scaled tile rectangle of the working record.
    const VRect& _tile() const { return _workRapport.rapportRect; }
    // The composite background of a destination channel.
    uint8_t _background(const CPIChannelPort& dst, int32_t mode) const;
    template <typename Step> int16_t _eachTile(Step step);

    TVRapportInfo _rapport{};
    TVRapportInfo _workRapport{};
    TRepeatInfo _repeat{};
    TRepeatInfo _workRepeat{};
    VRect _repeatArea{};
    CRepeater _repeater;
    CMaxIC _max;
    CMultiplyIC _multiply;
    CMultiplyTransColorIC _multiplyTransColor;
    CNormalIC _normal;
    CNormalTransColorIC _normalTransColor;
    CTransparentColorIF _keyColor;
    unsigned char _cropPreview = 0;
};
