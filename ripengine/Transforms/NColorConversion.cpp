#include "NColorConversion.h"

#include "NRipLeadingNumber.h"
#include "NRipTransformExceptions.h"
#include "NString.h"

#include <cstdlib>
#include <strings.h>

const NColorConversion::TSpace NColorConversion::kSpaces[] = {
    {"RGB", 6, "@sRGB", 0},    {"CMYK", 4, nullptr, 4},         {"LAB", 3, "@CIELAB", 2},
    {"GRAY", 1, "@GRAY", 1},   {"MULTICHANNEL", 0, "@GRAY", 1}, {"NCHA5", 14, nullptr, 5},
    {"NCHA6", 15, nullptr, 6}, {"NCHA7", 16, nullptr, 7},       {"NCHA8", 17, nullptr, 8},
};
const size_t NColorConversion::kSpaceCount = sizeof(kSpaces) / sizeof(kSpaces[0]);

const NColorConversion::TSpace* NColorConversion::SpaceByName(const std::string& name)
{
    for (const TSpace& s : kSpaces)
        if (strcasecmp(s.name, name.c_str()) == 0)
            return &s;
    return nullptr;
}

const NColorConversion::TSpace* NColorConversion::SpaceByCode(int32_t code)
{
    for (const TSpace& s : kSpaces)
        if (s.code == code)
            return &s;
    return nullptr;
}

bool NColorConversion::IsTrue(const std::string& text)
{
    for (const char* word : {"yes", "true", "on", "enabled", "1", "Y"})
        if (strcasecmp(text.c_str(), word) == 0)
            return true;
    return false;
}

int32_t NColorConversion::IntentOf(const std::string& text)
{
    static const struct {
        const char* name;
        int32_t code;
    } kIntents[] = {{"perceptual", 0}, {"saturation", 1}, {"relative", 2},
                    {"absolute", 3},   {"match", 4},      {"assign", -1}};
    for (const auto& i : kIntents)
        if (strcasecmp(i.name, text.c_str()) == 0)
            return i.code;
    return 2;
}

void NColorConversion::Read(NDataContainer& element)
{
    std::string value;
    if (element.GetMainAttributeByName("Filename", value)) {
        profilePath = NPath(NString(value, NString::kEncodingUTF8));
        space = -1;
    } else {
        std::string name;
        element.GetMainAttributeByName("Space", name);
        const TSpace* entry = SpaceByName(name);
        if (!entry)
            throw NRipCMMConvertTransformException(
                NString::StringWithFormat("Invalid color space %s", name.c_str()));
        space = entry->code;
    }
    if (element.GetMainAttributeByName("intent", value))
        intent = IntentOf(value);
    if (element.GetMainAttributeByName("CMM", value))
        for (const char* cmm : {"adobe", "native", "lcms"})
            if (strcasecmp(cmm, value.c_str()) == 0)
                engine = 0;
    const struct {
        const char* name;
        bool* field;
    } switches[] = {{"blackPoint", &blackPoint},
                    {"whiteProof", &whiteProof},
                    {"blackProof", &blackProof},
                    {"hiResPreCalc", &hiResPreCalc},
                    {"loResPreCalc", &loResPreCalc}};
    for (const auto& s : switches)
        if (element.GetMainAttributeByName(s.name, value))
            *s.field = IsTrue(value);
    if (element.GetMainAttributeByName("quality", value)) {
        if (strcasecmp(value.c_str(), "draft") == 0)
            quality = kDraft;
        else if (strcasecmp(value.c_str(), "hq") == 0)
            quality = kHq;
        else
            quality = kNormal;
    }
    // Present counts, whatever it says.
    if (element.GetMainAttributeByName("GamutCheck", value))
        gamutCheck = true;
    if (element.GetMainAttributeByName("shadowOptimizer", value))
        shadowOptimizer = RipNumberOf(value);
}

uint32_t NColorConversion::FlagsOf(const NColorConversionList& steps, uint64_t jobFlags)
{
    const bool cacheFlag = (jobFlags & kJobCacheFlag) != 0;
    uint32_t flags = cacheFlag ? 0x20 : 0;
    int32_t quality = kNormal;
    for (const auto& step : steps) {
        if (step->blackPoint)
            flags |= 0x01;
        if (step->whiteProof)
            flags |= 0x02;
        if (step->blackProof)
            flags |= 0x04;
        if (step->loResPreCalc)
            flags |= 0x20;
        if (step->hiResPreCalc && !cacheFlag)
            flags |= 0x80;
        if (step->quality != kNormal)
            quality = step->quality;
    }
    flags |= quality == kDraft ? 0x20 : quality == kHq ? 0x80 : 0x40;
    return flags;
}
