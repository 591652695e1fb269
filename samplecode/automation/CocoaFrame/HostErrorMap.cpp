// The results of thrown 16-bit host errors, as the host expects them of
// an automation plug-in: the whole map is scanned and the last matching
// pair wins, so -30900 gives '!IMP' and -1 '!Hlp'.

#include "AutomationPlugin.h"

namespace cocoaframe {

namespace {

constexpr int32_t K(const char (&s)[5])
{
    return int32_t(uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
                   uint32_t(uint8_t(s[3])));
}

struct ErrorPair {
    int32_t result;
    int16_t error;
};

constexpr ErrorPair spErrorMap[] = {
    {K("!Acq"), -1},     {K("!Rel"), -1},     {K("AlRl"), -1},     {K("AdEx"), -1},     {K("BdAL"), -1},
    {K("!Now"), -1},     {K("!Nbl"), -1},     {-148, -1},          {K("BkRg"), -1},     {K("TAdd"), -1},
    {K("BFIt"), -1},     {K("TIni"), -1},     {K("H!St"), -1},     {K("NSPP"), -1},     {K("AISC"), -1},
    {K("?Adp"), -1},     {K("PiLI"), -1},     {K("PiH0"), -30900}, {K("AdHo"), -1},     {K("P!Fd"), -30900},
    {K("CPPL"), -1},     {K("BPrI"), -1},     {K("S!Fd"), -30900}, {K("SExi"), -1},     {K("SRel"), -1},
    {K("SLIt"), -1},     {K("SIVs"), -1},     {K("!Hlp"), -1},     {K("!MEM"), -108},   {K("PARM"), -50},
    {K("!IMP"), -30900}, {K("CANT"), -30901}, {K("STOP"), -128},
};
static_assert(sizeof spErrorMap / sizeof spErrorMap[0] == 33);

} // namespace

int32_t HostErrorResult(int16_t error)
{
    int32_t result = AutomationPlugin::kBadParameter;
    for (const ErrorPair& pair : spErrorMap)
        if (pair.error == error)
            result = pair.result;
    return result;
}

} // namespace cocoaframe
