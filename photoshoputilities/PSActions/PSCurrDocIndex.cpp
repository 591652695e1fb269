// The cached index of the target document (PSDocumentInfo.h), alone in its
// object: a bundle that exports the index defines it itself, and then the
// archive's member is not linked in (an archive's definition would stay
// hidden in the bundle).

#include "PSDocumentInfo.h"

int32_t sPSCurrDocIndex = -1;
