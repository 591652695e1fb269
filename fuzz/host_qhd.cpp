// Host documents ("QHD1") are read from users' folders and from scripts; the
// reader must survive any bytes, and what it accepts must write back to the
// same bytes and export.
#include "HostError.h"
#include "io/DocumentIO.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        auto doc = qelhost::documentFromQhd(bytes);
        if (qelhost::qhdBytes(*doc) != bytes)
            std::abort();
        if (int64_t(doc->width) * doc->height <= 4096)
            qelhost::netpbmBytes(*doc, 0);
    } catch (const qelhost::HostError&) {
    }
    return 0;
}
