#include "NRipRuleTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipRuleTransform, NRipTextTransform, "Rule")
