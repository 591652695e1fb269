// The export of a job with its resources into a folder: the work is done on
// a copy, so the job itself is left as it was.

#include "NErrorHandler.h"
#include "NRipBasePtr.h"
#include "NRipErrorBoundary.h"
#include "NRipJob.h"
#include "QelRipEngineExceptions.h"
#include "QelSafeSave.h"

#include <memory>
#include <sstream>

int32_t NRipJob::Export(NPath& folder, NString& name, uint64_t flags, NRipBasePtrArray* providers)
{
    try {
        return HandledOr<int32_t>(-1, [&]() -> int32_t {
            NRipJob copy(*this, nullptr);
            // The copy's resources are this job's: its abort stops their export.
            copy._stoppedWith = this;
            if (!(flags & kExportNoXml))
                copy.SetParentURL(folder);
            NRipBasePtrArray list;
            if (providers)
                for (NRipBasePtr* provider : *providers)
                    if (provider && !dynamic_cast<NRipCache*>(provider->Ptr()))
                        list.PushDirect(provider->Ptr());
            if (!copy.PrintSchemeAddr()->VariablesAddr()->Empty(kRefactored))
                list.PushDirect(copy.PrintSchemeAddr()->VariablesAddr());
            if (!copy.PrintSchemeAddr()->WorkingPathsAddr()->Empty(kRefactored))
                list.PushDirect(copy.PrintSchemeAddr()->WorkingPathsAddr());
            // The cache of the job being exported: the copy's was never started.
            list.PushDirect(&_cache);
            const uint64_t elementFlags = flags | kExportFromJob | kExportNoXml;
            if (const int32_t result = copy.SourcesAddr()->Export(folder, name, elementFlags, &list))
                return result;
            if (const int32_t result = copy.LayoutAddr()->Export(folder, name, elementFlags, &list))
                return result;
            copy.OutputAddr()->Merge(*copy.PrintSchemeAddr()->OutputAddr());
            if (const int32_t result = copy.OutputAddr()->Export(folder, name, elementFlags, &list))
                return result;
            if (const int32_t result = copy.PrintSchemeAddr()->Export(folder, name, elementFlags, &list))
                return result;
            if (const int32_t result =
                    copy.NotificationLinksAddr()->Export(folder, name, elementFlags, &list))
                return result;
            if (flags & kExportNoXml)
                return 0;
            NPath path(folder);
            path.SetFileName(name.Data(NString::kEncodingUTF8) + ".xml");
            std::unique_ptr<NDataContainer> xml(copy._save(kLoaded));
            std::ostringstream text;
            // A ticket that cannot be made or written is an export that failed:
            // the old file, if any, stays whole.
            if (!xml || !xml->SaveToStream(text, 0) ||
                qelfolders::SaveFile(path.Data(NString::kEncodingUTF8), text.str().data(),
                                     text.str().size()) != 0)
                throw QelRuntimeException("Export xml job error", 0);
            return 0;
        });
    } catch (...) {
        NErrorHandler::handle();
    }
    return -1;
}
