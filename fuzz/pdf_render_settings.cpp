// Render settings of the PDF framework arrive as text from callers and as
// files; any bytes must read without a crash and leave values the renderer
// can use, and the spot-colour text they hold must split cleanly.
#include "QelPdfParams.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos)
        return 0;
    qelPDF_RENDER_PARAMS params;
    // Only text: a fuzzed string is never opened as a file name.
    if (text.find('<') == std::string::npos)
        return 0;
    ReadRenderSettings(text.c_str(), params);
    for (int channels : {1, 3, 4, params.components > 0 && params.components < 64 ? params.components : 4})
        ReadSpotColors(params.spotColors, channels);
    return 0;
}
