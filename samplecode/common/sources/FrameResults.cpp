// The SP results of the 16-bit OS errors that a plug-in throws.

#include "AutomationWXPlugin.h"
#include "FrameState.h"

namespace qelframe {

int32 OSErrorResult(int16 error)
{
    struct Row {
        int16 error;
        int32 result;
    };
    static const Row table[] = {
        {-1, 0x21486C70},     // '!Hlp'
        {-30900, 0x21494D50}, // '!IMP'
        {-108, 0x214D454D},   // '!MEM'
        {-50, 0x5041524D},    // 'PARM'
        {-30901, 0x43414E54}, // 'CANT'
        {-128, 0x53544F50},   // 'STOP'
    };
    for (const Row& row : table)
        if (row.error == error)
            return row.result;
    return AutomationWXPlugin::kBadParameter;
}

} // namespace qelframe
