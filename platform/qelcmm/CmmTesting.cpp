#include "qelCMMTesting.h"

#include "CmmIndex.h"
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

} // extern "C"
