// Colorations resource files come from users' disks: both readers of their
// block sequences must stay inside the blocks and end on any bytes.
#include "CColorations.h"
#include "CNewDataController.h"
#include "CStConvertColor.h"
#include "CStHandleSuite.h"
#include "FuzzSupport.h"
#include "URsrcColoration.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    qelfuzz::SilenceErrorHandler();
    static CStHandleSuite handles;
    static CStConvertColor converter;
    HandleProcs* procs = CStHandleSuite::GetHandleProcs();
    Handle h = procs->newProc(int32(size));
    if (!h)
        return 0;
    if (size)
        std::memcpy(procs->lockProc(h, false), data, size);
    procs->unlockProc(h);

    qelTypes::TChannelMap map{};
    map.mode = 3;
    map.composite = 0x7;
    map.extra = 0x3;
    std::vector<TChannelInfo> channels(5);
    const char* names[] = {"Red", "Green", "Blue", "Gold", "Silver"};
    for (size_t i = 0; i < channels.size(); ++i)
        std::strncpy(channels[i].name, names[i], sizeof channels[i].name - 1);
    const unsigned char paper[] = {5, 'P', 'a', 'p', 'e', 'r'};
    CNewDataController memory;
    CColorations colorations(&memory, nullptr);
    URsrcColoration::HandleToColorations(h, int32(size), map, channels, paper, 0, &colorations);
    URsrcColoration::Handle30ToColorations(h, int32(size), map, channels, paper, 0, &colorations);
    procs->disposeProc(h);
    return 0;
}
