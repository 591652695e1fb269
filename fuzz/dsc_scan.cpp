// PostScript and EPS files arrive from outside; the DSC scanner reads only
// their comments and must take any bytes without a crash.
#include "PsScanner.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TDscInfo info = ScanDsc(std::string(reinterpret_cast<const char*>(data), size));
    if (info.pages < 0)
        __builtin_trap();
    return 0;
}
