// Characters of a spectrophotometer's channel through the result-line
// gatherer and every completed line through the Lab reader: the line never
// outgrows its cap, the reader never writes the fourth component.
#include <cstdint>
#include <cstdlib>

#include "TSpectroKeyLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TSpectroKeyLine line;
    for (size_t i = 0; i < size; ++i) {
        const bool ended = line.take(static_cast<char>(data[i]));
        if (line.text().size() > TSpectroKeyLine::kMaxBytes)
            std::abort();
        if (ended) {
            if (!line.complete() || line.text().empty() || line.text().back() != '\r')
                std::abort();
            float components[4] = {0, 0, 0, -7};
            TSpectroKeyLine::Read(line.text(), components);
            if (components[3] != -7)
                std::abort();
        }
    }
    // A line the channel left unfinished is read as it is.
    float components[4] = {0, 0, 0, -7};
    TSpectroKeyLine::Read(line.text(), components);
    return components[3] == -7 ? 0 : (std::abort(), 0);
}
