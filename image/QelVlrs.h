#pragma once

// The mask-separation colour reduction: an 8-bit RGB image separated into
// one mask band per target colour (at most 56). Each target colour is a ramp
// of tones (its gradient); pixels may also be explained as mixtures of two or
// three colours. For every distinct pixel colour the operation searches the
// allowed singles, pairs and triples for the gradient steps whose mixture is
// closest to the pixel and writes into each mask band the step at which the
// colour is used (255: not used). Other modes write CGATS files of an RGB
// grid, make a device-link profile that performs the separation, or print the
// diagnosis of one pixel.

#include "QelExport.h"

#include "qelCMM.h"

#include <vips/vips.h>

#include <string>
#include <utility>
#include <vector>

// One target colour.
struct ColorInput {
    unsigned char rgb[3] = {0, 0, 0}; // used when gradient is empty
    std::string gradient;             // inner text of a gradient element
    int gradientSteps = -1;           // -1: the default for the mix size
    int group = -1;                   // -1 none; colours of other groups are not mixed
    int colorID = 0;                  // 0..55, index into enabledMixIDs
    unsigned char enabledMixIDs[56] = {};
    double tolerance = -1.0; // distance assigned at full strength; -1 no limit
    double Fuzziness = 0.0;  // width of the fall-off beyond the tolerance
};

// The options of one run, copied by qel_vlrs (only deltaE 6 and
// colorOperation 3 are written back, as 0).
struct VLRSOptions {
    int deltaE = 0;         // 0 sum of RGB, 1 root of RGB, 2 CIE76, 3 CIE94, 4 CMC, 5 CIEDE2000
    int colorOperation = 0; // 0 multiply, 1 add, 2 average
    int maxGradientSteps = 256;
    int max2ColorSteps = 256;
    int max3ColorSteps = 40;
    double minDelta2ColorCombinations = 0.0;
    double minDelta3ColorCombinations = 0.0;
    int exportDeltaEChannel = 1;
    // File-system paths (UTF-8, no byte-order mark).
    std::string exportCombinationImagesPathPrefix;
    std::string exportCGATSPathPrefix;
    std::string exportICCFilePath;
    int exportCGATSGridSize = 0;
    int exportICCSegmentsSize = 0;
    int exportRGB = 0;
    double targetDeltaE = 0.0;
    int infoX = -1;
    int infoY = -1;
    int enabledOptimizations = 2; // 0 none, 1 line pruning, 2 and 3 grid search
    int substractSeparationsFromRGB = 0; // 0 none, 1 DivideRGB, 2 RemoveRGB
    int showStats = 0;
    int showHistogram = 0;
    int cacheBitMask = 0;
    double maxDeltaE = 255.0;
    double Fuzziness = 0.0;
    std::vector<ColorInput> colors;

    VLRSOptions() { colors.reserve(56); }
    static void insert_color(VLRSOptions& options, const ColorInput& color) { options.colors.push_back(color); }
    // Appends a copy of the colour; the record sets no limit of its own.
    void insert_color(const ColorInput& color) { colors.push_back(color); }
};

// Results of qel_vlrs: 0 failure, 1 image mode set up, 2 CGATS files written
// or pixel diagnosed, 4 device link made (and saved when a path was given).
// The profile is the caller's to close (null unless made).
QEL_VIPS_API std::pair<int, qelCMM_Profile> qel_vlrs(VipsImage* in, VipsImage* out, VLRSOptions* options);
