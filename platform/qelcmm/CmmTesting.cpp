/*
 * Gives tests a C interface to the framework's internals: counters to read, limits and failures to
 * impose, and pixel conversions to run directly. Nearly every function forwards to a static method
 * or a shared instance, so what a test sets is not tied to one profile or transform handle.
 * Integer flags count as true for any nonzero value.
 */
#include "qelCMMTesting.h"

#include "CmmApi.h"
#include "CmmFormats.h"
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

// Returns 1 only if both formats are known and the pair converts by tables. The three results are
// written only then, and their pointers must not be null. The channel count comes from the source
// format.
int qelCMMTest_ConvertsByTables(int sourceFormat, int destinationFormat, int* channels, int* sourceSampleBytes,
                                int* destinationSampleBytes)
{
    const qelcmm::TCmmFormat* in = qelcmm::UCmmFormats::Find(sourceFormat);
    const qelcmm::TCmmFormat* out = qelcmm::UCmmFormats::Find(destinationFormat);
    if (!in || !out || !qelcmm::UCmmFormats::ConvertsByTables(*in, *out))
        return 0;
    *channels = in->channels;
    *sourceSampleBytes = in->sampleBytes;
    *destinationSampleBytes = out->sampleBytes;
    return 1;
}

// A nonzero formulas forces the path by formulas, so a test can convert the same pixels both ways
// and compare. An unknown format gives qelCMM_ParamErr before any pixel is touched.
int qelCMMTest_ConvertPixels(const void* source, int sourceFormat, void* destination, int destinationFormat,
                             size_t count, int formulas)
{
    const qelcmm::TCmmFormat* in = qelcmm::UCmmFormats::Find(sourceFormat);
    const qelcmm::TCmmFormat* out = qelcmm::UCmmFormats::Find(destinationFormat);
    if (!in || !out)
        return qelCMM_ParamErr;
    return formulas ? qelcmm::UCmmFormats::ConvertPixelsByFormulas(source, *in, destination, *out, count)
                    : qelcmm::UCmmFormats::ConvertPixels(source, *in, destination, *out, count);
}

long qelCMMTest_OpenProfileHandles(void)
{
    return qelcmm::UCmmHandles::Open();
}

void qelCMMTest_ResetMatchEngineSpy(void)
{
    qelcmm::UCmmEngineSpy::Reset();
}

long qelCMMTest_MatchEngineCalls(void)
{
    return qelcmm::UCmmEngineSpy::Calls();
}

int qelCMMTest_MatchEngineCode(void)
{
    return qelcmm::UCmmEngineSpy::Engine();
}

uint32_t qelCMMTest_MatchEngineFlags(void)
{
    return qelcmm::UCmmEngineSpy::Flags();
}

void qelCMMTest_RefuseEngines(int refuse)
{
    qelcmm::UCmmEngineSpy::Refuse(refuse != 0);
}

} // extern "C"
