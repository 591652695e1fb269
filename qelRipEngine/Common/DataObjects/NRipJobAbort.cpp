// The job's abort of its running image work: every cached image resource is
// asked to stop and then to close, and the abort waits, bounded, for the
// work that still held the images elsewhere to let go of them; a cache
// without an image has nothing to stop and answers at once. And the check of
// an abort that every phase makes between the steps it repeats.

#include "NErrorHandler.h"
#include "NLog.h"
#include "NRImage.h"
#include "NRObject.h"
#include "NRipJob.h"
#include "QelRipEngineExceptions.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

struct NRipJob::THolds {
    std::mutex mutex;
    std::condition_variable gone;
    int32_t count = 0;
};

namespace {

constexpr double kAbortLimitSeconds = 3.0;

std::atomic<double> gAbortLimit{kAbortLimitSeconds};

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

void NRipJob::SetAbortLimitForTests(double seconds)
{
    gAbortLimit = seconds < 0 ? kAbortLimitSeconds : seconds;
}

std::shared_ptr<void> NRipJob::HoldImages()
{
    if (!_holds)
        _holds = std::make_shared<THolds>();
    std::shared_ptr<THolds> holds = _holds;
    {
        std::lock_guard<std::mutex> lock(holds->mutex);
        ++holds->count;
    }
    return std::shared_ptr<void>(nullptr, [holds](void*) {
        std::lock_guard<std::mutex> lock(holds->mutex);
        if (--holds->count == 0)
            holds->gone.notify_all();
    });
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
        for (size_t index = 0; index < cache->Size(); ++index)
            if (auto* image = dynamic_cast<NRImage*>((*cache)[index]))
                image->Close();
        // What still reads the closed images on other threads (stopped by
        // Kill) lets go of them in a moment: their memory and files are the
        // job's, so the close waits for that, and for no more.
        if (!_holds)
            return 0;
        const auto limit = std::chrono::duration<double>(gAbortLimit.load());
        std::unique_lock<std::mutex> lock(_holds->mutex);
        return _holds->gone.wait_for(lock, limit, [this] { return _holds->count == 0; }) ? 0 : -1;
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
