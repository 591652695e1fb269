#pragma once

// The job and page information documents the job export stores in "_info"
// ("jobInfo.xml", "pageInfo_N.xml"). Each answers a new document the caller
// owns, or null when the job gives none.

#include <cstdint>

class NDataContainer;
class NRipJob;

namespace ripexport {

NDataContainer* JobInfoDocument(NRipJob& job, uint64_t flags);
NDataContainer* PageInfoDocument(NRipJob& job, int32_t page, uint64_t flags);

} // namespace ripexport
