#include "qelCMMTesting.h"

#include "CmmGrid.h"
#include "CmmIndex.h"
#include "CmmProfile.h"
#include "CmmTransform.h"

extern "C" {

long qelCMMTest_LiveTransforms(void)
{
    return qelcmm::NCmmTransform::Live();
}

void qelCMMTest_ResetIndex(void)
{
    qelcmm::NCmmProfileIndex::Instance().Reset();
}

int qelCMMTest_IndexScans(void)
{
    return qelcmm::NCmmProfileIndex::Instance().Scans();
}

void qelCMMTest_SetLargestCall(size_t pixels)
{
    qelcmm::NCmmTransform::SetLargestCall(pixels);
}

int qelCMMTest_AllowWideKernels(int allow)
{
    return qelcmm::UCmmGridKernels::AllowWide(allow != 0) ? 1 : 0;
}

void qelCMMTest_FailProfileInformation(int fail)
{
    qelcmm::NCmmProfile::SetInformationFails(fail != 0);
}

} // extern "C"
