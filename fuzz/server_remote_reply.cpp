// A remote reply comes from the network and is read into the target of its
// kind: colorations, a hash, a colour library list or key-value text. Any
// bytes must give one of the readers' codes, and a reply of another kind, or
// one that does not read, leaves each target as it was.
#include "ColorationsServerActions.h"
#include "FuzzSupport.h"
#include "NColorations.h"
#include "NXML.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool known(int16_t code)
{
    return code == 0 || code == kServerErrMissingElement || code == kServerErrReturnType;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    const char* bytes = reinterpret_cast<const char*>(data);
    std::string error;

    NColorations colorations;
    colorations.PushBack(new NColoration(), false);
    const NColorations before(colorations);
    const int16_t read = ReadColorationsRemoteReply(bytes, size, colorations, error, nullptr, 0);
    if (read != 0 && colorations != before)
        std::abort();

    uint32_t hash = 0x12345678;
    const int16_t hashed = ReadColorationsRemoteReply(bytes, size, hash, error);
    if (!known(hashed) || (hashed != 0 && hash != 0x12345678))
        std::abort();

    NXML libraries;
    const int16_t listed = ReadColorationsRemoteReply(bytes, size, libraries, error);
    if (!known(listed))
        std::abort();

    NDictionary<NString> values;
    values.SetObjectForKey("kept", NString("1"));
    const int16_t paired = ReadColorationsRemoteReply(bytes, size, values, error);
    if (!known(paired))
        std::abort();
    if (paired != 0 && values.Count() != 1)
        std::abort();
    return 0;
}
