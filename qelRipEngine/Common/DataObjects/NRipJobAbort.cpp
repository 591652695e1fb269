// The job's abort of its running image work: every cached image resource is
// asked to stop and then to close, with a bounded wait; a cache without an
// image has nothing to stop and answers at once.

#include "NErrorHandler.h"
#include "NLog.h"
#include "NRImage.h"
#include "NRipJob.h"
#include "QelRipEngineExceptions.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr int32_t kPollMilliseconds = 100;
constexpr double kAbortLimitSeconds = 3.0;

double systemClock()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void systemPause(int32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::atomic<NRipJob::AbortClock> gClock{systemClock};
std::atomic<NRipJob::AbortPause> gPause{systemPause};

} // namespace

void NRipJob::SetAbortClock(AbortClock clock, AbortPause pause)
{
    gClock = clock ? clock : systemClock;
    gPause = pause ? pause : systemPause;
}

int32_t NRipJob::Abort()
{
    try {
        NRipCache* cache = CacheAddr();
        // Without an image there is no image work to stop and nothing to
        // wait for.
        int32_t images = 0;
        for (size_t index = 0; index < cache->Size(); ++index)
            if (auto* image = dynamic_cast<NRImage*>((*cache)[index])) {
                image->Kill();
                ++images;
            }
        if (images == 0)
            return 0;
        const double start = gClock.load()();
        for (;;) {
            int32_t closed = 0;
            for (size_t index = 0; index < cache->Size(); ++index)
                if (auto* image = dynamic_cast<NRImage*>((*cache)[index])) {
                    image->Close();
                    ++closed;
                }
            if (closed > 0) {
                gPause.load()(kPollMilliseconds);
                return 0;
            }
            if (gClock.load()() - start > kAbortLimitSeconds) {
                gPause.load()(kPollMilliseconds);
                return -1;
            }
            gPause.load()(kPollMilliseconds);
        }
    } catch (const vips::VError& exc) {
        NErrorHandler::handle(QelVipsException(exc.what(), QelVipsException::eCode));
    } catch (const NException& exc) {
        NErrorHandler::handle(exc);
    } catch (...) {
        // Logged below like every other failure of the abort.
    }
    NLog::Error("NRipJob::Abort: Error trying to abort a job ticket");
    return -1;
}
