// Fuzz entry point: a command parameter text of the repeat plug-ins ('XRap',
// 'XFsz', 'XOff', 'XPsz'), read as their property list, each value with
// units as the scripts give them.
#include "RapportScriptValues.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const rapportscript::TProperty& p : rapportscript::Properties(text)) {
        double value = 0;
        int32_t unit = 0;
        rapportscript::ValueWithUnit(p.value, value, unit);
        (void)rapportscript::Same(p.id, "Drop_Units");
    }
    return 0;
}
