// Colorations come to the wrapper from outside as XML text or binary bytes:
// whatever they hold, loading them and refreshing their library stops
// through a callback that answers with any floats must stay inside the
// bytes and the record given.
#include "CColoration.h"
#include "FuzzSupport.h"
#include "UXcmColoration.h"
#include "WColorations.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

struct TAnswers {
    const uint8_t* data;
    size_t size;
    size_t next = 0;
};

// Fills the record's output fields with floats of every kind, NaN and
// infinities among them, and now and then a replacement path.
int callback(int message, void* record, void* user)
{
    auto* answers = static_cast<TAnswers*>(user);
    auto* bytes = static_cast<uint8_t*>(record);
    const uint8_t pick = answers->size ? answers->data[answers->next++ % answers->size] : 0;
    if (message == WColorations::kMessageStop) {
        const float values[] = {0.0f,
                                -255.0f,
                                1e30f,
                                -1e30f,
                                std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(),
                                3.7f,
                                -0.5f};
        for (int k = 0; k < 4; ++k)
            std::memcpy(bytes + WColorations::kNewColourOffset + 4 * k, &values[(pick + k) % 8], 4);
    } else if (pick & 1) {
        std::memset(bytes + WColorations::kReplacementPathOffset, 'x', WColorations::kTextSize);
    }
    return pick % 5 == 0 ? 1 : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    if (size > 0xFFFFFFFFu)
        return 0;
    // Exact-size copy, so that a read past the end is caught.
    const std::vector<char> bytes(data, data + size);
    TAnswers answers{data, size};
    WColorations* wrapper = qel_InitColorations();
    qel_LoadColorationsFromStream(wrapper, bytes.data(), static_cast<uint32_t>(size), nullptr, 0,
                                  UXcmColoration::kAllColorations, callback, &answers, nullptr, nullptr);
    for (int i = 0; i < qel_ColorationsCount(wrapper); ++i)
        if (!qel_GetColorations(wrapper, i))
            std::abort();
    qel_EndColorations(wrapper);
    return 0;
}
