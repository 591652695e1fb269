#include "UEnvironmemt.h"

#include "QelGestalt.h"

int16_t UEnvironmemt::sHasVecFunctions = -1;
int32_t UEnvironmemt::sSystemVersion = 0;

bool UEnvironmemt::IsAltiVecPresent()
{
    if (sHasVecFunctions == -1) {
        sHasVecFunctions = 0;
        int32_t features = 0;
        if (Gestalt(kQelGestaltProcessorFeatures, &features) == 0 && (features & kQelGestaltVectorBit))
            sHasVecFunctions = 1;
    }
    return sHasVecFunctions == 1;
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
