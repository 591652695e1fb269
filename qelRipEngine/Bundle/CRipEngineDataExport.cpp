// The handle's writing of a job's pages into work files, one file a page and
// copy, in collate order or copy by copy, and of their previews.

#include "CRipEngineData.h"

#include "NRipOutputFiles.h"
#include "QelRipEngineExceptions.h"
#include "QelVips.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace {

// The work file under an extension the engine writes: "tif" in place of any
// other.
NPath writable(const NPath& path)
{
    NPath work(path);
    const NString extension = work.GetExtension();
    if (extension.Empty() || !QelVips::IsSupportedWriteEncoder(extension.Data(NString::kEncodingUTF8)))
        work.SetExtension("tif");
    return work;
}

void showElapsed(const char* what, std::time_t start)
{
    const auto seconds = static_cast<long long>(std::time(nullptr) - start);
    std::printf("\nElapsed for %s: %lld min %lld sec\n", what, seconds / 60, seconds % 60);
}

} // namespace

int CRipEngineData::ExportToDisk(const NPath& workPath, int page)
{
    const std::time_t start = std::time(nullptr);
    NPath work = writable(workPath);
    const long count = engine->PageCount();
    if (count < 1)
        throw QelRuntimeException("The job has no pages", 0);
    int32_t copies = job->OutputCopies();
    if (copies < 1)
        copies = 1;
    const bool collate = job->OutputCollateCopies();
    NPath folder = work.Empty() ? NPath() : work.Parent();
    NString base = work.GetBaseName();
    NString extension = work.GetExtension();
    if ((page != -1 && copies < 2) || (page == -1 && count == 1 && copies < 2))
        return engine->ExportToDisk(page == -1 ? 0 : page, folder, base, extension, false);
    const long files = count * copies;
    int32_t p = 0;
    int32_t c = 0;
    for (long i = 0; i < files; ++i) {
        RaiseIfAborted();
        if (NRipEngine::PageNotifyFn notify = engine->GetPageNotifyFn())
            notify(p, int(count), engine->GetPageNotifyFnUserData());
        NString name(ripexport::FormatFileName(base.Data(NString::kEncodingUTF8), p, int32_t(count), c, copies)
                         .c_str(),
                     NString::kEncodingUTF8);
        if (engine->ExportToDisk(p, folder, name, extension, false) != 0)
            return 1;
        if (flags & kShowTime)
            showElapsed("ExportToDisk", start);
        ripexport::NextPageAndCopy(p, c, int32_t(count), copies, collate);
    }
    return 0;
}

int CRipEngineData::PreviewToDisk(int page, int width, int height, const NPath& path,
                                  unsigned long previewFlags)
{
    const std::time_t start = std::time(nullptr);
    const NPath work = writable(path);
    const long count = engine->PageCount();
    if (count < 1)
        throw QelRuntimeException("RipEngine preview to disk error. The job has no pages", 0);
    if (page < -1 || page >= count)
        throw QelRuntimeException("RipEngine preview to disk error. No page " + std::to_string(page), 0);
    NPath folder = work.Empty() ? NPath() : work.Parent();
    NString base = work.GetBaseName();
    NString extension = work.GetExtension();
    const NRipEngine::PageNotifyFn notify = engine->GetPageNotifyFn();
    const int first = page == -1 ? 0 : page;
    const int last = page == -1 ? int(count) - 1 : page;
    // Every page of -1 is written under the one name the caller gave, so the
    // file holds the last page: qelRE_PreviewToDiskEx moves that one work
    // file to its target, where the queue monitor reads one preview a job.
    // Kept as the engine's interface documents it.
    for (int i = first; i <= last; ++i) {
        RaiseIfAborted();
        if (notify)
            notify(i, page == -1 ? int(count) : 1, engine->GetPageNotifyFnUserData());
        if (const int result = engine->PreviewToDisk(i, width, height, folder, base, extension,
                                                     NString("RGB"), previewFlags))
            return result;
        if (flags & kShowTime)
            showElapsed("PreviewToDisk", start);
    }
    return 0;
}
