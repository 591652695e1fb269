/*
 * Keeps a fixed table of six colour profiles, builds their bytes when first needed, and finds them
 * by key, name, checksum or standard index. A lookup answers a position in that table, which Info
 * and Profile then take. Profile and ByProfileCrc go through builtins(), whose first call builds
 * all six; the other lookups read the table alone and build nothing. Most bytes come from Little
 * CMS calls and UCmmMaker, while the CMYK entry prefers a file on disk and falls back to a profile
 * sampled from the formulas.
 */
#include "CmmBuiltins.h"

#include "CmmChecksum.h"
#include "CmmFormulas.h"
#include "CmmMaker.h"
#include "CmmProfile.h"
#include "CmmText.h"

#include <lcms2.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

namespace qelcmm {

namespace {

// Rows stand in the order of the enum in UCmmBuiltins, because the enum value is the row index.
// The last column is a separate numbering: ProPhoto is row 1 but has standard index 4.
const TBuiltinInfo kInfo[UCmmBuiltins::kCount] = {
    {"@sRGB", "sRGB IEC61966-2.1", "Generic sRGB Profile", 0x182EA552, 0x02000000, 2},
    {"@ProPhotoRGB", "ProPhoto RGB", "ProPhoto RGB", 0x2AA0333F, 0x02000000, 4},
    {"@EuroscaleCoated", "Euroscale Coated v2", "Generic CMYK Profile", 0x674A36C3, 0x20000000, 7},
    {"@GRAY", "Generic Gray Profile", "Generic Gray Profile", 0x790FCBDE, 0x02000000, 3},
    {"@CIELAB", "Generic Lab Profile", "Generic Lab Profile", 0xE5263EAF, 0x20000000, 0},
    {"@XYZ", "Generic XYZ Profile", "Generic XYZ Profile", 0x58595A20, 0x20000000, 1},
};

// Ghostscript's default CMYK profile, present wherever the PDF framework's
// interpreter is installed.
const char* const kDefaultCmykFile = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<uint8_t> readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Sampler callback from 16-bit CMYK to encoded Lab, by way of sRGB and XYZ: 65535 becomes 1.0,
// full ink. Returning 1 lets the sampling go on; 0 would stop it.
int cmykToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void*)
{
    float cmyk[4], rgb[3], xyz[3], lab[3];
    for (int c = 0; c < 4; ++c)
        cmyk[c] = in[c] / 65535.0f;
    UCmmFormulas::CmykToRgb(cmyk, rgb);
    UCmmFormulas::SrgbToXyz(rgb, xyz);
    UCmmFormulas::XyzToLab(xyz, lab);
    cmsCIELab value = {lab[0], lab[1], lab[2]};
    cmsFloat2LabEncoded(out, &value);
    return 1;
}

// The reverse path of cmykToLab, with the same sampler contract.
int labToCmyk(const cmsUInt16Number in[], cmsUInt16Number out[], void*)
{
    cmsCIELab value;
    cmsLabEncoded2Float(&value, in);
    float lab[3] = {float(value.L), float(value.a), float(value.b)}, xyz[3], rgb[3], cmyk[4];
    UCmmFormulas::LabToXyz(lab, xyz);
    UCmmFormulas::XyzToSrgb(xyz, rgb);
    // The Lab grid holds colours outside sRGB, so the channels are brought into 0 to 1 before the
    // ink formula sees them.
    for (float& v : rgb)
        v = std::clamp(v, 0.0f, 1.0f);
    UCmmFormulas::RgbToCmyk(rgb, cmyk);
    // Rounds to nearest rather than truncating: 0.5 gives 32767.5, stored as 32768.
    for (int c = 0; c < 4; ++c)
        out[c] = static_cast<cmsUInt16Number>(std::lround(std::clamp(cmyk[c], 0.0f, 1.0f) * 65535.0f));
    return 1;
}

// A plain CMYK output profile made from the formulas, for machines without
// Ghostscript's profile.
cmsHPROFILE syntheticCmyk()
{
    cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
    if (!h)
        return nullptr;
    cmsSetProfileVersion(h, 4.3);
    cmsSetDeviceClass(h, cmsSigOutputClass);
    cmsSetColorSpace(h, cmsSigCmykData);
    cmsSetPCS(h, cmsSigLabData);
    cmsWriteTag(h, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipeline* a2b = UCmmMaker::SampledPipeline(4, 3, 17, cmykToLab, nullptr);
    cmsPipeline* b2a = UCmmMaker::SampledPipeline(3, 4, 17, labToCmyk, nullptr);
    const bool ok = a2b && b2a && cmsWriteTag(h, cmsSigAToB0Tag, a2b) && cmsWriteTag(h, cmsSigBToA0Tag, b2a);
    // cmsWriteTag keeps its own copy, so both pipelines are freed here whether the writes
    // succeeded or not.
    if (a2b)
        cmsPipelineFree(a2b);
    if (b2a)
        cmsPipelineFree(b2a);
    if (!ok) {
        cmsCloseProfile(h);
        return nullptr;
    }
    return h;
}

// Turns one of Little CMS's identity profiles of a connection space into a
// colour-space profile, which needs its table in both directions.
cmsHPROFILE asColorSpaceProfile(cmsHPROFILE h)
{
    // Takes over the handle: a null passes through, and a failure below closes it, so the caller
    // keeps only what is returned.
    if (!h)
        return nullptr;
    cmsSetDeviceClass(h, cmsSigColorSpaceClass);
    cmsPipeline* identity = UCmmMaker::IdentityPipeline(3);
    // Only this direction is added, as the Little CMS profile already carries its AToB0 table.
    const bool ok = identity && cmsWriteTag(h, cmsSigBToA0Tag, identity);
    if (identity)
        cmsPipelineFree(identity);
    if (!ok) {
        cmsCloseProfile(h);
        return nullptr;
    }
    return h;
}

// The index must lie within the table, since its row is read before the switch; the default case
// is kXYZ.
std::vector<uint8_t> builtinBytes(int index)
{
    const char* description = kInfo[index].description;
    switch (index) {
    case UCmmBuiltins::kSRGB:
        return UCmmMaker::Serialise(cmsCreate_sRGBProfile(), description);
    case UCmmBuiltins::kProPhoto: {
        // ROMM RGB primaries on D50, gamma 1.8.
        const cmsCIExyYTRIPLE primaries = {
            {0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}};
        cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
        cmsToneCurve* curves[3] = {gamma, gamma, gamma};
        cmsHPROFILE h = cmsCreateRGBProfile(cmsD50_xyY(), &primaries, curves);
        // One curve serves all three channels, so it is freed once, after the profile has copied
        // it.
        cmsFreeToneCurve(gamma);
        return UCmmMaker::Serialise(h, description);
    }
    case UCmmBuiltins::kEuroscale: {
        const char* override = std::getenv("QEL_CMM_BUILTIN_CMYK");
        std::vector<uint8_t> bytes = readFile(override && *override ? override : kDefaultCmykFile);
        TProfileFacts facts;
        // A usable CMYK file is returned byte for byte, with its own description, so this entry's
        // CRC depends on the machine. Anything else leads to the synthetic profile.
        if (NCmmProfile::Analyse(bytes, facts) && facts.colorSig == cmsSigCmykData)
            return bytes;
        return UCmmMaker::Serialise(syntheticCmyk(), description);
    }
    case UCmmBuiltins::kGray: {
        cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
        cmsHPROFILE h = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
        cmsFreeToneCurve(gamma);
        return UCmmMaker::Serialise(h, description);
    }
    case UCmmBuiltins::kLab:
        return UCmmMaker::Serialise(asColorSpaceProfile(cmsCreateLab4Profile(nullptr)), description);
    default:
        return UCmmMaker::Serialise(asColorSpaceProfile(cmsCreateXYZProfile()), description);
    }
}

struct TBuiltins {
    NCmmProfile* profiles[UCmmBuiltins::kCount] = {};
    uint32_t crcs[UCmmBuiltins::kCount] = {};
};

// The static's initialisation runs once even when threads race for it; the later ones wait.
const TBuiltins& builtins()
{
    // Made once and kept for the life of the process.
    static TBuiltins* all = [] {
        auto* b = new TBuiltins;
        for (int i = 0; i < UCmmBuiltins::kCount; ++i) {
            std::vector<uint8_t> bytes = builtinBytes(i);
            // The CRC has to be taken before the next line moves the bytes away.
            b->crcs[i] = UCmmChecksum::ProfileCrc(bytes);
            b->profiles[i] = NCmmProfile::Create(std::move(bytes), kInfo[i].key, i);
        }
        return b;
    }();
    return *all;
}

} // namespace

// Unlike Profile, this does not check the index, so a -1 from a lookup must be caught first.
const TBuiltinInfo& UCmmBuiltins::Info(int index)
{
    return kInfo[index];
}

NCmmProfile* UCmmBuiltins::Profile(int index)
{
    return index >= 0 && index < kCount ? builtins().profiles[index] : nullptr;
}

// Both sides are folded, so "@srgb" finds row 0. Text without a leading @ is turned away before
// any folding.
int UCmmBuiltins::ByKey(const std::string& utf8)
{
    if (utf8.empty() || utf8[0] != '@')
        return -1;
    const std::string key = UCmmText::FoldKey(utf8);
    for (int i = 0; i < kCount; ++i)
        if (UCmmText::FoldKey(kInfo[i].key) == key)
            return i;
    return -1;
}

// The caller must have folded the key already; only the table's names are folded here.
int UCmmBuiltins::ByName(const std::string& foldedKey)
{
    for (int i = 0; i < kCount; ++i)
        if (UCmmText::FoldKey(kInfo[i].description) == foldedKey ||
            UCmmText::FoldKey(kInfo[i].alias) == foldedKey)
            return i;
    return -1;
}

// Compares with the CRCs of the bytes actually built, not with the table's checksum column.
int UCmmBuiltins::ByProfileCrc(uint32_t crc)
{
    const TBuiltins& b = builtins();
    for (int i = 0; i < kCount; ++i)
        if (b.crcs[i] == crc)
            return i;
    return -1;
}

// For example 7 answers row 2, while 5, which no row has, answers -1.
int UCmmBuiltins::ByStandardIndex(int standardIndex)
{
    for (int i = 0; i < kCount; ++i)
        if (kInfo[i].standardIndex == standardIndex)
            return i;
    return -1;
}

} // namespace qelcmm
