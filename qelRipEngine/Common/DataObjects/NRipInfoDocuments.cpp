// The information documents of the job export. The job's own documents
// (JobInfo and PageInfo) are not part of the job ticket model yet: until
// they are, the job gives none and the export's "_info" folder stays empty.

#include "NRipInfoDocuments.h"

namespace ripexport {

NDataContainer* JobInfoDocument(NRipJob&, uint64_t)
{
    return nullptr;
}

NDataContainer* PageInfoDocument(NRipJob&, int32_t, uint64_t)
{
    return nullptr;
}

} // namespace ripexport
