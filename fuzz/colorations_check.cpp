// qelColorCard checks a colorations file from outside before it draws it:
// any bytes must give no mistake or one that names its line, whatever the
// file holds.
#include "ColorationsCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    const std::optional<std::string> mistake = qelapps::ColorationsMistake(input);
    if (mistake && mistake->rfind("line ", 0) != 0)
        std::abort();
    return 0;
}
