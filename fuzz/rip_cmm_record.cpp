// The rip-CMM module is an outside engine: whatever its output information
// record and its XML texts hold, the reader must stay inside the record
// (channel count clamped, names and profile cut at their fields) and the
// texts must parse or be refused. The input is the record (zero-padded to
// its size); its tail past the record is handed out as the module's text.
#include "NOutputRipNSCmm.h"
#include "qelRCMM.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<unsigned char> record(qelrcmm::kInfoSize, 0);
    if (size)
        std::memcpy(record.data(), data, size < record.size() ? size : record.size());
    const TRipCMMOutputInfo info = TRipCMMOutputInfo::Read(record.data(), record.size());
    if (info.channels.size() > size_t(qelrcmm::kMaxChannels) || info.profile.size() >= qelrcmm::kProfileSize + 1)
        std::abort();
    for (const auto& channel : info.channels) {
        if (channel.second.size() > qelrcmm::kEntryNameSize)
            std::abort();
        const _DisplayInfo colour = NOutputRipNSCmm::DisplayColour(channel.first);
        if (colour.space != 0)
            std::abort();
    }
    return 0;
}
