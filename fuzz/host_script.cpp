// Scripts of the headless host come from users; splitting them into
// commands must survive any text.
#include "HostError.h"
#include "Script.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        qelhost::parseScript(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const qelhost::HostError&) {
    }
    return 0;
}
