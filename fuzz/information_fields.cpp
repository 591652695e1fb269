// Colour-library data arrives in pasted or dropped flavour containers: any
// bytes must read into an item's information without reading past them,
// whatever the stream's own length and its fields' lengths say.
#include "FuzzSupport.h"
#include "NInformation.h"
#include "UInformationFields.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    // Exact-size copy, so that a read past the end is caught.
    const std::vector<char> bytes(data, data + size);
    NInformation information;
    UInformationFields::Read(bytes.data(), static_cast<long>(size), information);
    // What was read writes and reads back.
    const std::vector<char> again = UInformationFields::Write(information, "fuzz");
    NInformation reread;
    UInformationFields::Read(again.data(), static_cast<long>(again.size()), reread);
    return 0;
}
