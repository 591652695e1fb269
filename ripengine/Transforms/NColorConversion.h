#pragma once

// NColorConversion: one step of a profile conversion, read from the
// attributes of one "ConvertProfile" element (or one child of a
// "ConvertProfiles" element). A step names either an ICC profile file
// (profile path set, space -1) or a colour space (space set, path empty).
//
// The space codes here are the job ticket's own ("RGB" 6, "CMYK" 4, "LAB" 3,
// "GRAY" 1, "MULTICHANNEL" 0, "NCHA5".."NCHA8" 14..17), never the
// colour-management framework's codes: each space also names its chain entry
// (a built-in profile name, or none) and the framework's colour model code
// (0 RGB, 1 grey, 2 Lab, 4 CMYK, 5..8 five to eight channels; a profile step
// gives 0). "LAB32" passes the validators but is not a space a step can
// convert to.
//
// The transform flags byte gathered over all steps of a chain: 0x01 black
// point, 0x02 paper white, 0x04 ink black, 0x20 low-resolution precalculation
// (also the job's cache flag 0x800 and draft quality), 0x40 normal quality,
// 0x80 high-resolution precalculation (not under the job's flag 0x800) or hq
// quality. The quality in force is that of the last step whose quality is
// not normal.

#include "NBaseObject.h"
#include "NDataContainer.h"
#include "NPath.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NColorConversion : public NBaseObject {
public:
    enum { kDraft = 0, kNormal = 1, kHq = 2 };
    static constexpr uint64_t kJobCacheFlag = 0x800;

    int32_t engine = -1;
    NPath profilePath;
    int32_t space = -1;
    int32_t intent = 2;
    bool blackPoint = true;
    bool whiteProof = false;
    bool blackProof = false;
    bool hiResPreCalc = false;
    bool loResPreCalc = false;
    int32_t quality = kNormal;
    bool gamutCheck = false;
    double shadowOptimizer = 0.0;

    // One entry of the space table.
    struct TSpace {
        const char* name;  // the "Space" text (compared without case)
        int32_t code;      // the ticket's space code
        const char* chain; // the chain entry, or null
        int32_t model;     // the framework's colour model code
    };
    static const TSpace kSpaces[];
    static const size_t kSpaceCount;
    // The entry of a space name or code; null when there is none.
    static const TSpace* SpaceByName(const std::string& name);
    static const TSpace* SpaceByCode(int32_t code);

    // True for "yes", "true", "on", "enabled", "1" or "Y" without case.
    static bool IsTrue(const std::string& text);
    // The intent code of a name; the default 2 for any other text.
    static int32_t IntentOf(const std::string& text);

    // Reads the step from the container's main element only (no variable
    // resolution: a refactored element holds resolved values). An engine
    // already set (a parent's CMM) stays unless the element names its own.
    // Throws NRipCMMConvertTransformException "Invalid color space %s" for a step without
    // a file whose space is missing or not in the table.
    void Read(NDataContainer& element);

    // The flags byte of a chain, with the job's creation flags.
    static uint32_t FlagsOf(const std::vector<std::unique_ptr<NColorConversion>>& steps, uint64_t jobFlags);
};

using NColorConversionList = std::vector<std::unique_ptr<NColorConversion>>;
