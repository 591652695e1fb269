#pragma once

// The repeat geometry library: the repeat (rapport) records that travel
// between the plug-ins, the image framework and the documents, the walk over
// the pieces of a repeated tile, and automatic repeat detection, as plain C
// functions. Records are in host byte order in memory and big-endian when
// stored; the Endian functions convert in place in either direction. No
// function allocates beyond its handle, and none reports an error but where a
// result is given.

#include "qelTypes.h"

#include <cstddef>
#include <cstdint>

#define QEL_RAPPORT_API __attribute__((visibility("default")))

namespace qelTypes {

// The older 16-bit repeat record (32 bytes, document resource 'Rapp').
struct TRapportInfo {
    uint8_t horizontal; // 0: each next column drops; non-zero: each next row shifts
    uint8_t pad0;
    int16_t dropNumerator;   // or the drop in pixels when dropDenominator is 0
    int16_t dropDenominator;
    uint8_t showLines; // bit 7: show the tile lines
    uint8_t showRepeats;
    int16_t rapportRect[4]; // top, left, bottom, right
    int16_t repeatsVertical;
    int16_t repeatsHorizontal;
    int16_t finalRect[4];
    int16_t offsetVertical;
    int16_t offsetHorizontal;
};

// The repeat-tile record (520 bytes, document resource 'VRap'): the fields of
// TRapportInfo widened to 32 bits, then a zero tail.
struct TVRapportInfo {
    uint8_t horizontal;
    uint8_t pad0[3];
    int32_t dropNumerator;
    int32_t dropDenominator; // 0: the drop is in pixels
    uint8_t showLines;
    uint8_t showRepeats;
    uint8_t pad1[2];
    VRect rapportRect; // the tile; top and left 0
    int32_t repeatsVertical;
    int32_t repeatsHorizontal;
    VRect finalRect; // its top-left corner is the lattice origin
    int32_t offsetVertical;
    int32_t offsetHorizontal;
    uint8_t reserved[453];
    uint8_t pad2[3];
};

// The spacing and drawing of the copies of a repeat (56 bytes, version 16).
struct TRepeatInfo {
    int32_t version;
    int16_t verticalDistance;   // gap down in pixels; negative overlaps
    int16_t horizontalDistance; // gap across
    int16_t direction;          // one of the four repeat directions
    int16_t colorSpace;         // 0 RGB, 1 HSB, 2 CMYK, 3 Lab, 4 grey, 5 HSL
    uint8_t color[4];           // gap colour in the order of the space; never swapped
    uint8_t gapFlag;            // non-zero: shown as gaps; 0: as pitches
    uint8_t pad0[3];
    uint32_t blendMode; // 'Nrml' or 'Mltp'
    double firstResolution;  // pixels per inch, at most the reference
    double secondResolution; // at most half the reference
    double firstPercentage;  // 0: the resolution is kept
    double secondPercentage;
};

// The automatic-repeat record (14104 bytes, version 64): per-layer moves.
struct TAutoRapportInfo {
    static constexpr int kSlots = 256;
    int32_t version;
    uint8_t enabled;
    char referenceLayer[256];
    char writerVersion[19];
    // Per slot: vertical and horizontal pixels, points and percent.
    double layerSlots[kSlots][6];
    int32_t layerIDs[kSlots]; // -1 a free slot
    uint8_t reserved[512];
};

static_assert(sizeof(TRepeatInfo) == 56 && offsetof(TRepeatInfo, blendMode) == 20 &&
                  offsetof(TRepeatInfo, firstResolution) == 24,
              "the repeat layout record is stored as a block");
static_assert(sizeof(TAutoRapportInfo) == 14104 && offsetof(TAutoRapportInfo, writerVersion) == 261 &&
                  offsetof(TAutoRapportInfo, layerSlots) == 280 && offsetof(TAutoRapportInfo, layerIDs) == 12568 &&
                  offsetof(TAutoRapportInfo, reserved) == 13592,
              "the automatic-repeat record is stored as a block");

static_assert(sizeof(TRapportInfo) == 32 && offsetof(TRapportInfo, rapportRect) == 8 &&
                  offsetof(TRapportInfo, offsetHorizontal) == 30,
              "the older repeat record is stored as a block");
static_assert(sizeof(TVRapportInfo) == 520 && offsetof(TVRapportInfo, rapportRect) == 16 &&
                  offsetof(TVRapportInfo, finalRect) == 40 && offsetof(TVRapportInfo, reserved) == 64,
              "the repeat-tile record is stored as a block");

} // namespace qelTypes

