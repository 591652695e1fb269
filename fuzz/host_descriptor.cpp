// Descriptors arrive as bytes (handles from plug-ins, filter records) and as
// text (scripts); both readers must survive anything, and what they accept
// must write back to the same value.
#include "Descriptor.h"
#include "HostError.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        const qelhost::Descriptor d = qelhost::descriptorFromBinary(bytes);
        if (qelhost::toBinary(d) != bytes || !(qelhost::descriptorFromText(qelhost::toText(d)) == d))
            std::abort();
    } catch (const qelhost::HostError&) {
    }
    try {
        const qelhost::Descriptor d = qelhost::descriptorFromText(bytes);
        if (!(qelhost::descriptorFromText(qelhost::toText(d)) == d))
            std::abort();
    } catch (const qelhost::HostError&) {
    }
    return 0;
}
