#pragma once

// The "Rule" transform; its image work is still to come (Link reports it).

#include "NRipTextTransform.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipRuleTransform, NRipTextTransform)
