#pragma once

// NLumetraFilter: draws one panel of the fabric simulation into a block of
// pixels. Every destination pixel whose centre lies inside a cell of the
// panel's model grid is mapped to the rectangle of the texture that it
// covers in the matching texture-grid cell; the texture is sampled there
// (averaged over the rectangle, or one pixel), or the panel's flat colour or
// a two-colour checkerboard is taken; the sample is shaded through the tone
// table by a shadow value and blended into the destination through the
// panel's mask and the texture's own alpha.
//
// The driver owns one filter a panel, fills its data record and calls
// Filter with a source and a destination block of the same bounds (mask and
// shadows blocks share them), the rectangles at the origin. The per-pixel
// functions are chosen once a call. The pixel buffer is cleared before every
// sample, and a pixel for which nothing was sampled (an empty clipped
// rectangle, no renderer, a point outside the texture) is left as it is,
// as are pixels outside every cell, outside the bounds or with mask 0.
//
// Not re-entrant: Filter writes the filter's scratch members (the sides,
// lines and vanishing points of the last cell drawn).

#include "NLine.h"
#include "NLumetraPanel.h"
#include "NPointRect.h"
#include "qelRapport.h"
#include "qelTypes.h"

#include <cstdint>

// The filter's data record, filled by the driver.
struct TLumetraFilterData {
    NLumetraPanel* panel;               // not owned
    int16_t renderKind;                 // 1 checker, 2 simulate (texture or colour)
    uint8_t dither;                     // non-zero: average over the sample rectangle
    uint8_t blendOnDestination;         // non-zero: blend from the destination pixel
    qelTypes::TImageRect* maskImage;    // one plane of coverage, or null
    qelTypes::TImageRect* shadowsImage; // one plane, read when shadowsChannel >= 0
    qelTypes::TImageRect* textureImage; // interleaved, bounds at (0, 0), or null
    int16_t textureMode;                // 1 gray, 2 indexed, 3 RGB, 4 CMYK
    double textureScale;                // texture-grid coordinates to texture pixels
    double textureAngle;                // not read by Filter
    uint8_t paletteRed[256];
    uint8_t paletteGreen[256];
    uint8_t paletteBlue[256];
    qelTypes::TRapportInfo repeat;
    int16_t repeatOn; // non-zero: the texture repeats over the plane
    uint8_t fillColor[4];
    int16_t fillColorSpace;      // not read by Filter
    int16_t textureAlpha;        // -1: no alpha byte after the colour bytes
    double extraRotation;        // not read by Filter
    double modelScale;           // model-grid coordinates to block coordinates
    int16_t destinationChannels; // 1, 3 or 4
    int16_t panelKind;           // 1 or 3 texture, 2 colour
    int16_t shadowsChannel;      // -2 none (255), -1 from the source, >= 0 shadowsImage
    int16_t checkerSize;
    uint8_t checkerColorA[4];
    uint8_t checkerColorB[4];
    int16_t brightness, contrast, light; // not read by Filter
    int64_t toneTable[256];              // 0..510: 255 unchanged, 0 black, 510 white
    double rotation;                     // degrees; 0 turns rotation off
    double rotationSin, rotationCos;
    double backSin, backCos; // of 360 - rotation
};

