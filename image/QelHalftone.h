#pragma once

// The multi-band halftone operation's per-band screen record, filled by the
// RIP engine from a job's halftone settings (the attribute names in
// brackets), and the query of the angle and frequency a clustered screen
// really uses.

#include "QelExport.h"

#include <cstdint>

struct htCfgCh {
    int32_t kind;         // 1 clustered dot (AM), 0 frequency-modulated (FM) ["type"]
    int32_t shape;        // spot function code ["shape"]
    int32_t variant;      // FM variant: 0 matrix, 1 error diffusion, 2 mixed, 3 accumulating, 4 to 6
    double frequency;     // lines per inch ["frecuency"]
    double angle;         // degrees ["angle"]
    int32_t cell;         // adaptation mode of the clustered screen ["cell"]
    int32_t levels;       // output levels, 2 to 256 ["levels"]
    char curve[262];      // tone-curve file, empty for none ["curveID"]
    int32_t curveIndex;   // which curve of the file ["curveIndex"]
    int32_t seamless;     // 1: the AM screen repeats exactly over the image height ["seamless"]
    int32_t band;         // the band's index (set by the operation)
    int32_t smoothness;   // mixing of the mixed and accumulating screens ["smoothness"]
    double dotGainFM;     // percent; above 0 adds a dot-gain curve ["dotgainFM"]
    int64_t flagsFM;      // flags of the FM screen (bit 0 geometric, bit 1 accumulating mode) ["flagsFM"]
    int64_t mtxFlags;     // matrix flags (512 same in all bands, 64 shuffle) ["mtxFlags"]
    int32_t mtxOffsetX;   // ["mtxOffsetX"]
    int32_t mtxOffsetY;   // ["mtxOffsetY"]
    int32_t normalized;   // linearise the screen ["normalized"]
    int32_t gap;          // gap of the clustered screen, pixels
    int32_t enhance;      // ["enhanceLevels"]
    double* levelStarts;  // variant 6: `levels` fractions, or null ["XLevels"]
    double* levelTops;    // variant 6 ["YLevels"]
    double* dropSizes;    // variant 6 ["DropSizes"]
    double holes;         // variant 6, 0 to 1 ["mtxHoles"]
    // The tone curve read already (65536 entries, as qelGE_ReadCurve gives
    // them), copied by the operation; null reads the file `curve` names.
    const int32_t* curveTable;
};

extern "C" {

// The angle and frequency a clustered screen of this cell mode, height and
// shape uses at these resolutions (dots per inch); cell -1 is the seamless
// mode 5. Returns 0.
int qel_GetCorrectRasterAngleAndFrecuency(double* frequency, double* angle, int cell, int height,
                                           int shape, double xres, double yres);

} // extern "C"
