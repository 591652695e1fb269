// Trapping settings read from a document's 'Trap' resource (written by other
// programs) are brought in step with a three-channel multichannel document
// and each target channel is trapped on a small block: radii, element
// counts, shapes, hardness and methods out of every range must be refused
// or bounded, never indexed. The input is the resource's bytes.
#include "CNewDataController.h"
#include "CPILayerTrapping.h"
#include "CTrapping.h"
#include "CTrappingPreciseIF.h"
#include "UTrapping.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CNewDataController memory;
    CTrapping settings(&memory, nullptr);
    if (settings.LoadFromStream(reinterpret_cast<const char*>(data), long(size)) != 0)
        return 0;
    std::vector<TChannelInfo> channels(3);
    for (size_t i = 0; i < channels.size(); ++i)
        std::snprintf(channels[i].name, sizeof channels[i].name, "Spot %zu", i + 1);
    qelTypes::TChannelMap map{};
    map.mode = 7;
    map.extra = 7;
    UTrapping::UpdateTrappingFromMap(&settings, &map, channels);

    CPILayerTrapping stage(nullptr, &memory, &map);
    stage.SetUserData(&settings);
    constexpr int kSide = 24;
    std::vector<uint8_t> source(size_t(kSide) * kSide * 3);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t((i * 37) % 3 == 0 ? 0 : 255);
    for (int32_t c = 0; c < 3; ++c) {
        if (stage.UpdatePatternBuffer(c, 1.0) != 0)
            continue;
        const TTrappingPatternSet* set = stage.PatternSet(c);
        const int32_t m = set->data.margin;
        if (2 * m >= kSide)
            continue;
        CTrappingPreciseIF* filter = stage.GetTrappingFilter();
        filter->SetFilterData(reinterpret_cast<char*>(const_cast<TTrappingFilterData*>(&set->data)));
        std::vector<uint8_t> out(size_t(kSide - 2 * m) * size_t(kSide - 2 * m));
        qelTypes::TImageRect s{}, d{};
        s.data = source.data();
        s.colBytes = 3;
        s.rowBytes = 3 * kSide;
        s.planeBytes = 1;
        d.data = out.data();
        d.colBytes = 1;
        d.rowBytes = kSide - 2 * m;
        d.planeBytes = 1;
        qelTypes::VRect sr{0, 0, kSide, kSide}, dr{0, 0, kSide - 2 * m, kSide - 2 * m};
        filter->Filter(&s, &d, &sr, &dr);
    }
    return 0;
}
