#pragma once

// CPILayerSquare: the simulation's checker background as one repeat tile:
// a tile of 2s x 2s pixels (s the square size converted to pixels at the
// square resolution) with colour 1 on its top-left and bottom-right
// squares and colour 2 on the other two, and the repeat records that make
// a repeater tile it. It reads no source.
//
// Every setter invalidates the whole layer (through its container when it
// sits in one). Codes: 0; -109 no view; -2036 empty view; the pipeline's
// codes as they come; -108 for a stop asked for by the user or any other
// failure.

#include "CPILayerFilterItem.h"
#include "LumetraMessages.h"
#include "qelRapport.h"

#include <memory>

class CFillColorIF;

class CPILayerSquare : public CPILayerFilterItem {
public:
    CPILayerSquare(PSChannelPortsSuite1* suite, CMemoryController* controller);
    ~CPILayerSquare() override;

    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    using CPILayerFilterItem::DoPrepare;
    // Prepares the view for the repeat tile only (0, 0, 2s, 2s).
    virtual int16_t DoPrepare(VRect srcRect, VRect dstRect, const TChannelMap* map, int mode, double rate,
                              const TChannelMap* srcMap, unsigned char* changed, int view);
    int16_t DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                     unsigned char* changed, double* done, double* total, int view) override;
    void ListenToMessage(int32_t message, void* parameter) override;

    virtual TMeasure GetSquareSize() const { return _size; }
    virtual void SetSquareSize(const TMeasure& size);
    virtual double GetSquareResolution() const { return _resolution; }
    virtual void SetSquareResolution(double resolution);
    virtual void GetSquareColor1(uint8_t colour[4], int16_t* space) const;
    virtual void SetSquareColor1(const uint8_t colour[4], int16_t space);
    virtual void GetSquareColor2(uint8_t colour[4], int16_t* space) const;
    virtual void SetSquareColor2(const uint8_t colour[4], int16_t space);
    virtual int16_t GetRapportInfo(qelTypes::TVRapportInfo* rapport);
    virtual int16_t GetRepeatInfo(qelTypes::TRepeatInfo* repeat);

    // The square side in pixels.
    int32_t SquarePixels() const;

private:
    void _invalidate();

    TMeasure _size{64, 0};
    double _resolution = 72;
    uint8_t _colour1[4] = {255, 255, 0, 255};
    int16_t _space1 = 0;
    uint8_t _colour2[4] = {255, 255, 255, 255};
    int16_t _space2 = 0;
    std::unique_ptr<CFillColorIF> _fill;
};
