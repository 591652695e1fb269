#include "NRipPerceptualRoundTrip.h"

#include "NRipImageTags.h"
#include "NRipLayoutServices.h"
#include "NRipUtils.h"
#include "TCmmProfileRef.h"

#include <memory>
#include <vector>

namespace NRipPerceptualRoundTrip {

namespace {

constexpr unsigned long kFloatOutput = 0x40000;
constexpr unsigned long kShortOutput = 0x20000;
constexpr int kAbsoluteColorimetric = 3;

} // namespace

QelVImage Run(const QelVImage& input, int32_t workingSpace, int32_t engine,
              const std::function<QelVImage(QelVImage)>& adjust)
{
    QelVImage source(input);
    int32_t space = NRipUtils::_cmmSpaceFromVipsSpaceInt(source.Type());
    auto profile = std::make_shared<std::vector<uint8_t>>();
    uint32_t checksum = 0;
    if (NRipImageTags::IccChecksum(source, checksum)) {
        const TCmmProfileRef cached(qelCMM_GetProfileFromCache(checksum));
        const void* address = nullptr;
        uint64_t size = 0;
        int32_t code = -1;
        if (cached &&
            qelCMM_GetProfileInformation(cached.get(), qelCMM_InfoDataAddress, &address, sizeof(address)) == 0 &&
            qelCMM_GetProfileInformation(cached.get(), qelCMM_InfoDataSize, &size, sizeof(size)) == 0 &&
            qelCMM_GetProfileInformation(cached.get(), qelCMM_InfoSpace, &code, sizeof(code)) == 0 && address &&
            size) {
            const auto* bytes = static_cast<const uint8_t*>(address);
            profile->assign(bytes, bytes + size);
            space = code;
        }
    }

    char* buffers[] = {nullptr};
    unsigned long sizes[] = {0};
    int intents[] = {kAbsoluteColorimetric};
    int spaces[] = {int(workingSpace)};
    QelVImage working = source.qelProfilesCMM(buffers, sizes, intents, spaces, 1, kFloatOutput, 0.0, engine);
    QelVImage adjusted = adjust(working);

    buffers[0] = profile->empty() ? nullptr : reinterpret_cast<char*>(profile->data());
    sizes[0] = static_cast<unsigned long>(profile->size());
    spaces[0] = int(space);
    QelVImage back = adjusted.qelProfilesCMM(buffers, sizes, intents, spaces, 1, kShortOutput, 0.0, engine);
    if (!profile->empty())
        NRipLayoutServices::KeepWith(back, profile);
    return back;
}

} // namespace NRipPerceptualRoundTrip