// The per-pixel functions, chosen once a call.
namespace lumetra {

using TOrigin = void (*)(NRect<double>* r, const NPoint<double>* origin, double sn, double cs);
using TArea = void (*)(NRect<double>* r, const qelTypes::TRapportInfo* repeat, const NPoint<double>* origin,
                       double sn, double cs, double backSn, double backCs);
// True when the buffer received a sample.
using TRender = bool (*)(const void* source, const NRect<double>* r, unsigned char* buffer, int64_t count,
                         const qelTypes::TRapportInfo* repeat, const uint8_t* red, const uint8_t* green,
                         const uint8_t* blue);
using TConvert = void (*)(unsigned char* buffer, const uint8_t* red, const uint8_t* green,
                          const uint8_t* blue);

void _atomicPixel_Origin_None(NRect<double>*, const NPoint<double>*, double, double);
// Rotates the top-left corner about the origin.
void _atomicPixel_Origin_Calculate(NRect<double>* r, const NPoint<double>* origin, double sn, double cs);
void _atomicPixel_Area_None(NRect<double>*, const qelTypes::TRapportInfo*, const NPoint<double>*, double,
                            double, double, double);
// Rotates the bottom-right corner about the origin, then both corners back
// about their midpoint: the rectangle keeps its size and follows its centre.
void _atomicPixel_Area_CalculateRect(NRect<double>* r, const qelTypes::TRapportInfo*,
                                     const NPoint<double>* origin, double sn, double cs, double backSn,
                                     double backCs);
// Wraps the top-left point into the repeat tile.
void _atomicPixel_Area_CalculatePoint(NRect<double>* r, const qelTypes::TRapportInfo* repeat,
                                      const NPoint<double>*, double, double, double, double);
bool _atomicTexture_Render_None(const void*, const NRect<double>*, unsigned char*, int64_t,
                                const qelTypes::TRapportInfo*, const uint8_t*, const uint8_t*,
                                const uint8_t*);
bool _atomicTexture_RenderTexture_DitherNoRapp(const void* texture, const NRect<double>* r,
                                               unsigned char* buffer, int64_t count,
                                               const qelTypes::TRapportInfo*, const uint8_t*, const uint8_t*,
                                               const uint8_t*);
bool _atomicTexture_RenderTexture_DitherLUTNoRapp(const void* texture, const NRect<double>* r,
                                                  unsigned char* buffer, int64_t count,
                                                  const qelTypes::TRapportInfo*, const uint8_t* red,
                                                  const uint8_t* green, const uint8_t* blue);
bool _atomicTexture_RenderTexture_DitherRapp(const void* texture, const NRect<double>* r,
                                             unsigned char* buffer, int64_t count,
                                             const qelTypes::TRapportInfo* repeat, const uint8_t*,
                                             const uint8_t*, const uint8_t*);
bool _atomicTexture_RenderTexture_DitherLUTRapp(const void* texture, const NRect<double>* r,
                                                unsigned char* buffer, int64_t count,
                                                const qelTypes::TRapportInfo* repeat, const uint8_t* red,
                                                const uint8_t* green, const uint8_t* blue);
bool _atomicTexture_RenderTexture_NoDitherRapp(const void* texture, const NRect<double>* r,
                                               unsigned char* buffer, int64_t count,
                                               const qelTypes::TRapportInfo*, const uint8_t*, const uint8_t*,
                                               const uint8_t*);
// Source: the filter data record (fillColor).
bool _atomicTexture_RenderColor(const void* data, const NRect<double>*, unsigned char* buffer, int64_t count,
                                const qelTypes::TRapportInfo*, const uint8_t*, const uint8_t*,
                                const uint8_t*);
// Source: the filter data record (checker colours and size).
bool _atomicTexture_RenderQuadro(const void* data, const NRect<double>* r, unsigned char* buffer,
                                 int64_t count, const qelTypes::TRapportInfo*, const uint8_t*, const uint8_t*,
                                 const uint8_t*);
void _atomicTexture_Convert_None(unsigned char*, const uint8_t*, const uint8_t*, const uint8_t*);
void _atomicTexture_Convert_Gray(unsigned char* buffer, const uint8_t*, const uint8_t*, const uint8_t*);
void _atomicTexture_Convert_Indexed(unsigned char* buffer, const uint8_t* red, const uint8_t* green,
                                    const uint8_t* blue);

} // namespace lumetra

class NLumetraFilter {
public:
    NLumetraFilter();
    virtual ~NLumetraFilter();

    // Copies a whole record.
    virtual void SetFilterData(char* data);
    virtual TLumetraFilterData* GetFilterDataAddr();
    // The filter reads and writes the same area and channels; 0.
    virtual int CalculateSrcInfo(qelTypes::VRect* srcRect, qelTypes::TChannelMap* srcMap, long* srcMode,
                                 const qelTypes::VRect* dstRect, const qelTypes::TChannelMap* dstMap,
                                 long dstMode);
    virtual int CalculateDstInfo(qelTypes::VRect* dstRect, qelTypes::TChannelMap* dstMap, long* dstMode,
                                 const qelTypes::VRect* srcRect, const qelTypes::TChannelMap* srcMap,
                                 long srcMode);
    virtual int Prepare(char* data);
    // Draws the panel into the destination; 0.
    virtual int Filter(qelTypes::TImageRect* source, qelTypes::TImageRect* destination,
                       qelTypes::VRect* sourceRect, qelTypes::VRect* destinationRect);

private:
    TLumetraFilterData _data{};
    NSegment _left, _right, _top, _bottom;
    NLine _across, _down;
    int16_t _leftRightParallel = 0;
    double _v1V = 0, _v1H = 0;
    int16_t _topBottomParallel = 0;
    double _v2V = 0, _v2H = 0;
};
