#include "NRipLayoutServices.h"

#include "NRUrl.h"
#include "NRipTransformManager.h"
#include "QelColorLayoutOps.h"

#include <mutex>

namespace NRipLayoutServices {

void Ensure()
{
    static std::once_flag once;
    std::call_once(once, [] { qel_RegisterLayoutServices(); });
}

NRipTicketFile::TFile SourceFile(NRipTransformManager& manager, const NBaseObject* asker, const NString& id,
                                 const NPath& path)
{
    if (auto* source = dynamic_cast<NRUrl*>(manager.GetSourceObjectByID(id)))
        return source->OpenedFile();
    return NRipTicketFile::Open(asker, path,
                                NString(path.Data(NString::kEncodingUTF8), NString::kEncodingUTF8));
}

} // namespace NRipLayoutServices
