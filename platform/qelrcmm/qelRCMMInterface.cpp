// The record layout is all constants (qelRCMM.h); this unit makes the
// interface a library both the module and the engine link.
#include "qelRCMM.h"

static_assert(qelrcmm::kMaxChannels == 65, "65 channel entries fit before the profile name");
static_assert(qelrcmm::kEntriesOffset + qelrcmm::kEntrySize * 65 <= qelrcmm::kProfileOffset);
