// A job's "Sources" come from outside in job tickets: any bytes that read as
// a "Sources" element are refactored in a job over a temporary folder
// (holding a small TIFF, a PNG and a text file) and prepared into the job's
// source cache, whose queries, look-ups, source resolution, second start
// (reuse) and stop must hold whatever the entries name.
#include "FuzzSupport.h"
#include "NRipCache.h"
#include "NRipJob.h"
#include "NXML.h"

#include <vips/vips.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// Fills the target's folder.
void fill(const std::string& folder)
{
    VipsImage* image = nullptr;
    if (vips_black(&image, 4, 4, "bands", 3, nullptr) != 0)
        std::abort();
    vips_image_write_to_file(image, (folder + "/a.tif").c_str(), nullptr);
    vips_image_write_to_file(image, (folder + "/b.png").c_str(), nullptr);
    g_object_unref(image);
    std::ofstream(folder + "/c.txt") << "text";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = VIPS_INIT("fuzz") == 0;
    if (!started)
        std::abort();
    static const qelfuzz::TFolder kept("cache");
    static const bool filled [[maybe_unused]] = (fill(kept.path), true);
    const std::string& folder = kept.path;
    qelfuzz::SilenceErrorHandler();
    const std::string text(reinterpret_cast<const char*>(data), size);
    NXML sources;
    if (!sources.SetAsString(text) || sources.GetMainKey() != "Sources")
        return 0;
    const std::string body = sources.GetAsString(0);
    const size_t at = body.find("<Sources");
    NXML ticket;
    if (at == std::string::npos || !ticket.SetAsString("<Job>" + body.substr(at) + "<Output/></Job>"))
        return 0;
    NRipJob job(NPath(folder + "/", kUTF8), nullptr, nullptr, nullptr);
    if (job.SetData(&ticket) != 0 || job.Refactor(0, nullptr) != 0)
        return 0;
    job.StartCache();
    NRipCache& cache = *job.CacheAddr();
    double x = 0, y = 0;
    int32_t n = 0;
    cache.MaxResolution(x, y);
    cache.MaxChannels(n);
    cache.MaxBPC(n);
    cache.MaxSpace(n);
    for (size_t i = 0; i <= cache.Size(); ++i)
        if (NRObject* object = cache[i]; object && i < cache.Size()) {
            const NString id = cache.Begin()[ptrdiff_t(i)].id;
            if (cache.ObjectCacheByID(id) == nullptr)
                std::abort(); // every item is found by its own Id
            NPath url;
            if (job.GetSourceURLbyID(id, url))
                job.GetSourceIDbyURL(url);
            job.ValidSourcebyID(id);
        }
    for (const char* name : {"a.tif", "missing.icc", "c.txt"}) {
        char* resolved = nullptr;
        if (NRipJob::ResolveSource(name, nullptr, &resolved, &job) >= 0 && !resolved)
            std::abort();
        free(resolved);
    }
    job.GetChachedItems();
    cache.Start(job.SourcesAddr(), 0, 0, nullptr);
    cache.Stop();
    return 0;
}
