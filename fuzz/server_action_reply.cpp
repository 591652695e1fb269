// A server action's reply comes from the network. Any bytes must give one
// of the reader's codes; a reply that is refused leaves the colorations
// as they were, and colorations taken from a reply save and read again.
#include "ColorationsServerActions.h"
#include "FuzzSupport.h"
#include "NColorations.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    NColorations colorations;
    auto* kept = new NColoration();
    kept->SetAttributeForKey("Name", "Kept");
    colorations.PushBack(kept, false);
    const NColorations before(colorations);
    std::string message;
    const int16_t code = ReadColorationsActionReply(reinterpret_cast<const char*>(data), size, colorations,
                                                    message, nullptr, 0);
    if (code == kServerErrNotXML || code == kServerErrMissingElement || code == kServerErrReturnType) {
        if (colorations != before || !message.empty())
            std::abort();
        return 0;
    }
    if (code != 0) {
        // A coloration's own read error: the former colorations stay.
        if (colorations != before)
            std::abort();
        return 0;
    }
    NXML saved = colorations.Data(NColorations::kAll, 0);
    NColorations again;
    if (again.SetData(saved, NColorations::kAll, nullptr, nullptr, 0) != 0 ||
        again.Size() != colorations.Size())
        std::abort();
    return 0;
}
