// The handle's writing of a job's pages into work files, one file a page and
// copy, in collate order or copy by copy.

#include "CRipEngineData.h"

#include "NRipOutputFiles.h"
#include "QelRipEngineExceptions.h"
#include "QelVips.h"

#include <cstdio>
#include <ctime>

int CRipEngineData::ExportToDisk(const NPath& workPath, int page)
{
    const std::time_t start = std::time(nullptr);
    NPath work(workPath);
    if (!QelVips::IsSupportedWriteEncoder(work.GetExtension().Data(NString::kEncodingUTF8)))
        work.SetExtension("tif");
    const long count = engine->PageCount();
    if (count < 1)
        throw QelRuntimeException("RipEngine export error. The job has no pages", 0);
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
        if (aborted)
            return -1;
        if (NRipEngine::PageNotifyFn notify = engine->GetPageNotifyFn())
            notify(p, int(count), engine->GetPageNotifyFnUserData());
        NString name(ripexport::FormatFileName(base.Data(NString::kEncodingUTF8), p, int32_t(count), c, copies)
                         .c_str(),
                     NString::kEncodingUTF8);
        if (engine->ExportToDisk(p, folder, name, extension, false) != 0)
            return 1;
        if (flags & kShowTime) {
            const auto seconds = static_cast<long long>(std::time(nullptr) - start);
            std::printf("\nElapsed for ExportToDisk: %lld min %lld sec\n", seconds / 60, seconds % 60);
        }
        ripexport::NextPageAndCopy(p, c, int32_t(count), copies, collate);
    }
    return 0;
}
