#include "QelCmmTransformScope.h"

namespace qelvips {

namespace {

thread_local qelCMM_Cache tCurrent = nullptr;

} // namespace

TCmmTransformScope::TCmmTransformScope(qelCMM_Cache cache) : _previous(tCurrent)
{
    tCurrent = cache;
}

TCmmTransformScope::~TCmmTransformScope()
{
    tCurrent = _previous;
}

qelCMM_Cache TCmmTransformScope::Current()
{
    return tCurrent;
}

} // namespace qelvips
