#include "UEnvironmemt.h"

#include "QelGestalt.h"

std::atomic<int16_t> UEnvironmemt::sHasVecFunctions{-1};
int32_t UEnvironmemt::sSystemVersion = 0;

bool UEnvironmemt::IsAltiVecPresent()
{
    int16_t known = sHasVecFunctions.load(std::memory_order_relaxed);
    if (known == -1) {
        int32_t features = 0;
        known = Gestalt(kQelGestaltProcessorFeatures, &features) == 0 && (features & kQelGestaltVectorBit) ? 1 : 0;
        sHasVecFunctions.store(known, std::memory_order_relaxed);
    }
    return known == 1;
}

void UEnvironmemt::EnableAltiVec()
{
    sHasVecFunctions = -1;
}

void UEnvironmemt::DisableAltiVec()
{
    sHasVecFunctions = 0;
}

int32_t UEnvironmemt::GetSystemVersion()
{
    return sSystemVersion;
}
