/*
 * Gives the provider classes their default answers: no variable is found or changed, the parent
 * folder is empty and an export answers 1, until a subclass overrides them.
 */
#include "NRipVariableProvider.h"

NIMPLEMENT_DYNAMIC(NRipVariableProvider, NRipBaseObject)
NIMPLEMENT_DYNAMIC(NRipVariableSet, NRipVariableProvider)
NIMPLEMENT_DYNAMIC(NRipResourceCache, NBaseObject)

NRipVariableProvider::~NRipVariableProvider() = default;

NRipVariableSet::~NRipVariableSet() = default;

bool NRipVariableSet::ValueVariable(const NString&, NString&, int32_t)
{
    // `value` is left untouched, so only the answer tells.
    return false;
}

bool NRipVariableSet::ChangeVariable(const NString&, const NString&, int32_t)
{
    return false;
}

NPath NRipVariableSet::GetParentURL()
{
    return NPath();
}

NRipResourceCache::~NRipResourceCache() = default;

int32_t NRipResourceCache::ExportResource(const NString&, NPath&, NString&, uint64_t, NRipBasePtrArray*)
{
    return 1;
}
