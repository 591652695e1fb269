/*
 * Prepares a job handle's job for output and takes the handle apart at its end. Preparation
 * refactors the job, creates an engine over it when there is none, and preprocesses through that
 * engine; an abort is looked for after the refactor and again after the preprocessing. Teardown
 * releases the engine, then the job, then the container's count in the cache.
 */
#include "CRipEngineData.h"

#include "NErrorHandler.h"
#include "NLog.h"
#include "NRipErrorBoundary.h"
#include "NRipJobXJB.h"
#include "TXJBCache.h"
#include "QelRipEngineExceptions.h"

#include <cstdio>
#include <ctime>

namespace {

// 125 seconds print as 2 min 5 sec.
void showTime(const char* text, int64_t seconds)
{
    std::printf("\n%s %lld min %lld sec\n", text, static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
}

} // namespace

CRipEngineData::~CRipEngineData()
{
    // A failing delete of the job's folders must not end the caller. The
    // engine goes first: it is the parent of the job's tree; a container's
    // folder is counted out only once its job has gone, so a flush on
    // another thread cannot take it while the job still reads it.
    NPath container, folder;
    LoggedTeardown("CRipEngineData::~CRipEngineData", [&] {
        engine.reset();
        // Both paths are copied while the job still exists, because the reset below destroys their
        // source. For another kind of job, or a container never counted in, `container` stays
        // empty and the cache is left alone.
        if (const auto* xjb = dynamic_cast<const NRipJobXJB*>(job.get()); xjb && containerPushed) {
            container = xjb->GetSourcePath();
            folder = xjb->GetFolder();
        }
        job.reset();
    });
    if (!container.Empty())
        LoggedTeardown("CRipEngineData::~CRipEngineData",
                       [&] { TXJBCache::Process().Pop(container, folder); });
}

void CRipEngineData::RaiseIfAborted() const
{
    if (aborted)
        RaiseProcessCancelled();
}

int CRipEngineData::Preprocess()
{
    try {
        return HandledOr<int32_t>(-1, [&]() -> int32_t {
            if (flags & kTrace)
                std::printf("qelRipEngine - Preprocess with handle:%llu job:%llu\n",
                            static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)),
                            static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(job.get())));
            const std::time_t start = std::time(nullptr);
            if (!job)
                return -1;
            if (job->Refactor(0, nullptr) != 0)
                return -1;
            RaiseIfAborted();
            if (flags & kSaveTickets) {
                // The container returned belongs to this function, which deletes it; a null one
                // skips only the file, and preprocessing goes on.
                if (NDataContainer* data = job->GetData(1)) {
                    NPath path = NPath::Current();
                    path.SetFileName("RefactorJob.xml");
                    data->SaveToFile(path.Data(NString::kEncodingUTF8));
                    delete data;
                }
            }
            if (flags & kShowTime)
                showTime("Elapsed for Refactor:", static_cast<int64_t>(std::time(nullptr) - start));
            // An engine from an earlier call is kept, and the callbacks are handed over only when
            // one is created here.
            if (!engine) {
                engine = std::make_unique<NRipEngine>(job.get(), nullptr);
                if (progress)
                    engine->SetNotifyFn(progress, progressData);
                if (pageProgress)
                    engine->SetPageNotifyFn(pageProgress, pageProgressData);
            }
            const std::time_t preprocessStart = std::time(nullptr);
            if (engine->DoPreprocess() != 0)
                return -1;
            RaiseIfAborted();
            if (flags & kShowTime)
                showTime("Elapsed for Preprocess:",
                         static_cast<int64_t>(std::time(nullptr) - preprocessStart));
            // Reached only when both steps returned 0 and no abort was seen; an earlier exit
            // leaves the flag as it was.
            preprocessed = true;
            return 0;
        });
    } catch (...) {
        NErrorHandler::handle();
    }
    return -1;
}
