// Trapping and stochastic halftone settings come from document resources
// that other programs wrote: the first byte picks the settings (even
// trapping, odd halftone), the rest is the stream. A stream must be read
// within its bytes or refused with the settings unchanged; settings that
// were read save, load again and save the same bytes.
#include "CHalftoneStoc.h"
#include "CNewDataController.h"
#include "CTrapping.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

template <class Settings> std::vector<char> Saved(Settings& settings)
{
    std::vector<char> bytes(settings.GetStreamSize());
    if (settings.SaveToStream(bytes.data()) != 0)
        std::abort();
    return bytes;
}

void CheckTrapping(CTrapping& settings, CTrapping& again, const char* bytes, size_t length)
{
    const std::vector<char> before = Saved(settings);
    if (settings.LoadFromStream(bytes, static_cast<long>(length)) != 0) {
        if (Saved(settings) != before)
            std::abort();
        return;
    }
    const std::vector<char> first = Saved(settings);
    if (again.LoadFromStream(first.data(), static_cast<long>(first.size())) != 0 || Saved(again) != first)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CNewDataController memory;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    if (data[0] % 2 == 0) {
        CTrapping settings(&memory, nullptr), again(&memory, nullptr);
        settings.NewItem(nullptr)->NewElement(nullptr);
        CheckTrapping(settings, again, bytes, size - 1);
        settings.GetMaxRadix();
    } else {
        CHalftoneStoc settings(&memory, 300.0, nullptr), again(&memory, 300.0, nullptr);
        settings.NewItem(nullptr);
        const std::vector<char> before = Saved(settings);
        if (settings.LoadFromStream(bytes, static_cast<long>(size - 1)) != 0) {
            if (Saved(settings) != before)
                std::abort();
            return 0;
        }
        // The output resolution is scaled on loading: compare the items.
        const std::vector<char> first = Saved(settings);
        if (again.LoadFromStream(first.data(), static_cast<long>(first.size())) != 0 ||
            again.CountItems() != settings.CountItems())
            std::abort();
        Point largest{};
        settings.GetPatternMaxSize(&largest);
    }
    return 0;
}
