// Information, processing options and job settings arrive inside colour
// documents and ink schemes from outside. Reading any bytes must fail cleanly
// or give an object whose saved element reads back as an equal object.
#include "NInformation.h"
#include "NJobSettings.h"
#include "NProcessingOptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Once written and read, an object writes the same element and reads back
// as an equal object. (The first save may still normalise what the parser
// gave, such as a carriage return in a text.)
template <typename T>
void expectStableRoundTrip(const std::string& text)
{
    T object(text.c_str(), static_cast<unsigned>(text.size()));
    NXML first = object.Data();
    T once(first);
    NXML second = once.Data();
    T twice(second);
    NXML third = twice.Data();
    if (!(once == twice) || second.GetAsString(0) != third.GetAsString(0))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    expectStableRoundTrip<NInformation>(text);
    expectStableRoundTrip<NProcessingOptions>(text);
    expectStableRoundTrip<NJobSettings>(text);
    return 0;
}
