// The job's abort of its running image work: every cached image resource is
// asked to stop and then to close, with a bounded wait; a cache without an
// image has nothing to stop and answers at once. And the check of an abort
// that every phase makes between the steps it repeats.

#include "NErrorHandler.h"
#include "NLog.h"
#include "NRImage.h"
#include "NRObject.h"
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

std::atomic<NRipJob::AbortCheckSeam> gCheckSeam{nullptr};
std::atomic<void*> gCheckSeamUser{nullptr};

// What holds `object` in the tree: an element's parent, a resource's.
const NBaseObject* holderOf(const NBaseObject* object)
{
    if (const auto* element = dynamic_cast<const NRipBaseObject*>(object))
        return element->Parent();
    if (const auto* resource = dynamic_cast<const NRObject*>(object))
        return resource->GetParent();
    return nullptr;
}

} // namespace

void NRipJob::SetAbortClock(AbortClock clock, AbortPause pause)
{
    gClock = clock ? clock : systemClock;
    gPause = pause ? pause : systemPause;
}

void NRipJob::SetAbortCheckSeamForTests(AbortCheckSeam seam, void* user)
{
    gCheckSeamUser = user;
    gCheckSeam = seam;
}

void NRipJob::StopIfAborted(const NBaseObject* element, const char* step)
{
    bool seamCalled = false;
    for (const NBaseObject* at = element; at; at = holderOf(at)) {
        const auto* job = dynamic_cast<const NRipJob*>(at);
        if (!job)
            continue;
        if (!seamCalled) {
            seamCalled = true;
            if (const AbortCheckSeam seam = gCheckSeam.load())
                seam(step, element, const_cast<NRipJob*>(job), gCheckSeamUser.load());
        }
        if (job->AbortRequested() || (job->_stoppedWith && job->_stoppedWith->AbortRequested()))
            RaiseProcessCancelled();
    }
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
