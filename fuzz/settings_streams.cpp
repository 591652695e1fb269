// Trapping and stochastic halftone settings come from document resources
// that other programs wrote: the first byte picks the settings (even
// trapping, odd halftone), the rest is the stream. A stream must be read
// within its bytes or refused with the settings unchanged; settings that
// were read save, load again and save the same bytes (halftone settings
// rescale their output resolution on loading, so only their items are
// compared).
#include "CHalftoneStoc.h"
#include "CNewDataController.h"
#include "CTrapping.h"
#include "FuzzStreamRoundTrip.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CNewDataController memory;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    if (data[0] % 2 == 0) {
        CTrapping settings(&memory, nullptr), again(&memory, nullptr);
        settings.NewItem(nullptr)->NewElement(nullptr);
        if (qelfuzz::CheckStream(settings, again, bytes, size - 1))
            settings.GetMaxRadix();
    } else {
        CHalftoneStoc settings(&memory, 300.0, nullptr), again(&memory, 300.0, nullptr);
        settings.NewItem(nullptr);
        if (qelfuzz::CheckStream(settings, again, bytes, size - 1, false)) {
            if (again.CountItems() != settings.CountItems())
                std::abort();
            Point largest{};
            settings.GetPatternMaxSize(&largest);
        }
    }
    return 0;
}