extern "C" {

// The record of a fresh tile: rows shifted, drop 1/1, tile lines shown, the
// tile (0, 0, height, width) and a final rectangle of three tiles each way,
// each side at most limit.
QEL_RAPPORT_API void qelRapp_ResetVRapport(qelTypes::TVRapportInfo* record, int width, int height, int limit);
// Swaps the fourteen 32-bit fields between stored and host order.
QEL_RAPPORT_API void qelRapp_EndianVRapport(qelTypes::TVRapportInfo* record);
// Swaps the fourteen 16-bit fields of the older record.
QEL_RAPPORT_API void qelRapp_EndianRapport(qelTypes::TRapportInfo* record);
// Widens the older record (bytes copied, 16-bit fields sign-extended, the
// tail cleared).
QEL_RAPPORT_API void qelRapp_Rapport2VRapport(qelTypes::TVRapportInfo* out, const qelTypes::TRapportInfo* in);
// Rescales the record to a new tile size: a drop in pixels and the offsets
// scale (rounded half away from zero); a fractional drop stays.
QEL_RAPPORT_API void qelRapp_UpdateVRapport(qelTypes::TVRapportInfo* record, int width, int height);

// A fresh layout record at the reference resolution (pixels per inch).
QEL_RAPPORT_API void qelRapp_ResetRepeat(qelTypes::TRepeatInfo* record, double reference);
// The resolutions from their percentages, or the percentages from the
// resolutions (capped at the reference and half of it) when 0.
QEL_RAPPORT_API void qelRapp_UpdateRepeat(qelTypes::TRepeatInfo* record, double reference);
QEL_RAPPORT_API void qelRapp_EndianRepeat(qelTypes::TRepeatInfo* record);

QEL_RAPPORT_API void qelRapp_ResetAutoRapport(qelTypes::TAutoRapportInfo* record);
QEL_RAPPORT_API void qelRapp_EndianAutoRapport(qelTypes::TAutoRapportInfo* record);
// The stored sizes of the automatic-repeat record's versions.
enum : size_t {
    qelRapp_kAutoRapportSize64 = 14104, // version 64
    qelRapp_kAutoRapportSize48 = 7448,  // versions 48 and 32
    qelRapp_kAutoRapportSize16 = 516,   // version 16
};
// The stored (big-endian) record of `length` bytes, of version 64, 48, 32 or
// 16, in the current form: 1. A record of another version, or not of exactly
// its version's size, counts as missing: 0, the destination as it was. Texts
// are cut to their fields and always terminated; the 128 slots of version 48
// are kept, the slots of 32 and 16 start free.
QEL_RAPPORT_API int qelRapp_CopyAutoRapport(qelTypes::TAutoRapportInfo* out, const void* stored, size_t length);
// The first slot of the layer, or -1.
QEL_RAPPORT_API int qelRapp_GetAutoRapportLayerIDIndex(const qelTypes::TAutoRapportInfo* record, int layerID);
// Takes the first free slot for the layer (cleared); -1 when all are taken.
QEL_RAPPORT_API int qelRapp_AddAutoRapportLayerIDIndex(qelTypes::TAutoRapportInfo* record, int layerID);
// Frees the layer's first slot; its index, or -1 when it has none.
QEL_RAPPORT_API int qelRapp_RemoveAutoRapportLayerIDIndex(qelTypes::TAutoRapportInfo* record, int layerID);

// A repeat walk over a tile of tileWidth x tileHeight, laid out with the drop
// numerator / denominator (denominator 0: pixels) of each next column
// (horizontal 0) or row (non-zero), gaps between copies, and the pattern
// moved by (offsetX, offsetY). outputWidth, outputHeight and the two reserved
// values are kept, not used. Null when the tile is empty or a step between
// copies (tile plus gap) is not positive: no lattice can be walked. Ended
// with qelRapp_EndRapport.
typedef struct qelRapp_Handle* qelRapp_Ref;
QEL_RAPPORT_API qelRapp_Ref qelRapp_InitRapportEx(int outputWidth, int outputHeight, int tileWidth,
                                                  int tileHeight, int horizontal, int dropNumerator,
                                                  int dropDenominator, int reserved1, int reserved2,
                                                  int offsetX, int offsetY, int gapX, int gapY);
QEL_RAPPORT_API qelRapp_Ref qelRapp_InitRapport(int outputWidth, int outputHeight, int tileWidth, int tileHeight,
                                                int horizontal, int dropNumerator, int dropDenominator,
                                                int reserved1, int reserved2, int offsetX, int offsetY);
// Null does nothing.
QEL_RAPPORT_API void qelRapp_EndRapport(qelRapp_Ref handle);
// Starts a walk over the area (x, y, width, height) moved by the offsets and
// gives its first piece: the source inside the tile and the destination in
// the moved space (subtract the offsets for area coordinates). 1 with a
// piece, 0 when the area meets no copy.
QEL_RAPPORT_API int qelRapp_InitRepeat(qelRapp_Ref handle, int x, int y, int width, int height, int* srcX,
                                       int* srcY, int* srcWidth, int* srcHeight, int* dstX, int* dstY,
                                       int* dstWidth, int* dstHeight);
// The next piece of the walk: 1, or 0 at its end (or for a null handle),
// leaving the eight values as they were.
QEL_RAPPORT_API int qelRapp_GetNextRect(qelRapp_Ref handle, int* srcX, int* srcY, int* srcWidth, int* srcHeight,
                                        int* dstX, int* dstY, int* dstWidth, int* dstHeight);

// The pieces of the tile that a rectangle of the repeated plane (no larger
// than the tile) shows: up to four source rectangles inside the tile; the mask
// says which were computed (bits 1, 2, 4, 8). 0 for a null handle.
QEL_RAPPORT_API int qelRapp_CalculateSrc4VRects(qelRapp_Ref handle, const qelTypes::VRect* rectangle,
                                                qelTypes::VRect sources[4]);

// Scores the drops 1/1, 1/2, 1/3, 1/4, 1/5, 2/3, 2/5, 3/4, 3/5 and 4/5 of the
// columns and of the rows by comparing each last edge line with the first one
// shifted cyclically, on two threads, and writes the best into the record
// (reset first with width, height and limit) with half the best combined
// score (1 a perfect match) into score. 0; -1 when opposite lines differ in
// length; -2 when the first column or row is not one pixel thick; -3 when a
// line of version 3 or later is not 8 bits a sample.
QEL_RAPPORT_API int qelRapp_RapportDetection(const qelTypes::TImageRect* firstColumn,
                                             const qelTypes::TImageRect* firstRow,
                                             const qelTypes::TImageRect* lastColumn,
                                             const qelTypes::TImageRect* lastRow,
                                             qelTypes::TVRapportInfo* record, int width, int height, int limit,
                                             double* score);

} // extern "C"
