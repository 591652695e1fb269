/*
 * Makes the transform cache under a lock; after a failed creation the next call tries again.
 */
#include "NRipColourTransforms.h"

NRipColourTransforms::~NRipColourTransforms()
{
    qelCMM_DeleteLRUTransformCache(&_cache);
}

qelCMM_Cache NRipColourTransforms::Cache()
{
    std::lock_guard<std::mutex> hold(_lock);
    if (!_cache)
        _cache = qelCMM_CreateLRUTransformCache(kIdle);
    return _cache;
}
